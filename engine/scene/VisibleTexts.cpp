/*
 * Walks the node tree in drawing order and gathers the strings of labels that can be seen.
 * visibleTexts() starts with the whole window as the view, and collect() hands that rectangle
 * down, narrowed by each enabled clipping node. A subtree is dropped as soon as its view is empty
 * or its root is hidden.
 */
#include "scene/VisibleTexts.h"

#include <algorithm>

#include "app/Director.h"
#include "scene/LabelBMFont.h"
#include "scene/RenderTexture.h"
#include "scene/Transition.h"

namespace jb {

namespace {

// The overlap of two rectangles; an empty one when they only touch or do not meet.
Rect overlap(const Rect& a, const Rect& b) {
    // Rectangles spanning 0..10 and 20..30 give x0 = 20 and x1 = 10; the width is held at 0
    // instead of becoming -10.
    const float x0 = std::max(a.minX(), b.minX()), x1 = std::min(a.maxX(), b.maxX());
    const float y0 = std::max(a.minY(), b.minY()), y1 = std::min(a.maxY(), b.maxY());
    return Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
}

bool isEmpty(const Rect& r) { return r.size.width <= 0 || r.size.height <= 0; }

Rect worldBox(const Node& node) { return node.nodeToWorldTransform().boundsOf(node.getContentSize()); }

// Mirrors Node::visit: children below zero, the node itself, then the rest.
void collect(Node* node, Rect view, std::vector<std::string>& out) {
    if (!node || !node->isVisible()) return;
    if (auto* transition = dynamic_cast<TransitionScene*>(node)) {
        collect(transition->getInScene(), view, out);
        return;
    }
    if (auto* clip = dynamic_cast<ClippingNode*>(node); clip && clip->isClippingEnabled()) {
        // view is a copy, so the narrowing reaches this subtree but not the node's siblings.
        view = overlap(view, clip->getClipRect());
        if (isEmpty(view)) return;
    }
    // The split at z order zero below relies on sorted children.
    node->sortAllChildren();
    const std::vector<Node*>& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getZOrder() < 0; ++i) collect(children[i], view, out);
    if (auto* label = dynamic_cast<LabelBMFont*>(node)) {
        if (!label->getString().empty() && label->getDisplayedOpacity() > 0 &&
            !isEmpty(overlap(worldBox(*label), view)))
            out.push_back(label->getString());
    }
    for (; i < children.size(); ++i) collect(children[i], view, out);
}

}  // namespace

std::vector<std::string> visibleTexts(Node* root) {
    std::vector<std::string> out;
    const Size window = Director::getInstance()->getWinSize();
    collect(root, Rect(0, 0, window.width, window.height), out);
    return out;
}

}  // namespace jb
