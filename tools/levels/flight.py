"""The level timeline and the flight of a launched monster, as the fight runs them.

Timeline: the map starts at the right edge of the screen and scrolls left until its far end has
passed, so it moves at MAP_SPEED * (1 + 480 / W) design points per second (W the map's width in
design points). An event at x is released on the first update after the map has scrolled x points,
at most one event per update.

Flight (reference units, y up): under gravity g a monster makes one parabolic jump back to its
start height, lasting 2 |vy| / |g|, then flies on in a straight line with (vx, -vy); without gravity
it flies in a straight line with (vx, vy). Either way the flight lasts 20 s after the jump.
"""
import math
from dataclasses import dataclass

import numpy as np

from tables import (HALF_SIZE, LAUNCH_SCALE, MAP_SPEED, PI, REF_H, REF_W, SCENE_H, SCENE_W,
                    UPDATE_DT)

SAMPLE_DT = 1.0 / 60.0
WORLD = (-200.0, -200.0, 1000.0, 680.0)   # the rectangle outside which a monster is removed
VIEW_MARGIN = 40.0                        # how far inside the screen edge a monster must be to count as cuttable


@dataclass(frozen=True)
class Launch:
    mid: int          # monster id (the event's type and its "monsterId")
    x: int            # start position, reference units
    y: int
    degree: int       # launch angle, 0 = rightwards, 90 = straight up
    velocity: int     # launch speed in map units (x 0.4 = reference units per second)

    def speed_xy(self):
        a = self.degree * PI / 180.0
        return (math.cos(a) * self.velocity * LAUNCH_SCALE,
                math.sin(a) * self.velocity * LAUNCH_SCALE)


def map_width(tiles, tile_width):
    """The map's width in design points, as the fight computes it."""
    return tiles * tile_width * (SCENE_H / 480.0)


def scroll_speed(width):
    return MAP_SPEED * (1.0 + SCENE_W / width)


def scroll_duration(width):
    return width / MAP_SPEED


def x_for_time(t, width):
    """Timeline position of an event that should fall due t seconds after the level starts."""
    return int(round(t * scroll_speed(width)))


def due_time(x, width):
    return x / scroll_speed(width)


def release_times(xs, width):
    """Release time of each event (xs in the map's sorted order): the first update after the map
    has scrolled past it, one event per update at most; None for an event the map never reaches."""
    out, tick = [], 0
    for x in xs:
        if x >= SCENE_W + width:
            out.append(None)
            continue
        tick = max(tick + 1, int(math.floor(due_time(x, width) / UPDATE_DT)) + 1)
        out.append(tick * UPDATE_DT)
    return out


def positions(launch, g, t):
    """Positions (arrays) of a launched monster t seconds (array) after its launch."""
    t = np.asarray(t, dtype=float)
    vx, vy = launch.speed_xy()
    x0, y0 = float(launch.x), float(launch.y)
    if g == 0:
        return x0 + vx * t, y0 + vy * t
    jump = 2.0 * abs(vy) / abs(g)
    height = -vy * vy / (2.0 * g)
    f = np.clip(t / jump, 0.0, 1.0) if jump > 0 else np.ones_like(t)
    x = x0 + 2.0 * vx * (abs(vy) / abs(g)) * f
    y = y0 + 4.0 * height * f * (1.0 - f)
    after = np.maximum(t - jump, 0.0)
    return x + vx * after, y - vy * after


@dataclass
class Track:
    enter: float      # seconds after launch when the monster is first well inside the screen
    exit: float       # ... and when it leaves that area again (longest stay); -1 when never inside
    apex: tuple       # highest point of the arc (reference units)
    gone: float       # seconds after launch when it has left the world and is removed
    nearest: float    # seconds after launch when it passes closest to the middle of the screen

    @property
    def visible(self):
        return max(0.0, self.exit - self.enter)


def track(launch, g):
    t = np.arange(0.0, 20.0 + SAMPLE_DT / 2, SAMPLE_DT)
    x, y = positions(launch, g, t)
    inside = ((x >= VIEW_MARGIN) & (x <= REF_W - VIEW_MARGIN) &
              (y >= VIEW_MARGIN) & (y <= REF_H - VIEW_MARGIN))
    enter = exit_ = -1.0
    best, run_start = 0, None
    for i, v in enumerate(np.append(inside, False)):
        if v and run_start is None:
            run_start = i
        elif not v and run_start is not None:
            if i - run_start > best:
                best, enter, exit_ = i - run_start, t[run_start], t[i - 1]
            run_start = None
    in_world = ((x + HALF_SIZE >= WORLD[0]) & (x - HALF_SIZE <= WORLD[2]) &
                (y + HALF_SIZE >= WORLD[1]) & (y - HALF_SIZE <= WORLD[3]))
    out = np.nonzero(~in_world)[0]
    gone = float(t[out[0]]) if len(out) else 20.0
    top = int(np.argmax(y))
    mid = int(np.argmin((x - REF_W / 2) ** 2 + (y - REF_H / 2) ** 2))
    return Track(float(enter), float(exit_), (float(x[top]), float(y[top])), gone, float(t[mid]))


REACT = 0.15          # seconds between a monster coming well into view and the first chance to cut it


def best_cut(launch, g, tr):
    """When a careful player cuts a monster, in seconds after its launch: at the top of its arc
    when it is thrown up under gravity, otherwise when it passes closest to the middle of the
    screen."""
    first = tr.enter + REACT
    if g != 0 and launch.y < REF_H:
        t = abs(launch.speed_xy()[1]) / abs(g)
    else:
        t = tr.nearest
    return min(max(t, first), tr.exit)


def aim_arc(start, apex, g):
    """Launch angle and speed (map units, rounded) that carry a monster from start to the given
    apex under gravity g < 0."""
    h = apex[1] - start[1]
    vy = math.sqrt(2.0 * abs(g) * h)
    t = vy / abs(g)
    vx = (apex[0] - start[0]) / t
    return polar(vx, vy)


def aim_line(start, target, speed):
    """Angle and map speed of a straight flight from start towards target at `speed` reference
    units per second (no gravity)."""
    dx, dy = target[0] - start[0], target[1] - start[1]
    d = math.hypot(dx, dy)
    return polar(dx / d * speed, dy / d * speed)


def polar(vx, vy):
    degree = int(round(math.degrees(math.atan2(vy, vx)))) % 360
    velocity = int(round(math.hypot(vx, vy) / LAUNCH_SCALE))
    return degree, velocity
