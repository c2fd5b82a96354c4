"""The five background tracks: little arranged loops (melody, chords, bass, drums).

Each track is a whole number of bars whose beat is a whole number of samples, so the loop point
is sample-exact. Notes and reverb that ring past the loop end are wrapped around into the head
(circular rendering), so the last sample leads into the first as if the music had been playing
before: the loop has no seam and no click.

Track 0 plays on the menus, tracks 1 to 4 on the four level-select pages (orchard, beach,
jungle, volcano).
"""
import re

import numpy as np
from scipy import signal

import synth as s
from synth import SR, samples

NOTE_RE = re.compile(r"^([A-G])([#b]?)(-?\d)$")
STEPS = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def note(name):
    m = NOTE_RE.match(name)
    assert m, f"bad note {name}"
    letter, accidental, octave = m.groups()
    return 12 * (int(octave) + 1) + STEPS[letter] + {"#": 1, "b": -1, "": 0}[accidental]


def melody(text, unit=0.5, bar_units=8):
    """Parses "E5:2 G5 r:2 | ..." into (start beat, length in beats, midi note); lengths are in
    units (eighth notes by default), 1 when left out; "r" rests; "|" checks the bar length."""
    out, pos = [], 0
    for bar in text.split("|"):
        used = 0
        for token in bar.split():
            name, _, count = token.partition(":")
            length = float(count) if count else 1.0
            if name != "r":
                out.append((pos * unit, length * unit, note(name)))
            pos += length
            used += length
        assert used in (0, bar_units), f"bar of {used} units: {bar}"
    return out


def chord(root_name, kind="maj"):
    root = note(root_name)
    intervals = {"maj": (0, 4, 7), "min": (0, 3, 7), "7": (0, 4, 7, 10), "m7": (0, 3, 7, 10),
                 "sus": (0, 5, 7)}[kind]
    return [root + i for i in intervals]


# Instruments: each returns a mono note of about `seconds` plus its natural release -----------

def pluck(freq, seconds, tau=0.6, brightness=0.6):
    """Plucked string: harmonics that die away faster the higher they are."""
    n = samples(seconds + tau * 2)
    out = np.zeros(n)
    for k in range(1, 16):
        if k * freq > 12000:
            break
        amp = brightness ** (k - 1) / k
        out += amp * s.sine(k * freq, n) * s.exp_decay(n, tau / (1 + 0.4 * k))
    env = np.ones(n)
    stop = samples(seconds)
    env[stop:] = s.exp_decay(n - stop, 0.05)
    return out * env * s.attack_decay(n, 0.003, 100)


def mallet(freq, seconds, tau=0.45):
    n = samples(max(seconds, tau * 3))
    body = (s.sine(freq, n) * s.exp_decay(n, tau)
            + 0.3 * s.sine(freq * 3.93, n) * s.exp_decay(n, tau / 5)
            + 0.1 * s.sine(freq * 9.2, n) * s.exp_decay(n, tau / 12))
    return body * s.attack_decay(n, 0.0015, 100)


def epiano(freq, seconds, tau=0.8):
    n = samples(seconds + 0.4)
    index = 1.6 * s.exp_decay(n, 0.25) + 0.3
    tone = s.fm(freq, n, 1.0, index) + 0.15 * s.sine(freq * 14, n) * s.exp_decay(n, 0.02)
    env = s.attack_decay(n, 0.003, tau)
    stop = samples(seconds)
    env[stop:] *= s.exp_decay(n - stop, 0.08)
    return tone * env


def steel_pan(freq, seconds):
    n = samples(seconds + 0.6)
    bend = freq * (1 + 0.02 * s.exp_decay(n, 0.015))
    ph = s.phase_of(bend)
    tone = (np.sin(ph) * s.exp_decay(n, 0.7) + 0.5 * np.sin(2 * ph) * s.exp_decay(n, 0.35)
            + 0.25 * np.sin(3.01 * ph) * s.exp_decay(n, 0.2)
            + 0.12 * np.sin(4.23 * ph) * s.exp_decay(n, 0.1))
    env = np.ones(n)
    stop = samples(seconds)
    env[stop:] = s.exp_decay(n - stop, 0.15)
    return tone * env * s.attack_decay(n, 0.002, 100)


