/*
 * Shows one panel at a time over the fight and moves on when its button is pressed. On start it
 * reads the tip id and the game kind from the shared profile and picks the survival records, the
 * level's tip list or the sword tip. The show methods fill m_panel with pictures and a new menu,
 * then drop it in; the menu works only once the drop has ended. A press flies the panel out, and
 * closeTip then chooses the next tip, the countdown or the return to the fight.
 */
#include "Survival/TipLayer.h"

#include <algorithm>
#include <string>

#include "Fight/CountLayer.h"
#include "Fight/FightLayer.h"
#include "GameData/DataInitial.h"
#include "GameData/GameConfigData.h"
#include "Survival/ScreenSupport.h"
#include "Survival/SurvivalStages.h"
#include "ToolsFun/ToolsFun.h"
#include "actions/Actions.h"
#include "app/Director.h"
#include "scene/LabelBMFont.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"

namespace {

// Background numbers of tip ids 3..22.
constexpr int kTipBackground[20] = {0, 0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 1, 1, 1, 2, 0, 0, 0, 0, 0};

// Pictures of tip ids 3..17 (the table "tip1").
const char* const kTipPicture[15] = {
    "tip/tip3_1.png",          "tip/tip4_1.png",          "monsters/fruit10_0.png", "monsters/fruit11_0.png",
    "monsters/fruit12_0.png",  "monsters/fruit13_0.png",  "monsters/fruit14_0.png", "monsters/fruit15_0.png",
    "monsters/fruit21_10.png", "monsters/fruit22_10.png", "monsters/fruit23_10.png", "tip/tip14_1.png",
    "tip/tip15_1.png",         "tip/tip16_1.png",         "public/dragon.png"};

const char* const kGiftPicture = "tip/tip19.png";
const char* const kGiftButton = "purchase/freeGet.png";
const char* const kExtraPicture = "tip/tipex.png";
const char* const kSwordBoard = "purchase/board.jpg";
const char* const kSwordPicture = "tip/tip18.png";

// The loading list and the drawing code both build their names here, so they ask for the same
// files. Tip 9 has background 1 and gives "tip/tipBkg1.png".
std::string backgroundFile(int tip) { return "tip/tipBkg" + std::to_string(TipLayer::tipBackground(tip)) + ".png"; }
std::string numberFile(int tip) { return "tip/tip" + std::to_string(tip) + "_0.png"; }
bool hasExtraPicture(int tip) { return tip >= 11 && tip <= 13; }

// Used twice: for the panel within the layer, and for the menu within the panel, where it keeps
// the buttons above the pictures. The countdown is added at 100 and so covers both.
constexpr int kPanelZ = 90;
// Height at which the panel waits before it drops in. flyOut sends it back there, so the next tip
// can drop from the same place.
constexpr float kPanelTop = 500;

// The parent owns the picture; the returned pointer only lets the caller measure or adjust it.
jb::Sprite* addPicture(jb::Node* parent, const std::string& file, const jb::Vec2& position, int z, float scale = 1) {
    jb::Sprite* picture = screen::sprite(file);
    picture->setPosition(position);
    picture->setScale(scale);
    parent->addChild(picture, z);
    return picture;
}

}  // namespace

int TipLayer::tipBackground(int tipId) {
    // The table starts at tip 3, so tip 22 reads index 19. An id outside the table gets background
    // 0.
    return (tipId >= 3 && tipId <= 22) ? kTipBackground[tipId - 3] : 0;
}

const char* TipLayer::tipPicture(int tipId) {
    // Null means the tip has no picture of its own, as with tip 19; callers test for it before
    // they add anything.
    return (tipId >= kFirstTip && tipId <= kLastPictureTip) ? kTipPicture[tipId - kFirstTip] : nullptr;
}

