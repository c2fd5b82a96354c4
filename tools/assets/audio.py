"""Sound effects and background music under Resources/music/, as OGG Vorbis at 44.1 kHz.

Effects are mono and normalised to EFFECT_LUFS; music is stereo and sits MUSIC_BELOW_DB under
them. Peaks are held under PEAK_CEILING_DB (a little headroom for the encoder). See
docs/assets-audio.md for how each sound is made.
"""
import numpy as np

import music
import synth as s
from synth import SR, samples

EFFECT_LUFS = -16.0
MUSIC_BELOW_DB = 6.0
MUSIC_LUFS = EFFECT_LUFS - MUSIC_BELOW_DB
PEAK_CEILING_DB = -2.5
EFFECT_QUALITY = 4
MUSIC_QUALITY = 3

# The effect table, by index: (file name, maker).
EFFECTS = []


def effect(name):
    def register(fn):
        EFFECTS.append((name, fn))
        return fn
    return register


# Building blocks ------------------------------------------------------------------------------

def squelch(gen, seconds, centre=(1600, 350), tau=0.12, bubble=28.0, q=1.6):
    """Wet fruit flesh: noise through a falling band, with a bubbly irregular amplitude."""
    n = samples(seconds)
    body = s.svf(s.noise(gen, n), s.glide(centre[0], centre[1], n), q)
    wobble = np.abs(s.lowpass(s.noise(gen, n), bubble, 2))
    wobble /= np.max(wobble) + 1e-9
    return body * (0.35 + wobble) * s.attack_decay(n, 0.004, tau)


def crunch(gen, seconds, rate=260.0, band=(1800, 7500), tau=0.05):
    """Crisp flesh breaking: a dense run of tiny filtered cracks."""
    n = samples(seconds)
    grains = np.zeros(n)
    times = np.cumsum(gen.exponential(1 / rate, int(seconds * rate * 3)))
    for t in times[times < seconds]:
        i = samples(t)
        grains[i] += gen.uniform(0.3, 1.0) * gen.choice([-1, 1])
    cracks = s.bandpass(s.lowpass(grains, 9000, 1) + 0.15 * s.noise(gen, n), *band)
    return cracks * s.attack_decay(n, 0.001, tau)


def droplets(gen, seconds, count, start=0.03, spread=0.25, pitch=(700, 2600)):
    """Juice drops: short upward-chirping sine blips."""
    out = s.silence(seconds)
    for _ in range(count):
        f0 = gen.uniform(*pitch)
        n = samples(gen.uniform(0.012, 0.03))
        blip = s.sine(s.glide(f0, f0 * gen.uniform(1.4, 2.2), n), n) * np.hanning(n)
        s.place(out, blip, start + gen.uniform(0, spread), gen.uniform(0.2, 0.5))
    return out


def thump(freq0, freq1, seconds, tau):
    n = samples(seconds)
    return s.sine(s.glide(freq0, freq1, n), n) * s.attack_decay(n, 0.002, tau)


def slice_swipe(gen, seconds=0.05, low=2500, high=9000):
    """The knife going in: a very short bright hiss."""
    n = samples(seconds)
    return s.bandpass(s.noise(gen, n), low, high) * s.attack_decay(n, 0.002, seconds / 3)


def splat(name, *, crisp=0.5, wet=1.0, drops=6, weight=0.5, length=0.45, centre=(1600, 350),
          tau=0.12, crunch_len=0.08, pitch=(700, 2600)):
    gen = s.rng(name)
    out = s.silence(length)
    s.place(out, slice_swipe(gen), 0.0, 0.5)
    if crisp:
        s.place(out, crunch(gen, crunch_len), 0.004, crisp)
    s.place(out, squelch(gen, length - 0.01, centre, tau), 0.008, wet)
    if drops:
        s.place(out, droplets(gen, length, drops, pitch=pitch), 0.0, 0.6)
    if weight:
        s.place(out, thump(160, 70, 0.15, 0.04), 0.003, weight)
    return s.fade(out)


def bell(freq, seconds, tau, partials=((1, 1.0), (2.0, 0.35), (3.0, 0.12), (4.2, 0.06))):
    n = samples(seconds)
    out = np.zeros(n)
    for ratio, amp in partials:
        if ratio * freq < s.NYQUIST * 0.9:
            out += amp * s.sine(ratio * freq, n) * s.exp_decay(n, tau / (1 + 0.6 * (ratio - 1)))
    return out * s.attack_decay(n, 0.002, 10.0)


