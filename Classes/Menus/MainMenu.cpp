/*
 * Builds the title screen from layered children and steers it through a few shared states: whether
 * m_menu is enabled, m_leaving, m_introRunning and m_dailyLayer. A press on a main button goes
 * through menuCall, which locks the menu and runs the light sweep; changeScene then picks the next
 * screen and replaceWith fades to it, or gives the menu back if there is none. Alongside this,
 * playAnima chooses between the intro and the idle loop, from the profile's anima flag and the
 * state of the menu. The intro hands control back through backFromAnima, and the daily dialog
 * through backFromDailyLogin.
 */
#include "Menus/MainMenu.h"

#include <string>

#include "GameData/GameConfigData.h"
#include "Menus/HeroChoiceLayer.h"
#include "Menus/ItemLayer.h"
#include "Menus/LevelSelectLayer.h"
#include "Menus/LuckySpinLayer.h"
#include "Menus/WeaponLayer.h"
#include "Platform/JniCall.h"
#include "SpriteObject/BYGraySprite.h"
#include "Survival/LoadSurvivalLayer.h"
#include "Survival/ScreenSupport.h"
#include "ToolsFun/ToolsFun.h"
#include "actions/Actions.h"
#include "actions/Animation.h"
#include "app/Director.h"
#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "fx/Armature.h"
#include "scene/Menu.h"
#include "scene/ProgressTimer.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "scene/Transition.h"

namespace {

// Where the main buttons 200..206 sit, in the reference frame.
const jb::Vec2 mainPosition[7] = {{400, 180}, {660, 180}, {330, 75}, {590, 75}, {65, 48}, {747, 439}, {748, 57}};

// Tag of the watermelon's rocking, so that startIdle can replace that one action and leave a
// running tap animation alone.
constexpr int kIdleAction = 77;
const jb::Color3B kPressedTint(80, 80, 80);
const char* const kBase = "levelData/tiledMapPng.png";
const char* const kLight = "fight/lightEffect/light1.png";

jb::Vec2 at(const jb::Vec2& reference) { return screen::ref(reference.x, reference.y); }

// A new scene holding the screen; null when the screen could not be built.
jb::Scene* sceneWith(jb::Layer* screen) {
    // The null is passed on to replaceWith, which then keeps the main menu.
    if (!screen) return nullptr;
    jb::Scene* scene = jb::Scene::create();
    scene->addChild(screen);
    return scene;
}

// Start and end of the six watermelon pieces, tags 50 to 55.
struct Piece {
    const char* picture;
    jb::Vec2 start, end;
};
// Positions are in the reference frame and go through at() when used. Piece 5 shares tag 55 with
// the watermelon's hit button, but the pieces are children of the layer and the button is a child
// of m_menu.
const Piece kPieces[MainMenu::kPieceCount] = {
    {"main/piece0.png", {530, 400}, {630, 500}}, {"main/piece1.png", {520, 390}, {220, 290}},
    {"main/piece2.png", {530, 390}, {430, 460}}, {"main/piece2.png", {530, 390}, {630, 200}},
    {"main/piece3.png", {540, 390}, {800, 220}}, {"main/piece4.png", {520, 375}, {480, 50}},
};

// The pressed picture of a main button: gray and 5 % larger. An empty sprite stands in when the
// gray one cannot be made, so the button still gets a node for its pressed state.
jb::Sprite* grayCopy(const char* picture) {
    jb::Sprite* pressed = BYGraySprite::create(picture);
    if (!pressed) pressed = jb::Sprite::create();
    pressed->setScale(1.05f);
    return pressed;
}

}  // namespace

MainMenu* MainMenu::create() { return jb::createAutoreleased<MainMenu>(); }

jb::Scene* MainMenu::scene() {
    jb::Scene* scene = jb::Scene::create();
    MainMenu* layer = create();
    if (!scene || !layer) {
        jb::log("MainMenu: the main menu could not be built");
        return nullptr;
    }
    scene->addChild(layer);
    return scene;
}

