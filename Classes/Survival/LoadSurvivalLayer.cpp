/*
 * Prepares a survival run by telling the shared FightLoading base which pictures and armatures to
 * load, and which scene to open afterwards. The names are kept in this class's own static lists,
 * which the constructor passes to the base. enterSurvival() counts and reports the entry before
 * building the scene, whereas scene() only builds it.
 */
#include "Survival/LoadSurvivalLayer.h"

#include "Fight/SwipeGuide.h"
#include "GameData/GameConfigData.h"
#include "Platform/HttpClientNode.h"
#include "Survival/SurvivalLayer.h"
#include "audio/AudioEngine.h"
#include "Survival/ScreenSupport.h"
#include "app/Director.h"
#include "scene/Scene.h"

// Static, so the lists outlive a single loading layer and are shared by all its instances.
std::vector<std::string> LoadSurvivalLayer::s_loadImages;
std::vector<std::string> LoadSurvivalLayer::s_loadArmatures;

LoadSurvivalLayer* LoadSurvivalLayer::create() { return jb::createAutoreleased<LoadSurvivalLayer>(); }

jb::Scene* LoadSurvivalLayer::scene() {
    LoadSurvivalLayer* layer = create();
    // A failed layer gives a null scene, which enterSurvival() passes on to its caller.
    if (!layer) return nullptr;
    jb::Scene* scene = jb::Scene::create();
    scene->addChild(layer);
    return scene;
}

jb::Scene* LoadSurvivalLayer::enterSurvival() {
    GameConfigData* profile = GameConfigData::sharedGameConfigData();
    // Counted before the event reads it, so the reported number includes this entry: a stored 4 is
    // sent as count_5.
    profile->addLevelEnter(GameConfigData::kSurvivalSlot);
    HttpClientNode::sharedHttpClient()->eventSend(
        6, GameConfigData::kSurvivalSlot, "count_" + std::to_string(profile->getLevelEnter(GameConfigData::kSurvivalSlot)),
        "");
    return scene();
}

LoadSurvivalLayer::LoadSurvivalLayer() : FightLoading(s_loadImages, s_loadArmatures) {}

bool LoadSurvivalLayer::init() {
    if (!FightLoading::init()) return false;
    // Reached only when the base has initialised, so a failed load screen leaves the music
    // playing.
    jb::AudioEngine::instance().pauseBackgroundMusic();
    return true;
}

void LoadSurvivalLayer::fillArmatures(std::vector<std::string>& list) {
    list.insert(list.end(), {"monsters/bomb0", "monsters/bomb1", "fight/starEffect/long"});
}

void LoadSurvivalLayer::fillImages(std::vector<std::string>& list) {
    list.insert(list.end(), {"fight/gif_back.png", "fight/gif_front.png"});
    // Depends on the hero selected when the list is filled, so only that hero's head is included.
    list.push_back(screen::numbered("fight/head%d.png", GameConfigData::sharedGameConfigData()->getCurHeroId()));
    SwipeGuide::addPictures(list);
    list.insert(list.end(), {"fight/headout.png", "fight/map0.jpg", "fight/map1.jpg", "fight/map2.jpg",
                             "fight/map3.jpg", "fight/pause.png", "fight/pauseTitle.png", "fight/skip.png",
                             "fight/tipBoard.png", "public/sword.png"});
    // The bounds in these loops are inclusive: 0 to 7 adds eight names. They must match the
    // numbered files.
    for (int i = 0; i <= 7; ++i) list.push_back(screen::numbered("fight/combo/comboPic%d.png", i));
    for (int i = 0; i <= 3; ++i) list.push_back(screen::numbered("fight/combo/lianqie%d.png", i));
    list.insert(list.end(), {"fight/combo/score1.png", "fight/combo/score3.png", "fight/combo/score5.png",
                             "fight/combo/score10.png", "fight/combo/score50.png"});
    // Covers x3_0 to x10_1, 16 names.
    for (int i = 3; i <= 10; ++i) {
        for (int k = 0; k <= 1; ++k) list.push_back(screen::numbered("fight/combo/x%d_%d.png", i, k));
    }
    for (int i = 0; i <= 5; ++i) list.push_back(screen::numbered("monsters/bead%d.png", i));
    for (int i = 0; i <= 15; ++i) {
        for (int k = 0; k <= 2; ++k) list.push_back(screen::numbered("monsters/fruit%d_%d.png", i, k));
    }
    // These numbers fall outside the regular 0 to 2 of the loop above, so they are added by name.
    list.insert(list.end(), {"monsters/fruit9_9.png", "monsters/fruit9_10.png"});
    for (int i = 0; i <= 6; ++i) list.push_back(screen::numbered("monsters/fruit16_%d.png", i));
    list.insert(list.end(), {"monsters/fruit23_0.png", "monsters/fruit23_10.png"});
    for (int i = 0; i <= 5; ++i) {
        for (int k = 0; k <= 1; ++k) list.push_back(screen::numbered("monsters/juice%d_%d.png", i, k));
    }
    // Pictures of the result screen, including the six star files whose names GameOver builds from
    // the star index. The banner for survival is end/runOver.png.
    list.insert(list.end(), {"end/board.png", "end/effect.png", "end/fail.png", "end/newS.png", "end/next.png",
                             "end/retry.png", "end/runOver.png", "end/star0_0.png", "end/star0_1.png",
                             "end/star1_0.png", "end/star1_1.png", "end/star2_0.png", "end/star2_1.png",
                             "end/toMenu.png"});
    list.insert(list.end(),
                {"tip/go.png", "tip/goal.png", "tip/label.png", "tip/maxL.png", "tip/maxS.png", "tip/ready.png"});
}

void LoadSurvivalLayer::fillLaterImages(std::vector<std::string>& list) {
    // The run's tip shows the hero; the stage counter wears the level mark.
    list.push_back(screen::numbered("hero/hero%d.png", GameConfigData::sharedGameConfigData()->getCurHeroId()));
    list.push_back("up/lv.png");
}

void LoadSurvivalLayer::openFight() { SurvivalLayer::runInNewScene(SurvivalLayer::create()); }

// Only the armature list is handed over here; the image list is not.
void LoadSurvivalLayer::releaseLoadingTexture() { releaseLoaded(s_loadArmatures); }
