#pragma once
#include <string>
#include <vector>

namespace jb {

class Node;

// The texts a player reads under root, in drawing order: the strings of the bitmap-font labels
// that are shown (every ancestor visible), not fully transparent and at least partly inside the
// window and inside every clipping rectangle above them. A running transition counts as the
// scene it brings in. Labels drawn into a render texture (a picture of an earlier screen) are
// pixels, not labels, and are not listed.
std::vector<std::string> visibleTexts(Node* root);

}  // namespace jb