def brass(freq, seconds, attack=0.04, release=0.15, vibrato=0.0):
    """A brass-like tone: sawtooth whose brightness opens with the attack."""
    n = samples(seconds)
    t = np.arange(n) / SR
    f = freq * (1 + vibrato * np.sin(2 * np.pi * 5.5 * t) * np.clip(t / 0.3, 0, 1))
    tone = s.saw(f, n, 0.8)
    cutoff = freq * (2 + 6 * np.clip(t / (attack * 2.5), 0, 1))
    out = s.svf(tone, cutoff, 0.8, "lp")
    env = s.adsr(n - samples(release), attack, 0.1, 0.8, release)[:n]
    return out * env


def sparkle(gen, seconds, count, band=(3000, 9000), tau=0.12):
    out = s.silence(seconds)
    for _ in range(count):
        f = gen.uniform(*band)
        s.place(out, bell(f, 0.3, tau, ((1, 1.0),)), gen.uniform(0, seconds * 0.7),
                gen.uniform(0.1, 0.3))
    return out


def click(freqs, seconds=0.06, taus=(0.006, 0.012), noise_gain=0.4, name="click"):
    gen = s.rng(name)
    n = samples(seconds)
    out = np.zeros(n)
    for f, tau in zip(freqs, taus):
        out += s.sine(f, n) * s.exp_decay(n, tau)
    tick = s.highpass(s.noise(gen, n), 3000) * s.exp_decay(n, 0.0015)
    return s.fade(out + noise_gain * tick, 0.0003, 0.005)


def swish(name, f_start, f_peak, f_end, seconds, ring=0.0):
    """A blade cutting the air: noise through a narrow band that rises and falls."""
    gen = s.rng(name)
    n = samples(seconds)
    u = np.linspace(0, 1, n)
    peak_at = 0.4
    up = f_start * (f_peak / f_start) ** np.clip(u / peak_at, 0, 1)
    down = f_peak * (f_end / f_peak) ** np.clip((u - peak_at) / (1 - peak_at), 0, 1)
    centre = np.where(u < peak_at, up, down)
    air = s.svf(s.noise(gen, n), centre, 3.5) + 0.3 * s.svf(s.noise(gen, n), centre * 1.8, 1.5)
    env = np.sin(np.pi * np.clip(u, 0, 1) ** 0.7) ** 2
    out = air * env
    if ring:
        metal = sum(a * s.sine(f, n) for f, a in ((3150, 1.0), (4720, 0.6), (6230, 0.4)))
        out += ring * metal * env * s.exp_decay(n, seconds / 2)
    return s.fade(out)


# Fruit ----------------------------------------------------------------------------------------

@effect("apple")
def apple():
    return splat("apple", crisp=1.0, wet=0.6, drops=4, weight=0.5, crunch_len=0.1,
                 centre=(2200, 600), tau=0.08, length=0.4)


@effect("banana")
def banana():
    return splat("banana", crisp=0.0, wet=1.0, drops=0, weight=0.7, centre=(900, 220),
                 tau=0.14, length=0.45)


@effect("boluo")
def pineapple():
    return splat("boluo", crisp=1.0, wet=0.7, drops=5, weight=0.8, crunch_len=0.16,
                 centre=(1800, 400), tau=0.11, length=0.5)


@effect("caomei")
def strawberry():
    return splat("caomei", crisp=0.2, wet=0.8, drops=5, weight=0.2, centre=(2400, 700),
                 tau=0.06, length=0.3, pitch=(1400, 3200))


@effect("orange")
def orange():
    gen = s.rng("orange-spray")
    out = splat("orange", crisp=0.35, wet=1.0, drops=12, weight=0.5, centre=(1500, 400),
                tau=0.13, length=0.55)
    n = samples(0.4)
    spray = s.bandpass(s.noise(gen, n), 3000, 10000) * s.attack_decay(n, 0.01, 0.08)
    return s.fade(s.place(out, spray, 0.01, 0.35))


@effect("fruit0")
def fruit_time():
    # the time fruit: a juicy cut with a small bright tick of a clock chime
    out = splat("fruit0", crisp=0.4, wet=0.9, drops=6, weight=0.5, length=0.5)
    return s.fade(s.place(out, bell(1760, 0.45, 0.12), 0.03, 0.25))