def flute(freq, seconds, gen, breathiness=0.08):
    n = samples(seconds + 0.15)
    t = np.arange(n) / SR
    vib = 1 + 0.006 * np.sin(2 * np.pi * 5.2 * t) * np.clip((t - 0.15) / 0.3, 0, 1)
    f = freq * vib
    tone = s.sine(f, n) + 0.2 * s.sine(2 * f, n) + 0.06 * s.sine(3 * f, n)
    breath = s.bandpass(s.noise(gen, n), freq * 0.8, min(freq * 4, 15000))
    env = s.adsr(samples(seconds), 0.05, 0.1, 0.85, 0.15)[:n]
    env = np.pad(env, (0, n - len(env)))
    return (tone + breathiness * breath) * env


def pad(freq, seconds, detune=0.006, cutoff=1800):
    n = samples(seconds + 0.8)
    out = np.zeros(n)
    for d in (-detune, 0, detune):
        out += s.saw(freq * (1 + d), n, 0.85)
    out = s.lowpass(out, cutoff, 2)
    env = s.adsr(samples(seconds), 0.35, 0.3, 0.8, 0.8)[:n]
    return out * np.pad(env, (0, n - len(env))) / 3


def square_lead(freq, seconds):
    n = samples(seconds + 0.1)
    t = np.arange(n) / SR
    f = freq * (1 + 0.005 * np.sin(2 * np.pi * 5.5 * t) * np.clip((t - 0.12) / 0.2, 0, 1))
    tone = s.lowpass(s.square(f, n, 0.75), 3500, 2)
    env = s.adsr(samples(seconds), 0.01, 0.12, 0.6, 0.1)[:n]
    return tone * np.pad(env, (0, n - len(env)))


def bass(freq, seconds, tau=0.5):
    n = samples(seconds + 0.08)
    tone = s.sine(freq, n) + 0.35 * s.sine(2 * freq, n) * s.exp_decay(n, 0.15) \
        + 0.1 * s.sine(3 * freq, n) * s.exp_decay(n, 0.08)
    env = s.attack_decay(n, 0.004, tau)
    stop = samples(seconds)
    env[stop:] *= np.linspace(1, 0, n - stop)
    return tone * env


def saw_bass(freq, seconds):
    n = samples(seconds + 0.05)
    tone = s.saw(freq, n, 0.9)
    cutoff = 300 + 1400 * s.exp_decay(n, 0.08)
    out = s.svf(tone, cutoff, 1.2, "lp")
    env = s.attack_decay(n, 0.003, 0.6)
    stop = samples(seconds)
    env[stop:] *= np.linspace(1, 0, n - stop)
    return out * env


def brass_lead(freq, seconds):
    n = samples(seconds + 0.2)
    t = np.arange(n) / SR
    f = freq * (1 + 0.006 * np.sin(2 * np.pi * 5 * t) * np.clip((t - 0.2) / 0.3, 0, 1))
    tone = s.saw(f, n, 0.8)
    cutoff = freq * (1.5 + 4 * np.clip(t / 0.08, 0, 1)) * (1 - 0.3 * np.clip(t / 1.5, 0, 1))
    out = s.svf(tone, cutoff, 0.9, "lp")
    env = s.adsr(samples(seconds), 0.03, 0.15, 0.75, 0.2)[:n]
    return out * np.pad(env, (0, n - len(env)))


# Drums ----------------------------------------------------------------------------------------

def kick(gen, tight=1.0):
    n = samples(0.45)
    m = samples(0.12)
    body = s.sine(np.concatenate([s.glide(160, 45, m), np.full(n - m, 45.0)]))
    click = s.highpass(s.noise(gen, n), 1500) * s.exp_decay(n, 0.003)
    return (body * s.attack_decay(n, 0.001, 0.16 * tight) + 0.3 * click)


def clap(gen):
    n = samples(0.3)
    out = np.zeros(n)
    for at in (0.0, 0.011, 0.022):
        m = samples(0.012)
        burst = s.bandpass(s.noise(gen, m), 900, 6000) * s.exp_decay(m, 0.004)
        s.place(out, burst, at)
    tail = s.bandpass(s.noise(gen, n), 900, 5000) * s.exp_decay(n, 0.06)
    s.place(out, tail, 0.022, 0.6)
    return out


def hat(gen, tau=0.025):
    n = samples(tau * 6)
    return s.highpass(s.noise(gen, n), 7000) * s.exp_decay(n, tau)


def shaker(gen):
    n = samples(0.09)
    return s.bandpass(s.noise(gen, n), 4000, 12000) * s.attack_decay(n, 0.015, 0.02)


