"""Tests of the level tool: run with /usr/bin/python3 -m unittest discover tools/levels
(tests/e2e/levels_check.sh runs them)."""
import contextlib
import io
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import analysis  # noqa: E402
import leveltool  # noqa: E402
import recipes  # noqa: E402
import tmx  # noqa: E402
from flight import Launch, positions, track  # noqa: E402
from rules import check  # noqa: E402


def launch_object(oid, x, mid, start=(400, -60), degree=90, velocity=1600, name="cF", **extra):
    props = {"monsterId": str(mid), "initPosX": str(start[0]), "initPosY": str(start[1]),
             "degree": str(degree), "velocity": str(velocity)}
    props.update(extra)
    return tmx.MapObject(oid, name, str(mid), str(x), "100", props)


def one_map(objects, width=120):
    return tmx.LevelMap(width, tmx.MAP_HEIGHT, tmx.TILE_SIZE, tmx.TILE_SIZE, "orthogonal", objects)


def run(argv):
    out, err = io.StringIO(), io.StringIO()
    with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
        code = leveltool.main(argv)
    return code, out.getvalue() + err.getvalue()


class FlightTest(unittest.TestCase):
    def test_straight_up_throw_rises_and_falls_back_over_its_start(self):
        # Speed 1000 at 90 degrees under -450: vy 400, top after 0.889 s at 177.8 units.
        launch = Launch(0, 400, 0, 90, 1000)
        x, y = positions(launch, -450.0, [0.0, 400 / 450, 800 / 450, 800 / 450 + 1.0])
        self.assertAlmostEqual(y[1], 177.8, delta=0.1)
        self.assertAlmostEqual(y[2], 0.0, delta=0.01)
        self.assertAlmostEqual(y[3], -400.0, delta=0.5)     # then falls on at its landing speed
        self.assertAlmostEqual(x[3], 400.0, delta=0.01)

    def test_without_gravity_flight_is_a_straight_line(self):
        launch = Launch(0, -60, 240, 0, 750)
        x, y = positions(launch, 0.0, [0.0, 1.0, 2.0])
        self.assertEqual(list(y), [240.0, 240.0, 240.0])
        self.assertAlmostEqual(x[2] - x[1], 300.0, delta=0.01)

    def test_a_throw_over_90_degrees_flies_left(self):
        tr = track(Launch(0, 600, -60, 110, 1600), -450.0)
        self.assertLess(tr.apex[0], 600)


class ScoreTest(unittest.TestCase):
    def test_combos_and_streak_bonus_follow_the_fight(self):
        cases = [
            # (cut times, expected score): 12 quick cuts make a combo of 10 at the tenth cut and the
            # last two make none.
            ([i * 0.1 for i in range(12)], 12 + 10),
            # two cuts are no combo; three are worth 3 more
            ([0.0, 0.1], 2),
            ([0.0, 0.1, 0.2], 6),
            # five combos of three: the third adds 15 and the fifth 20
            ([g * 2.0 + i * 0.1 for g in range(5) for i in range(3)], 15 + 15 + 15 + 20),
            # a pause of over 10 s forgets the streak: the third combo after it adds nothing more
            ([0, .1, .2, 2, 2.1, 2.2, 13, 13.1, 13.2], 9 + 9),
        ]
        for times, want in cases:
            cuts = [(t, 1, 0) for t in times]
            self.assertEqual(analysis.count_score(cuts, 30.0)[0], want, times)

    def test_a_combo_still_open_when_the_level_ends_counts_nothing(self):
        self.assertEqual(analysis.count_score([(29.7, 1, 0), (29.8, 1, 0), (29.9, 1, 0)], 30.0)[0], 3)


class TmxTest(unittest.TestCase):
    def test_written_map_reads_back_the_same(self):
        objects = [launch_object(1, 50, 3), launch_object(2, 51, 22, start=(-60, 140), degree=60)]
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "m.tmx")
            with open(path, "w") as f:
                f.write(tmx.write(90, objects, (64, 64)))
            back = tmx.read(path)
        self.assertEqual((back.width, back.height, back.tile_width, back.orientation),
                         (90, tmx.MAP_HEIGHT, tmx.TILE_SIZE, "orthogonal"))
        self.assertEqual(back.objects, objects)

    def test_values_read_as_the_fight_reads_them(self):
        for text, want in [("12.7", 12), ("-60", -60), ("", 0), ("abc", 0), ("7px", 7)]:
            self.assertEqual(tmx.to_int(text), want)

    def test_unreadable_file_is_refused_with_a_reason(self):
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "bad.tmx")
            with open(path, "w") as f:
                f.write("<map><objectgroup")
            with self.assertRaises(ValueError):
                tmx.read(path)