@effect("fruit1")
def fruit_common():
    return splat("fruit1", crisp=0.5, wet=1.0, drops=7, weight=0.6, length=0.45)


@effect("fruit2")
def fruit_big():
    # a big fruit: deeper and heavier
    return splat("fruit2", crisp=0.4, wet=1.1, drops=9, weight=1.0, centre=(1200, 260),
                 tau=0.16, length=0.6)


@effect("fruitIn")
def fruit_in():
    # a fruit tossed up into view: a soft rising whoosh
    gen = s.rng("fruitIn")
    n = samples(0.32)
    u = np.linspace(0, 1, n)
    air = s.svf(s.noise(gen, n), s.glide(350, 1600, n), 1.5)
    return s.fade(air * np.sin(np.pi * u) ** 1.5)


# Bombs ----------------------------------------------------------------------------------------

@effect("bombIn")
def bomb_in():
    # a burning fuse: hiss with sputtering crackles
    gen = s.rng("bombIn")
    seconds = 1.3
    n = samples(seconds)
    hiss = s.bandpass(s.noise(gen, n), 2500, 9000)
    flutter = 0.6 + 0.4 * np.abs(s.lowpass(s.noise(gen, n), 18, 2)) / 0.05
    flutter = np.clip(flutter, 0, 2)
    pops = np.zeros(n)
    for t in np.cumsum(gen.exponential(1 / 45, 200)):
        if t < seconds:
            m = samples(0.006)
            i = samples(t)
            grain = s.bandpass(s.noise(gen, m), 1500, 6000) * np.hanning(m)
            pops[i:i + m] += gen.uniform(0.5, 1.6) * grain[:len(pops[i:i + m])]
    env = s.adsr(n - samples(0.15), 0.06, 0.1, 0.9, 0.15)[:n]
    return s.fade((0.5 * hiss * flutter + pops) * env)


@effect("bombCut")
def bomb_cut():
    gen = s.rng("bombCut")
    seconds = 1.8
    n = samples(seconds)
    crack = s.highpass(s.noise(gen, samples(0.02)), 800) * s.exp_decay(samples(0.02), 0.006)
    body_n = s.noise(gen, n)
    body = s.svf(body_n, s.glide(3500, 120, n), 0.7, "lp") * s.attack_decay(n, 0.003, 0.3)
    sub = s.sine(s.glide(90, 28, n), n) * s.attack_decay(n, 0.005, 0.45)
    debris = np.zeros(n)
    for t in np.cumsum(gen.exponential(1 / 40, 80)) + 0.1:
        if t < seconds - 0.05:
            m = samples(0.01)
            i = samples(t)
            grain = s.bandpass(s.noise(gen, m), 800, 5000) * np.hanning(m)
            debris[i:i + m] += np.exp(-t / 0.4) * gen.uniform(0.2, 0.8) * grain
    out = s.silence(seconds)
    s.place(out, crack, 0, 0.8)
    out += 1.4 * body + 0.9 * sub + 0.6 * debris
    out = s.soft_clip(out * 1.5, 1.2)
    out = s.reverb(out, s.reverb_ir("blast", 1.2, 0.9, 3000), 0.25)
    return s.fade(out, 0.0005, 0.1)


# Interface ------------------------------------------------------------------------------------

@effect("button")
def button():
    return click((1900, 620), 0.07, (0.005, 0.014), 0.5, "button")


@effect("luckSpinRotate")
def spin_tick():
    # one notch of the wheel: a short, dry ratchet tick, saturated to keep it dense
    tick = click((3300, 1500), 0.05, (0.004, 0.009), 0.7, "luckSpinRotate")
    return s.fade(s.soft_clip(tick / np.max(np.abs(tick)), 3.0), 0.0003, 0.005)


@effect("tipIn")
def tip_in():
    n = samples(0.28)
    pop = s.sine(s.glide(320, 1100, n), n) * s.attack_decay(n, 0.005, 0.07)
    gen = s.rng("tipIn")
    air = s.svf(s.noise(gen, n), s.glide(600, 3000, n), 1.2) * s.attack_decay(n, 0.05, 0.06)
    return s.fade(pop + 0.3 * air)


@effect("tipOut")
def tip_out():
    n = samples(0.26)
    pop = s.sine(s.glide(1000, 300, n), n) * s.attack_decay(n, 0.004, 0.07)
    gen = s.rng("tipOut")
    air = s.svf(s.noise(gen, n), s.glide(3000, 500, n), 1.2) * s.attack_decay(n, 0.01, 0.06)
    return s.fade(pop + 0.3 * air)


