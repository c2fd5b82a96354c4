/*
 * Builds the screen of a level fight and sets the starting values its rules read. init copies the
 * level's star scores and the score and coin tables, then runs the building steps in a fixed
 * order, because later steps use what earlier ones set. The pictures of the special modes, the
 * boss blinks and the pitaya are made in advance, hidden or parked above the screen, and kept in
 * members or under tags so that they can be found again. The energy dial is computed afresh from
 * the current energy, so its refresh can be called at any time after initUI.
 */
#include "Fight/GameLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Fight/GameLayerParts.h"
#include "GameData/DataInitial.h"
#include "GameData/GameConfigData.h"
#include "ReferenceFrame.h"
#include "SpriteObject/MySpriteManager.h"
#include "ToolsFun/ToolsFun.h"
#include "actions/Actions.h"
#include "app/Director.h"
#include "base/Log.h"
#include "base/Report.h"
#include "fx/Armature.h"
#include "scene/LabelBMFont.h"
#include "scene/Menu.h"
#include "scene/ProgressTimer.h"
#include "scene/RenderTexture.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

using namespace gamelayer;

// ---------------------------------------------------------------------------------- building

bool GameLayer::init() {
    if (!FightLayer::init()) return false;

    GameConfigData* config = profile();
    m_curLevel = config->getCurLevel();
    // Without star data the three thresholds keep the values they had, and the goal label shows
    // the first of them as it is.
    if (const StarScore* stars = config->getCurLevelStarScore()) {
        m_starScore[0] = stars->oneStar;
        m_starScore[1] = stars->twoStars;
        m_starScore[2] = stars->threeStars;
    }
    DataInitial* tables = DataInitial::initialDataSource();
    // Flat arrays indexed by monster id, so that scores and coins can be read without going
    // through DataInitial. An id with no data is worth 0 of both.
    for (int id = 0; id < kMonsterKinds; ++id) {
        const MonsterData* data = tables->getMDataById(id);
        m_scoreTable[id] = data ? data->score : 0;
        m_coinTable[id] = data ? data->coin : 0;
    }

    addFightNodes(-5);

    setTouchEnabled(true);
    setKeypadEnabled(true);
    setTouchPriority(kTouchPriority);
    config->setGameKind(0);

    // initUI has to come before initFight: it assigns m_levelTime from the level, and initFight
    // adds the hero's bonus to it. In the other order the assignment would wipe out the bonus.
    initUI();
    initMenu();
    initFight();
    initLabel();
    initBossHurt();
    initPitaya();
    // Levels count from 0, so the pitaya is due in the third level and the guide in the first, the
    // guide only while that level has no star.
    m_pitayaPending = m_curLevel == 2;
    m_guidePending = m_curLevel == 0 && config->getStarById(0) == 0;
    return true;
}

void GameLayer::initUI() {
    GameConfigData* config = profile();
    const jb::Size scene = ToolsFun::sharedTools()->getSceneSize();
    const jb::Vec2 centre(scene.width / 2, scene.height / 2);

    // Seven levels in a row share a background: levels 0 to 6 give 0, level 7 gives 1.
    addBackground(m_curLevel / 7, -50);
    addHeroHead(-40, -45);

    if (const LevelData* level = config->getCurLevelInf()) m_levelTime = level->time;

    // Two copies of one picture: the dial stays at the top of the ring, while the marker gets its
    // place from refreshEnergyDial. Panel (-35), fill (-33) and these two (-30) are drawn in that
    // order, so the fill covers neither.
    m_energyDial = picture("fight/energyNode.png");
    m_energyDial->setPosition(centre + jb::Vec2(0, 100 * gScaleX));
    m_energyDial->setScale(0.6f);
    addChild(m_energyDial, -30);
    m_energyMarker = picture("fight/energyNode.png");
    m_energyMarker->setScale(0.6f);
    addChild(m_energyMarker, -30);
    jb::Sprite* panel = picture("fight/panel.png");
    panel->setPosition(centre);
    addChild(panel, -35);
    m_energyBar = jb::ProgressTimer::create(picture("fight/engrgyGif.png"));
    if (m_energyBar) {
        m_energyBar->setType(jb::ProgressTimer::Type::Radial);
        m_energyBar->setPosition(centre);
        addChild(m_energyBar, -33);
    }
    refreshEnergyDial();
}

