#pragma once

namespace engine {
class Node;
}

// What a boss stage says as it starts: a ribbon reading "Boss stage!" that pops up, stays for a
// moment and fades, then removes itself. Centred on the node's origin; autoreleased, or null when
// its frame cannot be had. Only a picture: nothing of the stage or the save changes with it.
engine::Node* makeBossBanner();