@effect("coinGet")
def coin():
    out = s.silence(0.6)
    s.place(out, bell(987.77, 0.08, 0.08, ((1, 1), (3, 0.3), (5, 0.12))), 0.0, 0.7)
    s.place(out, bell(1318.51, 0.52, 0.2, ((1, 1), (3, 0.3), (5, 0.12), (2.76, 0.1))), 0.075)
    return s.fade(out)


@effect("login")
def login():
    # a little reward jingle on mallets: C E G C' and a held chord
    out = s.silence(1.6)
    notes = [(72, 0.0), (76, 0.11), (79, 0.22), (84, 0.33)]
    for note, at in notes:
        s.place(out, music.mallet(s.midi_hz(note), 0.8, 0.3), at, 0.8)
    for note in (72, 76, 79, 84):
        s.place(out, bell(s.midi_hz(note), 1.1, 0.45), 0.46, 0.3)
    out = s.reverb(out, s.reverb_ir("hall", 1.0, 0.8), 0.2)
    return s.fade(out, 0.001, 0.1)


@effect("combo")
def combo():
    # bright rising arpeggio with a sparkle on top
    out = s.silence(0.8)
    for k, note in enumerate((84, 88, 91, 96)):
        n = samples(0.35)
        tone = s.fm(s.midi_hz(note), n, 2.0, 1.5 * s.exp_decay(n, 0.05)) \
            * s.attack_decay(n, 0.002, 0.12)
        s.place(out, tone, 0.06 * k, 0.6)
    s.place(out, sparkle(s.rng("combo"), 0.5, 8), 0.18, 0.6)
    return s.fade(out, 0.001, 0.05)


@effect("itemIn")
def item_in():
    # a magic item called in: a gliding shimmer upwards
    n = samples(0.8)
    f = s.glide(420, 1400, n)
    tone = s.fm(f, n, 1.5, 1.2) * s.attack_decay(n, 0.05, 0.3)
    shimmer = sparkle(s.rng("itemIn"), 0.8, 12, (2500, 8000))
    out = 0.6 * tone + shimmer
    return s.fade(s.reverb(out, s.reverb_ir("hall", 1.0, 0.8), 0.3), 0.002, 0.1)


# Blades ---------------------------------------------------------------------------------------

@effect("sword0")
def sword_left():
    return swish("sword0", 500, 3200, 900, 0.26, ring=0.02)


@effect("sword1")
def sword_right():
    return swish("sword1", 700, 4200, 1300, 0.22, ring=0.02)


# Specials -------------------------------------------------------------------------------------

@effect("crazy")
def crazy():
    # frenzy: a rising buzzing sweep with a trill, ending on a bright chord stab
    seconds = 1.3
    n = samples(0.85)
    t = np.arange(n) / SR
    f = s.glide(180, 1500, n) * (1 + 0.03 * np.sin(2 * np.pi * 14 * t))
    sweep = s.svf(s.saw(f, n, 0.9), f * 3, 2.0, "lp") * np.clip(t / 0.6, 0.2, 1)
    sweep = s.fade(sweep, 0.005, 0.04)
    out = s.silence(seconds)
    s.place(out, sweep, 0.0, 0.7)
    for note in (72, 76, 79, 84):
        s.place(out, brass(s.midi_hz(note), 0.45, 0.01, 0.2), 0.85, 0.3)
    gen = s.rng("crazy")
    m = samples(0.9)
    whoosh = s.fade(s.svf(s.noise(gen, m), s.glide(400, 6000, m), 1.0) * np.linspace(0, 1, m) ** 2,
                    0.005, 0.08)
    s.place(out, whoosh, 0.0, 0.25)
    return s.fade(s.reverb(out, s.reverb_ir("hall", 1.0, 0.8), 0.2), 0.002, 0.08)