// The order matters. initMenu creates m_menu and loads the profile, which initMusic needs for its
// buttons and their pictures. initDaily comes after the menu because an open dialog disables it.
bool MainMenu::init() {
    if (!Layer::init()) return false;
    setTouchEnabled(true);
    setKeypadEnabled(true);

    jb::Sprite* background = screen::sprite("main/mainBkg.jpg");
    const jb::Size size = ToolsFun::sharedTools()->getSceneSize();
    background->setPosition(size.width / 2, size.height / 2);
    addChild(background, -5);

    initMenu();
    initMusic();
    initDaily();
    initAnima();
    return true;
}

// ------------------------------------------------------------------------------ the buttons

jb::MenuItemSprite* MainMenu::mainButton(int tag, const char* picture, int z) {
    jb::MenuItemSprite* button = jb::MenuItemSprite::create(screen::sprite(picture), grayCopy(picture),
                                                            [this](jb::Ref* sender) { menuCall(sender); });
    // The tag doubles as the index: kTagHero is 202, so the button takes entry 2, {330, 75}. A tag
    // outside 200 to 206 would read past the table.
    button->setPosition(at(mainPosition[tag - kTagStart]));
    m_menu->addChild(button, z, tag);
    return button;
}

// Adds a button whose press calls the given member function. The caller sets the position, since
// some of these buttons have no place in mainPosition.
jb::MenuItemSprite* MainMenu::tintedButton(int tag, const char* picture, int z, void (MainMenu::*action)(jb::Ref*)) {
    jb::MenuItemSprite* button = screen::button(picture, [this, action](jb::Ref* sender) { (this->*action)(sender); });
    m_menu->addChild(button, z, tag);
    return button;
}

void MainMenu::initMenu() {
    m_menu = screen::emptyMenu();
    addChild(m_menu, 50, kTagMenu);
    // Must run before initMusic and playAnima read the switches and the anima flag from the
    // profile.
    GameConfigData::sharedGameConfigData()->initData();

    mainButton(kTagStart, "main/start.png", 1);
    mainButton(kTagSurvival, "main/survival.png", 1);
    mainButton(kTagHero, "main/character.png", 1);
    mainButton(kTagWeapon, "main/weapon.png", 1);

    jb::MenuItemSprite* luck = tintedButton(kTagLuck, "main/luck0.png", 0, &MainMenu::menuCall);
    luck->setPosition(at(mainPosition[kTagLuck - kTagStart]));
    jb::Animation* blink = jb::Animation::create();
    blink->addSpriteFrameWithFileName("main/luck0.png");
    blink->addSpriteFrameWithFileName("main/luck1.png");
    blink->setDelayPerUnit(0.8f);
    blink->setRestoreOriginalFrame(true);
    // The blink swaps two pictures every 0.8 s, a cycle of 1.6 s. Without a loaded frame the
    // button keeps its still picture.
    if (!blink->getFrames().empty())
        luck->getNormalImage()->runAction(jb::RepeatForever::create(jb::Animate::create(blink)));

    tintedButton(kTagItem, "main/itemSelect.png", 0, &MainMenu::menuCall)
        ->setPosition(at(mainPosition[kTagItem - kTagStart]));
    // Exit and reward have handlers of their own: they open something over the menu, so they need
    // neither the sweep nor m_leaving.
    tintedButton(kTagExit, "main/layerExit.png", 0, &MainMenu::exit)
        ->setPosition(at(mainPosition[kTagExit - kTagStart]));
    tintedButton(kTagReward, "purchase/reward.png", 0, &MainMenu::toReward)->setPosition(screen::ref(385, 280));

    // The tap area of the watermelon, a button at twice the picture's size with the same picture
    // for both states. The visible watermelon is a separate sprite, which xiguaClick animates.
    jb::Sprite* hitNormal = screen::sprite(kBase);
    hitNormal->setScale(2.0f);
    jb::Sprite* hitPressed = screen::sprite(kBase);
    hitPressed->setScale(2.0f);
    jb::MenuItemSprite* hit =
        jb::MenuItemSprite::create(hitNormal, hitPressed, [this](jb::Ref* sender) { xiguaClick(sender); });
    hit->setPosition(screen::ref(530, 390));
    m_menu->addChild(hit, 10, kTagXiguaHit);

    jb::Sprite* title0 = screen::sprite("main/title0.png");
    title0->setPosition(screen::ref(320, 385));
    addChild(title0, 5, kTagTitle0);
    jb::Sprite* title1 = screen::sprite("main/title1.png");
    title1->setPosition(screen::ref(640, 365));
    addChild(title1, 10, kTagTitle1);

    // One bar serves all six main buttons and is moved to the pressed one by menuCall. A change
    // rate of (0, 1) makes it grow in height only, and the midpoint's y of 1 makes it grow from
    // the top edge. It starts at 0 percent, so nothing shows before a press.
    m_sweep = jb::ProgressTimer::create(screen::sprite(kLight));
    m_sweep->setType(jb::ProgressTimer::Type::Bar);
    m_sweep->setPercentage(0);
    m_sweep->setScale(0.3f);
    m_sweep->setMidpoint(jb::Vec2(1, 1));
    m_sweep->setBarChangeRate(jb::Vec2(0, 1));
    addChild(m_sweep, 60);
}

