/*
 * Builds the menus' loading screen, requests its pictures asynchronously and moves on when they
 * have all reported back. init lays out the screen, fills the shared path list and starts one
 * request per entry; each answer goes to loadingCallBack, which moves the bar and calls loadingEnd
 * on the last one. The length of the path list is the total being counted to, so the list must not
 * change while requests are pending. leadLeftFights connects this screen to the end of a fight,
 * and releaseFiles empties the caches that it fills.
 */
#include "StartLoading.h"

#include <cstdlib>

#include "Fight/FightLayer.h"
#include "Fight/LoadingLayer.h"
#include "GameData/GameConfigData.h"
#include "Menus/LevelSelectLayer.h"
#include "Menus/MainMenu.h"
#include "ReferenceFrame.h"
#include "Survival/LoadSurvivalLayer.h"
#include "Survival/ScreenSupport.h"
#include "ToolsFun/ToolsFun.h"
#include "app/Director.h"
#include "base/Log.h"
#include "fx/ArmatureDataCache.h"
#include "render/TextureCache.h"
#include "scene/ProgressTimer.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

// Shared by all instances and rebuilt by each init, so two loading screens must not be loading at
// the same time: the later one would change the total the earlier one counts to.
std::vector<std::string> StartLoading::s_loadImages;

StartLoading* StartLoading::createWithNextLayer(int next) { return jb::createAutoreleased<StartLoading>(next); }

// Must run before a fight is left, since it just registers the two callbacks. They capture
// nothing, so they depend on no particular loading screen staying alive.
void StartLoading::leadLeftFights() {
    FightLayer::Exit exit;
    exit.releaseLoaded = [](int kind) {
        // Kind 1 is survival; any other kind is treated as a level, here and in the choice of the
        // next screen below.
        if (kind == 1) LoadSurvivalLayer::releaseLoadingTexture();
        else LoadingLayer::releaseLoadingTexture();
    };
    exit.nextScene = [](int kind) {
        jb::Scene* scene = jb::Scene::create();
        // If the loading layer can't be created, the scene is still returned, but empty.
        if (StartLoading* loading = createWithNextLayer(kind == 1 ? kNextMainMenu : kNextLevelSelect))
            scene->addChild(loading);
        return scene;
    };
    FightLayer::setExit(exit);
}

// Clears both caches completely, not just what this class loaded, so pictures and armatures needed
// afterwards have to be loaded again.
void StartLoading::releaseFiles() {
    jb::Director::getInstance()->getTextureCache()->removeAllTextures();
    jb::ArmatureDataCache::getInstance()->removeAll();
}

bool StartLoading::init(int next) {
    if (!Layer::init()) return false;
    m_nextLayer = next;
    // Without this, a second loading screen would add its paths to those of the first and request
    // them all again.
    s_loadImages.clear();

    const jb::Vec2 centre = screen::centre();
    jb::Sprite* background = screen::sprite("startLoading/bkg.jpg");
    background->setPosition(centre);
    addChild(background, -50);
    // The remainder is 0, 1 or 2, matching hero0.png to hero2.png.
    jb::Sprite* hero = screen::sprite(screen::numbered("startLoading/hero%d.png", static_cast<int>(lrand48() % 3)));
    hero->setPosition(centre);
    addChild(hero, -20);

    const jb::Vec2 barPosition(centre.x, 60 * gScaleX);
    m_progress = jb::ProgressTimer::create(screen::sprite("startLoading/gif_front.png"));
    m_progress->setType(jb::ProgressTimer::Type::Bar);
    // The change rate has just an x part, so the bar grows in width and keeps its full height; the
    // midpoint's x of 0 makes it grow from the left edge.
    m_progress->setMidpoint(jb::Vec2(0, 1));
    m_progress->setBarChangeRate(jb::Vec2(1, 0));
    m_progress->setPercentage(0);
    m_progress->setPosition(barPosition);
    addChild(m_progress, 2);
    jb::Sprite* barBack = screen::sprite("startLoading/gif_back.png");
    barBack->setPosition(barPosition);
    // Level 1 puts the empty bar under the filling one at 2, and both above the hero at -20 and
    // the background at -50.
    addChild(barBack, 1);

    // Registered on each run because releaseFiles purges the armature cache. It isn't in the path
    // list, so the bar doesn't count it.
    jb::ArmatureDataCache::getInstance()->addArmatureFileInfo("main/girl.png", "main/girl.plist", "main/girl.xml");

    // The list has to be complete before the first request, because loadingCallBack compares its
    // count with the list's size. The progress bar must exist by then too, as the callback writes
    // to it.
    initLoadImages();
    jb::TextureCache* cache = jb::Director::getInstance()->getTextureCache();
    for (const std::string& path : s_loadImages) {
        cache->addImageAsync(path, [this](jb::Texture2D* texture) { loadingCallBack(texture); }, this);
    }
    return true;
}

