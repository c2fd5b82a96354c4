"""Particle effects under Resources/particles/: the weapon trails and the fireworks.

Each effect is an XML property list with the keys of the common particle-designer format. Its
texture is a PNG beside the plist (textureFileName, relative to the plist's folder) and is also
embedded (textureImageData: base64 of the gzip'd PNG), so a reader can use either.

Textures are drawn at twice their design size (64 x 64 pixels for a 32-point particle), white or
grey so that the particle colours tint them. Positions, speeds and sizes are design points.
"""
import base64
import gzip
import io
import plistlib

import numpy as np
from PIL import Image

SIZE = 64          # texture edge in pixels
SUPERSAMPLE = 4    # anti-aliasing of the drawn shapes

GL_ONE = 1
GL_ONE_MINUS_SRC_ALPHA = 771
# Textures are premultiplied at load, so normal blending is (ONE, ONE_MINUS_SRC_ALPHA) and
# additive light is (ONE, ONE).
BLEND_NORMAL = (GL_ONE, GL_ONE_MINUS_SRC_ALPHA)
BLEND_ADD = (GL_ONE, GL_ONE)


def _grid():
    """Pixel-centre coordinates in [-1, 1], supersampled; y points up."""
    n = SIZE * SUPERSAMPLE
    c = (np.arange(n) + 0.5) / n * 2 - 1
    x, y = np.meshgrid(c, -c)
    return x, y


def _downsample(a):
    n = SIZE
    return a.reshape(n, SUPERSAMPLE, n, SUPERSAMPLE).mean(axis=(1, 3))


def _image(luma, alpha):
    """RGBA PNG bytes from supersampled grey and alpha planes in [0, 1]."""
    luma = _downsample(np.clip(luma, 0, 1))
    alpha = _downsample(np.clip(alpha, 0, 1))
    rgba = np.zeros((SIZE, SIZE, 4), np.uint8)
    rgba[..., 0:3] = np.round(luma * 255)[..., None].astype(np.uint8)
    rgba[..., 3] = np.round(alpha * 255).astype(np.uint8)
    buf = io.BytesIO()
    Image.fromarray(rgba, "RGBA").save(buf, format="PNG", optimize=False, compress_level=9)
    return buf.getvalue()


def leaf_texture():
    """A leaf pointing up-right: pointed ellipse with a midrib and faint side veins."""
    x, y = _grid()
    a = np.radians(45)
    u = (x * np.cos(a) + y * np.sin(a)) / 0.92          # along the leaf
    v = (-x * np.sin(a) + y * np.cos(a)) / 0.92         # across
    half_width = 0.42 * np.clip(1 - u * u, 0, None) ** 0.8 * (1 - 0.15 * u)
    inside = np.abs(v) < half_width
    edge = np.clip((half_width - np.abs(v)) * 40, 0, 1)
    alpha = np.where(inside, edge, 0) * (np.abs(u) < 1)
    stem = (np.abs(v) < 0.025) & (u > -1.12) & (u < -0.85)
    alpha = np.maximum(alpha, stem * 1.0)
    shade = 0.78 + 0.22 * (v / np.maximum(half_width, 1e-3))   # lit from one side
    rib = np.exp(-(v / 0.03) ** 2)
    veins = 0.5 + 0.5 * np.cos((u * 6 - np.abs(v) * 7) * np.pi)
    luma = shade - 0.18 * rib - 0.08 * veins * (np.abs(v) > 0.05)
    return _image(luma, alpha)


def ice_shard_texture():
    """A long crystal shard with two facets of different brightness and a soft glow."""
    x, y = _grid()
    a = np.radians(60)
    u = x * np.cos(a) + y * np.sin(a)
    v = -x * np.sin(a) + y * np.cos(a)
    half_width = 0.3 * np.clip(1 - np.abs(u) / 0.95, 0, None)
    body = np.clip((half_width - np.abs(v)) * 50, 0, 1)
    glow = 0.35 * np.exp(-((np.abs(v) / 0.25) ** 2 + (u / 0.8) ** 2))
    alpha = np.maximum(body, glow)
    facet = np.where(v > 0, 1.0, 0.72)
    luma = np.where(body > 0, facet, 1.0)
    luma = luma + 0.3 * np.exp(-(v / 0.02) ** 2)
    return _image(luma, alpha)


