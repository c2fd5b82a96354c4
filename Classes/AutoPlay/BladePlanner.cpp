#include "AutoPlay/BladePlanner.h"

#include <algorithm>
#include <cmath>

namespace {

using Kind = SeenMonster::Kind;
using jb::Vec2;

// How the blade behaves, as a player comes to know it.
constexpr float kStartDistance = 26;   // a stroke cuts once it is (more than) 25 points out
constexpr float kReach = 23;           // the blade point reaches this far beyond a hit circle
constexpr float kLeave = 5;            // and has left it this far beyond
constexpr int kLeftoverFrames = 10;    // a lifted stroke keeps cutting where it ended
constexpr float kUpdatesPerFrame = 45.f / 60;   // cut tests per frame at normal speed

// Where strokes go: inside the screen's edge.
constexpr float kEdge = 3;
// Where fruit is worth aiming at.
constexpr jb::Rect kCutArea(14, 18, 452, 288);

constexpr int kHitStep = 3;          // a swipe passes its target on its fourth frame
constexpr int kMaxStrokeSteps = 24;
constexpr int kOverrun = 2;          // frames the finger follows through after the last cut
constexpr size_t kMaxTargets = 6;
constexpr float kBossRubValue = 2.5f;
constexpr float kPitayaRubValue = 8;
// A combo closes after half a second without a cut; one of three or more scores its length,
// and every closed combo of three or more counts towards the streak bonus.
constexpr float kComboSeconds = 0.5f;
constexpr int kComboGoal = 3;

Vec2 unit(Vec2 v) {
    const float l = v.length();
    return l > 1e-4f ? v * (1 / l) : Vec2(1, 0);
}

Vec2 compass(int i) {
    const float a = float(i) * 3.14159265f / 4;
    return {std::cos(a), std::sin(a)};
}

float aimMargin(int frames) { return 2 + 0.1f * float(frames); }
float bombMargin(int frames) { return 8 + 0.25f * float(frames); }

}  // namespace

BladePlanner::BladePlanner(Style style, uint32_t seed) : m_style(style), m_random(seed) {
    if (style == Style::Good) {
        m_speed = 14;
        m_reactMin = 6, m_reactMax = 9;
        m_gapMin = 3, m_gapMax = 3;
        m_aimError = 0;
    } else {
        m_speed = 11;
        m_reactMin = 15, m_reactMax = 24;
        m_gapMin = 8, m_gapMax = 14;
        m_aimError = 6;
    }
    m_gap = m_gapMin;
    m_tracks.reserve(kMaxTracks);
    m_predictions.reserve(kMaxTracks);
    m_plan.reserve(128);
    m_best.points.reserve(128);
    m_work.points.reserve(128);
}

float BladePlanner::random01() { return std::uniform_real_distribution<float>(0, 1)(m_random); }

// ------------------------------------------------------------------------------- the finger

BladePlanner::Step BladePlanner::nextStep() {
    ++m_now;
    if (m_cursor >= m_plan.size()) return {};
    const Step step = m_plan[m_cursor++];
    switch (step.act) {
    case Act::Down:
        // Within the leftover of the last stroke the blade goes on from where that one began.
        if (m_now - m_upFrame > kLeftoverFrames) m_strokeStart = step.at;
        m_down = true;
        m_head = step.at;
        break;
    case Act::Move: m_head = step.at; break;
    case Act::Up:
        m_down = false;
        m_upFrame = m_now;
        m_gap = m_gapMin + int(random01() * float(m_gapMax - m_gapMin + 1));
        break;
    case Act::None: break;
    }
    if (m_cursor >= m_plan.size() && step.act == Act::Up) {
        m_plan.clear();
        m_cursor = 0;
    }
    return step;
}

BladePlanner::Step BladePlanner::stop() {
    m_plan.clear();
    m_cursor = 0;
    m_tracks.clear();
    m_predictions.clear();
    if (!m_down) return {};
    m_down = false;
    m_upFrame = m_now;
    return {Act::Up, m_head};
}

