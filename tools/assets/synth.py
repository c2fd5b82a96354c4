"""Small synthesis toolkit for the game's sounds: oscillators, envelopes, filters, reverb,
loudness measurement and OGG Vorbis output. Everything is float64 numpy arrays at 44.1 kHz;
random draws come from generators seeded by name, so every run makes the same samples."""
import subprocess
import tempfile
import wave
import zlib
from pathlib import Path

import numpy as np
from scipy import signal

SR = 44100
NYQUIST = SR / 2


def rng(name):
    """A random generator seeded by a name, so each sound draws the same numbers every run."""
    return np.random.default_rng(zlib.crc32(name.encode()))


def samples(seconds):
    return int(round(seconds * SR))


def silence(seconds):
    return np.zeros(samples(seconds))


def place(dest, src, at_seconds, gain=1.0):
    """Adds src into dest starting at a time; what runs past the end is dropped."""
    start = samples(at_seconds)
    if start >= len(dest):
        return dest
    n = min(len(src), len(dest) - start)
    dest[start:start + n] += gain * src[:n]
    return dest


def midi_hz(note):
    return 440.0 * 2 ** ((note - 69) / 12)


# Envelopes ------------------------------------------------------------------------------------

def exp_decay(n, tau):
    return np.exp(-np.arange(n) / SR / tau)


def attack_decay(n, attack, tau):
    """Linear rise over attack seconds, then exponential decay with time constant tau."""
    t = np.arange(n) / SR
    rise = np.clip(t / max(attack, 1e-6), 0, 1)
    return rise * np.exp(-np.maximum(t - attack, 0) / tau)


def fade(x, fade_in=0.002, fade_out=0.01):
    """Short linear fades at both ends so a sound never starts or stops with a step."""
    x = x.copy()
    a, b = samples(fade_in), samples(fade_out)
    if a:
        x[:a] *= np.linspace(0, 1, a, endpoint=False)
    if b:
        x[-b:] *= np.linspace(1, 0, b)
    return x


def adsr(n, attack, decay, sustain, release):
    """Attack-decay-sustain over n samples, then a release tail of release seconds appended."""
    a, d, r = samples(attack), samples(decay), samples(release)
    body = np.full(max(n, 1), float(sustain))
    ramp = np.linspace(0, 1, max(a, 1), endpoint=False)
    body[:min(a, n)] = ramp[:min(a, n)]
    if d and a < n:
        seg = np.linspace(1, sustain, d, endpoint=False)[:n - a]
        body[a:a + len(seg)] = seg
    level = body[-1]
    return np.concatenate([body, level * np.linspace(1, 0, max(r, 1))])


# Oscillators ----------------------------------------------------------------------------------

def phase_of(freq, n=None):
    """Running phase in radians of a constant or per-sample frequency."""
    if np.isscalar(freq):
        return 2 * np.pi * freq * np.arange(n) / SR
    return 2 * np.pi * np.cumsum(freq) / SR


def sine(freq, n=None, phase0=0.0):
    return np.sin(phase_of(freq, n) + phase0)


def glide(f0, f1, n):
    """Per-sample frequency moving from f0 to f1 over n samples, evenly in pitch."""
    return f0 * (f1 / f0) ** np.linspace(0, 1, n)


def additive(freq, n, partials, phase_seed=0):
    """Sum of harmonics: partials is a list of (ratio, amplitude); partials above the Nyquist
    frequency are left out, so the tone never aliases."""
    ph = phase_of(freq, n)
    fmax = freq if np.isscalar(freq) else np.max(freq)
    out = np.zeros(len(ph))
    for k, (ratio, amp) in enumerate(partials):
        if ratio * fmax < NYQUIST * 0.95:
            out += amp * np.sin(ratio * ph + k * phase_seed)
    return out


def saw(freq, n, brightness=1.0):
    """Band-limited sawtooth; brightness < 1 rolls the upper harmonics off."""
    fmax = freq if np.isscalar(freq) else np.max(freq)
    count = max(1, int(NYQUIST * 0.9 / fmax))
    return additive(freq, n, [(k, brightness ** (k - 1) / k) for k in range(1, count + 1)]) * 0.6


def square(freq, n, brightness=1.0):
    fmax = freq if np.isscalar(freq) else np.max(freq)
    count = max(1, int(NYQUIST * 0.9 / fmax))
    return additive(freq, n, [(k, brightness ** (k - 1) / k)
                              for k in range(1, count + 1, 2)]) * 0.8


