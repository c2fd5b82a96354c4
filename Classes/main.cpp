// The desktop entry point: the engine's harness runs the application object.
#include "base/Director.h"
#include "base/Log.h"
#include "platform/Application.h"
#include "platform/DemoScene.h"
#include "scene/Scene.h"

namespace {

// Shows the engine demo for every --scene until the game's screens take over.
class DemoApplication : public jb::Application {
public:
    bool applicationDidFinishLaunching() override {
        jb::Director* director = jb::Director::getInstance();
        director->setAnimationInterval(1.0 / 60);
        director->setDesignResolutionSize(480, 320);
        jb::Scene* scene = jb::createDemoScene();
        if (!scene) return false;
        director->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override { jb::Director::getInstance()->stopAnimation(); }
    void applicationWillEnterForeground() override { jb::Director::getInstance()->startAnimation(); }
};

}  // namespace

int main(int argc, char** argv) {
    DemoApplication app;
    return jb::runApplication(app, argc, argv);
}
