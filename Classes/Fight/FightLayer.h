#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Fight/DrawLines.h"
#include "Fight/FightResult.h"
#include "SpriteObject/FightHooks.h"
#include "Survival/ScreenSupport.h"
#include "base/Types.h"

namespace jb {
class FiniteTimeAction;
class LabelBMFont;
class Menu;
class MenuItemSprite;
class Ref;
class Scene;
class Sprite;
class SpriteBatchNode;
}  // namespace jb

class GameOver;
class MySpriteManager;

// What the level fight (GameLayer) and the survival fight (SurvivalLayer) share: the blade (from
// DrawLines), the sprite manager and the node the monsters fly in, the cut effects (juice and its
// drops, the two halves, the bomb blast, score and combo pictures) with the list that keeps them
// until their actions end, the HUD pieces both show (background, hero head, pause button, coin
// font numbers), the screens pushed over a picture of the fight (tips, pause, dragon), the
// screen shake, the pause action, the start (tips, then countdown) and the hand-over to the
// result screen, leaving and retrying. Each fight keeps only its own rules. The fight is its
// sprite manager's FightHooks: the cuts and the rest come back to it.
//
// Positions given in the 800 x 480 reference frame are multiplied by gScaleX / gScaleY.
class FightLayer : public DrawLines, public FightHooks {
public:
    // What a screen pushed over the fight asks of it, carried out on its next update: 0 go on,
    // 1 quit, 2 retry; the level fight also knows 4 (start the boss fight with the sword).
    enum PauseAction { kActionPlay = 0, kActionQuit = 1, kActionRetry = 2, kActionBossSword = 4 };
    static constexpr int kTagPause = 200;
    static constexpr float kUpdateInterval = 1 / 45.f;
    static constexpr int kTouchPriority = -120;
    static constexpr int kShakeTag = 123431;
    static constexpr int kEffectZ = -12;
    static constexpr int kBeadColours = 6;

    // The fight that lives now, of either kind, or null.
    static FightLayer* sharedFightLayer() { return s_live; }
    // The live fight if it is of that kind (0 level, 1 survival); otherwise null, logged as
    // "<screen>: no level fight <need>". The screens pushed over a fight reach it this way.
    static FightLayer* sharedFightLayer(int kind, const char* screen, const std::string& need);
    // Puts a new fight alone in a new scene, replaces the running scene with it and begins it
    // (what the loading screens and a retry do); false, logged, without a fight.
    static bool runInNewScene(FightLayer* fight);

    // Where a fight that is left goes, which the fights do not know: first the screens around
    // them give back what the fight's loading screen loaded, then the next scene replaces the
    // fight's (both by the fight's kind). The application sets it at launch
    // (StartLoading::leadLeftFights); without it a fight that is left only goes, logged.
    struct Exit {
        void (*releaseLoaded)(int kind) = nullptr;
        jb::Scene* (*nextScene)(int kind) = nullptr;
    };
    static void setExit(const Exit& exit) { s_exit = exit; }

    FightLayer();
    ~FightLayer() override;
    bool init() override;
    // Shown again after a pushed screen closed: the fight's time scale comes back.
    void onEnter() override;

    // 0 level, 1 survival (the profile's game kind while this fight runs).
    virtual int gameKind() const = 0;

    // --- start: after 0.1 s the tips (tip id 0) are pushed; their countdown calls setLevelStart.
    void begin();
    void beforeStart(float dt);
    virtual void setLevelStart() = 0;

    void setPauseAction(int action) { m_pauseAction = action; }
    int getPauseAction() const { return m_pauseAction; }

    // --- the result
    virtual int getCurScore() const = 0;
    virtual int getCurCoin() const = 0;
    // What the result screen records: stars, score, coins and (survival) the stage reached.
    virtual FightResult getResult() const = 0;
    // The item counters on the fight's buttons, read again from the profile (after a gift).
    virtual void updateItem() {}

    // --- leaving
    virtual void quitLevel() = 0;
    virtual void retryLevel() = 0;
    // Removes every cut effect at once.
    void clearPatch();
    // Takes every monster away at once.
    void clearAll();

    // --- pushed screens (each over a picture of the fight, with the profile's pause flag set)
    void showPause();
    void showTip();
    void showDragon();

    // The cut sound of a monster. Both fights share pineapple, banana for 1 and 13 to 15,
    // orange, strawberry and the bombs; any other id goes to playOtherCutSound.
    void showMusic(int id);

    // --- what the sprite manager reports; each fight overrides what its rules use (fruitCut
    // always), and the rest is ignored: no misses counted, no pitaya, bosses or bomb powers.
    void missFruit(int) override {}
    void fruitBomb(int, const jb::Vec2&) override {}
    void flickBomb(int, const jb::Vec2&, float) override {}
    void cutPitaya(const jb::Vec2&, float) override {}
    void showBossHurted() override {}
    void showPitayaEnd(const jb::Vec2&) override {}
    bool isBombWeapon() const override { return false; }
    int getFlickCount() const override { return 0; }
    void subFlickCount() override {}

    // --- screen effects
    void shake(float duration, int amplitude, float stepTime) override;
    // Removes a node from its parent (the end of an effect).
    void remove(jb::Node* node);

