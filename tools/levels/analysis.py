"""What a level map does when it is played: when each event is released, how each monster flies,
how long the level lasts and the most a careful player can score without hero or weapon bonuses.

The score estimate (the "most reachable base score") counts:
- the table score of every fruit and special fruit that flies through the screen, cut once while it
  is well inside the screen (bombs are avoided, they only cost);
- boss kills (50 points) for bosses that can be worn down before the level ends, BOSS_HIT_TIME
  seconds per hit point;
- the pitaya of level 2 with PITAYA_HITS hits;
- combos and the streak bonus exactly as the fight counts them, for a player who cuts each monster
  at the top of its arc (or when it passes closest to the middle of the screen), at most one cut every
  CUT_SPREAD seconds, and whose combo goes on while cuts follow within COMBO_GAP seconds.
It leaves out what the modes of special fruits add (crazy-mode fruit, double score, frozen time), the
energy dial's crazy mode and the guide boss: those are bonuses on top.
"""
from dataclasses import dataclass

from flight import REACT, Launch, best_cut, map_width, release_times, scroll_duration, track
from tables import (BOSS_RECT, GUIDE_AT, GUIDE_LEVEL, LEVEL_TIME, MONSTERS, PITAYA_AT, PITAYA_LEVEL,
                    ROLE_BOMB, ROLE_BOSS, gravity, role)
from tmx import LAUNCH, LAUNCH_KEYS, to_int

CUT_SPREAD = 0.06     # seconds between the cuts of one stroke through a group
COMBO_GAP = 0.45      # a careful player's longest pause that still keeps a combo going (limit 0.5)
BOSS_HIT_TIME = 1.0 / 3.0
PITAYA_HITS = 15


@dataclass
class Event:
    order: int            # position in the release order
    obj: object           # the MapObject
    mid: int
    launch: Launch
    release: float        # seconds after the level starts; None when the map never reaches it
    track: object = None  # flight of a thrown monster (not bosses)
    kill: float = None    # bosses: when a careful player has worn it down

    @property
    def cut_window(self):
        if self.track is None or self.track.exit < 0:
            return None
        return (self.release + self.track.enter + REACT, self.release + self.track.exit)

    @property
    def gone(self):
        if self.kill is not None:
            return self.kill
        return self.release + self.track.gone if self.track else self.release


@dataclass
class Analysis:
    level: int
    width_points: float
    scroll_time: float
    events: list          # Event, release order (launch events only)
    others: list          # objects that launch nothing (other event kinds)
    duration: float       # when the level ends for a player who cuts everything
    last_alive: float     # when the last monster is gone (the level ends here if before 30 s)
    cuts: list            # (time, points, monster id) of the careful player
    score: int            # most reachable base score
    combos: int
    peak: int             # most monsters on screen at once


def sort_key(obj):
    return (obj.ix, obj.iy)


def analyse(level, level_map):
    """Analysis of a level map (a tmx.LevelMap). Events whose keys cannot be read are skipped
    here; the rule check reports them."""
    g = gravity(level)
    width = map_width(level_map.width, level_map.tile_width)
    ordered = sorted(level_map.objects, key=sort_key)          # stable, as the fight sorts
    releases = release_times([o.ix for o in ordered], width)
    events, others = [], []
    for i, (obj, rel) in enumerate(zip(ordered, releases)):
        if obj.name != LAUNCH:
            others.append(obj)
            continue
        if any(k not in obj.properties for k in LAUNCH_KEYS) or to_int(obj.type) not in MONSTERS:
            continue
        p = {k: to_int(obj.properties[k]) for k in LAUNCH_KEYS}
        mid = to_int(obj.type)
        ev = Event(i, obj, mid, Launch(mid, p["initPosX"], p["initPosY"], p["degree"], p["velocity"]), rel)
        if rel is not None:
            if role(mid) == ROLE_BOSS:
                ev.kill = rel + MONSTERS[mid][1] * BOSS_HIT_TIME
            else:
                ev.track = track(ev.launch, g)
        events.append(ev)
    live = [e for e in events if e.release is not None]
    last_alive = max([e.gone for e in live] + [max([e.release for e in live], default=0.0)])
    if level == PITAYA_LEVEL and last_alive > PITAYA_AT:
        last_alive = max(last_alive, PITAYA_AT + 1.0)
    duration = min(LEVEL_TIME, last_alive)
    cuts = careful_cuts(level, live, duration)
    score, combos = count_score(cuts, duration)
    return Analysis(level, width, scroll_duration(width), events, others, duration, last_alive,
                    cuts, score, combos, peak_on_screen(live, duration))


