#pragma once
#include "scene/Node.h"

namespace jb {

// The root of what the director shows; as large as the design surface.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
};

}  // namespace jb
