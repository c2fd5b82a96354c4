"""The recipes of the 28 levels: what is thrown when. Build the maps with
`/usr/bin/python3 tools/levels/leveltool.py build`.

A recipe is a dict:
- "tiles": the map's width in tiles (32 pixels each). The map's size sets the pace at which its
  timeline scrolls; times below are converted to positions on the map at that pace, and every
  event must lie on the map (its scroll lasts tiles * 32 * 2/3 / 90 seconds).
- "mix": weights of the monster ids that patterns throw when a step names none.
- "steps": (seconds after the start, pattern, arguments). The patterns are the methods of
  patterns.Builder: arcs, fan, cross, fountain, side, pincer, rain (drops from the top), lines,
  burst, diagonals (straight flights, for the levels without gravity), single (one monster, e.g. a
  special fruit or a bomb) and boss.

Monster ids: fruits 0..8, 9 bomb-weapon fruit (3 points), 10 time fruit, 11 five points, 12 ten
points, 13 crazy, 14 freeze, 15 double score, 17..20 bosses 0..3, 21 time bomb, 22 score bomb,
23 deadly bomb. Levels 5 and 21..27 have no gravity: everything flies in straight lines.
"""

FRUIT = {i: 1.0 for i in range(9)}
FRUIT9 = {**FRUIT, 9: 0.6}
RICH = {**FRUIT9, 11: 0.6}
RICHER = {**RICH, 12: 0.4}
GOLD = {**RICH, 11: 1.2, 12: 1.0}
TREASURE = {**RICH, 11: 1.8, 12: 2.2}

TIME, CRAZY, FREEZE, DOUBLE, FIVE, TEN = 10, 13, 14, 15, 11, 12
TIME_BOMB, SCORE_BOMB, DEADLY = 21, 22, 23
BOSS0, BOSS1, BOSS2, BOSS3 = 17, 18, 19, 20


def level(mix, *steps, tiles=120):
    return dict(tiles=tiles, mix=mix, steps=list(steps))


