#pragma once

namespace jb {

class Node;

// The effects of the engine demo, added to its layer: the sun and galaxy presets in the top
// corners, the fire preset and the first boss armature (from the game's assets; logged and left
// out when they are missing) cycling through its movements, and a tiled map made in code that
// scrolls along the bottom edge.
void addFxDemo(Node* layer);

}  // namespace jb