// Appends to out without clearing it or removing duplicates, so two tips with the same background
// list it twice. Tip 11 adds "tip/tipBkg2.png", "monsters/fruit21_10.png", "tip/tip11_0.png" and
// the extra picture. The choices here have to match those in showLevelTip.
void TipLayer::levelPictures(int level, bool swordTip, std::vector<std::string>& out) {
    if (const TipData* tips = DataInitial::initialDataSource()->getTipData(level)) {
        for (int tip : tips->tipIds) {
            // A 0 in the list is the end mark, not a tip, and has no files.
            if (tip == 0) continue;
            if (tip == kGiftTip) {
                out.insert(out.end(), {kGiftPicture, kGiftButton});
                continue;
            }
            out.push_back(backgroundFile(tip));
            if (const char* picture = tipPicture(tip)) out.push_back(picture);
            out.push_back(numberFile(tip));
            if (hasExtraPicture(tip)) out.push_back(kExtraPicture);
        }
    }
    if (swordTip) out.insert(out.end(), {kSwordBoard, kSwordPicture});
}

TipLayer* TipLayer::create() { return jb::createAutoreleased<TipLayer>(); }

bool TipLayer::init() {
    ToolsFun::sharedTools()->playEffect(EFFECT_TIP_IN);
    if (!DrawLines::init()) return false;
    setTouchEnabled(true);

    GameConfigData* profile = GameConfigData::sharedGameConfigData();
    m_tipId = profile->getTipId();
    m_gameKind = profile->getGameKind();

    // The panel starts at the waiting height and stays there, empty, when no tip is to be shown.
    m_panel = jb::Node::create();
    m_panel->setPosition(screen::ref(0, kPanelTop));
    addChild(m_panel, kPanelZ);

    if (m_gameKind == 1) {
        if (m_tipId == 0) showSurvivalTip();
    } else if (m_tipId <= 19) {
        // The list is copied into m_tips, and closeTip walks that copy. Its last entry is an end
        // mark that is never shown: with {3, 4, 0} tips 3 and 4 appear, and position 3 opens the
        // countdown.
        const TipData* tips = DataInitial::initialDataSource()->getTipData(profile->getCurLevel());
        if (tips) m_tips = tips->tipIds;
        // A level without a tip row is a level without tips: only the end mark.
        if (m_tips.empty()) m_tips.push_back(0);
        if (m_tipPos == tipCount()) {
            openCount();
        } else {
            // A gift in first place is passed over once star entry 0 of the profile is above zero.
            // With {18, 0} the position becomes 2, which equals the count, so the countdown opens
            // at once; this is why the bound is tested again below.
            if (tipAt(m_tipPos) == kGiftTip && profile->getStarById(0) > 0) ++m_tipPos;
            if (m_tipPos >= tipCount()) {
                openCount();
            } else {
                m_panel->removeAllChildren();
                showLevelTip(tipAt(m_tipPos));
            }
        }
    } else if (m_tipId == kSwordTip) {
        showSwordTip();
    }
    return true;
}