// --------------------------------------------------------------------------------- watching

void BladePlanner::updateTracks(const std::vector<SeenMonster>& seen) {
    for (Track& t : m_tracks) t.lastFrame = -1;
    for (const SeenMonster& s : seen) {
        auto it = std::find_if(m_tracks.begin(), m_tracks.end(), [&](const Track& t) { return t.key == s.key; });
        // A key seen again far from where its monster was going is a new monster in the old
        // one's memory.
        if (it != m_tracks.end() && (it->kind != s.kind || predict(*it, 1).distance(s.position) > 40)) {
            m_tracks.erase(it);
            it = m_tracks.end();
        }
        if (it == m_tracks.end()) {
            if (m_tracks.size() >= kMaxTracks) continue;
            Track t;
            t.key = s.key;
            t.kind = s.kind;
            t.firstFrame = m_now;
            t.noticeFrame = m_now + m_reactMin + int(random01() * float(m_reactMax - m_reactMin + 1));
            if (m_style == Style::Casual && s.kind == Kind::Fruit && random01() < 1.f / 3) {
                t.skip = true;
                ++m_stats.skipped;
            }
            m_tracks.push_back(t);
            it = m_tracks.end() - 1;
        } else {
            std::copy_backward(it->history.begin(), it->history.end() - 1, it->history.end());
        }
        Track& t = *it;
        t.history[0] = s.position;
        t.samples = std::min(t.samples + 1, kHistory);
        t.lastFrame = m_now;
        t.wasInside = t.wasInside || kCutArea.containsPoint(s.position);
        t.value = s.value;
        t.circleCount = std::min(s.circleCount, SeenMonster::kMaxCircles);
        t.circles = s.circles;
        t.sureRadius = 0;
        t.dangerRadius = 0;
        for (int i = 0; i < t.circleCount; ++i) {
            const float off = t.circles[i].offset.length(), r = t.circles[i].radius;
            t.sureRadius = std::max(t.sureRadius, r + kReach - off);
            t.dangerRadius = std::max(t.dangerRadius, r + kReach + off);
        }
    }
    // A fruit that vanished on the screen was cut; one gone from sight off it flew away.
    if (m_now - m_lastCut > comboWindow()) m_comboCuts = 0;
    for (const Track& t : m_tracks) {
        if (t.lastFrame >= 0 || t.kind != Kind::Fruit) continue;
        if (onScreen(t.history[0])) {
            ++m_comboCuts;
            m_lastCut = m_now;
        } else if (t.wasInside) {
            ++m_stats.missed;
        }
    }
    m_tracks.erase(std::remove_if(m_tracks.begin(), m_tracks.end(), [](const Track& t) { return t.lastFrame < 0; }),
                   m_tracks.end());

    m_predictions.resize(m_tracks.size());
    for (size_t i = 0; i < m_tracks.size(); ++i) {
        Track& t = m_tracks[i];
        estimateMotion(t);
        // The first frame it is out of the cutting area again after being in it (0: never in).
        t.leaveIn = 0;
        bool entered = false;
        for (int k = 0; k <= kHorizon; ++k) {
            m_predictions[i][k] = predict(t, k);
            const bool in = kCutArea.containsPoint(m_predictions[i][k]);
            if (in && !entered) entered = true, t.leaveIn = kHorizon;
            if (entered && !in && t.leaveIn == kHorizon) t.leaveIn = k;
        }
    }
}

void BladePlanner::estimateMotion(Track& t) const {
    const auto& h = t.history;
    t.velocity = t.acceleration = Vec2();
    if (t.kind != Kind::Boss && t.samples >= 9) {
        // A quadratic through the positions of now, 4 and 8 frames ago.
        t.acceleration = (h[0] - h[4] * 2 + h[8]) * (1.f / 16);
        t.velocity = (h[0] - h[4]) * 0.25f + t.acceleration * 2;
    } else if (t.samples >= 2) {
        const int back = std::min(t.samples - 1, 4);
        t.velocity = (h[0] - h[back]) * (1.f / float(back));
    }
}

