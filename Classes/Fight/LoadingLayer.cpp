/*
 * Prepares a level fight: has the level's events read, names the pictures and armatures for the
 * FightLoading base to load, and opens the fight through openFight. The lists depend on the level,
 * hero and stars in GameConfigData, so these must be set before the lists are filled. The event
 * map outlives this screen as the shared MapEventsNode. The two lists are static, so they can
 * still be read, and the armatures released, once the screen is gone.
 */
#include "Fight/LoadingLayer.h"

#include <algorithm>
#include <cstdlib>

#include "Fight/GameLayer.h"
#include "Fight/MapEventsNode.h"
#include "Fight/SwipeGuide.h"
#include "GameData/GameConfigData.h"
#include "Survival/TipLayer.h"
#include "Survival/ScreenSupport.h"
#include "app/Director.h"
#include "base/Log.h"
#include "scene/Scene.h"

// One pair for the whole program, handed to the base by the constructor, so a second loading
// screen works on the same lists.
std::vector<std::string> LoadingLayer::s_loadImages;
std::vector<std::string> LoadingLayer::s_loadArmatures;

LoadingLayer* LoadingLayer::create() { return jb::createAutoreleased<LoadingLayer>(); }

// Gives null when the layer can't be made, so a caller has to check before running the scene.
jb::Scene* LoadingLayer::scene() {
    LoadingLayer* layer = create();
    if (!layer) return nullptr;
    jb::Scene* scene = jb::Scene::create();
    scene->addChild(layer);
    return scene;
}

LoadingLayer::LoadingLayer() : FightLoading(s_loadImages, s_loadArmatures) {}

void LoadingLayer::beforeLoading() {
    GameConfigData* profile = GameConfigData::sharedGameConfigData();
    // The previous level's map goes first, and its events with it; pointers got from
    // getIsAbledEvent must not be used after this.
    MapEventsNode::freeMapEventsNode();
    const LevelData* level = profile->getCurLevelInf();
    // A level without data falls back to a name made from its number, such as levelData/level3.tmx
    // for level 3.
    const std::string mapFile =
        level ? level->mapFile : screen::numbered("levelData/level%d.tmx", profile->getCurLevel());
    // The pointer needs no keeping: create registers the node as the shared instance, which holds
    // its own reference. readEventsByThread returns only when the events are built, so they are
    // ready before loading goes on.
    if (MapEventsNode* map = MapEventsNode::create(mapFile)) {
        map->readEventsByThread();
    } else {
        jb::log("LoadingLayer: no event map for %s", mapFile.c_str());
    }
}

void LoadingLayer::fillImages(std::vector<std::string>& list) {
    GameConfigData* profile = GameConfigData::sharedGameConfigData();
    const int level = profile->getCurLevel();

    list.insert(list.end(), {"public/dragon.png", "fight/energyNode.png", "fight/engrgyGif.png", "fight/gif_back.png",
                             "fight/gif_front.png", "fight/goal.png"});
    list.push_back(screen::numbered("fight/head%d.png", profile->getCurHeroId()));
    list.push_back("fight/headout.png");
    SwipeGuide::addPictures(list);
    // The same division as in GameLayer::initUI, so level 13 lists map1; the two have to change
    // together.
    list.push_back(screen::numbered("fight/map%d.jpg", level / 7));
    list.insert(list.end(), {"fight/panel.png", "fight/pause.png", "fight/pauseTitle.png", "fight/skip.png",
                             "fight/tipBoard.png", "public/sword.png"});

    // The boss warning pictures for the levels with a boss warning.
    if (level == 1 || level % 7 == 6) {
        // A remainder of 6 marks the last level in each group of seven, such as 13 = 7 + 6. Boss
        // levels outside this rule get these pictures from fillLaterImages.
        list.insert(list.end(), {"fight/bossEffect/blink.png", "fight/bossEffect/board.png",
                                 "fight/bossEffect/light.png", "fight/bossEffect/notice.png",
                                 "fight/bossEffect/ring.png", "fight/bossEffect/tip.png"});
    }

    for (int i = 0; i <= 7; ++i) list.push_back(screen::numbered("fight/combo/comboPic%d.png", i));
    for (int i = 0; i <= 3; ++i) list.push_back(screen::numbered("fight/combo/lianqie%d.png", i));
    list.insert(list.end(), {"fight/combo/score1.png", "fight/combo/score3.png", "fight/combo/score5.png",
                             "fight/combo/score10.png", "fight/combo/score50.png"});
    for (int n = 3; n <= 10; ++n) {
        for (int k = 0; k <= 1; ++k) list.push_back(screen::numbered("fight/combo/x%d_%d.png", n, k));
    }

    list.insert(list.end(), {"fight/doubleEffect/doubleBkg.png", "fight/doubleEffect/doubleTip.png",
                             "fight/doubleEffect/light.png", "fight/freezeEffect/freezeBkg.png",
                             "fight/freezeEffect/iceTip.png", "fight/freezeEffect/ice.png"});
    for (int i = 0; i <= 8; ++i) list.push_back(screen::numbered("fight/lightEffect/light%d.png", i));
    list.insert(list.end(), {"fight/lightEffect/whiteLight.png", "fight/starEffect/crazyTip.png",
                             "fight/starEffect/star.png", "fight/starEffect/sword0.png", "fight/starEffect/sword1.png",
                             "fight/starEffect/sword2.png"});

    for (int i = 0; i <= 5; ++i) list.push_back(screen::numbered("monsters/bead%d.png", i));
    // Fruits 0 to 15 have three pictures each, 48 in all. Fruit 9 has two more and fruit 16 has
    // seven, so those follow on their own.
    for (int fruit = 0; fruit <= 15; ++fruit) {
        for (int picture = 0; picture <= 2; ++picture) {
            list.push_back(screen::numbered("monsters/fruit%d_%d.png", fruit, picture));
        }
    }
    list.insert(list.end(), {"monsters/fruit9_9.png", "monsters/fruit9_10.png"});
    for (int i = 0; i <= 6; ++i) list.push_back(screen::numbered("monsters/fruit16_%d.png", i));
    list.insert(list.end(), {"monsters/fruit21_0.png", "monsters/fruit21_10.png", "monsters/fruit22_0.png",
                             "monsters/fruit22_10.png", "monsters/fruit23_0.png", "monsters/fruit23_10.png"});
    // The colours are the values used in kJuiceColour, 0 to 5; a new colour there needs a higher
    // limit here.
    for (int colour = 0; colour <= 5; ++colour) {
        for (int k = 0; k <= 1; ++k) list.push_back(screen::numbered("monsters/juice%d_%d.png", colour, k));
    }

    // The result screen, with its first-win gift and the card flip.
    list.insert(list.end(), {"end/board.png", "end/effect.png", "end/fail.png", "end/newS.png", "end/next.png",
                             "end/retry.png", "end/star0_0.png", "end/star0_1.png", "end/star1_0.png",
                             "end/star1_1.png", "end/star2_0.png", "end/star2_1.png", "end/success.png",
                             "end/toMenu.png"});
    list.insert(list.end(), {"tip/tip20.png", "purchase/freeGet.png", "end/cardFront.png", "end/cardBack.png",
                             "end/question.png", "end/title.png", "end/cardBkg.png"});
    for (int i = 0; i <= 5; ++i) list.push_back(screen::numbered("end/shadow%d.png", i));
    list.insert(list.end(), {"lucky/lamp0.png", "lucky/lamp1.png", "purchase/get.png", "purchase/close1.png",
                             "public/shadow.png", "public/coin2.png", "public/diamond2.png"});

    list.insert(list.end(),
                {"tip/go.png", "tip/goal.png", "tip/label.png", "tip/maxL.png", "tip/maxS.png", "tip/ready.png"});
}