def hand_drum(gen, freq, tau=0.12, slap=0.3):
    n = samples(tau * 5)
    tone = s.sine(freq * (1 + 0.4 * s.exp_decay(n, 0.01)))
    hit = s.bandpass(s.noise(gen, n), 800, 5000) * s.exp_decay(n, 0.006)
    return tone * s.attack_decay(n, 0.001, tau) + slap * hit


def taiko(gen, freq=70, tau=0.35):
    n = samples(1.0)
    tone = s.sine(freq * (1 + 0.5 * s.exp_decay(n, 0.02)))
    skin = s.lowpass(s.noise(gen, n), 900) * s.exp_decay(n, 0.05)
    return tone * s.attack_decay(n, 0.002, tau) + 0.6 * skin


def woodblock(gen, freq=1200):
    n = samples(0.08)
    return (s.sine(freq, n) * s.exp_decay(n, 0.015)
            + 0.2 * s.sine(freq * 2.7, n) * s.exp_decay(n, 0.006))


def bird(gen):
    """A short chirp of two or three notes, for the jungle."""
    out = s.silence(0.35)
    f = gen.uniform(2500, 4200)
    for k in range(gen.integers(2, 4)):
        n = samples(0.06)
        chirp = s.sine(s.glide(f, f * gen.uniform(1.2, 1.6), n)) * np.hanning(n)
        s.place(out, chirp, 0.08 * k, 0.6)
    return out


# The loop -------------------------------------------------------------------------------------

class Loop:
    """A stereo loop of `bars` bars of `beats` beats, each beat `beat_samples` samples long."""

    def __init__(self, name, beat_samples, bars, beats=4):
        self.name = name
        self.beat = beat_samples
        self.beats = beats
        self.length = beat_samples * beats * bars
        self.bars = bars
        self.buf = np.zeros((self.length + samples(6.0), 2))
        self.gen = s.rng("music-" + name)
        self.cache = {}

    def seconds(self, beats):
        return beats * self.beat / SR

    def add(self, sound, at_beat, gain=1.0, pan=0.0, humanise=0.0):
        """Adds a mono sound at a beat position; pan -1 left .. 1 right (constant power)."""
        start = int(round(at_beat * self.beat))
        if humanise:
            start += int(self.gen.normal(0, humanise * SR))
            gain *= 1 + self.gen.normal(0, 0.06)
        start %= self.length
        angle = (pan + 1) * np.pi / 4
        n = min(len(sound), len(self.buf) - start)
        self.buf[start:start + n, 0] += gain * np.cos(angle) * sound[:n]
        self.buf[start:start + n, 1] += gain * np.sin(angle) * sound[:n]

    def note(self, instrument, midi, beats, **kw):
        key = (instrument.__name__, midi, round(beats, 4), tuple(sorted(kw.items())))
        if key not in self.cache:
            self.cache[key] = instrument(s.midi_hz(midi), self.seconds(beats), **kw)
        return self.cache[key]

    def play(self, instrument, notes, gain, pan=0.0, offset_beats=0.0, humanise=0.004, **kw):
        for start, length, midi in notes:
            self.add(self.note(instrument, midi, length, **kw), start + offset_beats, gain, pan,
                     humanise)

    def render(self, reverb_seconds=1.6, rt60=1.4, wet=0.25):
        """Wraps everything past the loop end into the head, then adds a room that also wraps."""
        loop = self.buf[:self.length].copy()
        tail = self.buf[self.length:]
        loop[:len(tail)] += tail
        for ch, seed in ((0, "L"), (1, "R")):
            ir = s.reverb_ir(f"{self.name}-{seed}", reverb_seconds, rt60)
            loop[:, ch] += wet * _circular_convolve(loop[:, ch], ir)
        return _rotate_to_quiet_join(loop, int(self.beat / 4))


def _rotate_to_quiet_join(loop, search):
    """Moves the start of the file to the quietest moment of the last `search` samples before
    the first downbeat, so that the join (and the encoder's edges) fall where nothing starts.
    The music is periodic, so this only makes the file begin with a short pickup."""
    from scipy.ndimage import uniform_filter1d
    bright = s.highpass(loop.mean(axis=1), 2000)
    activity = uniform_filter1d(bright * bright, samples(0.006) | 1, mode="wrap")
    start = len(loop) - search + int(np.argmin(activity[-search:]))
    return np.roll(loop, -start, axis=0)


def _circular_convolve(x, ir):
    n = len(x)
    y = signal.fftconvolve(x, ir)
    out = y[:n].copy()
    rest = y[n:]
    while len(rest):
        k = min(len(rest), n)
        out[:k] += rest[:k]
        rest = rest[k:]
    return out


