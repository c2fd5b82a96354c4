#pragma once
#include "Menus/DailyLogin.h"
#include "Menus/ExitLayer.h"
#include "scene/Layer.h"

namespace jb {
class Armature;
class Menu;
class MenuItem;
class MenuItemSprite;
class Node;
class ProgressTimer;
class Scene;
class Sprite;
}

// The title screen and the hub of the game: the six main buttons (levels, survival, heroes,
// weapons, lucky spin, items), the exit and reward buttons, the music and effect switches, the
// intro cut-scene of the first visit (a girl, a flash of light and a sliced watermelon) and the
// idle loop after it. It opens the daily reward on the first visit of a calendar day. Every way
// back to it builds a new one in a new scene.
class MainMenu : public jb::Layer, public ExitOpener, public DailyLoginOpener {
public:
    enum Tag {
        kTagMenu = 1234,
        kTagStart = 200,
        kTagSurvival = 201,
        kTagHero = 202,
        kTagWeapon = 203,
        kTagLuck = 204,
        kTagItem = 205,
        kTagExit = 206,
        kTagReward = 208,
        kTagXiguaHit = 55,
        kTagTitle0 = 950,
        kTagTitle1 = 951,
        kTagJuice = 952,
        kTagTitleGirl = 10,
        kTagLight = 11,
        kTagGirl = 13,
        kTagXigua = 999,
        kTagFirstPiece = 50,
    };
    static constexpr int kPieceCount = 6;
    static constexpr int kTapsBeforeReplay = 5;
    static constexpr float kSweepTime = 0.4f;
    static constexpr float kSceneFadeTime = 1.2f;
    // From the intro's first moment to backFromAnima.
    static constexpr float kIntroTime = 0.75f + 0.03f + 35.f / 24 + 7.f / 12 + 2.f / 6;

    static MainMenu* create();
    // A new scene holding a new main menu.
    static jb::Scene* scene();

    bool init() override;
    void keyBackClicked() override;

    // The daily reward dialog closed: the menu works again and the intro (or idle loop) starts.
    void backFromDailyLogin() override;
    void backFromExit() override;
    void backFromAnima();

    // Buttons.
    void menuCall(jb::Ref* sender);
    void setMusic(jb::Ref* sender);
    void setEffect(jb::Ref* sender);
    void exit(jb::Ref* sender);
    void toReward(jb::Ref* sender);
    void xiguaClick(jb::Ref* sender);

    // The scene switches of the main buttons, reached through changeScene after the sweep.
    void changeScene();
    void starGame();
    void toSurvival();
    void toHero();
    void toWeapon();
    void goGamble();
    void toItem();

    // The intro when it is due, else the idle loop.
    void playAnima(float dt);

    jb::Menu* getMenu() const { return m_menu; }
    jb::ProgressTimer* getSweep() const { return m_sweep; }
    jb::MenuItemSprite* getMusicButton() const { return m_musicButton; }
    jb::MenuItemSprite* getEffectButton() const { return m_effectButton; }
    jb::Layer* getDailyLayer() const { return m_dailyLayer; }
    int getTapCountdown() const { return m_tapCountdown; }
    int getPressedIndex() const { return m_pressedIndex; }
    bool isIntroRunning() const { return m_introRunning; }
    // True once a main button has been pressed and its screen is on the way.
    bool isLeaving() const { return m_leaving; }

private:
    void initMenu();
    void initMusic();
    void initDaily();
    void initAnima();
    void openDaily();
    void schedulePlayAnima(float delay);
    void startIntro();
    void startIdle();
    void pieceAnima();
    void lightAnima();
    void girl0Anima();
    void girl1Anima();
    void xiguaAnima();
    void openExit();
    // A button's screen could not be built: the menu stays as it was and works again.
    void stay();
    void replaceWith(jb::Scene* scene);
    jb::MenuItemSprite* mainButton(int tag, const char* picture, int z);
    jb::MenuItemSprite* tintedButton(int tag, const char* picture, int z, void (MainMenu::*action)(jb::Ref*));
    void showSwitch(jb::MenuItemSprite* button, bool on, const char* onPicture, const char* offPicture);

    jb::Menu* m_menu = nullptr;             // child
    jb::Node* m_animaRoot = nullptr;        // child
    jb::Sprite* m_titleGirl = nullptr;      // child of the animation root
    jb::Sprite* m_light = nullptr;          // child of the animation root
    jb::Armature* m_girl = nullptr;         // child, null without the armature's data
    jb::Sprite* m_xigua = nullptr;          // child
    jb::ProgressTimer* m_sweep = nullptr;   // child
    jb::MenuItemSprite* m_musicButton = nullptr;
    jb::MenuItemSprite* m_effectButton = nullptr;
    jb::Layer* m_dailyLayer = nullptr;      // child while the daily reward is open
    int m_tapCountdown = kTapsBeforeReplay;
    int m_pressedIndex = -1;
    bool m_introRunning = false;
    bool m_leaving = false;
};
