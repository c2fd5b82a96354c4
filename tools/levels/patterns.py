"""Launch patterns the level recipes are written with.

Each pattern throws a few monsters from given places at given moments. Every throw is aimed at a
point of the screen: under gravity that point is the top of the arc, without gravity the flight
passes straight through it. Monster ids come from the level's mix unless a step names them. Any
variety comes from a small seeded generator, so the same recipe always gives the same map.
"""
import math

from flight import Launch, aim_arc, aim_line, best_cut, track

BOTTOM = -60          # start height of throws from below the screen (reference units)
TOP = 540             # start height of drops and flights from above it
LEFT, RIGHT = -60, 860
LINE_SPEED = 300.0    # reference units per second of a straight flight without gravity


class Rng:
    """A tiny xorshift generator: the maps must not depend on the Python version's random."""

    def __init__(self, seed):
        self.state = (seed * 2654435761 + 0x9E3779B9) & 0xFFFFFFFF or 1

    def next(self):
        s = self.state
        s ^= (s << 13) & 0xFFFFFFFF
        s ^= s >> 17
        s ^= (s << 5) & 0xFFFFFFFF
        self.state = s
        return s

    def uniform(self, a, b):
        return a + (b - a) * (self.next() / 0xFFFFFFFF)

    def pick(self, weights):
        """A key of `weights` (dict id -> weight), chosen by weight."""
        total = sum(weights.values())
        r = self.uniform(0, total)
        for k in sorted(weights):
            r -= weights[k]
            if r <= 0:
                return k
        return max(weights)