Vec2 BladePlanner::predict(const Track& t, int frames) const {
    const float k = float(frames);
    return t.history[0] + t.velocity * k + t.acceleration * (0.5f * k * k);
}

bool BladePlanner::ripe(const Track& t) const {
    if (t.kind != Kind::Fruit || t.skip || !noticed(t)) return false;
    const Vec2 at = predict(t, 1 + kHitStep);
    if (!kCutArea.containsPoint(at)) return false;
    const bool straight = std::fabs(t.acceleration.y) < 0.005f;
    const float rising = t.velocity.y + t.acceleration.y * float(1 + kHitStep);
    // Near the top of its arc, falling, about to leave, or flying straight.
    return straight || rising <= 1.5f || t.leaveIn <= 40;
}

float BladePlanner::comboWindow() const { return kComboSeconds * 60 / std::max(m_timeScale, 0.01f); }

int BladePlanner::runNeeded() const {
    // Consecutive frames a point must stay inside so that a cut test surely falls on one.
    const float perFrame = kUpdatesPerFrame * std::max(m_timeScale, 0.01f);
    return std::clamp(int(std::ceil(1 / perFrame)), 2, 4);
}

bool BladePlanner::onScreen(Vec2 p) const {
    return p.x >= kEdge && p.x <= kScreenW - kEdge && p.y >= kEdge && p.y <= kScreenH - kEdge;
}

bool BladePlanner::startAllowed(Vec2 p) const {
    if (!onScreen(p)) return false;
    for (const jb::Rect& r : m_keepOff) {
        if (jb::Rect(r.minX() - 4, r.minY() - 4, r.size.width + 8, r.size.height + 8).containsPoint(p)) return false;
    }
    return true;
}

float BladePlanner::clearance(Vec2 p, int frame) const {
    float least = 1e9f;
    const int k = std::clamp(frame, 0, kHorizon);
    for (size_t i = 0; i < m_tracks.size(); ++i) {
        const Track& t = m_tracks[i];
        if (t.kind != Kind::Bomb) continue;
        least = std::min(least, p.distance(m_predictions[i][k]) - t.dangerRadius - bombMargin(frame));
    }
    return least;
}

bool BladePlanner::safeAt(Vec2 p, int frame) const { return clearance(p, frame) > 0; }

// ---------------------------------------------------------------------------------- planning

void BladePlanner::observe(const std::vector<SeenMonster>& seen, float timeScale, const std::vector<jb::Rect>& keepOff) {
    m_timeScale = timeScale;
    m_keepOff = keepOff;
    updateTracks(seen);

    if (m_cursor < m_plan.size()) {
        if (checkPlan()) return;
        if (m_down) {
            escape();
        } else {
            m_plan.clear();
            m_cursor = 0;
        }
        return;
    }
    if (m_down) {
        planAfterSegment();
        return;
    }
    if (m_now - m_upFrame >= m_gap && m_now >= m_nextPlanFrame) planFresh();
}

void BladePlanner::appendLine(std::vector<Vec2>& points, Vec2 from, Vec2 to) const {
    const float length = from.distance(to);
    const int steps = std::max(1, int(std::ceil(length / m_speed)));
    for (int i = 1; i <= steps; ++i) points.push_back(from + (to - from) * (float(i) / float(steps)));
}