def snowflake_texture():
    """A six-armed frost flake with small side branches, softly glowing."""
    x, y = _grid()
    r = np.hypot(x, y)
    th = np.arctan2(y, x)
    sector = np.mod(th + np.pi / 6, np.pi / 3) - np.pi / 6   # angle to the nearest arm
    along = r * np.cos(sector)
    across = np.abs(r * np.sin(sector))
    arm = (along < 0.85) & (across < 0.045)
    # side branches at 60 degrees, two per arm
    branch = np.zeros_like(r, bool)
    for at, length in ((0.4, 0.22), (0.62, 0.15)):
        du = along - at
        b = np.abs(du * np.sin(np.pi / 3) - across * np.cos(np.pi / 3))
        branch |= (b < 0.035) & (du > 0) & (du < length * 0.5) & (across < length)
    shape = (arm | branch | (r < 0.12)).astype(float)
    glow = 0.4 * np.exp(-(r / 0.35) ** 2)
    return _image(np.ones_like(r), np.maximum(shape, glow))


def spark_texture():
    """A round soft light with a bright core and four faint rays."""
    x, y = _grid()
    r = np.hypot(x, y)
    core = np.exp(-(r / 0.18) ** 2)
    halo = 0.55 * np.exp(-(r / 0.5) ** 2)
    rays = 0.35 * (np.exp(-(x / 0.04) ** 2) + np.exp(-(y / 0.04) ** 2)) * np.clip(1 - r, 0, 1)
    alpha = np.clip(core + halo + rays, 0, 1) * np.clip((1 - r) * 8, 0, 1)
    return _image(np.ones_like(r), alpha)


def _colour(prefix, rgba, variance=(0, 0, 0, 0)):
    keys = {}
    for channel, value, var in zip(("Red", "Green", "Blue", "Alpha"), rgba, variance):
        keys[f"{prefix}Color{channel}"] = float(value)
        keys[f"{prefix}ColorVariance{channel}"] = float(var)
    return keys


def emitter(name, texture, png, *, max_particles, duration, life, life_var, speed, speed_var,
            angle, angle_var, gravity, start_colour, start_var, finish_colour, finish_var,
            size, size_var, finish_size, finish_size_var=0.0, spin=(0, 0, 0, 0),
            blend=BLEND_NORMAL, source_var=(0, 0), radial=(0, 0), tangential=(0, 0),
            emission_rate=None):
    """One particle-designer dictionary (gravity emitter)."""
    d = {
        "configName": name,
        "maxParticles": int(max_particles),
        "duration": float(duration),
        "emitterType": 0,
        "particleLifespan": float(life),
        "particleLifespanVariance": float(life_var),
        "speed": float(speed),
        "speedVariance": float(speed_var),
        "angle": float(angle),
        "angleVariance": float(angle_var),
        "gravityx": float(gravity[0]),
        "gravityy": float(gravity[1]),
        "radialAcceleration": float(radial[0]),
        "radialAccelVariance": float(radial[1]),
        "tangentialAcceleration": float(tangential[0]),
        "tangentialAccelVariance": float(tangential[1]),
        "startParticleSize": float(size),
        "startParticleSizeVariance": float(size_var),
        "finishParticleSize": float(finish_size),
        "finishParticleSizeVariance": float(finish_size_var),
        "rotationStart": float(spin[0]),
        "rotationStartVariance": float(spin[1]),
        "rotationEnd": float(spin[2]),
        "rotationEndVariance": float(spin[3]),
        "blendFuncSource": blend[0],
        "blendFuncDestination": blend[1],
        "sourcePositionx": 0.0,
        "sourcePositiony": 0.0,
        "sourcePositionVariancex": float(source_var[0]),
        "sourcePositionVariancey": float(source_var[1]),
        # radial-emitter keys, unused by gravity emitters but part of the format
        "maxRadius": 0.0,
        "maxRadiusVariance": 0.0,
        "minRadius": 0.0,
        "minRadiusVariance": 0.0,
        "rotatePerSecond": 0.0,
        "rotatePerSecondVariance": 0.0,
        "yCoordFlipped": 1,
        "textureFileName": texture,
        "textureImageData": base64.b64encode(gzip.compress(png, mtime=0)).decode("ascii"),
    }
    # Designer files leave the rate implicit (maxParticles / particleLifespan); a burst also
    # states it.
    if emission_rate is not None:
        d["emissionRate"] = float(emission_rate)
    d.update(_colour("start", start_colour, start_var))
    d.update(_colour("finish", finish_colour, finish_var))
    return d


