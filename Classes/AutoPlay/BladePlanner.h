#pragma once
#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "base/Types.h"

// What the bot sees of one monster in one frame, in design points of the fight layer.
struct SeenMonster {
    enum class Kind { Fruit, Bomb, Boss, Pitaya };
    static constexpr int kMaxCircles = 3;
    struct Circle {
        jb::Vec2 offset;   // from the position, as the monster is turned now
        float radius = 0;
    };

    const void* key = nullptr;   // the same monster has the same key while it lives
    Kind kind = Kind::Fruit;
    int value = 1;               // points a cut is worth
    jb::Vec2 position;
    int circleCount = 0;
    std::array<Circle, kMaxCircles> circles{};
};

// The bot's finger: from what it sees each frame it plans strokes (straight swipes through
// fruit, back-and-forth rubs over bosses and the pitaya) as finger positions for the frames to
// come, and keeps every bomb clear of the blade. Pure planning: it never touches the game; the
// caller turns its steps into touches.
//
// What it knows of the blade is what a player learns by playing: a stroke cuts once it is 25
// points from where it began, it cuts only at the finger's point, that point reaches 23 points
// beyond what it cuts, and a lifted stroke keeps cutting where it ended for a few frames.
class BladePlanner {
public:
    enum class Style { Good, Casual };
    enum class Act { None, Down, Move, Up };
    struct Step {
        Act act = Act::None;
        jb::Vec2 at;
    };
    struct Stats {
        int strokes = 0;       // fruit swipes begun
        int rubPasses = 0;     // passes over a boss or the pitaya
        int escapes = 0;       // plans changed because a bomb came near
        int skipped = 0;       // fruit left alone on purpose (casual)
        int missed = 0;        // fruit that flew out of the screen uncut
    };

    // The finger's area: design points, inside the screen's edge.
    static constexpr float kScreenW = 480, kScreenH = 320;

    BladePlanner(Style style, uint32_t seed);

    // The start of a frame: what the finger does in it (planned in earlier frames).
    Step nextStep();
    // The end of the frame's motion: what is on the screen. timeScale is the game's speed
    // (1 normal, 0.5 frozen, 0.05 slow motion); no stroke begins inside keepOff (buttons).
    void observe(const std::vector<SeenMonster>& seen, float timeScale, const std::vector<jb::Rect>& keepOff);
    // Nothing to play: every plan and everything seen is dropped; a finger that is down lifts
    // (the step to play at once).
    Step stop();

    bool isFingerDown() const { return m_down; }
    jb::Vec2 fingerPosition() const { return m_head; }
    const Stats& stats() const { return m_stats; }
    Style style() const { return m_style; }

private:
    static constexpr int kHistory = 12;
    static constexpr int kHorizon = 64;   // frames predicted ahead
    static constexpr int kMaxTracks = 48;

    struct Track {
        const void* key = nullptr;
        SeenMonster::Kind kind = SeenMonster::Kind::Fruit;
        int value = 1;
        int circleCount = 0;
        std::array<SeenMonster::Circle, SeenMonster::kMaxCircles> circles{};
        std::array<jb::Vec2, kHistory> history{};   // newest first
        int samples = 0;
        long firstFrame = 0;
        long lastFrame = 0;
        long noticeFrame = 0;   // the bot acts on it from this frame on
        bool skip = false;      // left alone (casual)
        float sureRadius = 0;   // a blade point this close to the position cuts it, however turned
        float dangerRadius = 0; // a blade point this close may touch it
        jb::Vec2 velocity, acceleration;   // per frame
        int leaveIn = kHorizon;            // frames until it leaves the cutting area
        bool wasInside = false;            // has been in the cutting area
    };

    // A plan being judged: finger positions for the frames to come.
    struct Candidate {
        bool valid = false;
        float value = 0;
        bool rub = false;
        const void* target = nullptr;
        std::vector<jb::Vec2> points;   // one per frame
        bool startsWithDown = false;
        bool endsWithUp = false;
    };

    void updateTracks(const std::vector<SeenMonster>& seen);
    void estimateMotion(Track& t) const;
    jb::Vec2 predict(const Track& t, int frames) const;
    bool noticed(const Track& t) const { return m_now >= t.noticeFrame; }
    bool ripe(const Track& t) const;
    // Frames the game's combo stays open after a cut, at the current speed.
    float comboWindow() const;

    void planFresh();
    void planAfterSegment();
    bool checkPlan();
    void escape();

    void tryStroke(const Track& target, jb::Vec2 dir, Candidate& best, Candidate& work);
    void tryRub(const Track& target, jb::Vec2 from, bool fresh, Candidate& best, Candidate& work);
    // Scores the finger positions of work (steps from the next frame on): the fruit it cuts,
    // the rub target it hits; false when a bomb comes too near or the target is missed.
    bool judge(Candidate& work, int lift) const;
    bool safeAt(jb::Vec2 p, int frame) const;
    float clearance(jb::Vec2 p, int frame) const;
    float rubReach(const Track& t, jb::Vec2 centre, jb::Vec2 dir) const;
    bool onScreen(jb::Vec2 p) const;
    bool startAllowed(jb::Vec2 p) const;
    int runNeeded() const;
    void commit(const Candidate& c);
    void appendLine(std::vector<jb::Vec2>& points, jb::Vec2 from, jb::Vec2 to) const;
    float random01();

    Style m_style;
    std::mt19937 m_random;
    float m_speed;      // finger speed, points per frame
    int m_reactMin, m_reactMax;
    int m_gapMin, m_gapMax;
    float m_aimError;

    long m_now = 0;
    float m_timeScale = 1;
    std::vector<Track> m_tracks;
    std::vector<std::array<jb::Vec2, kHorizon + 1>> m_predictions;   // per track
    std::vector<jb::Rect> m_keepOff;

    // The finger and the blade it draws.
    bool m_down = false;
    jb::Vec2 m_head;
    jb::Vec2 m_strokeStart;   // where the blade measures its 25 points from
    long m_upFrame = -1000;
    int m_gap = 3;

    // The plan: finger positions for the frames after m_planFrame.
    std::vector<Step> m_plan;
    size_t m_cursor = 0;
    bool m_planIsRub = false;
    const void* m_planTarget = nullptr;
    long m_nextPlanFrame = 0;

    // The combo as the screen shows it: cuts that followed each other closely, the last one's
    // frame.
    int m_comboCuts = 0;
    long m_lastCut = -1000;

    Candidate m_best, m_work;
    Stats m_stats;
};
