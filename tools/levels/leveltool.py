#!/usr/bin/python3
"""The level tool: builds the 28 level maps from their recipes, checks maps against the level rules
and reports what each level does.

  leveltool.py build [--force] [--level N ...]   write Resources/levelData/level%d.tmx from recipes
  leveltool.py check [--tiled] [--level N ...]   check the maps on disk (exit 1 on a broken rule)
  leveltool.py report [--events] [--markdown FILE] [--level N ...]

build refuses to overwrite a map that was changed since the tool wrote it (edited in Tiled, say)
unless --force is given; it refuses to write anything when a recipe breaks a rule.
"""
import argparse
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from analysis import analyse                                            # noqa: E402
from flight import map_width, x_for_time                                # noqa: E402
from patterns import Builder                                            # noqa: E402
from recipes import LEVELS                                              # noqa: E402
from rules import RULES, check                                          # noqa: E402
from tables import LEVEL_COUNT, NAMES, STARS, gravity, is_boss          # noqa: E402
import tmx                                                              # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
LEVEL_DIR = os.path.join(ROOT, "Resources", "levelData")
MANIFEST = os.path.join(os.path.dirname(os.path.abspath(__file__)), "generated.sha256")
TABLE_BEGIN = "<!-- level table: written by tools/levels/leveltool.py report --markdown -->"
TABLE_END = "<!-- end of level table -->"


def map_path(level):
    return os.path.join(LEVEL_DIR, f"level{level}.tmx")


def lane(x):
    """Object y in the map: the launch's start x drawn across the map's height, so that Tiled
    shows a timeline of where things come from."""
    x = min(max(x, -200), 1000)
    return 8 + int(round((x + 200) * 0.25))


def build_map(level):
    """The map of a level's recipe, as a tmx.LevelMap, and its TMX text."""
    recipe = LEVELS[level]
    b = Builder(gravity(level), recipe["mix"], seed=level * 7919 + 17)
    for t, pattern, kwargs in recipe["steps"]:
        getattr(b, pattern)(t, **kwargs)
    width = map_width(recipe["tiles"], tmx.TILE_SIZE)
    shots = sorted(b.shots, key=lambda s: s[0])
    objects, taken, last_x = [], set(), None
    for t, launch in shots:
        x = max(0, x_for_time(t, width))
        if last_x is not None and x <= last_x:
            x = last_x + 1             # one x per event: the order never rests on y
        last_x = x
        y = lane(launch.x)
        while (x, y) in taken:
            y += 1
        taken.add((x, y))
        props = {"monsterId": str(launch.mid), "initPosX": str(launch.x),
                 "initPosY": str(launch.y), "degree": str(launch.degree),
                 "velocity": str(launch.velocity)}
        objects.append(tmx.MapObject(len(objects) + 1, tmx.LAUNCH, str(launch.mid), str(x), str(y), props))
    size = tile_picture_size()
    level_map = tmx.LevelMap(recipe["tiles"], tmx.MAP_HEIGHT, tmx.TILE_SIZE, tmx.TILE_SIZE,
                             "orthogonal", objects, True, (tmx.TILESET_IMAGE, *size))
    return level_map, tmx.write(recipe["tiles"], objects, size)


def tile_picture_size():
    """Size of the maps' tile picture, made with the other pictures by tools/assets/generate.py."""
    path = os.path.join(LEVEL_DIR, tmx.TILESET_IMAGE)
    if not os.path.exists(path):
        raise SystemExit(f"build: levelData/{tmx.TILESET_IMAGE} is missing; "
                         f"make it first with tools/assets/generate.py")
    return tmx.png_size(path)


def read_manifest():
    hashes = {}
    if os.path.exists(MANIFEST):
        for line in open(MANIFEST, encoding="utf-8"):
            parts = line.split()
            if len(parts) == 2:
                hashes[parts[1]] = parts[0]
    return hashes


def sha(data):
    return hashlib.sha256(data).hexdigest()