void BladePlanner::planFresh() {
    m_best.valid = false;
    for (const Track& t : m_tracks) {
        if ((t.kind == Kind::Boss || t.kind == Kind::Pitaya) && noticed(t) && onScreen(t.history[0]))
            tryRub(t, Vec2(), true, m_best, m_work);
    }

    // The ripe fruit, the ones about to leave first.
    // A good player lets a combo of three close before cutting on, unless a fruit would be lost.
    const float wait = m_style == Style::Good && m_comboCuts >= kComboGoal
                           ? comboWindow() + 2 - float(m_now - m_lastCut) : 0;
    std::array<const Track*, kMaxTracks> targets{};
    size_t count = 0;
    // ... and keeps a combo of one or two going with any fruit in reach before it closes.
    const bool extend = m_style == Style::Good && m_comboCuts > 0 && m_comboCuts < kComboGoal &&
                        float(m_now - m_lastCut) < comboWindow() - 10;
    for (const Track& t : m_tracks) {
        const bool reachable = t.kind == Kind::Fruit && !t.skip && noticed(t) &&
                               kCutArea.containsPoint(predict(t, 1 + kHitStep));
        if ((ripe(t) && (wait <= 0 || float(t.leaveIn) <= wait + 12)) || (extend && reachable)) targets[count++] = &t;
    }
    std::sort(targets.begin(), targets.begin() + count, [](const Track* a, const Track* b) { return a->leaveIn < b->leaveIn; });
    count = std::min(count, kMaxTargets);

    for (size_t n = 0; n < count; ++n) {
        const Track& f = *targets[n];
        for (int i = 0; i < 8; ++i) tryStroke(f, compass(i), m_best, m_work);
        // Lines through a neighbour, to take two or more in one swipe.
        const Vec2 at = predict(f, 1 + kHitStep);
        int pairs = 0;
        for (const Track& g : m_tracks) {
            if (&g == &f || g.kind != Kind::Fruit || g.skip || !noticed(g) || pairs >= 6) continue;
            const Vec2 other = predict(g, 1 + kHitStep);
            if (!kCutArea.containsPoint(other) || other.distance(at) > 200) continue;
            const Vec2 dir = unit(other - at);
            tryStroke(f, dir, m_best, m_work);
            tryStroke(f, -dir, m_best, m_work);
            ++pairs;
        }
    }

    if (m_best.valid && m_best.value >= 0.9f) {
        commit(m_best);
    } else {
        m_nextPlanFrame = m_now + 2;
    }
}

void BladePlanner::tryStroke(const Track& target, Vec2 dir, Candidate& best, Candidate& work) {
    const size_t index = size_t(&target - m_tracks.data());
    Vec2 aim = m_predictions[index][1 + kHitStep];
    if (m_aimError > 0) aim += Vec2(-dir.y, dir.x) * ((random01() * 2 - 1) * m_aimError);
    const Vec2 start = aim - dir * (m_speed * kHitStep);
    if (!startAllowed(start)) return;

    work.points.clear();
    for (int k = 0; k < kMaxStrokeSteps; ++k) {
        const Vec2 p = start + dir * (m_speed * float(k));
        if (!onScreen(p)) break;
        work.points.push_back(p);
    }
    if (int(work.points.size()) < kHitStep + kOverrun) return;
    work.rub = false;
    work.target = target.key;
    work.startsWithDown = true;
    work.endsWithUp = true;
    if (judge(work, kLeftoverFrames) && (!best.valid || work.value > best.value)) std::swap(best, work);
}

float BladePlanner::rubReach(const Track& t, Vec2 centre, Vec2 dir) const {
    // Far enough out that the point is clear of every circle for as long as a cut test needs.
    const float margin = m_speed * float(runNeeded() - 1) + 4;
    for (float d = 8; d <= 320; d += 4) {
        const Vec2 p = centre + dir * d;
        bool clear = true;
        for (int i = 0; i < t.circleCount && clear; ++i)
            clear = p.distance(centre + t.circles[i].offset) > t.circles[i].radius + kLeave + margin;
        if (clear) return d;
    }
    return 320;
}