class Builder:
    """Collects the throws of one level: (time, Launch)."""

    def __init__(self, gravity, mix, seed):
        self.g = gravity
        self.mix = mix
        self.rng = Rng(seed)
        self.shots = []

    def ids(self, n, ids):
        if ids is None:
            return [self.rng.pick(self.mix) for _ in range(n)]
        return [ids[i % len(ids)] for i in range(n)]

    def throw(self, t, mid, start, aim, speed=LINE_SPEED):
        """Throw `mid` at time t from `start` towards `aim` (the top of its arc under gravity, a
        point it flies through without)."""
        if self.g != 0:
            degree, velocity = aim_arc(start, aim, self.g)
        else:
            degree, velocity = aim_line(start, aim, speed)
        self.shots.append((t, Launch(mid, int(start[0]), int(start[1]), degree, velocity)))

    def jitter(self, v, amount):
        return v + self.rng.uniform(-amount, amount)

    # ---- patterns -----------------------------------------------------------------------

    def arcs(self, t, n=3, gap=0.8, ids=None, low=300, high=400, left=170, right=630):
        """Single throws one after another from below, each to its own place."""
        for i, mid in enumerate(self.ids(n, ids)):
            ax = self.rng.uniform(left, right)
            sx = ax + self.rng.uniform(-120, 120)
            self.throw(t + i * gap, mid, (sx, BOTTOM), (ax, self.rng.uniform(low, high)))

    def fan(self, t, n=4, x=400, spread=260, ids=None, high=380, gap=0.0):
        """A volley from one spot below the screen, fanned out across the top."""
        for i, mid in enumerate(self.ids(n, ids)):
            f = 0.5 if n == 1 else i / (n - 1)
            ax = x - spread / 2 + spread * f
            ay = high - 30 * abs(f - 0.5)
            self.throw(t + i * gap, mid, (x + self.jitter(0, 20), BOTTOM), (ax, ay))

    def cross(self, t, n=4, gap=0.3, ids=None, high=370):
        """Pairs from the lower left and lower right that cross above the middle (an odd one out
        goes straight up the middle)."""
        mids = self.ids(n, ids)
        for i in range(n // 2):
            d = self.jitter(0, 40)
            self.throw(t + i * gap, mids[2 * i], (140 + d, BOTTOM), (520 + d, high))
            self.throw(t + i * gap, mids[2 * i + 1], (660 - d, BOTTOM), (280 - d, high - 20))
        if n % 2:
            self.throw(t + (n // 2) * gap / 2, mids[-1], (self.jitter(400, 30), BOTTOM), (400, high + 20))

    def fountain(self, t, n=5, x=400, gap=0.2, ids=None, high=390):
        """A quick stream from one spot, leaning left and right in turn."""
        for i, mid in enumerate(self.ids(n, ids)):
            lean = (1 if i % 2 else -1) * (60 + 25 * (i // 2))
            self.throw(t + i * gap, mid, (x, BOTTOM), (x + lean, high - 10 * (i % 3)))

    def side(self, t, n=4, gap=0.3, from_left=True, ids=None, high=380, start_y=140):
        """A wave from one side of the screen, each monster reaching a little further."""
        for i, mid in enumerate(self.ids(n, ids)):
            reach = 200 + i * (300 / max(1, n - 1))
            if from_left:
                start, aim = (LEFT, start_y + 25 * (i % 2)), (reach, high - 15 * (i % 3))
            else:
                start, aim = (RIGHT, start_y + 25 * (i % 2)), (800 - reach, high - 15 * (i % 3))
            self.throw(t + i * gap, mid, start, aim)

    def pincer(self, t, n=4, gap=0.3, ids=None, high=370):
        """Waves from both sides at once, meeting in the middle: n monsters in all."""
        mids = self.ids(n, ids)
        left = (n + 1) // 2
        self.side(t, left, gap, True, mids[:left], high)
        if n > left:
            self.side(t + gap / 2, n - left, gap, False, mids[left:], high)

    def rain(self, t, n=4, gap=0.35, ids=None, left=160, right=640, fall=230):
        """Drops from above the screen. Under gravity a monster thrown from up there first hops out
        of sight and then falls straight down at the speed it was thrown with."""
        for i, mid in enumerate(self.ids(n, ids)):
            x = left + (right - left) * (self.rng.uniform(0, 1) if n == 1 else i / (n - 1))
            x = min(max(self.jitter(x, 30), 150), 650)
            if self.g != 0:
                vy, vx = fall, (400 - x) * 0.1 + self.jitter(0, 20)
                degree = int(round(math.degrees(math.atan2(vy, vx))))
                velocity = int(round(math.hypot(vx, vy) / 0.4))
                self.shots.append((t + i * gap, Launch(mid, int(x), TOP, degree, velocity)))
            else:
                self.throw(t + i * gap, mid, (x, TOP), (self.jitter(x, 60), 0), fall)

    # ---- straight flights (levels without gravity) ---------------------------------------

    def lines(self, t, n=4, gap=0.35, edge="bottom", ids=None, speed=LINE_SPEED):
        """Straight flights in from one edge ("bottom", "top", "left", "right") across the
        screen, spread along that edge."""
        for i, mid in enumerate(self.ids(n, ids)):
            f = 0.5 if n == 1 else i / (n - 1)
            if edge in ("bottom", "top"):
                x = 180 + 440 * f
                y0, y1 = (BOTTOM, 480) if edge == "bottom" else (TOP, 0)
                start, aim = (self.jitter(x, 20), y0), (self.jitter(x, 90), y1)
            else:
                y = 110 + 260 * f
                x0, x1 = (LEFT, 800) if edge == "left" else (RIGHT, 0)
                start, aim = (x0, self.jitter(y, 20)), (x1, self.jitter(y, 70))
            self.throw(t + i * gap, mid, start, aim, speed)

    def burst(self, t, n=6, ids=None, speed=LINE_SPEED, centre=(400, 240), turn=0.0):
        """Monsters from all around the screen that fly through its centre together."""
        for i, mid in enumerate(self.ids(n, ids)):
            a = turn + 2 * math.pi * i / n
            dx, dy = math.cos(a), math.sin(a)
            # Start where the ray from the centre leaves the band just outside the screen.
            reach = min((RIGHT - centre[0]) / dx if dx > 1e-9 else (LEFT - centre[0]) / dx if dx < -1e-9 else 1e9,
                        (TOP - centre[1]) / dy if dy > 1e-9 else (BOTTOM - centre[1]) / dy if dy < -1e-9 else 1e9)
            start = (centre[0] + reach * dx, centre[1] + reach * dy)
            # Those from farther away leave earlier, so that all meet in the middle at once.
            self.throw(t - reach / speed, mid, start, centre, speed)

    def diagonals(self, t, n=4, gap=0.3, ids=None, speed=LINE_SPEED):
        """Corner to corner, alternating between the two diagonals."""
        corners = [((LEFT, BOTTOM), (800, 480)), ((RIGHT, BOTTOM), (0, 480)),
                   ((LEFT, TOP), (800, 0)), ((RIGHT, TOP), (0, 0))]
        for i, mid in enumerate(self.ids(n, ids)):
            start, end = corners[i % 4]
            aim = ((start[0] + end[0]) / 2 + self.jitter(0, 60), (start[1] + end[1]) / 2)
            self.throw(t + i * gap, mid, start, aim, speed)

    # ---- a stretch of a level ----------------------------------------------------------------

    def stream(self, t, until, beat=1.2, patterns=("fan",), n=3, ids=None, lead=1.5):
        """Groups of n monsters, one group every `beat` seconds, taking the patterns in turn. Each
        group is timed so that it is best cut `lead` seconds after its beat (from t up to
        `until`), so the groups come as evenly spaced combos whatever their flight."""
        places = (400, 280, 520, 340, 460)
        edges = ("bottom", "left", "top", "right")
        i = 0
        while t < until - 1e-9:
            p = patterns[i % len(patterns)]
            x = places[i % len(places)]
            first = len(self.shots)
            if p == "fan":
                self.fan(0, n, x=x, spread=120 + 40 * n, ids=ids)
            elif p == "cross":
                self.cross(0, n, gap=0.15, ids=ids)
            elif p == "fountain":
                self.fountain(0, n, x=x, gap=0.1, ids=ids)
            elif p == "side":
                self.side(0, n, gap=0.12, from_left=(i // len(patterns)) % 2 == 0, ids=ids)
            elif p == "pincer":
                self.pincer(0, n, gap=0.12, ids=ids)
            elif p == "arcs":
                self.arcs(0, n, gap=0.1, ids=ids, low=350, high=400)
            elif p == "rain":
                self.rain(0, n, gap=0.1, ids=ids, left=max(130, x - 100 - 20 * n),
                          right=min(670, x + 100 + 20 * n))
            elif p == "lines":
                self.lines(0, n, gap=0.1, edge=edges[(i // len(patterns)) % 4], ids=ids)
            elif p == "burst":
                self.burst(0, n, ids=ids, turn=0.4 * i)
            elif p == "diagonals":
                self.diagonals(0, n, gap=0.1, ids=ids)
            else:
                raise ValueError(f"stream: unknown pattern {p!r}")
            group = self.shots[first:]
            best = sorted(s + best_cut(launch, self.g, track(launch, self.g)) for s, launch in group)
            shift = t + lead - best[len(best) // 2]
            self.shots[first:] = [(s + shift, launch) for s, launch in group]
            t += beat
            i += 1

    # ---- single monsters ------------------------------------------------------------------

    def single(self, t, mid, x=400, high=360, edge="bottom", speed=LINE_SPEED):
        """One monster on its own: a special fruit, a bomb, a boss-free moment's fruit."""
        if edge == "bottom":
            self.throw(t, mid, (self.jitter(x, 40), BOTTOM), (x, high), speed)
        elif edge == "top":
            self.rain(t, 1, ids=[mid], left=x, right=x)
        else:
            start = (LEFT if edge == "left" else RIGHT, 150)
            aim = (x, high) if self.g != 0 else (800 - start[0], high)
            self.throw(t, mid, start, aim, speed)

    def boss(self, t, mid, x=400, y=260, velocity=220):
        """A boss event: the boss does not fly, it appears at (x, y) and wanders at `velocity`."""
        self.shots.append((t, Launch(mid, x, y, 0, velocity)))
