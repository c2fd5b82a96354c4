#pragma once
#include <memory>
#include <string>

#include "platform/Application.h"

class AutoPlayer;
class GameConfigData;

// Positions are stated in an 800 x 480 reference frame; x * gScaleX and y * gScaleY place them
// on the 480 x 320 design area.
inline constexpr float gScaleX = 0.6f;
inline constexpr float gScaleY = 0.667f;
inline constexpr float PI = 3.141593f;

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

    // The language of the texts (a ToolsFun language): --language (option "en" or "zh"), else
    // the device's as the phone's host told it, else the locale's.
    static const char* launchLanguage(const std::string& option);

private:
    std::unique_ptr<AutoPlayer> m_autoPlayer;   // --autoplay
};