void LoadingLayer::fillLaterImages(std::vector<std::string>& list) {
    GameConfigData* profile = GameConfigData::sharedGameConfigData();
    const int level = profile->getCurLevel();
    // The same condition sets m_guidePending in GameLayer::init. If only one of them changed, the
    // pictures listed here would no longer match whether the guide is due.
    const bool guide = level == 0 && profile->getStarById(0) == 0;
    TipLayer::levelPictures(level, guide, list);
    // Every level with a boss (and the first level's guide boss) opens the boss warning, which
    // the picture list above leaves to levels 1, 6, 13, 20 and 27; the boss wears its picture.
    std::vector<std::string> armatures;
    // Filled into a local list, so the real armature list is not touched. Level 26 shows the use:
    // 26 % 7 is 5, so fillImages adds no warning pictures, but boss3 in this list brings them in.
    // A boss added to the switch in fillArmatures gets them with no change here.
    fillArmatures(armatures);
    // rfind from position 0 can match only at the very beginning, which makes this a prefix test:
    // monsters/boss2 counts, monsters/bomb1 does not.
    const bool boss = std::any_of(armatures.begin(), armatures.end(),
                                  [](const std::string& name) { return name.rfind("monsters/boss", 0) == 0; });
    if (boss) {
        list.insert(list.end(), {"fight/bossEffect/blink.png", "fight/bossEffect/board.png",
                                 "fight/bossEffect/light.png", "fight/bossEffect/notice.png",
                                 "fight/bossEffect/ring.png", "fight/bossEffect/tip.png", "levelData/tiledMapPng.png"});
    }
}

// Appends without clearing the list. Boss levels get their boss and bomb1; every level, with a
// boss or not, gets bomb0 and the long effect.
void LoadingLayer::fillArmatures(std::vector<std::string>& list) {
    switch (GameConfigData::sharedGameConfigData()->getCurLevel()) {
        case 0:
        case 1:
        case 6: list.insert(list.end(), {"monsters/boss0", "monsters/bomb1"}); break;
        case 13: list.insert(list.end(), {"monsters/boss1", "monsters/bomb1"}); break;
        case 20: list.insert(list.end(), {"monsters/boss2", "monsters/bomb1"}); break;
        case 26: list.insert(list.end(), {"monsters/boss3", "monsters/bomb1"}); break;
        default: break;
    }
    list.insert(list.end(), {"monsters/bomb0", "fight/starEffect/long"});
}

void LoadingLayer::openFight() { GameLayer::runInNewScene(GameLayer::create()); }

// Uses the static list, so it needs no loading screen to exist and covers the armatures of the
// last one built.
void LoadingLayer::releaseLoadingTexture() { releaseLoaded(s_loadArmatures); }