void BladePlanner::tryRub(const Track& target, Vec2 from, bool fresh, Candidate& best, Candidate& work) {
    const size_t index = size_t(&target - m_tracks.data());
    // Where the target is when the finger gets there.
    const Vec2 now = target.history[0];
    int arrive = fresh ? 1 + 6 : 1 + int(from.distance(now) / m_speed);
    arrive = std::clamp(arrive, 1, kHorizon);
    const Vec2 centre = m_predictions[index][arrive];

    std::array<Vec2, 8> ends{};
    std::array<bool, 8> usable{};
    for (int i = 0; i < 8; ++i) {
        ends[i] = centre + compass(i) * rubReach(target, centre, compass(i));
        usable[i] = onScreen(ends[i]);
    }
    const float value = target.kind == Kind::Pitaya ? kPitayaRubValue : kBossRubValue;
    for (int i = 0; i < 8; ++i) {
        if (fresh && (!usable[i] || !startAllowed(ends[i]))) continue;
        const Vec2 begin = fresh ? ends[i] : from;
        // Straight through, or in and back out on the same side.
        const int outs[4] = {(i + 4) % 8, (i + 3) % 8, (i + 5) % 8, i};
        for (int j : outs) {
            if (!usable[j]) continue;
            work.points.clear();
            if (fresh) work.points.push_back(begin);
            appendLine(work.points, begin, centre);
            appendLine(work.points, centre, ends[j]);
            work.rub = true;
            work.target = target.key;
            work.startsWithDown = fresh;
            work.endsWithUp = false;
            if (!judge(work, 0)) continue;
            work.value += value;
            if (!best.valid || work.value > best.value) std::swap(best, work);
        }
        if (!fresh) break;
    }
}

bool BladePlanner::judge(Candidate& work, int lift) const {
    std::array<int, kMaxTracks> run{};
    std::array<int, kMaxTracks> hitAt;
    hitAt.fill(-1);
    const size_t targetIndex = size_t(std::find_if(m_tracks.begin(), m_tracks.end(), [&](const Track& t) {
                                          return t.key == work.target;
                                      }) - m_tracks.begin());
    if (targetIndex >= m_tracks.size()) return false;
    const int need = runNeeded();
    // A new stroke inside the leftover of the last one goes on from that one's start.
    const Vec2 origin = !work.startsWithDown || m_now + 1 - m_upFrame <= kLeftoverFrames ? m_strokeStart : work.points[0];

    int safeSteps = int(work.points.size());
    for (int k = 0; k < int(work.points.size()); ++k) {
        const Vec2 p = work.points[k];
        const int frame = 1 + k;
        if (!safeAt(p, frame)) {
            safeSteps = k;
            break;
        }
        const bool cuts = (k > 0 || !work.startsWithDown) && p.distance(origin) >= kStartDistance;
        for (size_t i = 0; i < m_tracks.size(); ++i) {
            const Track& t = m_tracks[i];
            if (hitAt[i] >= 0) continue;
            bool inside = false;
            if (cuts && t.kind == Kind::Fruit) {
                inside = p.distance(m_predictions[i][frame]) <= t.sureRadius - aimMargin(frame);
            } else if (cuts && i == targetIndex && work.rub) {
                const Vec2 c = m_predictions[i][frame];
                for (int n = 0; n < t.circleCount && !inside; ++n)
                    inside = p.distance(c + t.circles[n].offset) <= t.circles[n].radius + kReach - aimMargin(frame);
            }
            run[i] = inside ? run[i] + 1 : 0;
            if (run[i] >= need) hitAt[i] = k;
        }
    }
    if (hitAt[targetIndex] < 0) return false;

    int end;
    if (work.rub) {
        // A pass has to end clear of its target, or the next one cannot hit it.
        if (safeSteps < int(work.points.size())) return false;
        end = safeSteps - 1;
    } else {
        int lastHit = hitAt[targetIndex];
        for (size_t i = 0; i < m_tracks.size(); ++i) {
            if (hitAt[i] >= 0) lastHit = std::max(lastHit, hitAt[i]);
        }
        end = std::min(safeSteps - 1, lastHit + kOverrun);
        if (end < hitAt[targetIndex]) return false;
        // Where the stroke is lifted it goes on cutting for a while: that spot must stay clear.
        auto liftSafe = [&](int e) {
            for (int j = 1; j <= lift; ++j) {
                if (!safeAt(work.points[e], 1 + e + j)) return false;
            }
            return true;
        };
        while (end >= hitAt[targetIndex] && !liftSafe(end)) --end;
        if (end < hitAt[targetIndex]) return false;
    }

    float value = 0;
    for (size_t i = 0; i < m_tracks.size(); ++i) {
        const Track& t = m_tracks[i];
        if (hitAt[i] < 0 || hitAt[i] > end || t.kind != Kind::Fruit || t.skip) continue;
        value += float(t.value) + (t.leaveIn < 25 ? 0.5f : 0);
    }
    work.points.resize(size_t(end + 1));
    work.value = value - 0.005f * float(end);
    work.valid = true;
    return true;
}