@effect("dragon")
def dragon():
    # a dragon's roar: a low growl through a throat of formants, with breath
    gen = s.rng("dragon")
    seconds = 2.2
    n = samples(seconds)
    u = np.linspace(0, 1, n)
    contour = 75 + 55 * np.sin(np.pi * np.clip(u * 1.4, 0, 1)) ** 0.6
    jitter = 1 + 0.03 * s.lowpass(s.noise(gen, n), 30, 2) / 0.03
    f = contour * np.clip(jitter, 0.85, 1.15)
    voice = s.saw(f, n, 0.97)
    rough = 1 + 0.5 * np.sin(2 * np.pi * np.cumsum(f * 0.5) / SR)   # subharmonic growl
    voice *= rough
    breath = s.bandpass(s.noise(gen, n), 300, 3500)
    throat = sum(g * s.resonator(voice + 0.6 * breath, fc, q)
                 for fc, q, g in ((550, 3, 1.0), (950, 4, 0.8), (2400, 6, 0.4)))
    env = np.clip(u / 0.12, 0, 1) * np.clip((1 - u) / 0.45, 0, 1) ** 1.5
    out = s.soft_clip(throat * env * 0.8, 2.0)
    return s.fade(s.reverb(out, s.reverb_ir("cave", 1.5, 1.4, 4000), 0.35), 0.005, 0.15)


@effect("iceIn")
def ice_in():
    # freezing: glassy chimes tinkling over a frosty swell, ending in a crackle
    gen = s.rng("iceIn")
    seconds = 1.4
    out = s.silence(seconds)
    for k in range(16):
        f = gen.uniform(2200, 7500)
        chime = bell(f, 0.5, 0.18, ((1, 1.0), (2.76, 0.4), (5.4, 0.15)))
        s.place(out, chime, 0.05 * k + gen.uniform(0, 0.03), gen.uniform(0.15, 0.35))
    n = samples(1.0)
    frost = s.fade(s.svf(s.noise(gen, n), s.glide(2000, 9000, n), 2.0) * np.linspace(0, 1, n) ** 2,
                   0.005, 0.15)
    s.place(out, frost, 0.0, 0.4)
    s.place(out, crunch(gen, 0.25, 400, (2500, 9000), 0.08), 0.95, 0.9)
    return s.fade(s.reverb(out, s.reverb_ir("ice", 1.2, 1.0, 9000), 0.3), 0.002, 0.1)


@effect("lihua")
def fireworks():
    # one firework: a pop and its crackling sparks
    gen = s.rng("lihua")
    seconds = 1.0
    out = s.silence(seconds)
    m = samples(0.25)
    pop = s.lowpass(s.noise(gen, m), 2500) * s.attack_decay(m, 0.001, 0.04)
    s.place(out, pop, 0.0, 1.2)
    s.place(out, thump(120, 50, 0.25, 0.06), 0.0, 0.8)
    for t in np.sort(gen.uniform(0.08, 0.85, 60)):
        g = samples(0.004)
        grain = s.highpass(s.noise(gen, g), 2500) * np.hanning(g)
        s.place(out, grain, t, gen.uniform(0.2, 0.7) * np.exp(-(t - 0.08) / 0.35))
    return s.fade(s.reverb(out, s.reverb_ir("open", 1.0, 0.8, 5000), 0.3), 0.0005, 0.08)


@effect("readyGo")
def ready_go():
    # "Ready?" at once and "Go!" when the go picture shows, 1.2 s later, with rising stingers
    ready = s.espeak("Ready?", "en-us+m3", 135, 38)
    go = s.espeak("Go!", "en-us+m3", 120, 55)
    voice = s.silence(2.0)
    s.place(voice, ready, 0.0)
    s.place(voice, go, 1.2, 1.2)
    # a second voice a little lower and later makes it sound like an announcer
    low = s.silence(2.0)
    s.place(low, s.espeak("Ready?", "en-us+m3", 135, 25), 0.012, 0.4)
    s.place(low, s.espeak("Go!", "en-us+m3", 120, 42), 1.212, 0.5)
    out = voice + low
    for note, at, length in ((67, 0.0, 0.5), (74, 1.2, 0.6)):
        s.place(out, brass(s.midi_hz(note), length, 0.02, 0.3), at, 0.15)
        s.place(out, brass(s.midi_hz(note + 7), length, 0.02, 0.3), at, 0.1)
    out = s.highpass(out, 90)
    return s.fade(s.reverb(out, s.reverb_ir("hall", 1.2, 0.9), 0.25), 0.002, 0.1)


@effect("timeless")
def time_low():
    # time is running out: a clock's tick-tock, twice
    out = s.silence(1.05)
    for k in range(4):
        freqs = (2600, 1200) if k % 2 == 0 else (1800, 800)
        s.place(out, click(freqs, 0.08, (0.006, 0.02), 0.5, f"timeless{k % 2}"), 0.25 * k)
    return s.fade(s.reverb(out, s.reverb_ir("room", 0.5, 0.35), 0.25))