def pattern(text, step=0.25):
    """Beat positions of the hits in a step pattern such as "x...x..." (16ths by default)."""
    return [k * step for k, c in enumerate(text.replace(" ", "")) if c != "."]


def bars_of(chords, beats=4):
    """(bar start beat, chord) for a list of chord names like "C", "Am", "G7", "Dsus"."""
    out = []
    for k, name in enumerate(chords):
        m = re.match(r"^([A-G][#b]?)(m7|m|7|sus)?$", name)
        root, kind = m.groups()
        kind = {"m": "min", None: "maj"}.get(kind, kind)
        out.append((k * beats, chord(root + "3", kind)))
    return out


def drums(loop, kit, bar_patterns, bars, gain=1.0, pan=0.0, variants=3):
    """Plays one drum voice: bar_patterns is a list of step patterns cycled over the bars."""
    hits = [kit(loop.gen) for _ in range(variants)]
    for bar in range(bars):
        for beat in pattern(bar_patterns[bar % len(bar_patterns)]):
            loop.add(hits[int(loop.gen.integers(variants))], bar * loop.beats + beat, gain, pan,
                     0.002)


# The tracks -----------------------------------------------------------------------------------

def menu_theme():
    """Track 0, the menus: a bright pop loop in C major, 120 bpm, 16 bars (32 s)."""
    loop = Loop("menu", 22050, 16)
    chords = ["C", "G", "Am", "F"] * 2 + ["F", "G", "Em", "Am", "F", "G", "C", "G"]
    lead = melody(
        "E5:2 G5 E5 C5:2 D5:2 | D5:2 G5:2 B5 A5 G5:2 | C6:2 B5 A5 E5:2 A5:2 | A5:3 G5 F5:2 E5:2 |"
        "E5 E5 G5:2 C6:2 G5:2 | B5:2 A5 G5 D5:2 G5:2 | A5 B5 C6:2 E6:2 C6:2 | A5:4 C6:2 r:2 |"
        "F5:2 A5:2 C6:2 A5:2 | G5:2 B5:2 D6:2 B5:2 | E6:2 D6 B5 G5:2 E5:2 | A5:3 B5 C6:4 |"
        "C6:2 A5:2 F5:2 A5:2 | D6:2 B5:2 G5:2 B5:2 | C6:2 E6:2 G5:2 E5:2 | D5:2 G5:2 B5:2 D6:2")
    loop.play(mallet, lead, 0.55, 0.0)
    loop.play(square_lead, [(a, b, m) for a, b, m in lead], 0.12, 0.1)
    for start, notes in bars_of(chords):
        for off in (0.5, 1.5, 2.5, 3.5):
            for m in notes:
                loop.add(loop.note(epiano, m + 12, 0.35), start + off, 0.2, -0.3, 0.003)
        root = notes[0] - 12
        for off, m, length in ((0, root, 0.9), (1.5, root, 0.4), (2, root + 12, 0.9),
                               (3, root + 7, 0.5), (3.5, root, 0.4)):
            loop.add(loop.note(bass, m, length), start + off, 0.42, 0.0, 0.002)
        if start // 4 >= 8:
            for m in notes:
                loop.add(loop.note(pad, m + 12, 4), start, 0.16, 0.0)
    drums(loop, kick, ["x.......x.x....."], 16, 0.55)
    drums(loop, clap, ["....x.......x..."], 16, 0.6, 0.05)
    drums(loop, hat, ["x.x.x.x.x.x.x.x.", "x.x.x.x.x.x.x.xx"], 16, 0.18, 0.35)
    drums(loop, lambda g: hat(g, 0.12), ["..............x.", "................"], 16, 0.08, 0.35)
    return loop.render(wet=0.18)