def cmd_build(args):
    levels = args.level or range(LEVEL_COUNT)
    outputs, failed = {}, False
    for level in levels:
        level_map, text = build_map(level)
        problems = check(level, level_map)
        for rule, msg in problems:
            print(f"level {level}: rule '{rule}': {msg}", file=sys.stderr)
        failed |= bool(problems)
        outputs[f"level{level}.tmx"] = text.encode("utf-8")
    if failed:
        print("build: recipes break the rules above; nothing written", file=sys.stderr)
        return 1

    hashes = read_manifest()
    refused = []
    for name, data in outputs.items():
        path = os.path.join(LEVEL_DIR, name)
        if not os.path.exists(path):
            continue
        on_disk = open(path, "rb").read()
        if on_disk != data and sha(on_disk) != hashes.get(name):
            refused.append(name)
    if refused and not args.force:
        for name in refused:
            print(f"build: levelData/{name} was changed since the tool wrote it; "
                  f"use --force to overwrite it", file=sys.stderr)
        return 2
    os.makedirs(LEVEL_DIR, exist_ok=True)
    written = 0
    for name, data in outputs.items():
        path = os.path.join(LEVEL_DIR, name)
        if not os.path.exists(path) or open(path, "rb").read() != data:
            with open(path, "wb") as f:
                f.write(data)
            written += 1
        hashes[name] = sha(data)
    with open(MANIFEST, "w", encoding="utf-8") as f:
        for name in sorted(hashes, key=natural):
            f.write(f"{hashes[name]}  {name}\n")
    print(f"build: {len(outputs)} files up to date in Resources/levelData ({written} written)")
    return 0


def natural(name):
    digits = "".join(c for c in name if c.isdigit())
    return (name.rstrip("0123456789.tmx"), int(digits) if digits else -1, name)


def load_maps(levels):
    maps, problems = {}, []
    picture = os.path.join(LEVEL_DIR, tmx.TILESET_IMAGE)
    size = tmx.png_size(picture) if os.path.exists(picture) else None
    for level in levels:
        try:
            maps[level] = tmx.read(map_path(level))
        except ValueError as err:
            problems.append((level, "map", str(err)))
            continue
        image = maps[level].image
        if image is None or image[0] != tmx.TILESET_IMAGE or size is None or tuple(image[1:]) != size:
            problems.append((level, "map", f"the tileset must be levelData/{tmx.TILESET_IMAGE} "
                             f"as it is on disk ({size}), the map says {image}"))
    return maps, problems


def cmd_check(args):
    levels = args.level or range(LEVEL_COUNT)
    maps, problems = load_maps(levels)
    for level, level_map in maps.items():
        problems += [(level, rule, msg) for rule, msg in check(level, level_map)]
    if args.tiled:
        problems += tiled_round_trip(maps)
    print_summary({lv: analyse(lv, m) for lv, m in maps.items()})
    for level, rule, msg in problems:
        print(f"level {level}: rule '{rule}': {msg}")
    if problems:
        print(f"check: {len(problems)} broken rules")
        return 1
    print(f"check: {len(maps)} levels keep all {len(RULES)} rules"
          + (", and survive Tiled's round trip and rendering" if args.tiled else ""))
    return 0


def tiled_round_trip(maps):
    """Saves every map again with Tiled and renders it with tmxrasterizer; both must work and the
    saved map must be identical to the original."""
    problems = []
    if not shutil.which("tiled") or not shutil.which("tmxrasterizer"):
        return [(-1, "tiled", "the tiled package (tiled, tmxrasterizer) is not installed")]
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    with tempfile.TemporaryDirectory() as tmp:
        # Tiled writes the tile picture's path relative to where it saves, so save beside it.
        shutil.copy(os.path.join(LEVEL_DIR, tmx.TILESET_IMAGE), tmp)
        for level, level_map in maps.items():
            src = os.path.join(tmp, f"level{level}.tmx")
            out = os.path.join(tmp, f"level{level}.saved.tmx")
            png = os.path.join(tmp, f"level{level}.png")
            shutil.copy(map_path(level), src)
            r = subprocess.run(["tiled", "--export-map", "tmx", src, out], env=env,
                               capture_output=True, text=True)
            if r.returncode != 0 or not os.path.exists(out):
                problems.append((level, "tiled", f"Tiled cannot save the map: {r.stderr.strip()}"))
            elif open(out, "rb").read() != open(src, "rb").read():
                problems.append((level, "tiled", "saving the map in Tiled changes it"))
            r = subprocess.run(["tmxrasterizer", src, png], env=env, capture_output=True, text=True)
            size = tmx.png_size(png) if os.path.exists(png) else None
            want = (level_map.width * level_map.tile_width, level_map.height * level_map.tile_height)
            if r.returncode != 0 or size != want:
                problems.append((level, "tiled", f"tmxrasterizer renders {size}, expected {want}"))
    return problems


