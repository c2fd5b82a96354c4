#pragma once
#include <memory>
#include <string>

#include "ReferenceFrame.h"
#include "app/Application.h"

class AutoPlayer;
class GameConfigData;

// The application object: launch, the background and foreground switches, and the shutdown of
// the process-wide services.
class GameApp : public jb::Application {
public:
    GameApp();
    ~GameApp() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void applicationWillTerminate() override;
    const char* resourceProbe() const override;
    std::vector<std::string> savedFiles() const override;
    // The binary's name, the window's title and the game's own options (--autoplay, --analytics,
    // --language).
    jb::ProgramInfo programInfo() const override;

    // The language of the texts (a ToolsFun language): --language (option "en" or "zh"), else
    // the device's as the phone's host told it, else the locale's.
    static const char* launchLanguage(const std::string& option);
    bool acceptsScene(const std::string& name) const override;
    const char* sceneHelp() const override;

private:
    std::unique_ptr<AutoPlayer> m_autoPlayer;   // --autoplay
};