def orchard_theme():
    """Track 1, the orchard: a light pastoral tune in G major, 108 bpm, 16 bars (35.6 s)."""
    loop = Loop("orchard", 24500, 16)
    chords = ["G", "C", "D", "G", "Em", "C", "Am", "D", "G", "C", "D", "Em", "C", "G", "Am", "D"]
    lead = melody(
        "D5:3 B4 G4:2 B4:2 | C5:2 E5:2 G5:3 E5 | F#5:2 E5 D5 A4:2 D5:2 | B4:6 r:2 |"
        "G5:3 F#5 E5:2 B4:2 | C5:2 E5 G5 E5:2 C5:2 | A4:2 C5:2 E5:2 D5 C5 | D5:4 r:2 A4:2 |"
        "B4:2 D5:2 G5:2 D5:2 | E5:3 D5 C5:2 E5:2 | D5:2 F#5:2 A5:3 F#5 | G5:4 E5:2 B4:2 |"
        "C5:3 D5 E5:2 G5:2 | D5:3 B4 G4:4 | A4:2 B4:2 C5:2 E5:2 | F#5:2 E5:2 D5:2 A4:2")
    loop.play(flute, lead, 0.5, 0.0, gen=s.rng("orchard-flute"))
    for start, notes in bars_of(chords):
        root, third, fifth = notes[:3]
        arpeggio = [root, fifth, root + 12, third + 12, fifth + 12, root + 12, third + 12, fifth]
        for k, m in enumerate(arpeggio):
            loop.add(loop.note(pluck, m, 0.5), start + 0.5 * k, 0.26, -0.35, 0.004)
        loop.add(loop.note(bass, root - 12, 1.8, tau=0.9), start, 0.45, 0.0, 0.002)
        loop.add(loop.note(bass, fifth - 12, 1.8, tau=0.9), start + 2, 0.4, 0.0, 0.002)
    drums(loop, lambda g: kick(g, 0.8), ["x.......x......."], 16, 0.45)
    drums(loop, shaker, ["x.x.x.x.x.x.x.x."], 16, 0.16, -0.4)
    drums(loop, woodblock, ["....x.......x..."], 16, 0.25, 0.4)
    return loop.render(wet=0.25)


def beach_theme():
    """Track 2, the beach: a calypso in F major with steel pan, 100 bpm, 16 bars (38.4 s)."""
    loop = Loop("beach", 26460, 16)
    chords = ["F", "Bb", "C", "F", "Dm", "Bb", "Gm", "C"] * 2
    lead = melody(
        "C5 F5:2 A5 r G5 F5:2 | D5 F5:2 Bb5 r A5 G5:2 | E5 G5:2 C6 r Bb5 G5:2 | A5:3 F5 C5:4 |"
        "D5 F5:2 A5 r D6 C6:2 | Bb5 A5 G5 F5 D5:4 | G5 Bb5:2 D6 r C6 Bb5:2 | A5:2 G5:2 E5:2 C5:2 |"
        "F5 A5 C6:2 A5 F5 C5:2 | D5 F5 Bb5:2 F5 D5 Bb4:2 | C5 E5 G5:2 C6:2 E6:2 | F6:3 E6 C6:4 |"
        "A5:2 F5 D5 r:2 F5:2 | G5 F5 D5:2 F5:4 | Bb5:2 A5 G5 D5:2 G5:2 | E5:2 G5:2 Bb5:2 C6:2")
    loop.play(steel_pan, lead, 0.5, 0.1)
    for start, notes in bars_of(chords):
        for off in (0.5, 1.5, 2.5, 3.5):
            for m in notes:
                loop.add(loop.note(pluck, m + 12, 0.2, tau=0.25, brightness=0.7), start + off,
                         0.18, -0.35, 0.003)
        root, third, fifth = notes[:3]
        for off, m, length in ((0, root, 0.7), (1, fifth, 0.4), (1.5, root, 0.4),
                               (2, fifth - 12, 0.7), (3, third, 0.4), (3.5, fifth, 0.4)):
            loop.add(loop.note(bass, m - 12, length, tau=0.4), start + off, 0.43, 0.0, 0.002)
    drums(loop, lambda g: kick(g, 0.7), ["x.....x.x......."], 16, 0.5)
    drums(loop, shaker, ["xxxxxxxxxxxxxxxx"], 16, 0.16, -0.45)
    drums(loop, lambda g: hand_drum(g, 330, 0.1), ["......x...x...x."], 16, 0.22, 0.4)
    drums(loop, lambda g: hand_drum(g, 220, 0.14), ["...x.......x...."], 16, 0.25, 0.3)
    drums(loop, lambda g: woodblock(g, 900), ["....x.......x..."], 16, 0.22, -0.2)
    return loop.render(wet=0.22)


