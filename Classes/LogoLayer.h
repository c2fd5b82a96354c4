#pragma once
#include "scene/Layer.h"

namespace jb {
class Scene;
}

// The first scene: loads the language data, touches the profile and the tables, records the
// start-up time and starts the telemetry login. It draws nothing, and after two seconds hands
// over to the start-up loading screen.
class LogoLayer : public jb::Layer {
public:
    static constexpr float kHandOverDelay = 2.0f;
    static jb::Scene* scene();
    static LogoLayer* create();
    bool init() override;
};