def careful_cuts(level, events, duration):
    """The cuts of a careful player: each monster at the moment flight.best_cut gives, one cut every
    CUT_SPREAD seconds at most."""
    g = gravity(level)
    wanted = []
    for e in events:
        if role(e.mid) in (ROLE_BOMB, ROLE_BOSS) or e.cut_window is None:
            continue
        a, b = e.cut_window
        b = min(b, duration - 0.05)
        if b < a:
            continue
        wanted.append((min(e.release + best_cut(e.launch, g, e.track), b), b, e.mid))
    cuts, last = [], None
    for t, b, mid in sorted(wanted):
        if last is not None and t < last + CUT_SPREAD:
            t = last + CUT_SPREAD
        if t > b:
            continue
        cuts.append((t, MONSTERS[mid][2], mid))
        last = t
    for e in events:
        if e.kill is not None and e.kill < duration - 0.05 and in_boss_rect(e.launch):
            cuts.append((e.kill, MONSTERS[e.mid][2], e.mid))
    if level == PITAYA_LEVEL and duration > PITAYA_AT:
        cuts.append((PITAYA_AT + 0.5, None, 16))
    return sorted(cuts, key=lambda c: c[0])


def in_boss_rect(launch):
    return BOSS_RECT[0] <= launch.x <= BOSS_RECT[2] and BOSS_RECT[1] <= launch.y <= BOSS_RECT[3]


def count_score(cuts, duration):
    """Score of a sequence of cuts under the fight's scoring: table scores, combos of 3 to 10 cuts
    (each within 0.5 s of the previous) worth their length, and the streak bonus of every second
    combo from the third on while no 10 s pass without a cut. Returns (score, combos)."""
    score = combos = count = streak = 0
    last = None

    def close():
        nonlocal score, combos, count
        if count >= 3:
            score += count
            combos += 1
        count = 0

    for t, points, mid in cuts:
        if last is not None and t - last > COMBO_GAP:
            close()
        if last is not None and t - last > 10.0:
            streak = 0
        if mid == 16:          # the pitaya: two points a hit and the combos its hits make
            k = (PITAYA_HITS + count) // 10
            score += 2 * PITAYA_HITS + sum(5 * i + 15 for i in range(k))
            continue
        last = t
        score += points
        count += 1
        if count > 9:
            close()
        if count == 3:
            streak += 1
            if streak >= 3 and streak % 2 == 1:
                a = streak // 2 - 1 if streak < 16 else 7
                score += 5 * a + 15
    if last is not None and duration - last > 0.5:
        close()
    return score, combos


def peak_on_screen(events, duration):
    """The most monsters well inside the screen at once."""
    spans = []
    for e in events:
        if e.track is not None and e.track.exit >= 0:
            spans.append((e.release + e.track.enter, min(e.release + e.track.exit, duration)))
        elif e.kill is not None:
            spans.append((e.release, min(e.kill, duration)))
    points = sorted([(a, 1) for a, _ in spans] + [(b, -1) for _, b in spans])
    peak = cur = 0
    for _, d in points:
        cur += d
        peak = max(peak, cur)
    return peak


def fight_moment(level):
    """(elapsed seconds, what) the fight adds itself on this level, or None."""
    if level == PITAYA_LEVEL:
        return PITAYA_AT, "the pitaya"
    if level == GUIDE_LEVEL:
        return GUIDE_AT, "the guide boss"
    return None
