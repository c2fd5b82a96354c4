"""The rules every level map keeps. Each broken rule is reported as (rule, message)."""
from analysis import BOSS_HIT_TIME, analyse, fight_moment, in_boss_rect
from flight import VIEW_MARGIN
from tables import (BOSS_LEVELS, INTRO_LEVEL, LEVEL_TIME, MONSTERS, NAMES, REF_H, REF_W, ROLE_BOSS,
                    ROLE_PITAYA, STARS, gravity, role)
from tmx import LAUNCH, LAUNCH_KEYS, to_int

RULES = {
    "map": "an orthogonal map with tiles and the object group \"object1\" holding the events",
    "keys": "every launch event (\"cF\") has the type 0..23 (no pitaya, the fight throws it) and the "
            "whole-number properties monsterId (= type), initPosX, initPosY, degree, velocity",
    "timeline": "every event lies on the map (x below the map width + 480 points) and is released "
                "before the level time is up",
    "flight": "every thrown monster starts off screen inside the world, is well inside the screen "
              "for at least MIN_VISIBLE s before the level ends, and an arc thrown from below the top "
              "edge has its top inside the screen",
    "boss": "a boss only on the level whose loading screen preloads it, exactly one there, starting "
            "inside the boss rectangle with a wander speed of 50..400, early enough to be worn down "
            "before the level ends",
    "intro": "a special fruit or bomb first appears on the level whose tips explain it, and does "
             "appear there",
    "stars": "the most reachable base score reaches the 3-star score",
    "length": "the level keeps going for at least MIN_LENGTH s, and until the pitaya (level 2) or "
              "the guide boss (level 0) is due",
}
MIN_VISIBLE = 0.8
MIN_LENGTH = 26.0
OFF_SCREEN = 30.0     # how far outside the screen a monster must start so that it does not pop up
APEX_MARGIN = 20.0


def check(level, level_map):
    """Broken rules of one level: a list of (rule, message)."""
    problems = []

    def fail(rule, msg):
        problems.append((rule, msg))

    if level_map.orientation != "orthogonal" or level_map.width <= 0 or level_map.tile_width <= 0:
        fail("map", "the map must be orthogonal with a positive width and tile width")
        return problems
    if not level_map.has_group:
        fail("map", 'there is no object group "object1"')
        return problems

    for o in level_map.objects:
        if o.name != LAUNCH:
            continue
        where = f"object {o.id} (x {o.x})"
        missing = [k for k in LAUNCH_KEYS if k not in o.properties]
        if missing:
            fail("keys", f"{where} lacks {', '.join(missing)}")
            continue
        bad = [k for k in LAUNCH_KEYS if not is_int_text(o.properties[k])]
        if bad:
            fail("keys", f"{where}: {', '.join(bad)} not whole numbers")
        if not is_int_text(o.type) or to_int(o.type) not in MONSTERS:
            fail("keys", f"{where}: type {o.type!r} is not a monster id 0..23")
            continue
        if role(to_int(o.type)) == ROLE_PITAYA:
            fail("keys", f"{where}: the pitaya is thrown by the fight itself, not by the map")
        if to_int(o.properties["monsterId"]) != to_int(o.type):
            fail("keys", f"{where}: monsterId {o.properties['monsterId']} differs from type {o.type}")

    a = analyse(level, level_map)
    if not a.events:
        fail("map", "the map has no launch events")
        return problems
    g = gravity(level)

    for e in a.events:
        where = f"event {e.order + 1} ({NAMES[e.mid]}, x {e.obj.ix}"
        where += f", {e.release:.2f} s)" if e.release is not None else ")"
        if e.release is None:
            fail("timeline", f"{where} lies beyond the end of the map ({a.width_points + 480:.0f} points)")
            continue
        if e.release >= LEVEL_TIME:
            fail("timeline", f"{where} is released after the level time of {LEVEL_TIME:.0f} s")
            continue
        if role(e.mid) == ROLE_BOSS:
            continue
        check_flight(where, e, g, fail)

    check_bosses(level, a, fail)
    check_intro(level, a, fail)

    stars = STARS[level]
    if a.score < stars[2]:
        fail("stars", f"the most reachable base score {a.score} is below the 3-star score {stars[2]}")

    if a.duration < MIN_LENGTH:
        fail("length", f"the level is over after {a.duration:.1f} s (at least {MIN_LENGTH:.0f} s)")
    moment = fight_moment(level)
    if moment and a.last_alive <= moment[0]:
        fail("length", f"the level is over after {a.last_alive:.1f} s, before {moment[1]} is due "
                       f"at {moment[0]:.1f} s")
    return problems


