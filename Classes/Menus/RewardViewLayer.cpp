/*
 * Runs the gift code dialog as three states: entering a code, waiting for the server, and showing
 * the verdict. init builds a group of nodes for each state, and enterCode, wait and showVerdict
 * each show one group and hide the other two. A code goes from the text field through send to
 * JniCall, and the answer comes back through the static showResult. File-level variables hold the
 * open dialog and remember one that was closed while waiting, so that a late answer can still be
 * shown on the same screen.
 */
#include "Menus/RewardViewLayer.h"

#include <vector>

#include "GameApp.h"
#include "Platform/HttpClientNode.h"
#include "Platform/JniCall.h"
#include "Survival/ScreenSupport.h"
#include "ToolsFun/ToolsFun.h"
#include "actions/Actions.h"
#include "app/Director.h"
#include "base/Log.h"
#include "scene/LabelBMFont.h"
#include "scene/Menu.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "scene/TextField.h"

namespace {

const char* const kFont = "fonts/page0.fnt";
constexpr float kOpenTime = 0.25f;
constexpr float kMessageHeight = 24;

// The dialog now in a scene, or null. onEnter and onExit keep it up to date, and it holds no
// reference.
RewardViewLayer* gOpen = nullptr;
// The screen a dialog was closed on while it waited for its verdict: the verdict is shown there
// when it arrives, and not on a later screen (the reward is in the save either way).
size_t gClosedWaitingOn = 0;
// Tells whether gClosedWaitingOn holds a screen at all; it is cleared once a verdict has used it
// or a dialog is opened.
bool gClosedWaiting = false;

// Counts the entries dropped from the visited list as well, so trimming the list doesn't lower the
// sum. Equal values at two moments mean that no new screen came between them.
size_t screenCount() {
    jb::Director* director = jb::Director::getInstance();
    return director->scenesVisited().size() + director->scenesVisitedDropped();
}

// Words on the light board are brown, as the board pictures write them.
const jb::Color3B kBoardText(170, 90, 40);

// A line of text in the game's font, scaled to a height in design points.
jb::LabelBMFont* textLabel(const std::string& text, float height) {
    jb::LabelBMFont* label = jb::LabelBMFont::create(text, kFont);
    // A font 40 units high asked for a height of 20 gets the scale 0.5.
    if (label) label->setScale(height / label->getContentSize().height);
    return label;
}

// A label no wider than width (design points), shrunk when the text is longer.
void fitWidth(jb::LabelBMFont* label, float width) {
    // Measures the width as scaled now, so the height must be set first. A label shown 460 wide
    // with a limit of 230 has its scale halved. The label must not be null.
    const float shown = label->getContentSize().width * label->getScale();
    if (shown > width) label->setScale(label->getScale() * width / shown);
}

// A null child is skipped, so a label whose font failed to load is simply left out.
void place(jb::Node* parent, jb::Node* child, float x, float y, int z) {
    if (!child) return;
    child->setPosition(screen::ref(x, y));
    parent->addChild(child, z);
}

// Removes spaces and tabs at the ends and keeps those inside: "  AB 12 " becomes "AB 12". Text of
// nothing but blanks gives an empty string, which send treats as no code.
std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

RewardViewLayer* RewardViewLayer::create() { return jb::createAutoreleased<RewardViewLayer>(); }

RewardViewLayer* RewardViewLayer::current() { return gOpen; }

RewardViewLayer* RewardViewLayer::open() {
    // A new dialog replaces the memory of a closed one. Otherwise a late verdict could bring up
    // another dialog after this one is closed.
    gClosedWaiting = false;
    if (gOpen) {
        // A dialog that still waits is left alone, since going back to entry would hide the
        // pending request.
        if (gOpen->m_state != State::Waiting) gOpen->enterCode();
        return gOpen;
    }
    jb::Scene* scene = jb::Director::getInstance()->getRunningScene();
    RewardViewLayer* dialog = scene ? create() : nullptr;
    if (!dialog) {
        jb::log("RewardViewLayer: no screen to open the gift code dialog over");
        return nullptr;
    }
    // Entering the running scene calls onEnter, and from then on current() returns this dialog.
    scene->addChild(dialog, kZOrder);
    ToolsFun::sharedTools()->playEffect(EFFECT_TIP_IN);
    return dialog;
}

// Shows the verdict in the open dialog if there is one. Otherwise it opens a new one, provided the
// player closed the last while waiting and is still on that screen; in other cases it returns null
// and shows nothing.
RewardViewLayer* RewardViewLayer::showResult(const std::string& result) {
    RewardViewLayer* dialog = gOpen;
    if (!dialog) {
        const bool sameScreen = gClosedWaiting && gClosedWaitingOn == screenCount();
        gClosedWaiting = false;
        if (!sameScreen) return nullptr;
        dialog = open();
        if (!dialog) return nullptr;
    }
    dialog->showVerdict(result);
    return dialog;
}

bool RewardViewLayer::init() {
    if (!Layer::init()) return false;
    takeTouchesOneByOne(kTouchPriority, true);

    jb::Sprite* shadow = screen::sprite("public/shadow.png");
    shadow->setPosition(screen::centre());
    addChild(shadow, -10);

    // Everything but the shadow hangs on this node at the screen's centre, so the opening
    // animation grows from the middle and the positions below are offsets from it.
    m_content = jb::Node::create();
    m_content->setPosition(screen::centre());
    addChild(m_content, 10);
    jb::Sprite* frame = screen::sprite("fight/tipBoard.png");
    frame->setScale(0.7f);
    place(m_content, frame, 0, 0, -10);
    jb::Sprite* board = screen::sprite("purchase/board.jpg");
    board->setScale(1.1f);
    place(m_content, board, 0, 0, -9);
    place(m_content, screen::sprite("purchase/reward.png"), 0, 160, 5);

    // Entering: the prompt over a dark field with a bright rim.
    m_entry = jb::Node::create();
    m_content->addChild(m_entry, 1);
    if (jb::LabelBMFont* prompt = textLabel(gGetLanguageDesc(SK::GIFT_PROMPT), 20)) {
        prompt->setColor(kBoardText);
        fitWidth(prompt, 230);
        place(m_entry, prompt, 0, 62, 1);
    }
    const jb::Size fieldSize(220, 30);
    jb::LayerColor* rim = jb::LayerColor::create(jb::Color4B(250, 200, 110, 255), fieldSize.width + 4, fieldSize.height + 4);
    // A colour layer is placed by its lower left corner, hence the half sizes. The rim measures
    // 224 by 34 from (-112, -17) and the inside 220 by 30 from (-110, -15), which leaves a border
    // of 2 all round.
    rim->setPosition(jb::Vec2(-fieldSize.width / 2 - 2, -fieldSize.height / 2 - 2) + screen::ref(0, 2));
    m_entry->addChild(rim, 1);
    jb::LayerColor* inside = jb::LayerColor::create(jb::Color4B(70, 38, 18, 255), fieldSize.width, fieldSize.height);
    inside->setPosition(jb::Vec2(-fieldSize.width / 2, -fieldSize.height / 2) + screen::ref(0, 2));
    m_entry->addChild(inside, 2);
    m_field = jb::TextField::create(kFont, fieldSize, kMaxCodeCharacters);
    // The state methods use the field without a check, so the dialog can't exist without it. A
    // missing prompt is merely left out.
    if (!m_field) return false;
    m_field->setTextHeight(18);
    m_field->setPlaceholder("ABCD-1234");
    m_field->setPlaceholderColor(jb::Color3B(120, 90, 70));
    m_field->setOnSubmit([this] { send(); });
    m_field->setOnCancel([this] { close(); });
    place(m_entry, m_field, 0, 2, 3);

    // Waiting: a coin that spins beside the waiting line.
    m_waiting = jb::Node::create();
    m_content->addChild(m_waiting, 1);
    jb::Sprite* coin = screen::sprite("public/coin1.png");
    coin->setScale(0.8f);
    m_waiting->addChild(coin, 1);
    float lineWidth = 0;
    if (jb::LabelBMFont* line = textLabel(gGetLanguageDesc(SK::GIFT_WAIT), 20)) {
        line->setColor(kBoardText);
        fitWidth(line, 200);
        lineWidth = line->getContentSize().width * line->getScale();
        place(m_waiting, line, 15, 0, 1);
    }
    // The coin just left of the line.
    coin->setPosition(screen::ref(15, 0) - jb::Vec2(lineWidth / 2 + 16, 0));
    coin->runAction(jb::RepeatForever::create(jb::Sequence::create(jb::ScaleTo::create(0.3f, 0.05f, 0.8f),
                                                                   jb::ScaleTo::create(0.3f, 0.8f, 0.8f))));

    // The verdict: its message and, for a reward, what it brought.
    m_verdict = jb::Node::create();
    m_content->addChild(m_verdict, 1);
    m_messageLabel = textLabel("", kMessageHeight);
    if (!m_messageLabel) return false;
    m_messageLabel->setColor(kBoardText);
    place(m_verdict, m_messageLabel, 0, 45, 1);
    m_rewardRow = jb::Node::create();
    place(m_verdict, m_rewardRow, 0, -15, 1);

    m_menu = screen::emptyMenu();
    // A lower number is asked first, so the buttons get a touch before the layer, which claims
    // every one.
    m_menu->setHandlerPriority(kTouchPriority - 1);
    m_content->addChild(m_menu, 20);
    m_ok = screen::button("public/buttonS.png", [this](jb::Ref*) { okPressed(); });
    m_ok->setPosition(screen::ref(0, -100));
    m_menu->addChild(m_ok);
    if (jb::LabelBMFont* okText = textLabel(gGetLanguageDesc(SK::OK), 20)) {
        // On the button, so that it hides with it.
        const jb::Size button = m_ok->getContentSize();
        okText->setPosition(button.width / 2, button.height / 2);
        m_ok->addChild(okText, 10);
    }
    jb::MenuItemSprite* closeButton = screen::button("purchase/close.png", [this](jb::Ref*) {
        ToolsFun::sharedTools()->playEffect(EFFECT_BUTTON);
        close();
    });
    closeButton->setPosition(screen::ref(165, 125));
    m_menu->addChild(closeButton);

    m_content->setScale(0.6f);
    m_content->runAction(jb::EaseOut::create(jb::ScaleTo::create(kOpenTime, 1), 2));
    // Comes after all the building because it touches the three groups, the field and the OK
    // button.
    enterCode();
    return true;
}

void RewardViewLayer::onEnter() {
    Layer::onEnter();
    gOpen = this;
}

void RewardViewLayer::onExit() {
    jb::Director::getInstance()->getKeyboard().releaseFocus(this);
    // Cleared only if it still points here, so a dialog that leaves late can't erase a newer one.
    if (gOpen == this) gOpen = nullptr;
    Layer::onExit();
}

// Claims each touch wherever it lands, which keeps the dialog modal over the screen beneath.
bool RewardViewLayer::onTouchBegan(jb::Touch*) { return true; }

void RewardViewLayer::enterCode() {
    m_state = State::Entering;
    m_message.clear();
    m_entry->setVisible(true);
    m_waiting->setVisible(false);
    m_verdict->setVisible(false);
    m_ok->setVisible(true);
    m_field->setText("");
    m_field->attachWithIME();
}

// Hides OK, so closing is the one thing left to do. The field gives up the keyboard before the
// dialog takes the focus, so that keyPressed receives Escape or Back in the meantime.
void RewardViewLayer::wait() {
    m_state = State::Waiting;
    m_field->detachWithIME();
    m_entry->setVisible(false);
    m_waiting->setVisible(true);
    m_ok->setVisible(false);
    jb::Director::getInstance()->getKeyboard().setFocus(this, false);
}

void RewardViewLayer::send() {
    // Submitting again during the wait or after the verdict has no effect, so one entry sends one
    // request.
    if (m_state != State::Entering) return;
    const std::string code = trimmed(m_field->getText());
    if (code.empty()) {
        // Nothing to send: the field shakes.
        m_field->stopAllActions();
        // Stopping a shake halfway would leave the field off its place, so it is put back before
        // the next one. The moves of 6, -12 and 6 add up to 0.
        const jb::Vec2 at = screen::ref(0, 2);
        m_field->setPosition(at);
        m_field->runAction(jb::Sequence::create(jb::MoveBy::create(0.05f, jb::Vec2(6, 0)), jb::MoveBy::create(0.1f, jb::Vec2(-12, 0)),
                                                jb::MoveBy::create(0.05f, jb::Vec2(6, 0))));
        return;
    }
    ToolsFun::sharedTools()->playEffect(EFFECT_BUTTON);
    // Must come before the request: if the verdict arrived within that call, a later wait() would
    // overwrite the result with the waiting state.
    wait();
    // Without a server the verdict comes back at once, inside this call.
    retain();
    // The extra reference held around this call keeps the dialog alive until it returns, even if
    // handling the verdict removes it from the scene.
    JniCall::rewardRequest(code);
    release();
}

void RewardViewLayer::showVerdict(const std::string& result) {
    m_state = State::Result;
    m_field->detachWithIME();
    m_entry->setVisible(false);
    m_waiting->setVisible(false);
    m_verdict->setVisible(true);
    m_ok->setVisible(true);
    // The dialog can be used for several codes, so the pictures of an earlier reward are removed
    // first.
    m_rewardRow->removeAllChildren();
    if (result == "true") {
        m_message = gGetLanguageDesc(SK::GIFT_GOT);
        buildRewardRow();
        ToolsFun::sharedTools()->playEffect(EFFECT_COIN_GET);
    } else {
        // "false" means that the code was turned down; any other text is shown as the offline
        // message.
        m_message = gGetLanguageDesc(result == "false" ? SK::GIFT_INVALID : SK::GIFT_OFFLINE);
    }
    m_messageLabel->setString(m_message);
    // Starts again from the full height, because fitWidth may have shrunk the label for an
    // earlier, longer message.
    m_messageLabel->setScale(kMessageHeight / m_messageLabel->getContentSize().height);
    fitWidth(m_messageLabel, 230);
    jb::Director::getInstance()->getKeyboard().setFocus(this, false);
}

void RewardViewLayer::buildRewardRow() {
    // The verdict itself carries no amounts. They are read from the HTTP client, so its last
    // reward must be set before showResult is called with "true".
    const HttpClientNode::Reward& reward = HttpClientNode::sharedHttpClient()->lastReward();
    struct Part {
        const char* picture;
        int amount;
        float scale;
    };
    std::vector<Part> parts;
    for (const Part& part : {Part{"public/diamond2.png", reward.diamonds, 0.9f}, Part{"public/sword.png", reward.swords, 0.7f},
                             Part{"public/dragon.png", reward.dragons, 0.7f}}) {
        if (part.amount > 0) parts.push_back(part);
    }
    const float step = 130;
    // Centres the row: one part stands at 0, two at -65 and 65, three at -130, 0 and 130. With no
    // parts the loop below doesn't run and x goes unused.
    float x = -step * float(parts.size() - 1) / 2;
    for (const Part& part : parts) {
        jb::Sprite* icon = screen::sprite(part.picture);
        icon->setScale(part.scale);
        // The icon sits 30 to the left of x, and the amount starts at x and grows to the right, so
        // longer numbers don't run into the icon.
        place(m_rewardRow, icon, x - 30, 0, 1);
        if (jb::LabelBMFont* amount = jb::LabelBMFont::create("x" + std::to_string(part.amount), "fonts/shuzi.fnt")) {
            amount->setAnchorPoint(jb::Vec2(0, 0.5f));
            amount->setScale(0.55f);
            place(m_rewardRow, amount, x, 0, 2);
        }
        x += step;
    }
}

// send plays the button sound itself, after it has found a code, so the sound is played here just
// for closing. In the waiting state nothing happens.
void RewardViewLayer::okPressed() {
    if (m_state == State::Entering) {
        send();
    } else if (m_state == State::Result) {
        ToolsFun::sharedTools()->playEffect(EFFECT_BUTTON);
        close();
    }
}

void RewardViewLayer::keyPressed(SDL_Keycode key, Uint16, bool repeat) {
    // A held Enter that has just sent the code would otherwise repeat into an immediate verdict
    // and close it unread.
    if (repeat) return;
    const bool enter = key == SDLK_RETURN || key == SDLK_KP_ENTER;
    const bool cancel = key == SDLK_ESCAPE || key == SDLK_AC_BACK;
    if (cancel || (enter && m_state == State::Result)) close();
}

// Works once; later calls return at the flag. If the answer is still due, the current screen is
// remembered so that showResult can open a dialog there again.
void RewardViewLayer::close() {
    if (m_closed) return;
    m_closed = true;
    if (m_state == State::Waiting) {
        gClosedWaiting = true;
        gClosedWaitingOn = screenCount();
    }
    ToolsFun::sharedTools()->playEffect(EFFECT_TIP_OUT);
    m_field->detachWithIME();
    jb::Director::getInstance()->getKeyboard().releaseFocus(this);
    setTouchEnabled(false);
    // The removal may destroy the dialog, so it stays the last step here, and callers must not use
    // members after close().
    removeFromParentAndCleanup(true);
}
