#!/usr/bin/python3
"""Regenerates the committed assets under Resources/ from code.

    /usr/bin/python3 tools/assets/generate.py [--only NAME]...

Every module in MODULES offers generate(resources), where resources is the path of Resources/.
They run in list order; --only limits the run to the named modules. Output is deterministic:
the same run writes the same bytes.
"""
import argparse
import importlib
import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent
RESOURCES = HERE.parent.parent / "Resources"

# (name, module) in run order.
MODULES = [
    ("texts", "texts"),
    ("particles", "particles"),
    ("audio", "audio"),
    ("monsters", "art_fruits"),
    ("fight", "art_fight"),
    ("menus", "art_ui"),
    ("icon", "art_icon"),
    ("fonts", "fonts"),
    ("armatures", "armatures"),
    ("manifest", "manifest"),
    ("contact", "contact"),
]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--only", action="append", metavar="NAME",
                        choices=[name for name, _ in MODULES],
                        help="run only this module (repeatable)")
    args = parser.parse_args()
    sys.path.insert(0, str(HERE))
    for name, module in MODULES:
        if args.only and name not in args.only:
            continue
        print(f"[{name}]", flush=True)
        importlib.import_module(module).generate(RESOURCES)


if __name__ == "__main__":
    main()
