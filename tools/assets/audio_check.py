#!/usr/bin/python3
"""Measures the encoded sounds under Resources/music/ and checks that each has the length,
loudness and brightness (spectral centroid) of what it should sound like.

    /usr/bin/python3 tools/assets/audio_check.py

Prints one line per file and exits with 1 if any check fails.
"""
import pathlib
import sys

import numpy as np

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

import audio  # noqa: E402
import synth as s  # noqa: E402

MUSIC_DIR = HERE.parent.parent / "Resources" / "music"

SPLAT = dict(seconds=(0.2, 0.8), centroid=(500, 4500))
# name: allowed duration (s) and spectral centroid (Hz)
EXPECT = {
    "apple": SPLAT, "banana": SPLAT, "boluo": SPLAT, "caomei": SPLAT, "orange": SPLAT,
    "fruit0": SPLAT, "fruit1": SPLAT, "fruit2": SPLAT,
    "fruitIn": dict(seconds=(0.15, 0.5), centroid=(500, 3000)),
    "bombIn": dict(seconds=(0.8, 2.0), centroid=(3000, 9000)),        # hissing fuse
    "bombCut": dict(seconds=(1.0, 2.5), centroid=(50, 1000)),         # deep blast
    "button": dict(seconds=(0.02, 0.12), centroid=(300, 4000)),
    "luckSpinRotate": dict(seconds=(0.01, 0.08), centroid=(1500, 8000)),
    "coinGet": dict(seconds=(0.3, 1.0), centroid=(900, 4000)),
    "combo": dict(seconds=(0.3, 1.2), centroid=(1000, 6000)),
    "crazy": dict(seconds=(0.8, 2.0), centroid=(500, 4000)),
    "dragon": dict(seconds=(1.5, 3.5), centroid=(200, 2000)),          # low roar
    "iceIn": dict(seconds=(0.8, 2.0), centroid=(2500, 9000)),          # glassy
    "itemIn": dict(seconds=(0.4, 1.5), centroid=(800, 6000)),
    "lihua": dict(seconds=(0.6, 1.6), centroid=(1000, 8000)),
    "login": dict(seconds=(0.8, 2.5), centroid=(300, 4000)),
    "readyGo": dict(seconds=(1.5, 2.8), centroid=(300, 3000)),         # voice
    "sword0": dict(seconds=(0.15, 0.4), centroid=(1500, 7000)),        # swish
    "sword1": dict(seconds=(0.15, 0.4), centroid=(1500, 7000)),
    "timeless": dict(seconds=(0.6, 1.6), centroid=(500, 5000)),
    "tipIn": dict(seconds=(0.1, 0.5), centroid=(200, 3000)),
    "tipOut": dict(seconds=(0.1, 0.5), centroid=(200, 3000)),
    "upHero": dict(seconds=(1.0, 2.5), centroid=(300, 4000)),
    "upWeapon": dict(seconds=(0.8, 2.0), centroid=(1500, 8000)),       # metal
    "win": dict(seconds=(2.0, 4.0), centroid=(200, 3000)),             # fanfare
}
MUSIC_SECONDS = 30.0
LOUDNESS_TOLERANCE = 1.0
# A very short sound cannot reach the target under the peak ceiling; it may fall this far short.
SHORT_SOUND_SHORTFALL = 4.0
CLIP_DB = -0.3


def centroid(x):
    mono = x.mean(axis=1)
    spectrum = np.abs(np.fft.rfft(mono)) ** 2
    freqs = np.fft.rfftfreq(len(mono), 1 / s.SR)
    return float(np.sum(freqs * spectrum) / np.sum(spectrum))


def check(name, x, target, limits=None):
    problems = []
    seconds = len(x) / s.SR
    lufs = s.loudness(x)
    peak = s.peak_db(x)
    bright = centroid(x)
    short_ok = peak > audio.PEAK_CEILING_DB - 0.5 and lufs >= target - SHORT_SOUND_SHORTFALL
    if abs(lufs - target) > LOUDNESS_TOLERANCE and not short_ok:
        problems.append(f"loudness {lufs:.1f} LUFS, want {target:.1f}")
    if peak > CLIP_DB:
        problems.append(f"peak {peak:.1f} dBFS clips")
    if limits:
        lo, hi = limits["seconds"]
        if not lo <= seconds <= hi:
            problems.append(f"{seconds:.2f} s outside {lo}-{hi} s")
        lo, hi = limits["centroid"]
        if not lo <= bright <= hi:
            problems.append(f"centroid {bright:.0f} Hz outside {lo}-{hi} Hz")
    line = f"{name:16s} {seconds:6.2f} s {lufs:6.1f} LUFS {peak:6.1f} dBFS {bright:6.0f} Hz"
    return line, problems


def main():
    failures = 0
    rows = [(name, audio.EFFECT_LUFS, EXPECT[name]) for name in audio.EFFECT_ORDER]
    rows += [(f"bkg{i}", audio.MUSIC_LUFS, None) for i in range(len(audio.music.TRACKS))]
    for name, target, limits in rows:
        path = MUSIC_DIR / f"{name}.ogg"
        if not path.exists():
            print(f"{name:16s} MISSING")
            failures += 1
            continue
        x = s.read_ogg(path)
        line, problems = check(name, x, target, limits)
        if limits is None:
            seconds = len(x) / s.SR
            steps = np.max(np.abs(np.diff(x, axis=0)), axis=1)
            join = float(np.max(np.abs(x[0] - x[-1])))
            typical = float(np.percentile(steps, 99))
            line += f"  join {join:.4f} (99 % of steps under {typical:.4f})"
            if seconds < MUSIC_SECONDS:
                problems.append(f"{seconds:.1f} s is shorter than {MUSIC_SECONDS} s")
            if join > typical:
                problems.append("the loop jumps at its join")
        print(line + ("  FAIL: " + "; ".join(problems) if problems else ""))
        failures += bool(problems)
    print("all sounds pass" if not failures else f"{failures} sounds fail")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
