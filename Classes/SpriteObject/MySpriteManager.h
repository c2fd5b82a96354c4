#pragma once
#include <memory>
#include <vector>

#include "SpriteObject/FightHooks.h"
#include "SpriteObject/MonsterSprite.h"
#include "base/Ref.h"
#include "base/Types.h"

// The live monsters of one fight and the blade's cut tests against them. Monsters are children
// of the fight's monster node; the list holds them, in creation order, while they are. Cuts,
// misses and the rest go to the fight that owns the manager, through its FightHooks.
class MySpriteManager {
public:
    explicit MySpriteManager(FightHooks& fight) : m_fight(fight) {}
    MySpriteManager(const MySpriteManager&) = delete;
    MySpriteManager& operator=(const MySpriteManager&) = delete;
    // Stops every monster and takes it out of its parent.
    ~MySpriteManager();

    // Appended to the list; the caller adds it to the monster node. Null (after "data get
    // error!") for an id without a record in the monster table.
    MonsterSprite* createMonsterById(int id);
    // A level monster of the table's id, created as above, added to parent at z and thrown by
    // its launch description from (startX, startY) reference units. Null as above.
    MonsterSprite* launchMonster(int id, const CreateMInf& inf, jb::Node* parent, int z);
    const std::vector<MonsterSprite*>& getMonsterSpriteList() const { return m_monsters; }
    int fruitNumber() const { return int(m_monsters.size()); }

    // Level mode: cuts, hurts or bats away what the blade point is in.
    void getMonsterWithTouchPos(const jb::Vec2& point, float angle);
    // Level mode, right after the cut test: re-arms what the blade point has left.
    void MonsterOutOfTouchPos(const jb::Vec2& point);
    // Survival mode: cuts everything the blade point is in.
    void getFruitWithTouchPos(const jb::Vec2& point, float angle);
    // Monsters the blade point has met so far (cut, hurt or batted away).
    int getBladeHits() const { return m_bladeHits; }
    void deleteOutOfWorldSps();
    // 1 while the fight is being left: the cut test and the misses report nothing more to it;
    // 0 (the start) reports them.
    void setThreadState(int state) { m_stopped = state == 1; }
    bool isStopped() const { return m_stopped; }
    void bombAllMonster();
    void cutFruitWithSword();
    void clearSwordMonsters();
    void clearAllMonsters();
    void endPitaya();
    void subBossHp(int damage);
    void setBossHp(int hp);
    void setBossCanHurted(bool canHurt);
    void playBossAttack();
    MonsterSprite* getPitaya() const;

    bool spriteInWin(const jb::Node* sprite) const;
    bool spriteOutOfScreen(const jb::Node* sprite) const;
    bool spriteInSword(const jb::Vec2& point) const;
    static jb::Vec2 getRotateCenterPosOnLayer(const jb::Node* sprite, const jb::Vec2& offset);
    bool getTouchPosWithSprite(const jb::Vec2& point, const MySprite* sprite) const;
    bool touchPosOutOfSprite(const jb::Vec2& point, const MySprite* sprite) const;

    static jb::Rect worldRect();
    static jb::Rect windowRect();
    static jb::Vec2 swordCentre();
    static float swordRadius();

private:
    using Batch = std::vector<jb::RefPtr<MonsterSprite>>;
    // A scratch list that keeps its monsters alive while a scan runs. Scans may nest (a score
    // callback can start another mass operation), so each level of nesting has its own.
    class Scratch {
    public:
        explicit Scratch(MySpriteManager& manager);
        ~Scratch();
        Batch& operator*() { return *m_batch; }
        Batch* operator->() { return m_batch; }

    private:
        MySpriteManager& m_manager;
        Batch* m_batch;
    };

    // The list as it is now, for scans that may change it.
    void snapshot(Batch& out) const;
    bool contains(const MonsterSprite* monster) const;
    // Out of the list and out of its parent (if still there).
    void removeMonster(MonsterSprite* monster, bool stopActions);
    void removeAll(Batch& batch, bool stopActions);

    FightHooks& m_fight;                      // the owner, which outlives the manager
    std::vector<MonsterSprite*> m_monsters;   // retained
    std::vector<std::unique_ptr<Batch>> m_scratch;
    size_t m_scratchInUse = 0;
    bool m_stopped = false;
    int m_bladeHits = 0;
};
