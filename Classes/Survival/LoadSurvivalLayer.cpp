#include "Survival/LoadSurvivalLayer.h"

#include <cstdio>

#include "GameData/GameConfigData.h"
#include "Platform/HttpClientNode.h"
#include "Survival/SurvivalLayer.h"
#include "audio/AudioEngine.h"
#include "base/Director.h"
#include "base/Log.h"
#include "scene/Scene.h"

std::vector<std::string> LoadSurvivalLayer::s_loadImages;
std::vector<std::string> LoadSurvivalLayer::s_loadArmatures;

namespace {

void addNumbered(std::vector<std::string>& list, const char* format, int first, int last) {
    char name[96];
    for (int i = first; i <= last; ++i) {
        std::snprintf(name, sizeof name, format, i);
        list.push_back(name);
    }
}

void addNumbered(std::vector<std::string>& list, const char* format, int first, int last, int firstB, int lastB) {
    char name[96];
    for (int i = first; i <= last; ++i) {
        for (int k = firstB; k <= lastB; ++k) {
            std::snprintf(name, sizeof name, format, i, k);
            list.push_back(name);
        }
    }
}

}  // namespace

LoadSurvivalLayer* LoadSurvivalLayer::create() { return jb::createAutoreleased<LoadSurvivalLayer>(); }

jb::Scene* LoadSurvivalLayer::scene() {
    LoadSurvivalLayer* layer = create();
    if (!layer) return nullptr;
    jb::Scene* scene = jb::Scene::create();
    scene->addChild(layer);
    return scene;
}

jb::Scene* LoadSurvivalLayer::enterSurvival() {
    GameConfigData* profile = GameConfigData::sharedGameConfigData();
    profile->addLevelEnter(GameConfigData::kSurvivalSlot);
    HttpClientNode::sharedHttpClient()->eventSend(
        6, GameConfigData::kSurvivalSlot, "count_" + std::to_string(profile->getLevelEnter(GameConfigData::kSurvivalSlot)),
        "");
    return scene();
}

LoadSurvivalLayer::LoadSurvivalLayer() : FightLoading(s_loadImages, s_loadArmatures) {}

bool LoadSurvivalLayer::init() {
    if (!FightLoading::init()) return false;
    jb::AudioEngine::instance().pauseBackgroundMusic();
    return true;
}

void LoadSurvivalLayer::fillArmatures(std::vector<std::string>& list) {
    list.insert(list.end(), {"monsters/bomb0", "monsters/bomb1", "fight/starEffect/long"});
}

void LoadSurvivalLayer::fillImages(std::vector<std::string>& list) {
    list.insert(list.end(), {"fight/gif_back.png", "fight/gif_front.png"});
    const int hero = GameConfigData::sharedGameConfigData()->getCurHeroId();
    addNumbered(list, "fight/head%d.png", hero, hero);
    list.insert(list.end(), {"fight/headout.png", "fight/map0.jpg", "fight/map1.jpg", "fight/map2.jpg",
                             "fight/map3.jpg", "fight/pause.png", "fight/pauseTitle.png", "fight/skip.png",
                             "fight/tipBoard.png", "public/sword.png"});
    addNumbered(list, "fight/combo/comboPic%d.png", 0, 7);
    addNumbered(list, "fight/combo/lianqie%d.png", 0, 3);
    list.insert(list.end(), {"fight/combo/score1.png", "fight/combo/score3.png", "fight/combo/score5.png",
                             "fight/combo/score10.png", "fight/combo/score50.png"});
    addNumbered(list, "fight/combo/x%d_%d.png", 3, 10, 0, 1);
    addNumbered(list, "monsters/bead%d.png", 0, 5);
    addNumbered(list, "monsters/fruit%d_%d.png", 0, 15, 0, 2);
    list.insert(list.end(), {"monsters/fruit9_9.png", "monsters/fruit9_10.png"});
    addNumbered(list, "monsters/fruit16_%d.png", 0, 6);
    list.insert(list.end(), {"monsters/fruit23_0.png", "monsters/fruit23_10.png"});
    addNumbered(list, "monsters/juice%d_%d.png", 0, 5, 0, 1);
    list.insert(list.end(), {"end/board.png", "end/effect.png", "end/fail.png", "end/newS.png", "end/next.png",
                             "end/retry.png", "end/star0_0.png", "end/star0_1.png", "end/star1_0.png",
                             "end/star1_1.png", "end/star2_0.png", "end/star2_1.png", "end/success.png",
                             "end/toMenu.png"});
    list.insert(list.end(),
                {"tip/go.png", "tip/goal.png", "tip/label.png", "tip/maxL.png", "tip/maxS.png", "tip/ready.png"});
}

void LoadSurvivalLayer::openFight() {
    jb::Scene* scene = jb::Scene::create();
    SurvivalLayer* fight = SurvivalLayer::create();
    if (!scene || !fight) {
        jb::log("LoadSurvivalLayer: the survival fight could not be built");
        return;
    }
    scene->addChild(fight);
    jb::Director::getInstance()->replaceScene(scene);
    fight->begin();
}

void LoadSurvivalLayer::releaseLoadingTexture() { releaseLoaded(s_loadArmatures); }