LEVELS = [
    # 0: the first level. Gentle arcs, then small volleys and crossings; the crazy fruit.
    level(FRUIT,
          (0.5, "arcs", dict(n=2, gap=1.2)),
          (2.6, "stream", dict(until=11, beat=1.7, patterns=("fan", "arcs"), n=3)),
          (11.6, "single", dict(mid=CRAZY, x=400, high=380)),
          (12.3, "stream", dict(until=20, beat=1.55, patterns=("fan", "cross", "fountain"), n=3)),
          (20.0, "stream", dict(until=26.5, beat=1.45, patterns=("side", "fan"), n=3))),
    # 1: the score bomb, then the first boss.
    level(FRUIT,
          (0.5, "stream", dict(until=12, beat=1.5, patterns=("fan", "cross", "fountain"), n=3)),
          (4.9, "single", dict(mid=SCORE_BOMB, x=600, high=330)),
          (9.4, "single", dict(mid=SCORE_BOMB, x=220, high=350)),
          (12.6, "boss", dict(mid=BOSS0, x=400, y=260, velocity=180)),
          (14.6, "stream", dict(until=18.5, beat=2.0, patterns=("fan",), n=3)),
          (18.5, "stream", dict(until=26.8, beat=1.4, patterns=("cross", "fan", "side"), n=3)),
          (24.3, "single", dict(mid=SCORE_BOMB, x=400, high=300))),
    # 2: volleys and the bomb-weapon fruit; the pitaya comes in the last seconds.
    level(FRUIT9,
          (0.5, "stream", dict(until=10, beat=1.5, patterns=("fan", "fountain"), n=3)),
          (7.6, "single", dict(mid=SCORE_BOMB, x=400, high=340)),
          (10.0, "stream", dict(until=19, beat=1.45, patterns=("cross", "fan", "side"), n=3)),
          (15.9, "single", dict(mid=SCORE_BOMB, x=250, high=320)),
          (19.0, "stream", dict(until=26.5, beat=1.4, patterns=("fan", "pincer"), n=4))),
    # 3: the time fruit; crossings.
    level(FRUIT9,
          (0.5, "stream", dict(until=9, beat=1.4, patterns=("cross", "fan"), n=4)),
          (4.0, "single", dict(mid=TIME, x=400, high=390)),
          (8.1, "single", dict(mid=SCORE_BOMB, x=600, high=330)),
          (9.0, "stream", dict(until=18, beat=1.3, patterns=("cross", "fountain", "pincer"), n=3)),
          (15.4, "single", dict(mid=TIME, x=250, high=390)),
          (18.0, "stream", dict(until=26.8, beat=1.25, patterns=("side", "cross", "fan"), n=4)),
          (21.5, "single", dict(mid=SCORE_BOMB, x=400, high=300))),
    # 4: the 5-point fruit and the time bomb; waves from the sides.
    level(FRUIT9,
          (0.5, "stream", dict(until=8, beat=1.3, patterns=("side",), n=3)),
          (2.4, "single", dict(mid=FIVE, x=400, high=395)),
          (6.2, "single", dict(mid=TIME_BOMB, x=400, high=330)),
          (8.0, "stream", dict(until=17, beat=1.2, patterns=("pincer", "fan", "side"), n=4,
                               ids=[0, 1, FIVE, 2, 3, 4, 5, FIVE, 6, 7, 8, 9])),
          (13.5, "single", dict(mid=SCORE_BOMB, x=250, high=330)),
          (17.0, "stream", dict(until=26.8, beat=1.15, patterns=("side", "cross", "pincer"), n=4)),
          (20.9, "single", dict(mid=TIME_BOMB, x=600, high=320)),
          (23.1, "single", dict(mid=TIME, x=500, high=395))),
    # 5: no gravity: straight flights; the 10-point fruit.
    level(RICH,
          (0.5, "stream", dict(until=9, beat=1.3, patterns=("lines",), n=3)),
          (4.3, "single", dict(mid=TEN, x=400, edge="bottom")),
          (9.0, "stream", dict(until=18, beat=1.15, patterns=("fan", "lines", "burst"), n=4,
                               ids=[0, 1, 2, 3, TEN, 4, 5, 6, 7, 8, 9, 1, 2, TEN])),
          (10.6, "single", dict(mid=SCORE_BOMB, x=250, edge="bottom")),
          (18.0, "stream", dict(until=26.8, beat=1.1, patterns=("lines", "diagonals", "burst"), n=4)),
          (21.5, "single", dict(mid=TIME_BOMB, x=300, edge="top"))),
    # 6: boss 0 again, with more to cut around it.
    level(RICHER,
          (0.5, "stream", dict(until=8, beat=1.1, patterns=("fan", "pincer", "fountain"), n=4)),
          (8.5, "boss", dict(mid=BOSS0, x=400, y=280, velocity=220)),
          (10.3, "stream", dict(until=13.5, beat=1.1, patterns=("fan", "arcs"), n=3)),
          (13.5, "stream", dict(until=26.8, beat=1.05, patterns=("side", "fan", "cross", "pincer"), n=4)),
          (16.6, "single", dict(mid=TIME_BOMB, x=400, high=320)),
          (22.4, "single", dict(mid=SCORE_BOMB, x=300, high=330))),
    # 7: the freeze fruit.
    level(RICH,
          (0.5, "stream", dict(until=9, beat=1.2, patterns=("pincer", "fan"), n=4)),
          (5.3, "single", dict(mid=FREEZE, x=400, high=395)),
          (8.1, "single", dict(mid=TIME_BOMB, x=550, high=320)),
          (9.0, "stream", dict(until=18, beat=1.15, patterns=("fountain", "side", "cross"), n=3)),
          (14.0, "single", dict(mid=SCORE_BOMB, x=400, high=300)),
          (18.0, "stream", dict(until=26.8, beat=1.1, patterns=("fan", "pincer", "side"), n=4)),
          (18.5, "single", dict(mid=FREEZE, x=250, high=395)),
          (23.8, "single", dict(mid=TIME_BOMB, x=250, high=320))),
    # 8: the double-score fruit.
    level(RICH,
          (0.5, "stream", dict(until=9, beat=1.15, patterns=("fan", "side"), n=4)),
          (3.8, "single", dict(mid=DOUBLE, x=400, high=395)),
          (8.2, "single", dict(mid=SCORE_BOMB, x=600, high=320)),
          (9.0, "stream", dict(until=18, beat=1.1, patterns=("pincer", "fountain", "cross"), n=4)),
          (14.1, "single", dict(mid=TIME_BOMB, x=250, high=320)),
          (16.0, "single", dict(mid=DOUBLE, x=500, high=395)),
          (18.0, "stream", dict(until=26.8, beat=1.05, patterns=("fan", "side", "cross"), n=4)),
          (22.0, "single", dict(mid=SCORE_BOMB, x=400, high=300))),
    # 9: the deadly bomb: from now on it flies among the fruit.
    level(RICH,
          (0.5, "stream", dict(until=9, beat=1.15, patterns=("fan", "pincer"), n=4)),
          (2.4, "single", dict(mid=DEADLY, x=400, high=330)),
          (7.9, "single", dict(mid=DEADLY, x=600, high=320)),
          (9.0, "stream", dict(until=18, beat=1.1, patterns=("cross", "side", "fountain"), n=4)),
          (12.0, "fan", dict(n=3, ids=[4, DEADLY, 6], x=400, spread=360)),
          (14.0, "single", dict(mid=CRAZY, x=300, high=395)),
          (18.0, "stream", dict(until=26.8, beat=1.05, patterns=("fan", "pincer", "cross"), n=4)),
          (18.5, "single", dict(mid=SCORE_BOMB, x=250, high=320)),
          (22.0, "single", dict(mid=DEADLY, x=400, high=300))),
    # 10: drops from the top join the throws from below.
    level(RICHER,
          (0.5, "stream", dict(until=9, beat=1.15, patterns=("fan", "rain"), n=4)),
          (4.3, "single", dict(mid=SCORE_BOMB, x=600, high=320)),
          (9.0, "stream", dict(until=18, beat=1.1, patterns=("rain", "cross", "side"), n=4)),
          (12.5, "single", dict(mid=TIME, x=400, high=395)),
          (15.5, "single", dict(mid=DEADLY, x=300, edge="top")),
          (18.0, "stream", dict(until=26.8, beat=1.05, patterns=("pincer", "rain", "fan"), n=4)),
          (20.4, "single", dict(mid=TIME_BOMB, x=500, high=320)),
          (23.5, "single", dict(mid=DEADLY, x=250, high=330))),
    # 11: volleys with a bomb inside them.
    level(RICHER,
          (0.5, "stream", dict(until=9, beat=1.1, patterns=("fan", "side", "rain"), n=4)),
          (6.0, "fan", dict(n=3, ids=[3, DEADLY, 5], x=400, spread=360)),
          (9.0, "stream", dict(until=18, beat=1.05, patterns=("pincer", "fountain", "rain"), n=4)),
          (11.4, "single", dict(mid=FREEZE, x=400, high=395)),
          (14.5, "single", dict(mid=TIME_BOMB, x=250, high=320)),
          (18.0, "stream", dict(until=26.8, beat=1.0, patterns=("fan", "cross", "side"), n=4)),
          (19.0, "single", dict(mid=CRAZY, x=550, high=395)),
          (22.4, "fan", dict(n=3, ids=[SCORE_BOMB, 2, DEADLY], x=400, spread=360))),
    # 12: the sides and the top together.
    level(GOLD,
          (0.5, "stream", dict(until=9, beat=1.1, patterns=("pincer", "rain"), n=4)),
          (5.2, "single", dict(mid=DEADLY, x=400, high=330)),
          (9.0, "stream", dict(until=18, beat=1.05, patterns=("side", "rain", "fan"), n=4)),
          (10.5, "single", dict(mid=DOUBLE, x=300, high=395)),
          (15.0, "single", dict(mid=TIME_BOMB, x=600, edge="top")),
          (18.0, "stream", dict(until=26.8, beat=1.0, patterns=("rain", "pincer", "cross"), n=4)),
          (21.6, "single", dict(mid=DEADLY, x=250, edge="top")),
          (24.6, "single", dict(mid=SCORE_BOMB, x=550, high=320))),
    # 13: boss 1.
    level(TREASURE,
          (0.5, "stream", dict(until=7, beat=1.05, patterns=("fan", "pincer", "rain"), n=4)),
          (7.5, "boss", dict(mid=BOSS1, x=400, y=280, velocity=200)),
          (9.5, "stream", dict(until=17.5, beat=1.3, patterns=("rain", "fan"), n=3)),
          (17.5, "stream", dict(until=26.8, beat=1.0, patterns=("side", "fan", "cross", "rain"), n=4)),
          (20.0, "single", dict(mid=DEADLY, x=350, high=320)),
          (24.0, "single", dict(mid=TIME_BOMB, x=550, edge="top"))),
    # 14: faster crossings; every bomb kind.
    level(RICHER,
          (0.5, "stream", dict(until=9, beat=1.05, patterns=("cross", "side"), n=4)),
          (3.4, "single", dict(mid=TIME_BOMB, x=400, high=320)),
          (9.0, "stream", dict(until=18, beat=1.0, patterns=("cross", "rain", "fountain"), n=4)),
          (12.0, "single", dict(mid=CRAZY, x=400, high=395)),
          (14.5, "single", dict(mid=DEADLY, x=600, high=320)),
          (18.0, "stream", dict(until=26.8, beat=0.95, patterns=("pincer", "cross", "rain"), n=4)),
          (21.0, "single", dict(mid=SCORE_BOMB, x=250, edge="top")),
          (24.6, "single", dict(mid=DEADLY, x=400, high=310))),
    # 15: fountains and rain.
    level(RICHER,
          (0.5, "stream", dict(until=9, beat=1.05, patterns=("fountain", "rain"), n=4)),
          (4.4, "single", dict(mid=FREEZE, x=400, high=395)),
          (9.0, "stream", dict(until=18, beat=1.0, patterns=("rain", "side", "fountain"), n=4)),
          (11.5, "fan", dict(n=3, ids=[2, TIME_BOMB, 5], x=400, spread=360)),
          (16.0, "single", dict(mid=DEADLY, x=300, edge="top")),
          (18.0, "stream", dict(until=26.8, beat=0.95, patterns=("fan", "rain", "pincer"), n=4)),
          (20.5, "single", dict(mid=DOUBLE, x=500, high=395)),
          (24.0, "single", dict(mid=DEADLY, x=450, high=320))),
    # 16: waves from both sides.
    level(GOLD,
          (0.5, "stream", dict(until=9, beat=1.05, patterns=("pincer", "side"), n=4)),
          (5.5, "single", dict(mid=DEADLY, x=400, high=320)),
          (9.0, "stream", dict(until=18, beat=1.0, patterns=("side", "pincer", "rain"), n=4)),
          (12.4, "single", dict(mid=TIME, x=400, high=395)),
          (15.4, "fan", dict(n=3, ids=[1, SCORE_BOMB, 3], x=400, spread=360)),
          (18.0, "stream", dict(until=26.8, beat=0.95, patterns=("pincer", "fan", "side"), n=4)),
          (20.5, "single", dict(mid=DEADLY, x=250, edge="top")),
          (23.0, "single", dict(mid=CRAZY, x=550, high=395))),
    # 17: the whole repertoire, quicker.
    level(GOLD,
          (0.5, "stream", dict(until=9, beat=1.0, patterns=("fan", "rain", "cross"), n=4)),
          (4.0, "single", dict(mid=TIME_BOMB, x=300, edge="top")),
          (9.0, "stream", dict(until=18, beat=0.95, patterns=("side", "fountain", "rain"), n=4)),
          (12.0, "single", dict(mid=FREEZE, x=400, high=395)),
          (14.5, "fan", dict(n=3, ids=[6, DEADLY, 7], x=400, spread=360)),
          (18.0, "stream", dict(until=26.8, beat=0.95, patterns=("pincer", "rain", "cross", "fan"), n=4)),
          (21.3, "single", dict(mid=DEADLY, x=450, high=320)),
          (24.3, "single", dict(mid=SCORE_BOMB, x=300, edge="top"))),
    # 18: bombs in the rain.
    level(GOLD,
          (0.5, "stream", dict(until=9, beat=1.0, patterns=("rain", "fan"), n=4)),
          (3.0, "rain", dict(n=3, ids=[1, DEADLY, 2], left=250, right=550)),
          (9.0, "stream", dict(until=18, beat=0.95, patterns=("rain", "pincer", "fountain"), n=4)),
          (11.6, "single", dict(mid=DOUBLE, x=400, high=395)),
          (14.6, "rain", dict(n=3, ids=[4, TIME_BOMB, 5], left=250, right=550)),
          (18.0, "stream", dict(until=26.8, beat=0.95, patterns=("side", "rain", "cross"), n=4)),
          (20.3, "single", dict(mid=DEADLY, x=400, high=320)),
          (23.9, "rain", dict(n=3, ids=[6, SCORE_BOMB, 7], left=250, right=550))),
    # 19: the last level before boss 2: dense and mixed.
    level(GOLD,
          (0.5, "stream", dict(until=9, beat=0.95, patterns=("fan", "pincer", "rain"), n=4)),
          (3.8, "single", dict(mid=DEADLY, x=400, high=320)),
          (9.0, "stream", dict(until=18, beat=0.95, patterns=("cross", "side", "rain", "fountain"), n=4)),
          (11.0, "single", dict(mid=CRAZY, x=300, high=395)),
          (15.0, "fan", dict(n=4, ids=[DEADLY, 2, 3, TIME_BOMB], x=400, spread=380)),
          (18.0, "stream", dict(until=26.8, beat=0.9, patterns=("pincer", "fan", "rain"), n=4)),
          (20.6, "single", dict(mid=FREEZE, x=500, high=395)),
          (23.7, "single", dict(mid=DEADLY, x=300, edge="top"))),
    # 20: boss 2.
    level(TREASURE,
          (0.5, "stream", dict(until=5, beat=0.95, patterns=("fan", "rain"), n=4)),
          (5.0, "boss", dict(mid=BOSS2, x=400, y=280, velocity=200)),
          (7.0, "stream", dict(until=19, beat=1.1, patterns=("rain", "side", "fan"), n=4)),
          (19.0, "stream", dict(until=26.8, beat=0.9, patterns=("pincer", "rain", "cross"), n=4)),
          (21.5, "single", dict(mid=DEADLY, x=400, high=320))),
    # 21: no gravity again: lines from every edge.
    level(RICHER,
          (0.5, "stream", dict(until=9, beat=1.1, patterns=("lines",), n=3)),
          (4.6, "single", dict(mid=DEADLY, x=400, edge="bottom")),
          (9.0, "stream", dict(until=18, beat=1.05, patterns=("lines", "fan"), n=4)),
          (12.5, "single", dict(mid=FREEZE, x=300, edge="bottom")),
          (18.0, "stream", dict(until=26.8, beat=1.0, patterns=("lines", "diagonals"), n=4)),
          (20.5, "single", dict(mid=SCORE_BOMB, x=500, edge="top"))),
    # 22: bursts through the middle.
    level(RICHER,
          (0.5, "stream", dict(until=10, beat=1.1, patterns=("burst", "lines"), n=4)),
          (6.5, "single", dict(mid=TIME_BOMB, x=300, edge="top")),
          (10.0, "stream", dict(until=18, beat=1.05, patterns=("burst", "fan", "lines"), n=4)),
          (13.5, "single", dict(mid=DOUBLE, x=400, edge="bottom")),
          (18.0, "stream", dict(until=26.8, beat=1.0, patterns=("burst", "diagonals"), n=4)),
          (22.5, "single", dict(mid=DEADLY, x=500, edge="bottom"))),
    # 23: diagonals and crossings.
    level(RICHER,
          (0.5, "stream", dict(until=9, beat=1.1, patterns=("diagonals", "cross"), n=4)),
          (5.6, "single", dict(mid=DEADLY, x=400, edge="top")),
          (9.0, "stream", dict(until=18, beat=1.05, patterns=("cross", "diagonals", "lines"), n=4)),
          (11.5, "single", dict(mid=CRAZY, x=400, edge="bottom")),
          (18.0, "stream", dict(until=26.8, beat=1.0, patterns=("diagonals", "burst", "lines"), n=4)),
          (21.5, "single", dict(mid=TIME_BOMB, x=300, edge="bottom"))),
    # 24: rain without gravity, falling straight.
    level(RICHER,
          (0.5, "stream", dict(until=9, beat=1.1, patterns=("rain", "lines"), n=4)),
          (4.5, "single", dict(mid=SCORE_BOMB, x=500, edge="bottom")),
          (9.0, "stream", dict(until=18, beat=1.05, patterns=("rain", "burst", "fan"), n=4)),
          (12.6, "single", dict(mid=FREEZE, x=400, edge="bottom")),
          (18.0, "stream", dict(until=26.8, beat=1.0, patterns=("rain", "diagonals", "lines"), n=4)),
          (22.0, "single", dict(mid=DEADLY, x=400, edge="top"))),
    # 25: everything at once, without gravity.
    level(GOLD,
          (0.5, "stream", dict(until=10, beat=1.0, patterns=("burst", "rain", "lines"), n=4)),
          (5.5, "single", dict(mid=DEADLY, x=300, edge="bottom")),
          (10.0, "stream", dict(until=18, beat=0.95, patterns=("fan", "diagonals", "burst"), n=4)),
          (13.0, "single", dict(mid=DOUBLE, x=500, edge="bottom")),
          (18.0, "stream", dict(until=26.8, beat=0.95, patterns=("lines", "burst", "cross", "rain"), n=4)),
          (20.5, "single", dict(mid=TIME_BOMB, x=400, edge="top")),
          (24.0, "single", dict(mid=DEADLY, x=500, edge="bottom"))),
    # 26: boss 3, early, and a long fight.
    level(TREASURE,
          (0.5, "stream", dict(until=3, beat=1.0, patterns=("lines",), n=4)),
          (3.0, "boss", dict(mid=BOSS3, x=400, y=260, velocity=180)),
          (5.0, "stream", dict(until=22, beat=1.0, patterns=("lines", "rain", "fan"), n=3)),
          (22.0, "stream", dict(until=26.8, beat=0.95, patterns=("burst", "diagonals"), n=4))),
    # 27: the finale.
    level(TREASURE,
          (0.5, "stream", dict(until=10, beat=0.85, patterns=("burst", "lines", "diagonals"), n=4)),
          (4.5, "single", dict(mid=DEADLY, x=400, edge="top")),
          (10.0, "stream", dict(until=18, beat=0.85, patterns=("fan", "burst", "rain", "cross"), n=4)),
          (12.5, "single", dict(mid=CRAZY, x=300, edge="bottom")),
          (15.5, "single", dict(mid=DEADLY, x=500, edge="bottom")),
          (18.0, "stream", dict(until=26.8, beat=0.85, patterns=("burst", "lines", "diagonals", "rain"), n=4)),
          (20.0, "single", dict(mid=DOUBLE, x=400, edge="bottom")),
          (23.0, "single", dict(mid=DEADLY, x=300, edge="top"))),
]
