#pragma once

namespace testing_support {

// Ends what a launched game keeps for the whole process (the root layer with its screens, the
// physics world, the sound manager, the sheet counts, the message bus, the host events not yet run),
// after tearing the director down, so that the next case of the same program starts as a fresh
// process would. Harnesses that start game code call it when they end.
void endGameServices();

} // namespace testing_support