void TipLayer::showSurvivalTip() {
    GameConfigData* profile = GameConfigData::sharedGameConfigData();
    m_menu = screen::emptyMenu();
    m_panel->addChild(m_menu, kPanelZ);
    m_shownTip = 0;

    addPicture(m_panel, "fight/tipBoard.png", screen::centre(), -10, 0.7f);
    // The hero stands on the left under the title, the records on the right, each number just
    // after its caption: nothing is drawn over the hero.
    addPicture(m_panel, "hero/hero" + std::to_string(profile->getCurHeroId()) + ".png", screen::ref(250, 200), -9);
    addPicture(m_panel, "tip/label.png", screen::ref(420, 320), -9);
    const jb::Vec2 maxL = screen::ref(440, 235);
    const jb::Vec2 maxS = screen::ref(440, 175);
    // Half the caption's width is the distance from its centre to its right edge. The number
    // labels are anchored at their left edge and start 4 units beyond it: a caption 80 wide puts
    // them 44 from its centre. Both rows use the width of the first caption, so the numbers line
    // up.
    const float captionEnd = addPicture(m_panel, "tip/maxL.png", maxL, -9)->getContentSize().width / 2;
    addPicture(m_panel, "tip/maxS.png", maxS, -9);
    // Stored values are brought into range before they are shown: a stage of 25 reads 20, the last
    // of the 21 stages, and a negative score reads 0.
    const struct {
        int value;
        jb::Vec2 at;
    } records[] = {{std::clamp(profile->getSurvivalLevel(), 0, kSurvivalStageCount - 1), maxL},
                   {std::max(profile->getSurvivalScore(), 0), maxS}};
    for (const auto& record : records) {
        if (jb::LabelBMFont* label = jb::LabelBMFont::create(std::to_string(record.value), "fonts/coinfont.fnt")) {
            label->setScale(screen::coinFontScale(0.2f));
            label->setAnchorPoint(jb::Vec2(0, 0.5f));
            label->setPosition(record.at + jb::Vec2(captionEnd + 4, 0));
            m_panel->addChild(label, 10);
        }
    }

    jb::MenuItemSprite* skipItem = screen::button("fight/skip.png", [this](jb::Ref* sender) { skip(sender); });
    skipItem->setPosition(screen::ref(400, 70));
    m_menu->addChild(skipItem, 1, kTagSkip);
    dropIn();
}

// Expects an empty panel at the waiting height and a real tip id, not the end mark. It replaces
// m_menu, which after removeAllChildren still points to the menu of the previous tip.
void TipLayer::showLevelTip(int tip) {
    m_menu = screen::emptyMenu();
    m_panel->addChild(m_menu, kPanelZ);
    m_shownTip = tip;

    if (tip == kGiftTip) {
        addPicture(m_panel, kGiftPicture, screen::ref(400, 240), 6);
        jb::MenuItemSprite* gift = screen::button(kGiftButton, [this](jb::Ref* sender) { getGift(sender); });
        gift->setPosition(screen::ref(400, 70));
        m_menu->addChild(gift, 0, kTagGift);
    } else {
        addPicture(m_panel, "fight/tipBoard.png", screen::centre(), -10, 0.7f);
        addPicture(m_panel, backgroundFile(tip), screen::ref(410, 240), -9, 1.1f);
        if (const char* picture = tipPicture(tip)) addPicture(m_panel, picture, screen::ref(400, 300), -8);
        addPicture(m_panel, numberFile(tip), screen::ref(400, 170), -6);
        if (hasExtraPicture(tip)) addPicture(m_panel, kExtraPicture, screen::ref(520, 320), -6);
        jb::MenuItemSprite* skipItem = screen::button("fight/skip.png", [this](jb::Ref* sender) { skip(sender); });
        skipItem->setPosition(screen::ref(400, 70));
        m_menu->addChild(skipItem, 0, kTagSkip);
    }
    dropIn();
}

// The menu has no button yet; addGuide puts one in when the drop has ended, so until then the tip
// cannot be closed.
void TipLayer::showSwordTip() {
    m_menu = screen::emptyMenu();
    m_panel->addChild(m_menu, kPanelZ);
    m_shownTip = kSwordTip;
    addPicture(m_panel, "fight/tipBoard.png", screen::centre(), -10, 0.7f);
    addPicture(m_panel, kSwordBoard, screen::centre(), -8, 1.1f);
    addPicture(m_panel, kSwordPicture, screen::centre(), 10);
    dropIn();
}

// The panel overshoots its resting place and swings back in smaller steps. The menu is off
// meanwhile, so no press can start flyOut while this sequence is still moving the same panel.
void TipLayer::dropIn() {
    m_menu->setEnabled(false);
    m_panel->runAction(jb::Sequence::create(
        jb::MoveTo::create(0.5f, screen::ref(0, -40)), jb::MoveTo::create(0.2f, screen::ref(0, 20)),
        jb::MoveTo::create(0.1f, screen::ref(0, -10)), jb::MoveTo::create(0.05f, screen::ref(0, 5)),
        jb::MoveTo::create(0.05f, screen::ref(0, 0)), jb::CallFunc::create(this, &TipLayer::dropInEnd)));
}