// Replaces both pictures of the button, so the pressed state matches the new setting too.
void MainMenu::showSwitch(jb::MenuItemSprite* button, bool on, const char* onPicture, const char* offPicture) {
    const char* picture = on ? onPicture : offPicture;
    button->setNormalImage(screen::sprite(picture));
    button->setSelectedImage(screen::tinted(picture, kPressedTint));
}

void MainMenu::initMusic() {
    GameConfigData* profile = GameConfigData::sharedGameConfigData();
    // Both switches get tag -1 because they are reached through their members. The "on" picture is
    // a starting value that showSwitch corrects from the profile.
    m_musicButton = tintedButton(-1, "main/musicOn.png", 0, &MainMenu::setMusic);
    m_musicButton->setPosition(screen::ref(33, 444));
    showSwitch(m_musicButton, profile->getMusicEnable() == 1, "main/musicOn.png", "main/musicOff.png");
    m_effectButton = tintedButton(-1, "main/effectOn.png", 0, &MainMenu::setEffect);
    m_effectButton->setPosition(screen::ref(90, 444));
    showSwitch(m_effectButton, profile->getEffectEnable() == 1, "main/effectOn.png", "main/effectOff.png");
}

// Common handler of the six main buttons. The tag gives the screen: weapons, tag 203, become index
// 3, which changeScene turns into toWeapon.
void MainMenu::menuCall(jb::Ref* sender) {
    auto* item = dynamic_cast<jb::MenuItem*>(sender);
    if (!item || m_leaving) return;
    ToolsFun::sharedTools()->playEffect(EFFECT_BUTTON);
    m_pressedIndex = item->getTag() - kTagStart;
    // The disabled menu stops further presses during the sweep, while m_leaving also blocks the
    // back key and keeps backFromAnima from enabling the menu again.
    m_menu->setEnabled(false);
    m_leaving = true;
    m_sweep->setPosition(item->getPosition());
    m_sweep->stopAllActions();
    // The next screen is built only when the bar is full, kSweepTime after the press.
    m_sweep->runAction(jb::Sequence::create(jb::EaseIn::create(jb::ProgressFromTo::create(kSweepTime, 0, 100), 4),
                                            jb::CallFunc::create(this, &MainMenu::changeScene)));
}

void MainMenu::changeScene() {
    // Empties the bar, so it does not stay over the button during the fade or when the menu
    // remains.
    m_sweep->setPercentage(0);
    switch (m_pressedIndex) {
        case 0: starGame(); break;
        case 1: toSurvival(); break;
        case 2: toHero(); break;
        case 3: toWeapon(); break;
        case 4: goGamble(); break;
        case 5: toItem(); break;
        default: break;
    }
}

