#pragma once
#include "Fight/FightResult.h"
#include "scene/Layer.h"

namespace jb {
class LabelBMFont;
class Menu;
class MenuItemSprite;
class Ref;
class Sprite;
class SpriteBatchNode;
}

// What recording a result decided.
struct ResultRecord {
    bool newRecord = false;   // the score beat the stored best
    bool firstWin = false;    // a level won whose stored star count was 0
};

// The result screen that ends every fight, added by the fight layer over itself at z 100. It
// records the outcome in the profile and saves it once, reports it, then shows the banner, the
// panel with the stars and the counted-up score, and the record badge. Its buttons go back to
// the menu, retry, or go on to the next level; the first win of a level opens the card flip,
// and the first win of level 0 a one-time gift.
class GameOver : public jb::Layer {
public:
    enum Tag { kTagMenu = 100, kTagRetry = 101, kTagNext = 102, kTagGift = 100, kTagGiftButton = 602 };
    static constexpr int kFirstStarTag = 245;
    static constexpr float kCountInterval = 0.02f;

    static GameOver* create();
    // The same for an outcome given directly (the fight layer's values are read by create()).
    static GameOver* createWithResult(const FightResult& result);
    bool init(const FightResult& result);

    // Records the outcome in the profile of the current game kind and saves it once; reports
    // the usage event. Runs before any animation.
    static ResultRecord recordResult(int gameKind, const FightResult& result);

    void remove(jb::Node* node);
    void shakeEnd();
    void menuCall(jb::Ref* sender);
    void newGift(jb::Ref* sender);
    void recover();
    void countScore(float dt);

    int getGameKind() const { return m_gameKind; }
    const FightResult& getResult() const { return m_result; }
    const ResultRecord& getRecord() const { return m_record; }
    int getShownScore() const { return m_shownScore; }
    jb::Node* getPanel() const { return m_panel; }
    jb::Menu* getButtonMenu() const { return m_menu; }
    jb::Sprite* getBanner() const { return m_banner; }
    jb::LabelBMFont* getScoreLabel() const { return m_scoreLabel; }
    jb::LabelBMFont* getCoinLabel() const { return m_coinLabel; }
    jb::SpriteBatchNode* getSparkBatch() const { return m_sparks; }
    jb::Sprite* getBadge() const { return m_badge; }

private:
    void initPanel();
    void showBanner();
    void showStars();
    void showSparks(int star);
    void showBadge();
    void createGift();
    void createCard();
    void back();
    void retryGame();
    void resume();
    // The fight layer's score while it exists (it keeps the final score), else the recorded one.
    int currentScore() const;

    int m_gameKind = 0;
    jb::Node* m_panel = nullptr;          // children, not retained
    jb::Menu* m_menu = nullptr;
    int m_shownScore = 0;
    jb::LabelBMFont* m_coinLabel = nullptr;
    jb::LabelBMFont* m_scoreLabel = nullptr;
    jb::SpriteBatchNode* m_sparks = nullptr;
    jb::Sprite* m_banner = nullptr;
    jb::Sprite* m_badge = nullptr;
    FightResult m_result;
    ResultRecord m_record;
};