// Shows the energy as a share f of the goal in three ways: the marker's place on the ring, its
// rotation and the radial fill. A goal of 0 or less counts as no energy, which avoids a division
// by zero.
void GameLayer::refreshEnergyDial() {
    const jb::Size scene = ToolsFun::sharedTools()->getSceneSize();
    const jb::Vec2 centre(scene.width / 2, scene.height / 2);
    const float f = m_energyGoal > 0 ? float(m_energy) / float(m_energyGoal) : 0;
    // Starts at the top and runs clockwise: f = 0 gives PI / 2, straight above the centre and on
    // the fixed dial; f = 0.25 gives 0, to the right; f = 0.5 gives -PI / 2, below. At f = 1 the
    // marker is back at the top.
    const float angle = (0.5f - 2 * f) * PI;
    const float radius = 100 * gScaleX;
    m_energyMarker->setPosition(centre + jb::Vec2(radius * std::cos(angle), radius * std::sin(angle)));
    m_energyMarker->setRotation(f * 360);
    if (m_energyBar) m_energyBar->setPercentage(f * 100);
}

void GameLayer::initMenu() {
    const jb::Size scene = ToolsFun::sharedTools()->getSceneSize();
    auto onPress = [this](jb::Ref* sender) { useItem(sender); };
    const jb::Color3B pressed(80, 80, 80), disabled(50, 50, 50);

    jb::MenuItemSprite* pause = createPauseButton(onPress);

    m_dragonItem = jb::MenuItemSprite::create(picture("public/dragon.png"), tinted("public/dragon.png", pressed),
                                              tinted("public/dragon.png", disabled), onPress);
    const jb::Size dragonSize = m_dragonItem->getContentSize();
    // Stacks the dragon above the sword. With both pictures 60 high, the sword's centre is at 35
    // and the dragon's at 95, so they touch without overlapping; a dragon lower than the sword
    // would overlap it.
    m_dragonItem->setPosition(scene.width - dragonSize.width / 2 - 5, 1.5f * dragonSize.height + 5);
    m_dragonItem->setTag(kTagDragon);

    m_swordItem = jb::MenuItemSprite::create(picture("public/sword.png"), tinted("public/sword.png", pressed),
                                             tinted("public/sword.png", disabled), onPress);
    const jb::Size swordSize = m_swordItem->getContentSize();
    m_swordItem->setPosition(scene.width - swordSize.width / 2 - 5, swordSize.height / 2 + 5);
    m_swordItem->setTag(kTagSword);

    m_menu = jb::Menu::create(pause, m_dragonItem, m_swordItem);
    // The menu must stay at the origin: the counters are children of the layer, yet corner reads
    // the items' positions inside the menu, and the two agree only while the menu has no offset.
    m_menu->setPosition(0, 0);
    addChild(m_menu, 3);

    // The counters sit on the top-left corner of their buttons: on the right one they would run
    // off the screen's edge.
    auto corner = [](jb::MenuItemSprite* item) {
        const jb::Size size = item->getContentSize();
        return item->getPosition() + jb::Vec2(-size.width / 2, size.height / 2);
    };
    m_dragonLabel = coinLabel("0", 0.3f * gScaleX, corner(m_dragonItem));
    if (m_dragonLabel) addChild(m_dragonLabel, 15);
    m_swordLabel = coinLabel("0", 0.3f * gScaleX, corner(m_swordItem));
    if (m_swordLabel) addChild(m_swordLabel, 15);
    updateItem();
}