void TipLayer::dropInEnd() {
    m_menu->setEnabled(true);
    if (m_tipId == kSwordTip) addGuide();
}

void TipLayer::addGuide() {
    // An invisible button where the fight's sword button lies.
    jb::Sprite* normal = screen::sprite("public/sword.png");
    jb::Sprite* pressed = screen::sprite("public/sword.png");
    normal->setOpacity(0);
    pressed->setOpacity(0);
    jb::MenuItemSprite* item =
        jb::MenuItemSprite::create(normal, pressed, [this](jb::Ref* sender) { skip(sender); });
    const jb::Vec2 at = screen::ref(759, 39);
    item->setPosition(at);
    m_menu->addChild(item, 1, kTagSkip);

    // The marker is a child of the layer, not of the panel, so it does not leave with the panel;
    // flyOut removes it by its tag.
    jb::Sprite* marker = screen::sprite("monsters/fruit9_9.png");
    marker->setPosition(at + screen::ref(-10, 10));
    marker->setScale(0.3f);
    addChild(marker, -10, kTagMarker);
    // Each pulse starts at full opacity again, so the marker keeps pointing at the button.
    marker->runAction(jb::RepeatForever::create(jb::Sequence::create(
        jb::Spawn::create(jb::FadeOut::create(1), jb::ScaleTo::create(1, 1.0f)),
        jb::Spawn::create(jb::ScaleTo::create(0.001f, 0.3f), jb::FadeIn::create(0.001f)))));
}

// Pays out before the panel leaves. The skip at the end switches the menu off, which keeps a
// second press from paying again.
void TipLayer::getGift(jb::Ref* sender) {
    // Saved with the fight's next save.
    GameConfigData* profile = GameConfigData::sharedGameConfigData();
    profile->addDiamond(10);
    profile->addSword(1);
    profile->addDragon(1);
    skip(sender);
}

void TipLayer::skip(jb::Ref*) { flyOut(); }

// Shared exit of the tips. The menu goes off first, so one panel gets one exit sequence and
// closeTip runs once for it.
void TipLayer::flyOut() {
    m_menu->setEnabled(false);
    ToolsFun::sharedTools()->playEffect(EFFECT_BUTTON);
    if (m_gameKind == 0 && m_tipId == kSwordTip) removeChildByTag(kTagMarker);
    m_panel->runAction(jb::Sequence::create(jb::MoveTo::create(0.1f, screen::ref(0, -60)),
                                            jb::MoveTo::create(0.45f, screen::ref(0, kPanelTop)),
                                            jb::CallFunc::create(this, &TipLayer::closeTip)));
}

// Runs as the last step of the exit, with the panel out of view, so its children can be replaced
// unseen.
void TipLayer::closeTip() {
    ToolsFun::sharedTools()->playEffect(EFFECT_TIP_OUT);
    m_panel->stopAllActions();
    if (m_gameKind == 1) {
        openCount();
        return;
    }
    // The sword tip interrupts a running fight, so no countdown follows. The pause flag is cleared
    // and the fight, if there is one, is told how to resume before this scene is popped.
    if (m_tipId == kSwordTip) {
        GameConfigData::sharedGameConfigData()->setPause(false);
        if (FightLayer* fight = FightLayer::sharedFightLayer(0, "TipLayer", "for the sword"))
            fight->setPauseAction(FightLayer::kActionBossSword);
        jb::Director::getInstance()->popScene();
        return;
    }
    // The strict comparison leaves out the end mark: in a list of three, position 2 is still shown
    // and position 3 is not.
    ++m_tipPos;
    if (m_tipPos < tipCount()) {
        m_panel->removeAllChildren();
        showLevelTip(tipAt(m_tipPos));
    } else {
        openCount();
    }
}

// The countdown is laid over this layer, which stays in place beneath it.
void TipLayer::openCount() {
    m_shownTip = 0;
    if (CountLayer* count = CountLayer::create()) addChild(count, 100);
}