class RuleTest(unittest.TestCase):
    def test_broken_maps_name_the_rule(self):
        good = [launch_object(i + 1, 100 + 200 * i, i % 9) for i in range(3)]
        cases = [
            ("keys", 3, [launch_object(1, 100, 3, velocity="fast")]),
            ("keys", 3, [launch_object(1, 100, 16)]),
            ("keys", 3, [tmx.MapObject(1, "cF", "3", "100", "0", {"monsterId": "3"})]),
            ("timeline", 3, good + [launch_object(9, 99999, 2)]),
            ("flight", 3, good + [launch_object(9, 500, 2, degree=0)]),           # slides along below
            ("flight", 3, good + [launch_object(9, 500, 2, start=(400, 200))]),   # pops up on screen
            ("flight", 3, good + [launch_object(9, 500, 2, velocity=2600)]),      # tops above the screen
            ("boss", 3, good + [launch_object(9, 500, 17, start=(400, 260), velocity=200)]),
            ("boss", 13, good + [launch_object(9, 500, 18, start=(900, 260), velocity=200)]),
            ("boss", 26, good),                                                   # boss 3 missing
            ("intro", 2, good + [launch_object(9, 500, 23)]),                     # deadly bomb early
            ("intro", 7, good),                                                   # freeze fruit missing
            ("stars", 3, good),
            ("length", 4, good),
        ]
        for rule, level, objects in cases:
            rules = {r for r, _ in check(level, one_map(objects))}
            self.assertIn(rule, rules, (rule, level))

    def test_every_recipe_keeps_every_rule(self):
        for level in range(len(recipes.LEVELS)):
            level_map, _ = leveltool.build_map(level)
            self.assertEqual(check(level, level_map), [], level)


class BuildTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.saved = (leveltool.LEVEL_DIR, leveltool.MANIFEST)
        leveltool.LEVEL_DIR = os.path.join(self.tmp.name, "levelData")
        leveltool.MANIFEST = os.path.join(self.tmp.name, "generated.sha256")
        os.makedirs(leveltool.LEVEL_DIR)
        shutil.copy(os.path.join(self.saved[0], tmx.TILESET_IMAGE), leveltool.LEVEL_DIR)

    def tearDown(self):
        leveltool.LEVEL_DIR, leveltool.MANIFEST = self.saved
        self.tmp.cleanup()

    def read(self, level):
        with open(leveltool.map_path(level), "rb") as f:
            return f.read()

    def test_build_is_deterministic(self):
        self.assertEqual(run(["build", "--level", "4"])[0], 0)
        first = self.read(4)
        os.remove(leveltool.map_path(4))
        self.assertEqual(run(["build", "--level", "4"])[0], 0)
        self.assertEqual(self.read(4), first)

    def test_a_map_edited_by_hand_is_kept_unless_forced(self):
        run(["build", "--level", "1"])
        edited = self.read(1).replace(b'value="-60"', b'value="-70"', 1)
        with open(leveltool.map_path(1), "wb") as f:
            f.write(edited)
        code, text = run(["build", "--level", "1"])
        self.assertEqual(code, 2)
        self.assertIn("levelData/level1.tmx was changed since the tool wrote it", text)
        self.assertEqual(self.read(1), edited)
        self.assertEqual(run(["build", "--level", "1", "--force"])[0], 0)
        self.assertNotEqual(self.read(1), edited)

    def test_a_recipe_that_breaks_a_rule_writes_nothing(self):
        saved = recipes.LEVELS[3]
        broken = dict(saved, steps=saved["steps"] + [(5.0, "single", {"mid": 23, "x": 400})])
        recipes.LEVELS[3] = broken
        try:
            code, text = run(["build", "--level", "3"])
        finally:
            recipes.LEVELS[3] = saved
        self.assertEqual(code, 1)
        self.assertIn("level 3: rule 'intro': deadly bomb appears before level 9", text)
        self.assertFalse(os.path.exists(leveltool.map_path(3)))


if __name__ == "__main__":
    unittest.main()