def jungle_theme():
    """Track 3, the jungle: marimba, bamboo flute and hand drums in A minor, 126 bpm,
    20 bars (38.1 s)."""
    loop = Loop("jungle", 21000, 20)
    chords = ["Am", "Am", "G", "G", "F", "F", "G", "Em"] * 2 + ["Am", "G", "F", "G"]
    phrases = (
        "E5:3 D5 C5:2 A4:2 | A4:2 C5:2 E5:4 | D5:3 B4 G4:2 B4:2 | G4:2 B4:2 D5:4 |"
        "C5:2 D5 E5 F5:2 A5:2 | A5:2 F5:2 C5:4 | G4:2 B4:2 D5:2 B4:2 | B4:2 E5:4 r:2 |"
        "A5:3 G5 E5:2 C5:2 | C5:2 E5:2 A5:4 | G5:3 D5 B4:2 D5:2 | B4:2 D5:2 G5:4 |"
        "F5:2 G5 A5 C6:2 A5:2 | A5:2 G5 F5 C5:4 | B4:2 D5:2 G5:2 D5:2 | E5:6 r:2 |"
        "r:8 | r:8 | r:8 | r:8")
    loop.play(flute, melody(phrases), 0.45, 0.1, gen=s.rng("jungle-flute"), breathiness=0.18)
    for start, notes in bars_of(chords):
        root, third, fifth = (m + 12 for m in notes[:3])
        ostinato = [root, fifth, root + 12, fifth, third + 12, fifth, root + 12, fifth]
        for k, m in enumerate(ostinato):
            loop.add(loop.note(mallet, m, 0.5, tau=0.3), start + 0.5 * k, 0.3, -0.25, 0.003)
        for off in (0, 1.5, 2.5):
            loop.add(loop.note(bass, notes[0] - 12, 0.9, tau=0.4), start + off, 0.5, 0.0, 0.002)
    drums(loop, lambda g: hand_drum(g, 95, 0.25, 0.1), ["x.....x...x....."], 20, 0.6)
    drums(loop, lambda g: hand_drum(g, 300, 0.1), ["..x...x.x.x..xx.", "..x...x.x.x...x."], 20,
          0.25, 0.45)
    drums(loop, lambda g: hand_drum(g, 200, 0.14), ["....x.......x.x.", "....x.......x..."], 20,
          0.28, -0.4)
    drums(loop, shaker, ["x.xxx.xxx.xxx.xx"], 20, 0.16, 0.2)
    birds = [bird(loop.gen) for _ in range(4)]
    for bar in (1, 6, 11, 17):
        loop.add(birds[bar % 4], bar * 4 + 2.5, 0.2, 0.7 if bar % 2 else -0.7)
    return loop.render(reverb_seconds=2.0, rt60=1.8, wet=0.3)


def volcano_theme():
    """Track 4, the volcano: a driving minor-key march with taiko and brass, D minor, 90 bpm,
    12 bars (32 s)."""
    loop = Loop("volcano", 29400, 12)
    chords = ["Dm", "Bb", "Gm", "A", "Dm", "Bb", "C", "A", "Dm", "F", "Gm", "A"]
    lead = melody(
        "D5:3 E5 F5:2 A5:2 | Bb5:3 A5 G5:2 F5:2 | G5:3 F5 E5:2 D5:2 | E5:4 C#5:4 |"
        "D5:2 F5:2 A5:2 D6:2 | D6:2 Bb5:2 A5:2 G5:2 | G5:3 A5 Bb5:2 C6:2 | A5:6 r:2 |"
        "F5:2 E5 D5 A4:4 | C5:2 F5:2 A5:4 | Bb5:2 A5 G5 D5:2 G5:2 | E5:2 C#5:2 A4:2 E5:2")
    loop.play(brass_lead, lead, 0.4, 0.0)
    for start, notes in bars_of(chords):
        root = notes[0]
        for k in range(8):
            m = root - 12 + (12 if k in (3, 7) else 0)
            loop.add(loop.note(saw_bass, m, 0.45), start + 0.5 * k, 0.3, 0.0, 0.002)
        for m in notes:
            loop.add(loop.note(pad, m + 12, 4, cutoff=1400), start, 0.16, 0.0)
    drums(loop, lambda g: taiko(g, 65, 0.4), ["x.....x.x.......", "x.....x.x...x.x."], 12, 0.45)
    drums(loop, lambda g: taiko(g, 140, 0.15), ["....x.......x...", "....x.......x.xx"], 12, 0.3,
          0.3)
    drums(loop, hat, ["..x...x...x...x."], 12, 0.08, -0.3)
    return loop.render(reverb_seconds=2.0, rt60=1.8, wet=0.28)


TRACKS = [menu_theme, orchard_theme, beach_theme, jungle_theme, volcano_theme]