# Rewards --------------------------------------------------------------------------------------

@effect("upHero")
def up_hero():
    # level up: a brassy rising arpeggio into a held chord, with sparkle
    out = s.silence(1.6)
    for k, note in enumerate((60, 64, 67, 72)):
        s.place(out, brass(s.midi_hz(note), 0.3, 0.02, 0.12), 0.09 * k, 0.45)
    for note in (60, 64, 67, 72, 76):
        s.place(out, brass(s.midi_hz(note), 0.9, 0.05, 0.4, 0.004), 0.36, 0.25)
    s.place(out, sparkle(s.rng("upHero"), 1.0, 14), 0.3, 0.6)
    return s.fade(s.reverb(out, s.reverb_ir("hall", 1.2, 0.9), 0.25), 0.002, 0.1)


@effect("upWeapon")
def up_weapon():
    # the smith: an anvil strike ringing, then the blade drawn along a whetstone
    gen = s.rng("upWeapon")
    out = s.silence(1.3)
    n = samples(1.2)
    anvil = sum(a * s.sine(1180 * r, n) * s.exp_decay(n, tau)
                for r, a, tau in ((1, 1.0, 0.5), (2.32, 0.6, 0.3), (4.25, 0.35, 0.15),
                                  (6.63, 0.2, 0.08)))
    hit = s.highpass(s.noise(gen, samples(0.01)), 2000) * s.exp_decay(samples(0.01), 0.002)
    s.place(out, anvil * s.attack_decay(n, 0.0008, 100), 0.0, 0.5)
    s.place(out, hit, 0.0, 0.6)
    m = samples(0.45)
    shing = s.svf(s.noise(gen, m), s.glide(3000, 8000, m), 4.0)
    shing *= np.sin(np.pi * np.linspace(0, 1, m))
    s.place(out, shing, 0.35, 0.8)
    return s.fade(s.reverb(out, s.reverb_ir("room", 0.6, 0.5), 0.2), 0.0005, 0.1)


@effect("win")
def win():
    # a fanfare: pickup triplet into a held major chord over timpani
    out = s.silence(3.0)
    melody = [(67, 0.0, 0.16), (67, 0.16, 0.16), (67, 0.32, 0.16), (72, 0.48, 0.5),
              (76, 0.98, 0.3), (79, 1.28, 1.3)]
    for note, at, length in melody:
        s.place(out, brass(s.midi_hz(note), length, 0.02, 0.15, 0.005), at, 0.5)
    for note in (60, 64, 67):
        s.place(out, brass(s.midi_hz(note), 1.3, 0.08, 0.5, 0.003), 1.28, 0.25)
    for at in (0.48, 1.28):
        s.place(out, thump(110, 80, 0.8, 0.3), at, 0.6)
    return s.fade(s.reverb(out, s.reverb_ir("hall", 1.5, 1.2), 0.3), 0.002, 0.15)


# The table of the game, in index order.
EFFECT_ORDER = ["apple", "banana", "boluo", "bombCut", "bombIn", "button", "caomei", "coinGet",
                "combo", "crazy", "dragon", "fruit0", "fruit1", "fruit2", "fruitIn", "iceIn",
                "itemIn", "lihua", "login", "luckSpinRotate", "orange", "readyGo", "sword0",
                "sword1", "timeless", "tipIn", "tipOut", "upHero", "upWeapon", "win"]


def make_effect(name):
    makers = dict(EFFECTS)
    return s.normalise(makers[name](), EFFECT_LUFS, PEAK_CEILING_DB)


def make_music(index):
    return s.normalise(music.TRACKS[index](), MUSIC_LUFS, PEAK_CEILING_DB)


def generate(resources):
    assert sorted(EFFECT_ORDER) == sorted(name for name, _ in EFFECTS), "one maker per effect"
    out = resources / "music"
    out.mkdir(parents=True, exist_ok=True)
    for serial, name in enumerate(EFFECT_ORDER, start=1):
        s.write_ogg(out / f"{name}.ogg", make_effect(name), EFFECT_QUALITY, serial)
        print(f"  music/{name}.ogg", flush=True)
    for index in range(len(music.TRACKS)):
        s.write_ogg(out / f"bkg{index}.ogg", make_music(index), MUSIC_QUALITY, 100 + index)
        print(f"  music/bkg{index}.ogg", flush=True)