def check_flight(where, e, g, fail):
    lx, ly = e.launch.x, e.launch.y
    on_screen = (-OFF_SCREEN < lx < REF_W + OFF_SCREEN) and (-OFF_SCREEN < ly < REF_H + OFF_SCREEN)
    if on_screen:
        fail("flight", f"{where} starts on screen at ({lx}, {ly}) and would pop up from nowhere")
    if e.track.gone == 0.0:
        fail("flight", f"{where} starts outside the world at ({lx}, {ly}) and is removed at once")
        return
    window = e.cut_window
    if window is None or e.track.visible < MIN_VISIBLE:
        fail("flight", f"{where} is well inside the screen for {e.track.visible:.2f} s "
                       f"(at least {MIN_VISIBLE} s)")
        return
    if window[0] + MIN_VISIBLE > LEVEL_TIME:
        fail("flight", f"{where} comes into view at {window[0]:.2f} s, too late to be cut before "
                       f"the level ends")
    if g != 0 and ly < REF_H:
        ax, ay = e.track.apex
        if ay > REF_H - APEX_MARGIN or not (VIEW_MARGIN <= ax <= REF_W - VIEW_MARGIN):
            fail("flight", f"{where} tops its arc at ({ax:.0f}, {ay:.0f}), outside the screen")


def check_bosses(level, a, fail):
    bosses = [e for e in a.events if role(e.mid) == ROLE_BOSS]
    allowed = BOSS_LEVELS.get(level)
    for e in bosses:
        where = f"event {e.order + 1} ({NAMES[e.mid]})"
        if e.mid != allowed:
            fail("boss", f"{where}: the loading screen of level {level} does not preload it"
                 + (f" (it preloads {NAMES[allowed]})" if allowed else ""))
            continue
        if not in_boss_rect(e.launch):
            fail("boss", f"{where} starts at ({e.launch.x}, {e.launch.y}), outside the boss "
                         f"rectangle (100..700, 40..440)")
        if not 50 <= e.launch.velocity <= 400:
            fail("boss", f"{where} wanders at {e.launch.velocity} (50..400)")
        if e.release is not None and e.kill > a.duration - 0.5:
            fail("boss", f"{where} arrives at {e.release:.1f} s; {MONSTERS[e.mid][1]} hits at "
                         f"{BOSS_HIT_TIME:.2f} s each take it to {e.kill:.1f} s, past the level's end")
    if allowed is not None and len([e for e in bosses if e.mid == allowed]) != 1:
        fail("boss", f"level {level} preloads {NAMES[allowed]} and must throw it exactly once "
                     f"(it throws it {len([e for e in bosses if e.mid == allowed])} times)")


def check_intro(level, a, fail):
    here = {e.mid for e in a.events}
    for mid, intro in sorted(INTRO_LEVEL.items()):
        if mid in here and level < intro:
            fail("intro", f"{NAMES[mid]} appears before level {intro}, whose tips explain it")
        if level == intro and mid not in here:
            fail("intro", f"{NAMES[mid]} is explained by this level's tips but never thrown")


def is_int_text(text):
    t = (text or "").strip().lstrip("+-")
    return t.isdigit()
