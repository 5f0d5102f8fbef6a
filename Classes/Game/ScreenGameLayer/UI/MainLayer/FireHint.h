#pragma once

namespace engine {
class Node;
}

// How to play, shown in a new player's first stage until the first touch: a finger pressing the
// screen with "Hold to fire" under it, breathing. Centred on the node's origin; autoreleased, or
// null when neither the finger's frame nor the font can be had.
engine::Node* makeFireHint();