def fm(freq, n, ratio, index):
    """Two-operator FM: a carrier at freq modulated at freq * ratio with a (per-sample) index."""
    ph = phase_of(freq, n)
    return np.sin(ph + index * np.sin(ratio * ph))


def noise(gen, n):
    return gen.standard_normal(n)


# Filters --------------------------------------------------------------------------------------

def _sos(kind, freq, order):
    if np.iterable(freq):
        freq = [min(max(f, 10.0), NYQUIST * 0.98) for f in freq]
    else:
        freq = min(max(freq, 10.0), NYQUIST * 0.98)
    return signal.butter(order, freq, btype=kind, fs=SR, output="sos")


def lowpass(x, freq, order=2):
    return signal.sosfilt(_sos("lowpass", freq, order), x)


def highpass(x, freq, order=2):
    return signal.sosfilt(_sos("highpass", freq, order), x)


def bandpass(x, low, high, order=2):
    return signal.sosfilt(_sos("bandpass", [low, high], order), x)


def resonator(x, freq, q):
    """A single peaking band (constant peak gain) at freq."""
    b, a = signal.iirpeak(min(freq, NYQUIST * 0.95), q, fs=SR)
    return signal.lfilter(b, a, x)


def svf(x, cutoff, q=0.7, mode="bp"):
    """State-variable filter whose cutoff may change every sample (swishes, sweeps).
    Trapezoidal integration keeps it stable under fast sweeps. mode: "lp", "bp" or "hp"."""
    n = len(x)
    fc = np.broadcast_to(np.asarray(cutoff, float), (n,))
    g = np.tan(np.pi * np.clip(fc, 10, NYQUIST * 0.45) / SR)
    k = 1.0 / q
    a1 = 1.0 / (1.0 + g * (g + k))
    out = np.empty(n)
    ic1 = ic2 = 0.0
    pick = {"lp": 0, "bp": 1, "hp": 2}[mode]
    for i in range(n):
        v3 = x[i] - ic2
        v1 = a1[i] * (ic1 + g[i] * v3)
        v2 = ic2 + g[i] * v1
        ic1 = 2 * v1 - ic1
        ic2 = 2 * v2 - ic2
        out[i] = (v2, v1, x[i] - k * v1 - v2)[pick]
    return out


# Space ----------------------------------------------------------------------------------------

def reverb_ir(name, seconds, rt60, damping=6000.0):
    """A synthetic room: exponentially decaying noise, darker as it decays."""
    gen = rng("ir-" + name)
    n = samples(seconds)
    t = np.arange(n) / SR
    tail = noise(gen, n) * np.exp(-6.9 * t / rt60)
    dark = lowpass(tail, damping * 0.35)
    mix = np.clip(t / seconds, 0, 1)
    ir = lowpass(tail, damping) * (1 - mix) + dark * mix
    ir[:samples(0.008)] = 0  # pre-delay keeps the dry attack clear
    return ir / np.sqrt(np.sum(ir * ir))


def reverb(x, ir, wet):
    return x + wet * signal.fftconvolve(x, ir)[:len(x)]


def soft_clip(x, drive=1.0):
    return np.tanh(drive * x) / np.tanh(drive)


# Loudness -------------------------------------------------------------------------------------