// Last step of the six scene switches. On success m_leaving stays true, so the back key opens no
// dialog during the fade.
void MainMenu::replaceWith(jb::Scene* scene) {
    if (!scene) {
        jb::log("MainMenu: the next screen could not be built; the main menu stays");
        stay();
        return;
    }
    jb::Director::getInstance()->replaceScene(jb::TransitionFadeBL::create(kSceneFadeTime, scene));
}

void MainMenu::stay() {
    m_leaving = false;
    // While the intro or the daily dialog runs the menu stays off; backFromAnima or
    // backFromDailyLogin turns it on at the end.
    if (!m_introRunning && !m_dailyLayer) m_menu->setEnabled(true);
}

void MainMenu::starGame() { replaceWith(LevelSelectLayer::scene()); }

void MainMenu::toSurvival() {
    // The entry is counted and reported there (as --scene survival enters too).
    replaceWith(LoadSurvivalLayer::enterSurvival());
}

void MainMenu::toHero() { replaceWith(sceneWith(HeroChoiceLayer::create())); }
void MainMenu::toWeapon() { replaceWith(sceneWith(WeaponLayer::create())); }
void MainMenu::goGamble() { replaceWith(LuckySpinLayer::scene()); }
void MainMenu::toItem() { replaceWith(sceneWith(ItemLayer::create())); }

// A stored value other than 1 counts as off, so the press turns it to 1. The new setting is
// written to the profile at once.
void MainMenu::setMusic(jb::Ref*) {
    ToolsFun* tools = ToolsFun::sharedTools();
    GameConfigData* profile = GameConfigData::sharedGameConfigData();
    tools->playEffect(EFFECT_BUTTON);
    if (profile->getMusicEnable() == 1) {
        profile->setMusicEnable(0);
        jb::AudioEngine::instance().pauseBackgroundMusic();
    } else {
        profile->setMusicEnable(1);
        tools->playBkgMusic(BKG_MUSIC0, true);
        // Turning the music off only pauses it, so turning it on has to resume as well as ask for
        // the track.
        jb::AudioEngine::instance().resumeBackgroundMusic();
    }
    profile->writeData();
    showSwitch(m_musicButton, profile->getMusicEnable() == 1, "main/musicOn.png", "main/musicOff.png");
}

void MainMenu::setEffect(jb::Ref*) {
    GameConfigData* profile = GameConfigData::sharedGameConfigData();
    // The click of this press is heard also when it turns the effects off.
    ToolsFun::sharedTools()->playEffect(EFFECT_BUTTON);
    profile->setEfffectEnable(profile->getEffectEnable() != 1 ? 1 : 0);
    showSwitch(m_effectButton, profile->getEffectEnable() == 1, "main/effectOn.png", "main/effectOff.png");
    profile->writeData();
}

void MainMenu::exit(jb::Ref*) {
    GameConfigData::sharedGameConfigData()->writeData();
    openExit();
}

void MainMenu::keyBackClicked() {
    // A main button's screen is on its way: the dialog would open over a screen that is going.
    if (m_leaving) return;
    openExit();
}

// The keypad flag also marks an open exit dialog: it goes off once the dialog is up, and a second
// request by key or button returns here. If the dialog could not be opened the flag stays on and
// the next request tries again.
void MainMenu::openExit() {
    if (!isKeypadEnabled()) return;
    if (ExitLayer::openOver(this, ExitLayer::kOriginMainMenu)) setKeypadEnabled(false);
}

// Has to run when the dialog closes, or openExit would go on refusing.
void MainMenu::backFromExit() { setKeypadEnabled(true); }

void MainMenu::toReward(jb::Ref*) {
    ToolsFun::sharedTools()->playEffect(EFFECT_BUTTON);
    JniCall::sharedJniCall()->showRewardView();
}

// --------------------------------------------------------------------------- the daily reward

void MainMenu::initDaily() {
    if (DailyLogin::isDueToday()) openDaily();
}

void MainMenu::openDaily() {
    DailyLogin* daily = DailyLogin::create();
    if (!daily) {
        jb::log("MainMenu: the daily reward could not be opened");
        // The menu is still enabled here, so the intro can start as if no reward were due.
        return;
    }
    m_menu->setEnabled(false);
    // Besides pointing to the dialog, this tells stay and backFromAnima to leave the menu off.
    m_dailyLayer = daily;
    daily->setPosition(0, 0);
    addChild(daily, 100);
}

