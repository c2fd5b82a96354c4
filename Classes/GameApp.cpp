#include "GameApp.h"

#include "AutoPlay/AutoPlayer.h"

#include <cstdlib>
#include <ctime>

#include "Fight/FightLayer.h"
#include "Fight/LoadingLayer.h"
#include "GameData/DataInitial.h"
#include "GameData/GameConfigData.h"
#include "LogoLayer.h"
#include "Menus/HeroChoiceLayer.h"
#include "Menus/ItemLayer.h"
#include "Menus/LuckySpinLayer.h"
#include "Menus/WeaponLayer.h"
#include "Platform/HttpClientNode.h"
#include "Platform/JniCall.h"
#include "SpriteObject/SpriteAniManager.h"
#include "StartLoading.h"
#include "Survival/LoadSurvivalLayer.h"
#include "ToolsFun/ToolsFun.h"
#include "app/CommandLine.h"
#include "app/Director.h"
#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "demo/DemoScene.h"
#include "platform/Locale.h"
#include "scene/Scene.h"

namespace {

// "level:N" with N in 0..27: the level, else -1.
int levelOfSceneName(const std::string& name) {
    const std::string prefix = "level:";
    if (name.compare(0, prefix.size(), prefix) != 0 || name.size() == prefix.size()) return -1;
    int level = 0;
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9' || level > GameConfigData::kLevelCount) return -1;
        level = level * 10 + (name[i] - '0');
    }
    return level < GameConfigData::kLevelCount ? level : -1;
}

// The services the logo and the main menu would have prepared before a later screen.
GameConfigData* prepareServices() {
    ToolsFun::sharedTools()->readXmlData();
    GameConfigData* profile = GameConfigData::sharedGameConfigData();
    DataInitial::initialDataSource();
    profile->initData();
    LuckySpinLayer::settleCutSpin(*profile);
    profile->setEnterTime(ToolsFun::sharedTools()->getSysTime());
    return profile;
}

// A level entered through its loading screen, as if chosen on the level select.
jb::Scene* levelScene(int level) {
    prepareServices()->setCurLevel(level);
    return LoadingLayer::scene();
}

// A shop screen ("heroes", "weapons", "items") on its own scene; null for any other name.
jb::Scene* shopScene(const std::string& name) {
    jb::Layer* layer = nullptr;
    if (name != "heroes" && name != "weapons" && name != "items") return nullptr;
    prepareServices();
    if (name == "heroes") layer = HeroChoiceLayer::create();
    if (name == "weapons") layer = WeaponLayer::create();
    if (name == "items") layer = ItemLayer::create();
    if (!layer) return nullptr;
    jb::Scene* scene = jb::Scene::create();
    scene->addChild(layer);
    return scene;
}

// Survival entered through its loading screen, as the main menu's survival button does.
jb::Scene* survivalScene() {
    prepareServices();
    return LoadSurvivalLayer::enterSurvival();
}

// The main menu (next 0) or the level select (1), through the start-up loading screen.
jb::Scene* menuScene(int next) {
    prepareServices();
    jb::Scene* scene = jb::Scene::create();
    StartLoading* loading = StartLoading::createWithNextLayer(next);
    if (!scene || !loading) return nullptr;
    scene->addChild(loading);
    return scene;
}

// The first scene: the logo (the real start-up) unless --scene asks for a menu, a level,
// survival or the engine's demo.
jb::Scene* firstScene(const std::string& name) {
    if (name == "demo") return jb::createDemoScene();
    if (name == "menu") return menuScene(StartLoading::kNextMainMenu);
    if (name == "levels") return menuScene(StartLoading::kNextLevelSelect);
    if (name == "survival") return survivalScene();
    const int level = levelOfSceneName(name);
    if (level >= 0) return levelScene(level);
    if (jb::Scene* shop = shopScene(name)) return shop;
    return LogoLayer::scene();
}

const char* const kSceneNames[] = {"logo", "menu", "levels", "survival", "heroes", "weapons", "items", "demo"};

}  // namespace

GameApp::GameApp() = default;

const char* GameApp::launchLanguage(const std::string& option) {
    if (!option.empty()) return ToolsFun::languageOfTag(option);
    if (!JniCall::deviceLanguage().empty()) return ToolsFun::languageOfTag(JniCall::deviceLanguage());
    return ToolsFun::languageOfTag(jb::localeName());
}