def _k_weighting():
    """BS.1770 K-weighting (high shelf + high pass) for 44.1 kHz, from its analogue prototype."""
    # stage 1: high shelf, +4 dB above about 1.5 kHz
    f0, gain_db, q = 1681.974450955533, 3.999843853973347, 0.7071752369554196
    k = np.tan(np.pi * f0 / SR)
    vh = 10 ** (gain_db / 20)
    vb = vh ** 0.4996667741545416
    a0 = 1 + k / q + k * k
    b1 = np.array([(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0,
                   (vh - vb * k / q + k * k) / a0])
    a1 = np.array([1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0])
    # stage 2: high pass at about 38 Hz
    f0, q = 38.13547087602444, 0.5003270373238773
    k = np.tan(np.pi * f0 / SR)
    a0 = 1 + k / q + k * k
    b2 = np.array([1, -2, 1])
    a2 = np.array([1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0])
    return (b1, a1), (b2, a2)


def loudness(x, block=0.1):
    """Gated loudness in LUFS, as BS.1770 measures it but over 100 ms blocks (75 % overlap),
    so that short effects are measured on their body: blocks below -70 LUFS and then those
    more than 10 dB under the mean are left out. x is mono or (n, channels)."""
    x = np.atleast_2d(x.T).T if x.ndim == 1 else x
    (b1, a1), (b2, a2) = _k_weighting()
    y = signal.lfilter(b2, a2, signal.lfilter(b1, a1, x, axis=0), axis=0)
    size, hop = samples(block), samples(block / 4)
    if len(y) < size:
        y = np.concatenate([y, np.zeros((size - len(y), y.shape[1]))])
    power = np.array([np.sum(np.mean(y[i:i + size] ** 2, axis=0))
                      for i in range(0, len(y) - size + 1, hop)])
    lufs = -0.691 + 10 * np.log10(np.maximum(power, 1e-12))
    kept = power[lufs > -70]
    if len(kept) == 0:
        return -70.0
    relative = -0.691 + 10 * np.log10(np.mean(kept)) - 10
    kept = power[(lufs > -70) & (lufs > relative)]
    return float(-0.691 + 10 * np.log10(np.mean(kept)))


def peak_db(x):
    return float(20 * np.log10(max(np.max(np.abs(x)), 1e-9)))


def limit(x, ceiling_db, window=0.01):
    """Look-ahead peak limiter: the gain each sample needs, taken as the minimum over a window
    and then averaged over the same window, so it bends smoothly ahead of every peak and never
    lets one through. The gain wraps around the ends, so a loop stays seamless."""
    from scipy.ndimage import minimum_filter1d, uniform_filter1d
    ceiling = 10 ** (ceiling_db / 20)
    level = np.abs(x) if x.ndim == 1 else np.max(np.abs(x), axis=1)
    need = np.minimum(1.0, ceiling / np.maximum(level, 1e-9))
    size = samples(window) | 1
    gain = uniform_filter1d(minimum_filter1d(need, size, mode="wrap"), size, mode="wrap")
    y = x * (gain if x.ndim == 1 else gain[:, None])
    return np.clip(y, -ceiling, ceiling)


def normalise(x, target_lufs, ceiling_db):
    """Gain to the target loudness, limiting peaks to the ceiling (a few passes, since limiting
    lowers the loudness a little)."""
    y = x
    for _ in range(4):
        y = y * 10 ** ((target_lufs - loudness(y)) / 20)
        if peak_db(y) > ceiling_db:
            y = limit(y, ceiling_db)
        if abs(loudness(y) - target_lufs) < 0.1:
            break
    return y


# Output ---------------------------------------------------------------------------------------

def write_wav(path, x):
    """16-bit PCM WAV; x is mono or (n, 2)."""
    data = np.clip(np.round(x * 32767), -32768, 32767).astype("<i2")
    channels = 1 if data.ndim == 1 else data.shape[1]
    with wave.open(str(path), "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(data.tobytes())


def write_ogg(path, x, quality, serial):
    """Encodes to OGG Vorbis with oggenc at a fixed quality and stream serial number (oggenc
    picks a random serial otherwise), so the bytes are the same every run."""
    with tempfile.TemporaryDirectory() as tmp:
        wav = Path(tmp) / "in.wav"
        write_wav(wav, x)
        subprocess.run(["oggenc", "-Q", "-q", str(quality), "--serial", str(serial),
                        "-o", str(path), str(wav)], check=True)


def read_ogg(path):
    """Decodes an OGG file with oggdec into float samples, (n, channels)."""
    with tempfile.TemporaryDirectory() as tmp:
        wav = Path(tmp) / "out.wav"
        subprocess.run(["oggdec", "-Q", "-o", str(wav), str(path)], check=True)
        with wave.open(str(wav), "rb") as w:
            channels = w.getnchannels()
            data = np.frombuffer(w.readframes(w.getnframes()), "<i2").astype(float) / 32768
    return data.reshape(-1, channels)


def espeak(text, voice="en-us+m3", speed=140, pitch=40, extra=()):
    """Speech from espeak-ng, resampled to 44.1 kHz."""
    with tempfile.TemporaryDirectory() as tmp:
        wav = Path(tmp) / "speech.wav"
        subprocess.run(["espeak-ng", "-v", voice, "-s", str(speed), "-p", str(pitch),
                        *extra, "-w", str(wav), text], check=True)
        with wave.open(str(wav), "rb") as w:
            rate = w.getframerate()
            data = np.frombuffer(w.readframes(w.getnframes()), "<i2").astype(float) / 32768
    if rate != SR:
        from math import gcd
        g = gcd(SR, rate)
        data = signal.resample_poly(data, SR // g, rate // g)
    return data