def effects(textures):
    leaf, shard, flake, spark = (textures[k] for k in ("leaf.png", "iceShard.png",
                                                       "snowflake.png", "spark.png"))
    return {
        # Leaf blade: leaves torn off along the stroke, tumbling and falling.
        "leaf0.plist": emitter(
            "leaf0", "leaf.png", leaf, max_particles=54, duration=-1, life=0.9, life_var=0.3,
            speed=70, speed_var=40, angle=90, angle_var=180, gravity=(0, -260),
            start_colour=(0.45, 0.85, 0.25, 1), start_var=(0.15, 0.1, 0.1, 0),
            finish_colour=(0.35, 0.6, 0.1, 0), finish_var=(0.1, 0.1, 0.05, 0),
            size=18, size_var=6, finish_size=12, finish_size_var=4, spin=(0, 180, 360, 360),
            source_var=(6, 6)),
        # Leaf blade: green-gold glints of sap around the finger.
        "leaf1.plist": emitter(
            "leaf1", "spark.png", spark, max_particles=60, duration=-1, life=0.45, life_var=0.15,
            speed=30, speed_var=20, angle=90, angle_var=180, gravity=(0, 0),
            start_colour=(0.6, 1.0, 0.3, 0.9), start_var=(0.2, 0, 0.1, 0.1),
            finish_colour=(0.9, 0.9, 0.2, 0), finish_var=(0, 0, 0, 0),
            size=14, size_var=6, finish_size=2, blend=BLEND_ADD, source_var=(4, 4)),
        # Ice blade: shards of ice that break off and fall.
        "ice0.plist": emitter(
            "ice0", "iceShard.png", shard, max_particles=48, duration=-1, life=0.8, life_var=0.25,
            speed=90, speed_var=40, angle=90, angle_var=180, gravity=(0, -380),
            start_colour=(0.75, 0.92, 1.0, 1), start_var=(0.1, 0.05, 0, 0),
            finish_colour=(0.55, 0.8, 1.0, 0), finish_var=(0, 0, 0, 0),
            size=16, size_var=6, finish_size=8, spin=(0, 180, 0, 270), source_var=(5, 5)),
        # Ice blade: frost flakes drifting from the finger, shining.
        "ice1.plist": emitter(
            "ice1", "snowflake.png", flake, max_particles=50, duration=-1, life=0.7, life_var=0.2,
            speed=25, speed_var=15, angle=90, angle_var=180, gravity=(0, -40),
            start_colour=(0.7, 0.9, 1.0, 0.9), start_var=(0.1, 0.05, 0, 0.1),
            finish_colour=(0.4, 0.7, 1.0, 0), finish_var=(0, 0, 0, 0),
            size=14, size_var=6, finish_size=6, spin=(0, 180, 90, 90), blend=BLEND_ADD,
            source_var=(6, 6)),
        # The dragon's fire: one short burst of embers, yellow-orange turning deep red as they
        # sag and fade (about 1 s in all). The dragon screen starts one every frame at its head,
        # so the embers are blended over the picture, not added: added light piles up to white.
        # 24 embers: a 0.1 s burst at 240 a second, stated as emissionRate and also implied by
        # maxParticles / particleLifespan, as designer files leave the rate implicit.
        "reParticle.plist": emitter(
            "reParticle", "spark.png", spark, max_particles=216, duration=0.1, life=0.8,
            life_var=0.2, speed=105, speed_var=35, angle=90, angle_var=180, gravity=(0, -110),
            start_colour=(1.0, 0.62, 0.12, 0.95), start_var=(0, 0.2, 0.1, 0.05),
            finish_colour=(0.75, 0.1, 0.04, 0.0), finish_var=(0.1, 0.06, 0.03, 0),
            size=16, size_var=5, finish_size=5, blend=BLEND_NORMAL, emission_rate=240),
    }


def generate(resources):
    out = resources / "particles"
    out.mkdir(parents=True, exist_ok=True)
    textures = {
        "leaf.png": leaf_texture(),
        "iceShard.png": ice_shard_texture(),
        "snowflake.png": snowflake_texture(),
        "spark.png": spark_texture(),
    }
    for name, png in textures.items():
        (out / name).write_bytes(png)
    for name, config in effects(textures).items():
        (out / name).write_bytes(plistlib.dumps(config, fmt=plistlib.FMT_XML, sort_keys=True))
    print(f"  particles: {len(textures)} textures, 5 effects")