void GameLayer::initFight() {
    initDouble();
    initFreeze();
    initCrazy();
    initSword();
    std::copy(std::begin(kJuiceColour), std::end(kJuiceColour), m_juiceColour);
    std::copy(std::begin(kJuiceCount), std::end(kJuiceCount), m_juiceCount);

    GameConfigData* config = profile();
    // Where the profile has no data for the level, weapon or hero, the member keeps its earlier
    // value.
    if (const LevelData* level = config->getCurLevelInf()) m_gravity = level->gravity;
    m_weaponId = config->getCurWeaponId();
    m_heroId = config->getCurHeroId();
    if (const WeaponData* weapon = config->getCurWeaponInf()) m_weaponLevel = weapon->level;
    if (const HeroData* hero = config->getCurHeroInf()) m_heroLevel = hero->level;

    // Weapons 1, 2 and 3 each grant one ability; weapon 4 grants all three, with a flick count too
    // high to run out in practice. Other ids grant none.
    switch (m_weaponId) {
    case 1: m_flickCount = 1; break;
    case 2: m_timeFruitBonus = true; break;
    case 3: m_bombWeapon = true; break;
    case 4:
        m_flickCount = 9999999;
        m_timeFruitBonus = true;
        m_bombWeapon = true;
        break;
    default: break;
    }
    // Hero 1 turns a level time of 60 into 65; hero 2 begins with kModeTime (5) already in
    // m_crazyTime.
    if (m_heroId == 1) m_levelTime += 5;
    if (m_heroId == 2) m_crazyTime = kModeTime;
}

void GameLayer::initLabel() {
    m_scoreLabel = coinLabel("0", 0.25f * gScaleX, ref(112, 434));
    if (m_scoreLabel) addChild(m_scoreLabel, 15);
    m_doubleLabel = coinLabel("0", 0.2f * gScaleX, ref(234, 434));
    if (m_doubleLabel) {
        m_doubleLabel->setVisible(false);
        addChild(m_doubleLabel, 15);
    }
    jb::Sprite* goal = picture("fight/goal.png");
    goal->setPosition(ref(50, 388));
    addChild(goal, 15);
    m_goalLabel = coinLabel(std::to_string(m_starScore[0]), 0.2f * gScaleX, ref(112, 388));
    if (m_goalLabel) addChild(m_goalLabel, 15);
    m_timeLabel = coinLabel("0", 0.3f * gScaleX, ref(700, 440));
    if (m_timeLabel) addChild(m_timeLabel, 15);
    showLabel();
}

// The tip hangs on the layer and not on the double node, so showing or hiding the node leaves it
// alone; its height of 547 keeps it above the 480 high reference screen until it drops.
void GameLayer::initDouble() {
    m_doubleNode = jb::Node::create();
    m_doubleNode->setPosition(winCentre());
    m_doubleNode->setVisible(false);
    addChild(m_doubleNode, -36);
    jb::Sprite* background = picture("fight/doubleEffect/doubleBkg.png");
    background->setScale(3);
    background->setOpacity(200);
    m_doubleNode->addChild(background, -1);
    jb::Node* turning = jb::Node::create();
    m_doubleNode->addChild(turning, 50, kDoubleTurnTag);
    turning->runAction(jb::RepeatForever::create(jb::RotateBy::create(10, 360)));
    const float radius = 250 * gScaleX;
    for (int i = 0; i < 8; ++i) {
        jb::Sprite* light = picture("fight/doubleEffect/light.png");
        light->setScaleX(3);
        light->setOpacity(200);
        // The lights stand 45 degrees apart: i = 0 at 90 degrees, unrotated, and i = 1 at 135
        // degrees, turned by -45. Rotation counts clockwise and the angle anticlockwise, so the
        // minus sign keeps every light at the same slant to the centre.
        const float angle = float(i + 2) * PI / 4;
        light->setPosition(radius * std::cos(angle), radius * std::sin(angle));
        light->setRotation(-45.f * float(i));
        turning->addChild(light);
    }
    m_doubleTip = picture("fight/doubleEffect/doubleTip.png");
    m_doubleTip->setPosition(ref(kModeTipX, kModeTipAboveY));
    addChild(m_doubleTip, 5);
}