def summary_rows(analyses):
    rows = []
    for level, a in sorted(analyses.items()):
        s = STARS[level]
        kinds = {}
        for e in a.events:
            k = "boss" if is_boss(e.mid) else ("bomb" if e.mid > 20 else
                                               ("special" if e.mid in (10, 13, 14, 15) else "fruit"))
            kinds[k] = kinds.get(k, 0) + 1
        rows.append([str(level), "0" if gravity(level) == 0 else "-450", str(len(a.events)),
                     str(kinds.get("fruit", 0)), str(kinds.get("special", 0)),
                     str(kinds.get("bomb", 0)), str(kinds.get("boss", 0)),
                     f"{a.scroll_time:.1f}", f"{a.duration:.1f}", str(a.peak), str(a.score),
                     f"{s[0]}/{s[1]}/{s[2]}", f"{a.score / s[2]:.2f}"])
    return rows


HEADER = ["level", "gravity", "events", "fruit", "special", "bombs", "boss", "map s",
          "lasts s", "peak", "reachable", "stars 1/2/3", "x 3-star"]


def print_summary(analyses):
    rows = summary_rows(analyses)
    widths = [max(len(h), *(len(r[i]) for r in rows)) for i, h in enumerate(HEADER)]
    print("  ".join(h.rjust(w) for h, w in zip(HEADER, widths)))
    for r in rows:
        print("  ".join(c.rjust(w) for c, w in zip(r, widths)))


def print_events(a):
    s = STARS[a.level]
    print(f"\nlevel {a.level}: {len(a.events)} events, map {a.width_points:.0f} points "
          f"({a.scroll_time:.1f} s of scrolling), lasts {a.duration:.1f} s, reachable {a.score} "
          f"({a.combos} combos), stars {s[0]}/{s[1]}/{s[2]}")
    print("   #  release       x  monster               start       deg   vel  cuttable")
    for e in a.events:
        rel = f"{e.release:6.2f}" if e.release is not None else "  never"
        if e.track is not None and e.cut_window:
            w = f"{e.cut_window[0]:5.2f}..{e.cut_window[1]:5.2f}"
        elif e.kill is not None:
            w = f"worn down by {e.kill:.1f}"
        else:
            w = "-"
        print(f"{e.order + 1:4d}  {rel}  {e.obj.ix:6d}  {NAMES[e.mid]:<20s}  "
              f"({e.launch.x:4d},{e.launch.y:4d})  {e.launch.degree:4d}  {e.launch.velocity:4d}  {w}")


def cmd_report(args):
    levels = args.level or range(LEVEL_COUNT)
    maps, problems = load_maps(levels)
    for level, rule, msg in problems:
        print(f"level {level}: rule '{rule}': {msg}", file=sys.stderr)
    analyses = {lv: analyse(lv, m) for lv, m in maps.items()}
    print_summary(analyses)
    if args.events:
        for a in analyses.values():
            print_events(a)
    if args.markdown:
        write_markdown(args.markdown, analyses)
    return 1 if problems else 0


def write_markdown(path, analyses):
    """Replaces the generated table between the two markers of a Markdown file."""
    rows = summary_rows(analyses)
    table = ["| " + " | ".join(HEADER) + " |", "|" + "---|" * len(HEADER)]
    table += ["| " + " | ".join(r) + " |" for r in rows]
    text = open(path, encoding="utf-8").read()
    if TABLE_BEGIN not in text or TABLE_END not in text:
        raise SystemExit(f"{path} has no level table markers")
    head, rest = text.split(TABLE_BEGIN, 1)
    _, tail = rest.split(TABLE_END, 1)
    with open(path, "w", encoding="utf-8") as f:
        f.write(head + TABLE_BEGIN + "\n" + "\n".join(table) + "\n" + TABLE_END + tail)


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = p.add_subparsers(dest="command", required=True)
    for name in ("build", "check", "report"):
        s = sub.add_parser(name)
        s.add_argument("--level", type=int, action="append", choices=range(LEVEL_COUNT),
                       metavar="N", help="only this level (repeatable)")
        if name == "build":
            s.add_argument("--force", action="store_true", help="overwrite maps changed by hand")
        if name == "check":
            s.add_argument("--tiled", action="store_true",
                           help="also save each map with Tiled and render it with tmxrasterizer")
        if name == "report":
            s.add_argument("--events", action="store_true", help="list every event of each level")
            s.add_argument("--markdown", metavar="FILE", help="write the level table into FILE")
    args = p.parse_args(argv)
    return {"build": cmd_build, "check": cmd_check, "report": cmd_report}[args.command](args)


if __name__ == "__main__":
    sys.exit(main())