void MainMenu::backFromDailyLogin() {
    m_dailyLayer = nullptr;
    // Enabled before playAnima is scheduled, because playAnima starts a due intro only with the
    // menu on.
    m_menu->setEnabled(true);
    schedulePlayAnima(0.1f);
}

// ------------------------------------------------------------------------ intro and idle loop

void MainMenu::schedulePlayAnima(float delay) {
    // Keeps at most one call pending: a new request replaces the older one and its delay.
    unschedule("playAnima");
    scheduleOnce([this](float dt) { playAnima(dt); }, "playAnima", delay);
}

// Creates the actors of the intro in their waiting state: the title girl and the light far to the
// upper right, the armature invisible, juice and pieces at opacity 0. The intro's methods put them
// back to a start of their own, so it can be replayed.
void MainMenu::initAnima() {
    m_animaRoot = jb::Node::create();
    m_animaRoot->setPosition(0, 0);
    addChild(m_animaRoot, 10);

    m_titleGirl = screen::sprite("main/lolita1.png");
    m_titleGirl->setAnchorPoint(jb::Vec2(0.95f, 0.95f));
    m_titleGirl->setPosition(screen::ref(1200, 950));
    m_animaRoot->addChild(m_titleGirl, 10, kTagTitleGirl);

    m_light = screen::sprite(kLight);
    m_light->setAnchorPoint(jb::Vec2(0.1f, 0.1f));
    m_light->setPosition(screen::ref(900, 630));
    m_animaRoot->addChild(m_light, 15, kTagLight);

    // The armature may be missing; startIdle and girl1Anima check m_girl for that reason.
    m_girl = jb::Armature::create("girl");
    if (m_girl) {
        m_girl->setPosition(screen::ref(220, 240));
        m_girl->setScale(gScaleX * 1.2f);
        m_girl->setVisible(false);
        addChild(m_girl, 4, kTagGirl);
    } else {
        jb::log("MainMenu: the armature girl is not loaded; the menu goes on without her");
    }

    m_xigua = screen::sprite("main/xigua.png");
    m_xigua->setPosition(screen::ref(530, 410));
    addChild(m_xigua, 8, kTagXigua);

    jb::Sprite* juice = screen::sprite("main/juice.png");
    juice->setPosition(screen::ref(530, 290));
    juice->setOpacity(0);
    addChild(juice, 8, kTagJuice);

    for (int i = 0; i < kPieceCount; ++i) {
        jb::Sprite* piece = screen::sprite(kPieces[i].picture);
        piece->setPosition(0, 0);
        piece->setOpacity(0);
        addChild(piece, 8, kTagFirstPiece + i);
    }
    // With the daily dialog open this call finds the menu disabled and starts the idle loop behind
    // it; a due intro waits for backFromDailyLogin.
    schedulePlayAnima(0.1f);
}

void MainMenu::playAnima(float) {
    GameConfigData* profile = GameConfigData::sharedGameConfigData();
    if (m_menu->isEnabled() && profile->getAnima()) {
        m_menu->setEnabled(false);
        // Cleared before the intro runs, so the playAnima call that follows it falls through to
        // the idle loop. xiguaClick sets it again for a replay.
        profile->setAnima(false);
        startIntro();
    } else {
        startIdle();
    }
}

void MainMenu::startIdle() {
    // startIdle can run more than once; without this a second rocking would be added to the first.
    m_xigua->stopActionByTag(kIdleAction);
    // Four turns of 0.5 s and a rest of 3 s make a cycle of 5 s. The turns cancel out (5 - 5 + 5 -
    // 5 = 0), so the watermelon does not drift.
    jb::Action* rock = jb::RepeatForever::create(jb::Sequence::create(
        jb::RotateBy::create(0.5f, 5), jb::RotateBy::create(0.5f, -5), jb::RotateBy::create(0.5f, 5),
        jb::RotateBy::create(0.5f, -5), jb::DelayTime::create(3)));
    rock->setTag(kIdleAction);
    m_xigua->runAction(rock);
    if (m_girl) {
        m_girl->setVisible(true);
        m_girl->getAnimation()->playByIndex(0, 100, -1);
    }
    // Music that is already playing goes on without a restart.
    if (!jb::AudioEngine::instance().isBackgroundMusicPlaying()) ToolsFun::sharedTools()->playBkgMusic(BKG_MUSIC0, true);
}