void GameLayer::initFreeze() {
    m_freezeLayer = jb::Layer::create();
    m_freezeLayer->setPosition(0, 0);
    m_freezeLayer->setVisible(false);
    addChild(m_freezeLayer, -8);
    jb::Sprite* background = picture("fight/freezeEffect/freezeBkg.png");
    background->setPosition(winCentre());
    m_freezeLayer->addChild(background, -1);
    m_freezeTip = picture("fight/freezeEffect/iceTip.png");
    m_freezeTip->setPosition(ref(kModeTipX, kModeTipAboveY));
    addChild(m_freezeTip, 5);
}

void GameLayer::initCrazy() {
    m_crazyNode = jb::Node::create();
    m_crazyNode->setPosition(0, 0);
    // Left visible, unlike the freeze layer and the sword node, as it holds nothing yet.
    addChild(m_crazyNode, -8);
    m_crazyTip = picture("fight/starEffect/crazyTip.png");
    m_crazyTip->setPosition(ref(kModeTipX, kModeTipAboveY));
    addChild(m_crazyTip, 5);
}

void GameLayer::initSword() {
    m_swordNode = jb::Node::create();
    m_swordNode->setPosition(winCentre());
    m_swordNode->setVisible(false);
    addChild(m_swordNode, -13);
    for (int i = 0; i < 3; ++i) {
        jb::Sprite* blade = picture(format("fight/starEffect/sword%d.png", i));
        blade->setPosition(0, 0);
        // The first blade gets z order 5 and lies on top, the last gets 3.
        m_swordNode->addChild(blade, 5 - i, kSwordTags[i]);
    }
}

void GameLayer::initBossHurt() {
    m_bossBlinkNode = jb::Node::create();
    m_bossBlinkNode->setPosition(0, 0);
    addChild(m_bossBlinkNode, 0);
    // Reference places mirrored about the screen's middle (400, 240): 134 to each side, 40 up and
    // down. The left pictures are flipped across and the lower ones upside down, so i = 3, at the
    // lower left, gets both. The index is also the tag.
    const jb::Vec2 places[4] = {{534, 280}, {266, 280}, {534, 200}, {266, 200}};
    for (int i = 0; i < 4; ++i) {
        jb::Sprite* blink = picture("fight/bossEffect/blink.png");
        blink->setPosition(places[i] * gScaleX);
        blink->setFlipX(i == 1 || i == 3);
        blink->setFlipY(i >= 2);
        blink->setVisible(false);
        m_bossBlinkNode->addChild(blink, -10, i);
    }
}

void GameLayer::initPitaya() {
    m_pitayaLabel = coinLabel("0", 0.4f, ref(460, 360));
    if (m_pitayaLabel) {
        m_pitayaLabel->setVisible(false);
        addChild(m_pitayaLabel, 15);
    }
    m_pitayaSlash = picture("monsters/juice3_1.png");
    m_pitayaSlash->setScale(0.5f);
    m_pitayaSlash->setVisible(false);
    addChild(m_pitayaSlash, -1);

    m_pitayaFlash = picture("levelSelect/guide.png");
    const jb::Size size = m_pitayaFlash->getContentSize();
    // Stretches the picture over the 800 x 480 reference screen, each axis on its own: a picture
    // 400 wide gets 2 * gScaleX across. The check avoids dividing by the size of an empty picture.
    if (size.width > 0 && size.height > 0)
        m_pitayaFlash->setScale(800 * gScaleX / size.width, 480 * gScaleY / size.height);
    m_pitayaFlash->setPosition(winCentre());
    // The flash lies above the labels (20 against 15), so it is kept faint, 50 of 255, to let them
    // show through.
    m_pitayaFlash->setOpacity(50);
    m_pitayaFlash->setVisible(false);
    addChild(m_pitayaFlash, 20);

    m_pitayaCombo = picture("fight/combo/lianqie4.png");
    m_pitayaCombo->setPosition(ref(460, 360) + ref(90, 0));
    m_pitayaCombo->setVisible(false);
    addChild(m_pitayaCombo, 15);
}
