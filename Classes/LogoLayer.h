#pragma once
#include "scene/Layer.h"

namespace jb {
class Scene;
}

// The first scene: loads the language data, touches the profile and the tables, records the
// start-up time and starts the telemetry login. After two seconds it hands over to the start-up
// loading screen. On the desktop it shows the game's title meanwhile.
class LogoLayer : public jb::Layer {
public:
    static constexpr float kHandOverDelay = 2.0f;
    static jb::Scene* scene();
    static LogoLayer* create();
    bool init() override;

private:
    void showTitle();
};