GameApp::~GameApp() {
    ToolsFun::releaseTools();
    SpriteAniManager::releaseAniManager();
    HttpClientNode::releaseHttpClient();
    JniCall::release();
}

bool GameApp::applicationDidFinishLaunching() {
    jb::Director* director = jb::Director::getInstance();
    director->setAnimationInterval(static_cast<double>(1.0f / 60));
    director->setDesignResolutionSize(480, 320);
    director->setDepthTest(false);
    // Every random draw of the game comes from lrand48(), seeded here once.
    const long seed = options().seedGiven ? options().seed : static_cast<long>(std::time(nullptr));
    srand48(seed);
    const std::string autoplay = options().programValue("--autoplay");
    if (!autoplay.empty()) {
        const auto style = autoplay == "casual" ? AutoPlayer::Style::Casual : AutoPlayer::Style::Good;
        m_autoPlayer = std::make_unique<AutoPlayer>(style, static_cast<uint32_t>(seed));
    }
    HttpClientNode::sharedHttpClient()->setServerUrl(options().programValue("--analytics"));
    ToolsFun::sharedTools()->setLanguage(launchLanguage(options().programValue("--language")));
    StartLoading::leadLeftFights();

    jb::Scene* scene = firstScene(options().scene);
    if (!scene) return false;
    director->runWithScene(scene);
    return true;
}

void GameApp::applicationDidEnterBackground() {
    jb::debugLog("applicationDidEnterBackground");
    GameConfigData* profile = GameConfigData::sharedGameConfigData();
    profile->writeData();   // with the foreground seconds since the last save
    // Time in the background is not play time: it counts again from the return.
    profile->setEnterTime(0);
    jb::AudioEngine::instance().pauseBackgroundMusic();
    jb::Director::getInstance()->stopAnimation();
    // A running fight that nothing holds paused opens its pause screen.
    if (!profile->getPause()) {
        if (FightLayer* fight = FightLayer::sharedFightLayer()) fight->showPause();
    }
}

bool GameApp::acceptsScene(const std::string& name) const {
    for (const char* known : kSceneNames) {
        if (name == known) return true;
    }
    return levelOfSceneName(name) >= 0;
}

const char* GameApp::sceneHelp() const {
    return "logo (default), menu, levels, level:N (N 0..27), survival, heroes, weapons, items, demo";
}

// The language texts: without them no screen of the game can show a word.
const char* GameApp::resourceProbe() const { return "languageXml/langueEnglishValue.xml"; }

std::vector<std::string> GameApp::savedFiles() const { return {"config.xml"}; }

jb::ProgramInfo GameApp::programInfo() const {
    jb::ProgramInfo info;
    info.name = "juiceblade";
    info.title = "Juice Blade";
    info.options = {
        {"--autoplay", "[=casual]", "a bot plays the running fight (casual: late and often missing)", "--report",
         [](bool given, const std::string& value, std::string& kept, std::string& error) {
             if (!given) kept = "on";
             if (!given || value == "casual") return true;
             error = "--autoplay takes no value or =casual";
             return false;
         }},
        {"--analytics", " URL", "base URL of the analytics server (default: telemetry off)", "--autoplay", nullptr},
        {"--language", " en|zh", "the language of the texts (default: the locale's, Chinese for zh*, else English)",
         "--fixed-step",
         [](bool, const std::string& value, std::string&, std::string& error) {
             if (value == "en" || value == "zh") return true;
             error = "--language takes en or zh, not '" + jb::printable(value) + "'";
             return false;
         }},
    };
    return info;
}

void GameApp::applicationWillTerminate() {
    // Items used in the running fight and the play time would otherwise be lost or refunded.
    if (!GameConfigData::isLoaded()) return;
    jb::debugLog("applicationWillTerminate");
    GameConfigData::sharedGameConfigData()->writeData();
}

void GameApp::applicationWillEnterForeground() {
    jb::Director::getInstance()->startAnimation();
    jb::AudioEngine::instance().resumeAllEffects();
    jb::debugLog("applicationWillEnterForeground");
    GameConfigData* profile = GameConfigData::sharedGameConfigData();
    profile->setEnterTime(ToolsFun::sharedTools()->getSysTime());
    // Fights play no music: nothing is resumed while one exists.
    if (profile->getMusicEnable() == 1 && !FightLayer::sharedFightLayer())
        jb::AudioEngine::instance().resumeBackgroundMusic();
}