// Starts five parts at the same moment. They do not wait for each other but keep time through
// their own opening delays, so a changed delay in one has to be matched in the others. Only
// xiguaAnima reports the end.
void MainMenu::startIntro() {
    m_introRunning = true;
    pieceAnima();
    lightAnima();
    girl0Anima();
    girl1Anima();
    xiguaAnima();
}

void MainMenu::pieceAnima() {
    for (int i = 0; i < kPieceCount; ++i) {
        jb::Node* piece = getChildByTag(kTagFirstPiece + i);
        if (!piece) continue;
        piece->stopAllActions();
        piece->setPosition(at(kPieces[i].start));
        // Practically invisible until the cut at 0.75 s, when the callback makes the piece opaque.
        // It then flies and fades for 1/3 s and is gone at about 1.08 s.
        piece->setOpacity(1);
        piece->runAction(jb::Sequence::create(
            jb::DelayTime::create(0.75f), jb::CallFuncN::create([](jb::Node* node) { node->setOpacity(255); }),
            jb::Spawn::create(jb::MoveTo::create(1.f / 3, at(kPieces[i].end)), jb::FadeOut::create(1.f / 3))));
    }
    if (jb::Node* juice = getChildByTag(kTagJuice)) {
        juice->stopAllActions();
        juice->runAction(jb::Sequence::create(jb::DelayTime::create(0.75f), jb::FadeIn::create(1.f / 24),
                                              jb::DelayTime::create(5.f / 12), jb::FadeOut::create(0.25f)));
    }
}

void MainMenu::lightAnima() {
    jb::Sprite* flash = screen::sprite(kBase);
    flash->setPosition(screen::ref(400, 240));
    m_animaRoot->addChild(flash, 10);
    // Four frames of 1/12 s last 1/3 s, just the delay before the light and the title girl move
    // in.
    jb::Animation* frames = jb::Animation::create();
    for (const char* picture : {"fight/lightEffect/light1.png", "fight/lightEffect/light4.png",
                                "fight/lightEffect/light7.png", "fight/lightEffect/light8.png"})
        frames->addSpriteFrameWithFileName(picture);
    frames->setDelayPerUnit(1.f / 12);
    frames->setRestoreOriginalFrame(true);
    if (!frames->getFrames().empty()) flash->runAction(jb::Animate::create(frames));

    m_light->stopAllActions();
    // The moves below are relative, so a replay needs this reset to the start.
    m_light->setPosition(900 * gScaleX, 630 * gScaleX);
    // At scale 1 the light goes from (900, 630) to (100, 80), shrinks to nothing, moves unseen to
    // (50, -370), grows back flipped and leaves to (-1050, 380). The last step undoes the flip for
    // the next run.
    m_light->runAction(jb::Sequence::create(
        jb::DelayTime::create(1.f / 3), jb::MoveBy::create(0.125f, screen::ref(-800, -550)),
        jb::ScaleTo::create(0.25f, 0), jb::FlipY::create(true), jb::MoveBy::create(0.6f, screen::ref(-50, -450)),
        jb::ScaleTo::create(1.f / 24, 1), jb::MoveBy::create(0.36f, screen::ref(-1100, 750)),
        jb::FlipY::create(false)));
}

