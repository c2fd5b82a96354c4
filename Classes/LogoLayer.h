#pragma once
#include "scene/Layer.h"

namespace jb {
class Scene;
}

// The first scene: loads the language data, touches the profile and the tables, records the
// start-up time and starts the telemetry login. It draws nothing.
class LogoLayer : public jb::Layer {
public:
    static jb::Scene* scene();
    static LogoLayer* create();
    bool init() override;
};