    // --- state, for the screens around the fight, the autoplay bot and tests
    bool isStarted() const { return m_spriteManager != nullptr; }
    bool isEnded() const { return m_ended; }
    MySpriteManager* getSpriteManager() const { return m_spriteManager.get(); }
    jb::Node* getMonsterNode() const { return m_monsterNode; }
    // The menu of the fight's own buttons (pause, and the level fight's items).
    jb::Menu* getItemMenu() const { return m_menu; }
    size_t getEffectCount() const { return m_effects.size(); }

protected:
    // Pictures, labels and places (a missing picture gives an empty sprite, logged by the cache).
    static jb::Vec2 ref(float x, float y) { return screen::ref(x, y); }
    static jb::Vec2 winCentre() { return screen::centre(); }
    static int random(int n);
    static std::string format(const char* pattern, int a) { return screen::numbered(pattern, a); }
    static std::string format(const char* pattern, int a, int b) { return screen::numbered(pattern, a, b); }
    static jb::Sprite* picture(const std::string& file) { return screen::sprite(file); }
    static jb::Sprite* tinted(const std::string& file, const jb::Color3B& colour) { return screen::tinted(file, colour); }
    // A label of the coin font; null (logged by the font loader) when the font is missing.
    static jb::LabelBMFont* coinLabel(const std::string& text, float scale, const jb::Vec2& position);
    static void setNumber(jb::LabelBMFont* label, int value);

    // HUD pieces. The background "fight/map%d.jpg" at the centre; the hero's head with its frame
    // at the top left corner (returns the head's centre); the pause button (tag 200, pressed
    // image tinted) at the bottom left corner, which calls onPress.
    void addBackground(int map, int z);
    jb::Vec2 addHeroHead(int headZ, int frameZ);
    jb::MenuItemSprite* createPauseButton(const std::function<void(jb::Ref*)>& onPress);
    // The monster node (at the origin) and the six juice-drop batches (capacity 29).
    void addFightNodes(int monsterZ);

    // The sprite manager, reporting to this fight; created when play starts, with the swipe
    // guide of a new player.
    void startSpriteManager();

    // Transient effect sprites: kept in the effects list until their actions end.
    jb::Sprite* addEffect(const char* file, const jb::Vec2& position, int z, jb::Node* parent = nullptr);
    void keepEffect(jb::Node* effect);
    void runEffect(jb::Node* effect, jb::FiniteTimeAction* action);
    void removeEffect(jb::Node* effect);

    // Cut effects. With more than two monsters alive, the juice of a cut shows with chance 2 in
    // k (one draw).
    bool crowdHidesJuice();
    // count drops of a colour jump from position to 150..350 points aside and off the screen's
    // bottom (top when upwards) in 2 s, fading in fadeTime.
    void showDroplets(int colour, int count, const jb::Vec2& position, float fadeTime, bool upwards);
    // "monsters/juice%d_%d.png" of a colour, turned, fading in 1 s.
    void showSplash(int colour, const jb::Vec2& position, float rotation, int z);
    // The "bomb0" armature's blast, fading in 1 s.
    void showBombArmature(const jb::Vec2& position, int z, int loop);
    // The two halves "monsters/fruit%d_1/_2.png" 30 points right and left of the cut: each spins
    // 3600 degrees in 30 s and moves in 1 s by (+-r mod 200, drift + r mod 100 - lift), fading
    // in fades[half]; each is removed once faded.
    void showHalves(int id, const jb::Vec2& position, int z, float drift, int lift, const float fades[2]);
    // "fight/combo/score%d.png" of a value, rising 30 points while fading in 2 s.
    void showScorePicture(int value, const jb::Vec2& position, float scale, int z);
    // The four pictures of a burst of n cuts ("x%d_0", "lianqie%d", "add%d", "x%d_1"), 70 left,
    // at, 70 right and 100 right of centre.
    struct ComboLook {
        int z[4];
        float fade[4];
        bool rises[4];   // rises 30 points while it fades
    };
    void showComboPictures(int n, const jb::Vec2& centre, const ComboLook& look);

    virtual void playOtherCutSound(int id) = 0;

    // Pushes a scene over a picture of the running one, with the pause flag set. The pushed
    // screen runs at normal speed (a boss warning lasts its 4.8 s even during freeze or the
    // pitaya); the fight gets its own time scale back when it is shown again.
    jb::Scene* pushSnapshotScene(jb::Node* layer, int z);
    // The fight's own speed (freeze, slow motion). Set while a pushed screen covers the fight
    // (or is about to: a mode may start in the frame that pushed it), it waits until the fight
    // shows again, so the screen keeps its normal speed.
    void setFightTimeScale(float scale);

    // The hand-over to the result: the fight's buttons are disabled and the result screen
    // (GameOver) is added at z 100 (null when it could not be built).
    GameOver* openResult();

    // Stops the fight's updates and actions, resets the time scale and drops its monsters.
    void releaseFight();
    // The end of quitLevel: what the loading screen loaded is given back, this layer leaves its
    // scene (kept alive to the frame's end) and the exit's next scene opens.
    void leave();
    // The end of retryLevel: this layer's children and the running scene's go, and a fresh
    // fight of the same kind (from createFight) replaces the scene and begins.
    void restartWith(FightLayer* (*createFight)());

    std::unique_ptr<MySpriteManager> m_spriteManager;
    jb::Node* m_monsterNode = nullptr;                 // child
    jb::SpriteBatchNode* m_beads[kBeadColours] = {};   // children
    jb::Menu* m_menu = nullptr;                        // child
    int m_pauseAction = kActionPlay;
    bool m_ended = false;

private:
    std::vector<jb::Node*> m_effects;   // retained
    // The fight's time scale while a pushed screen runs at normal speed over it.
    float m_coveredTimeScale = 1;
    bool m_timeScaleHeld = false;

    static FightLayer* s_live;
    static Exit s_exit;
};