void MainMenu::girl0Anima() {
    m_titleGirl->stopAllActions();
    m_titleGirl->setPosition(1200 * gScaleX, 950 * gScaleX);
    // At scale 1 she flies from (1200, 950) to (400, 400), waits 0.75 s and leaves to (-300, 900).
    // The turns of -8 and 8 degrees cancel out.
    m_titleGirl->runAction(jb::Sequence::create(
        jb::DelayTime::create(1.f / 3), jb::MoveBy::create(0.125f, screen::ref(-800, -550)),
        jb::DelayTime::create(0.75f), jb::RotateBy::create(1.f / 6, -8),
        jb::MoveBy::create(0.125f, screen::ref(-700, 500)), jb::RotateBy::create(1, 8)));
}

void MainMenu::girl1Anima() {
    if (!m_girl) return;
    m_girl->stopAllActions();
    m_girl->setPosition(screen::ref(-320, 240));
    m_girl->setRotation(-10);
    m_girl->setVisible(true);
    m_girl->setOpacity(0);
    // She enters at 1.875 s, after the title girl has left, and ends upright at (220, 240), where
    // initAnima placed her and the idle loop shows her.
    m_girl->runAction(jb::Sequence::create(
        jb::DelayTime::create(1.875f),
        jb::Spawn::create(jb::MoveTo::create(5.f / 12, screen::ref(220, 240)), jb::FadeIn::create(5.f / 12)),
        jb::RotateBy::create(1.f / 6, 10)));
}

void MainMenu::xiguaAnima() {
    if (jb::Node* title = getChildByTag(kTagTitle0)) {
        title->runAction(jb::Sequence::create(jb::DelayTime::create(2.375f), jb::RotateBy::create(1.f / 12, 15),
                                              jb::RotateBy::create(1.f / 12, -15)));
    }
    if (jb::Node* title = getChildByTag(kTagTitle1)) {
        title->runAction(jb::Sequence::create(jb::DelayTime::create(2.625f), jb::ScaleTo::create(1.f / 24, 0.95f),
                                              jb::ScaleTo::create(1.f / 24, 1)));
    }
    m_xigua->stopAllActions();
    m_xigua->setRotation(0);
    // At 0.75 s, as the pieces appear, the whole watermelon shrinks to nothing, moves up and
    // regains its size. The spin matches the three hops, 1/6 + 1/4 + 1/6 = 7/12 s, and 720 degrees
    // leave it upright. The sequence takes about 3.16 s; kIntroTime adds up the same figures and
    // has to change with it.
    m_xigua->runAction(jb::Sequence::create(
        jb::DelayTime::create(0.75f), jb::ScaleTo::create(0.01f, 0), jb::MoveTo::create(0.01f, screen::ref(400, 600)),
        jb::ScaleTo::create(0.01f, 1), jb::DelayTime::create(35.f / 24),
        jb::Spawn::create(jb::Sequence::create(jb::MoveTo::create(1.f / 6, screen::ref(440, 470)),
                                               jb::JumpTo::create(0.25f, screen::ref(600, 440), 60 * gScaleY, 1),
                                               jb::MoveTo::create(1.f / 6, screen::ref(520, 470))),
                          jb::RotateBy::create(7.f / 12, 720)),
        jb::MoveTo::create(1.f / 6, screen::ref(510, 390)), jb::MoveTo::create(1.f / 6, screen::ref(530, 410)),
        jb::CallFunc::create(this, &MainMenu::backFromAnima)));
}

void MainMenu::backFromAnima() {
    m_introRunning = false;
    // The intro gives the menu back only if no dialog is open and no screen is on its way.
    m_menu->setEnabled(!m_dailyLayer && !m_leaving);
    m_tapCountdown = kTapsBeforeReplay;
    schedulePlayAnima(0.1f);
}

void MainMenu::xiguaClick(jb::Ref*) {
    // The first five taps count from 5 down to 0 and just make the watermelon twitch. The sixth
    // asks for the intro, and backFromAnima refills the count.
    if (m_tapCountdown >= 1) {
        --m_tapCountdown;
        m_xigua->runAction(jb::Sequence::create(jb::ScaleTo::create(0.1f, 0.9f), jb::ScaleTo::create(0.1f, 1)));
        return;
    }
    GameConfigData::sharedGameConfigData()->setAnima(true);
    schedulePlayAnima(0.02f);
}