void BladePlanner::commit(const Candidate& c) {
    m_plan.clear();
    m_cursor = 0;
    for (size_t k = 0; k < c.points.size(); ++k)
        m_plan.push_back({k == 0 && c.startsWithDown ? Act::Down : Act::Move, c.points[k]});
    if (c.endsWithUp) m_plan.push_back({Act::Up, c.points.back()});
    m_planIsRub = c.rub;
    m_planTarget = c.target;
    if (c.rub) {
        ++m_stats.rubPasses;
    } else {
        ++m_stats.strokes;
    }
}

bool BladePlanner::checkPlan() {
    for (size_t j = m_cursor; j < m_plan.size(); ++j) {
        const Step& s = m_plan[j];
        const int frame = 1 + int(j - m_cursor);
        if (s.act == Act::Up) {
            for (int u = 0; u < kLeftoverFrames; ++u) {
                if (!safeAt(s.at, frame + u)) return false;
            }
        } else if (!safeAt(s.at, frame)) {
            return false;
        }
    }
    return true;
}

void BladePlanner::escape() {
    ++m_stats.escapes;
    m_plan.clear();
    m_cursor = 0;
    auto liftClearance = [&](Vec2 p, int from) {
        float least = 1e9f;
        for (int u = 0; u <= kLeftoverFrames; ++u) least = std::min(least, clearance(p, from + u));
        return least;
    };
    // Lift where the finger is when that spot stays clear, else slide away first.
    float bestClearance = liftClearance(m_head, 1);
    Vec2 bestDir;
    int bestSteps = 0;
    for (int i = 0; i < 8 && bestClearance <= 0; ++i) {
        const Vec2 dir = compass(i);
        float least = 1e9f;
        Vec2 p = m_head;
        int steps = 0;
        for (int j = 1; j <= 4; ++j) {
            const Vec2 next = p + dir * m_speed;
            if (!onScreen(next)) break;
            p = next;
            steps = j;
            least = std::min(least, clearance(p, j));
        }
        if (steps == 0) continue;
        least = std::min(least, liftClearance(p, steps + 1));
        if (least > bestClearance) {
            bestClearance = least;
            bestDir = dir;
            bestSteps = steps;
        }
    }
    Vec2 p = m_head;
    for (int j = 0; j < bestSteps; ++j) {
        p = p + bestDir * m_speed;
        m_plan.push_back({Act::Move, p});
    }
    m_plan.push_back({Act::Up, p});
    m_planIsRub = false;
}

void BladePlanner::planAfterSegment() {
    if (m_planIsRub) {
        const auto it = std::find_if(m_tracks.begin(), m_tracks.end(), [&](const Track& t) { return t.key == m_planTarget; });
        // A group of ripe fruit is worth breaking off for.
        float ripeValue = 0;
        for (const Track& t : m_tracks) {
            if (ripe(t)) ripeValue += float(t.value);
        }
        if (it != m_tracks.end() && (it->kind == Kind::Pitaya || ripeValue < 3)) {
            m_best.valid = false;
            tryRub(*it, m_head, false, m_best, m_work);
            if (m_best.valid) {
                commit(m_best);
                return;
            }
        }
    }
    m_plan.clear();
    m_cursor = 0;
    bool liftSafe = true;
    for (int u = 1; u <= kLeftoverFrames + 1 && liftSafe; ++u) liftSafe = safeAt(m_head, u);
    if (liftSafe) {
        m_plan.push_back({Act::Up, m_head});
        m_planIsRub = false;
    } else {
        escape();
    }
}