void StartLoading::initLoadImages() {
    std::vector<std::string>& list = s_loadImages;
    // Adds 15 paths, three for each number from 0 to 4, such as weapon/introduce0.png.
    for (int i = 0; i < 5; ++i) {
        list.push_back(screen::numbered("weapon/introduce%d.png", i));
        list.push_back(screen::numbered("weapon/name%d.png", i));
        list.push_back(screen::numbered("weapon/weapon%d.png", i));
    }
    list.insert(list.end(), {"weapon/empty.png", "weapon/select.png"});

    list.insert(list.end(), {"hero/board.png", "hero/empty.png", "public/buttonS.png", "hero/hero0.png",
                             "hero/hero1.png", "hero/hero2.png", "hero/name0.png", "hero/name1.png", "hero/name2.png",
                             "hero/introduce0.png", "hero/introduce1.png", "hero/introduce2.png",
                             "hero/selectButton.png", "hero/yellowboard.png", "hero/reel.png"});

    // The daily-login pictures only while today's reward has not been collected.
    ToolsFun* tools = ToolsFun::sharedTools();
    const DailyData* daily = GameConfigData::sharedGameConfigData()->getDailyData();
    // Converted to numbers so that they compare with the stored ones whatever the padding: "07"
    // becomes 7.
    const int month = std::atoi(tools->getSystemMonth().c_str());
    const int day = std::atoi(tools->getSystemData().c_str());
    // A difference in either month or day is enough. The block adds ten pictures, so the list has
    // 154 entries with it and 144 without.
    if (month != daily->month || day != daily->day) {
        list.push_back("daily/bkg.png");
        for (int i = 0; i < 8; ++i) list.push_back(screen::numbered("daily/label%d.png", i));
        list.push_back("daily/tip.png");
    }

    list.insert(list.end(), {"main/effectOff.png", "main/effectOn.png", "main/itemSelect.png", "main/juice.png",
                             "main/layerExit.png", "main/lolita1.png", "main/luck0.png", "main/luck1.png",
                             "main/mainBkg.jpg", "main/musicOff.png", "main/musicOn.png"});
    for (int i = 0; i < 5; ++i) list.push_back(screen::numbered("main/piece%d.png", i));
    list.insert(list.end(), {"main/title0.png", "main/title1.png", "main/xigua.png"});

    list.insert(list.end(), {"purchase/board.jpg", "purchase/close.png", "purchase/coinGif.png",
                             "purchase/diaLabel.png", "purchase/diamondGift.png", "purchase/freeGet.png",
                             "purchase/get.png", "purchase/give.png", "purchase/give1.png", "purchase/gongxi.png"});

    list.insert(list.end(), {"startLoading/bkg.jpg", "startLoading/gif_back.png", "startLoading/gif_front.png",
                             "startLoading/hero0.png", "startLoading/hero1.png", "startLoading/hero2.png"});

    list.insert(list.end(), {"levelSelect/arrow.png", "levelSelect/bkg.png", "levelSelect/goal.png",
                             "levelSelect/guide.png"});
    // Four pictures for each of the numbers 0 to 3, 16 in all.
    for (int i = 0; i < 4; ++i) {
        list.push_back(screen::numbered("levelSelect/levelSelectLayer_%d.jpg", i));
        list.push_back(screen::numbered("levelSelect/page%d.png", i));
        list.push_back(screen::numbered("levelSelect/tipShow%d.png", i));
        list.push_back(screen::numbered("levelSelect/title%d.png", i));
    }
    list.insert(list.end(), {"levelSelect/select.png", "levelSelect/pagePointB.png", "levelSelect/pagePointW.png"});

    list.insert(list.end(), {"up/bkgPoint.png", "up/coinAdd.png", "public/diamond0.png", "up/fullButton.png",
                             "up/level.png", "up/lv.png", "up/maxLevel.png", "up/scoreAdd.png", "up/upButton.png",
                             "up/whiteBoard.png"});

    list.insert(list.end(), {"item/board.png", "public/buttonL.png"});
    // Two pictures for each of the numbers 0 to 6, 14 in all.
    for (int i = 0; i < 7; ++i) {
        list.push_back(screen::numbered("item/intro%d.png", i));
        list.push_back(screen::numbered("item/t%d.png", i));
    }
    list.insert(list.end(), {"item/item5.png", "item/item6.png", "item/shadow.png", "item/title.png",
                             "public/noCoin.png", "public/noDiamond.png"});

    list.insert(list.end(), {"lucky/button0.png", "lucky/button1.png", "lucky/buyGambleTime0.png",
                             "lucky/buyGambleTime1.png", "lucky/buyGambleTime2.png"});
    for (int i = 0; i < 4; ++i) list.push_back(screen::numbered("public/coin%d.png", i));
    // public/diamond0.png is already in the list from the "up" pictures. Entries are counted, not
    // distinct files, so both requests have to answer before loading ends.
    list.insert(list.end(), {"public/diamond0.png", "public/diamond1.png", "public/diamond2.png", "lucky/gift.png",
                             "lucky/hero.png", "lucky/lastTime.png", "lucky/Lucky_btn0.png", "lucky/rewardSur.png",
                             "lucky/select.png", "lucky/sped_up.png", "lucky/speed_sel.png", "lucky/title.png",
                             "lucky/weapon.png"});
}

void StartLoading::loadingCallBack(jb::Texture2D*) {
    // A picture that could not be loaded still counts, so that the screen never waits forever.
    ++m_loadedCount;
    const int total = static_cast<int>(s_loadImages.size());
    // The multiplication comes first and the division is done in float, so no fraction is lost: 36
    // of 144 gives 25. The total can't be zero, as most paths are added unconditionally.
    m_progress->setPercentage(static_cast<float>(m_loadedCount * 100) / total);
    // The count rises by one per answer, so it equals the total just once and the next scene is
    // opened a single time.
    if (m_loadedCount == total) loadingEnd();
}

void StartLoading::loadingEnd() {
    m_done = true;
    // Any value other than kNextLevelSelect leads to the main menu. If the scene can't be built,
    // this screen stays up although m_done is already true.
    jb::Scene* scene = m_nextLayer == kNextLevelSelect ? LevelSelectLayer::scene() : MainMenu::scene();
    if (scene) jb::Director::getInstance()->replaceScene(scene);
}
