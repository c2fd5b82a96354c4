/*
 * Builds the configurations of four endless effects and the one dot texture they share. create
 * joins a configuration from config with the texture from defaultTexture and hands both to
 * ParticleSystem::createWithConfig. The settings common to all are written first and each case
 * then adds its own, so a value not set in either place keeps the default of ParticleConfig.
 */
#include "fx/ParticlePresets.h"

#include <algorithm>
#include <cmath>

#include "app/Director.h"
#include "base/Log.h"
#include "render/Image.h"
#include "render/TextureCache.h"

namespace jb {

namespace {
// Serves as a cache key for the generated picture, not as a path to read.
constexpr const char* kDotKey = "#particles/default-dot";
constexpr int kAdditiveSource = 770, kAdditiveDestination = 1;  // source alpha, one
}  // namespace

Texture2D* ParticlePresets::defaultTexture() {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    if (Texture2D* cached = cache->textureForKey(kDotKey)) return cached;
    constexpr int kSide = 64;
    Image image;
    image.width = image.height = kSide;
    image.pixels.resize(size_t(kSide) * kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // Distance of the pixel's centre from the middle, 1 at the rim. At x = y = 32 it is
            // about 0.022, so a is 0.978 and the alpha 244; in the corners it exceeds 1 and the
            // clamp gives 0. Squaring a makes the edge fade softly.
            float d = std::hypot(x + 0.5f - kSide / 2.f, y + 0.5f - kSide / 2.f) / (kSide / 2.f);
            float a = std::clamp(1.f - d, 0.f, 1.f);
            image.pixels[size_t(y) * kSide + x] = packArgb(255, 255, 255, uint8_t(std::lround(a * a * 255)));
        }
    }
    Texture2D* texture = Texture2D::createWithImage(image, kDotKey);
    // A failed creation is not cached, so the next call tries again.
    if (texture) cache->addTexture(kDotKey, texture);
    return texture;
}

ParticleConfig ParticlePresets::config(Kind kind) {
    ParticleConfig c;
    // A negative duration means that update never stops the emission by itself.
    c.duration = -1;
    c.positionType = ParticleConfig::PositionType::Free;
    c.blendFuncSource = kAdditiveSource;
    c.blendFuncDestination = kAdditiveDestination;
    c.angle = 90;
    switch (kind) {
        case Kind::Sun:
            c.configName = "sun";
            c.maxParticles = 220;
            // The variance is scaled by a random number from -1 to 1, so 360 spreads the particles
            // over all directions.
            c.angleVariance = 360;
            c.speed = 22, c.speedVariance = 8;
            // The emission rate is maxParticles / lifespan, here 220 / 0.8 = 275 a second;
            // changing either value changes the density too.
            c.lifespan = 0.8f, c.lifespanVariance = 0.3f;
            c.startSize = 30, c.startSizeVariance = 8, c.finishSize = 14;
            c.startColor = {1.f, 0.62f, 0.16f, 1.f};
            c.startColorVariance = {0, 0.12f, 0.06f, 0};
            c.finishColor = {0.85f, 0.22f, 0.05f, 0};
            break;
        case Kind::Fire:
            c.configName = "fire";
            c.maxParticles = 200;
            c.angleVariance = 12;
            c.speed = 60, c.speedVariance = 20;
            c.sourcePositionVariance = {16, 4};
            c.lifespan = 1.1f, c.lifespanVariance = 0.3f;
            c.startSize = 34, c.startSizeVariance = 10, c.finishSize = 10;
            c.startColor = {0.92f, 0.38f, 0.1f, 1.f};
            c.startColorVariance = {0.05f, 0.08f, 0.05f, 0};
            c.finishColor = {0.55f, 0.08f, 0.02f, 0};
            break;
        case Kind::Meteor:
            c.configName = "meteor";
            c.maxParticles = 150;
            c.angleVariance = 360;
            // Gravity soon outweighs the start speed of 15: after one second it has added 200 to
            // the left and 200 upwards, which draws out the tail.
            c.gravity = {-200, 200};
            c.speed = 15, c.speedVariance = 5;
            c.lifespan = 1.4f, c.lifespanVariance = 0.4f;
            c.startSize = 36, c.startSizeVariance = 10, c.finishSize = 8;
            c.startColor = {0.3f, 0.5f, 1.f, 1.f};
            c.startColorVariance = {0.05f, 0.1f, 0, 0.1f};
            c.finishColor = {0.1f, 0.12f, 0.45f, 0};
            break;
        case Kind::Galaxy:
            c.configName = "galaxy";
            c.maxParticles = 200;
            c.angleVariance = 360;
            c.speed = 60, c.speedVariance = 10;
            // A negative radial value pulls towards the origin and a positive tangential one
            // pushes anticlockwise; together they bend the paths into a swirl.
            c.radialAcceleration = -80;
            c.tangentialAcceleration = 80;
            c.lifespan = 3.f, c.lifespanVariance = 1.f;
            c.startSize = 24, c.startSizeVariance = 8, c.finishSize = 6;
            c.startColor = {0.2f, 0.35f, 0.95f, 1.f};
            c.startColorVariance = {0.1f, 0.1f, 0.05f, 0.1f};
            c.finishColor = {0.45f, 0.15f, 0.7f, 0};
            break;
    }
    return c;
}

ParticleSystem* ParticlePresets::create(Kind kind) { return ParticleSystem::createWithConfig(config(kind), defaultTexture()); }

ParticleSystem* ParticlePresets::create(const std::string& name) {
    // Names must match exactly, including case.
    if (name == "sun") return create(Kind::Sun);
    if (name == "fire") return create(Kind::Fire);
    if (name == "meteor") return create(Kind::Meteor);
    if (name == "galaxy") return create(Kind::Galaxy);
    log("particles: no preset named %s", name.c_str());
    return nullptr;
}

}  // namespace jb
