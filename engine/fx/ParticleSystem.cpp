/*
 * Reads particle descriptions from plist dictionaries, finds their textures, and simulates and
 * draws the particles. A file's description is parsed once and kept, its texture goes to the
 * texture cache, and both meet in initWithConfig, which calls setConfig to size the pool. From
 * then on update emits, moves and removes particles, and draw turns the living ones into quads.
 * The living particles are the first count_ entries of pool_; emit, update and draw all rely on
 * that.
 */
#include "fx/ParticleSystem.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <utility>

#include "app/Director.h"
#include "formats/Base64.h"
#include "base/Log.h"
#include "platform/FileUtils.h"
#include "render/Image.h"
#include "render/TextureCache.h"

namespace jb {

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.f;
// An embedded picture larger than this once inflated is refused (a real one is a few KiB).
constexpr size_t kMaxEmbeddedPicture = 16u << 20;

// Keeps NaN, infinities and magnitudes above 1e9 out of the simulation, where a single one would
// spread through positions and sizes.
float finiteOr(double v, float fallback) {
    if (!std::isfinite(v) || std::fabs(v) > 1e9) return fallback;
    return float(v);
}

float number(const PlistValue& dict, const char* key, float fallback) {
    const PlistValue* v = dict.find(key);
    return v ? finiteOr(v->asDouble(fallback), fallback) : fallback;
}

// The clamp comes before the cast because converting a double outside the range of int is
// undefined; 3e9 becomes 1000000000. NaN and infinities give the fallback.
int integer(const PlistValue& dict, const char* key, int fallback) {
    const PlistValue* v = dict.find(key);
    if (!v) return fallback;
    double d = v->asDouble(fallback);
    if (!std::isfinite(d)) return fallback;
    return int(std::clamp(d, -1e9, 1e9));
}

// Both plist forms come out as base64 text, so loadTexture can decode textureImageData the same
// way for either.
std::string text(const PlistValue& dict, const char* key) {
    const PlistValue* v = dict.find(key);
    if (!v) return "";
    // <data> holds the decoded bytes already; keep the base64 form as files write it.
    if (v->type() == PlistValue::Type::Data) return base64Encode(v->data());
    return v->asString();
}

// Each channel falls back on its own, so a file that gives only startColorRed keeps the default
// green, blue and alpha.
Color4F color(const PlistValue& dict, const char* prefix, Color4F fallback) {
    std::string p = prefix;
    return {number(dict, (p + "Red").c_str(), fallback.r), number(dict, (p + "Green").c_str(), fallback.g),
            number(dict, (p + "Blue").c_str(), fallback.b), number(dict, (p + "Alpha").c_str(), fallback.a)};
}

// The cases are OpenGL's own blend constants, as the files store them: 770 is 0x0302, source
// alpha. A constant not listed here takes the fallback.
BlendFactor glFactor(int gl, BlendFactor fallback) {
    switch (gl) {
        case 0: return BlendFactor::Zero;
        case 1: return BlendFactor::One;
        case 0x0300: return BlendFactor::SrcColor;
        case 0x0301: return BlendFactor::OneMinusSrcColor;
        case 0x0302: return BlendFactor::SrcAlpha;
        case 0x0303: return BlendFactor::OneMinusSrcAlpha;
        case 0x0306: return BlendFactor::DstColor;
        case 0x0307: return BlendFactor::OneMinusDstColor;
        default: return fallback;
    }
}

// Colours are sent premultiplied, so "source alpha" as the source factor becomes "one": the
// same light, whether the texture was premultiplied at load or not.
BlendFunc blendFromGl(int src, int dst) {
    // The pair 770 and 1 first becomes SrcAlpha and One, then One and One; draw has already
    // multiplied the colour by its alpha, and doing it twice would darken the edges.
    BlendFunc f{glFactor(src, BlendFactor::One), glFactor(dst, BlendFactor::OneMinusSrcAlpha)};
    if (f.src == BlendFactor::SrcAlpha) f.src = BlendFactor::One;
    return f;
}

// gzip, zlib or nothing: the picture bytes of textureImageData.
bool inflatePicture(const std::string& packed, std::string& out) {
    // gzip data starts with the bytes 1f 8b.
    bool gz = packed.size() > 2 && uint8_t(packed[0]) == 0x1f && uint8_t(packed[1]) == 0x8b;
    // A zlib header has 8 (deflate) in the low four bits of its first byte, and its two bytes read
    // as a big-endian number divide by 31: 78 9c is 30876 = 31 * 996.
    bool zl = packed.size() > 2 && (uint8_t(packed[0]) & 0x0f) == 8 &&
              ((uint8_t(packed[0]) << 8) | uint8_t(packed[1])) % 31 == 0;
    // Plain picture files pass through unchanged: PNG starts with 89 and JPEG with ff, which match
    // neither test.
    if (!gz && !zl) {
        out = packed;
        return true;
    }
    z_stream z{};
    // 15 allows the largest window, and adding 32 lets zlib tell gzip and zlib headers apart by
    // itself.
    if (inflateInit2(&z, 15 + 32) != Z_OK) return false;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = uInt(packed.size());
    out.clear();
    char buffer[16384];
    int rc = Z_OK;
    // The size is checked once per buffer, so a small input that inflates enormously stops at most
    // 16 KiB past the limit.
    while (rc == Z_OK && out.size() <= kMaxEmbeddedPicture) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        rc = inflate(&z, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - z.avail_out);
        if (rc == Z_BUF_ERROR && z.avail_in == 0) break;
    }
    inflateEnd(&z);
    // Anything but Z_STREAM_END means a damaged or cut-off stream, whose partial output must not
    // be used.
    return rc == Z_STREAM_END && out.size() <= kMaxEmbeddedPicture;
}

// The texture of a file: textureFileName beside the file, else the embedded picture (cached
// under the same name, so systems of one file share it).
Texture2D* loadTexture(const ParticleConfig& c, const std::string& folder, const std::string& source) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    // The embedded picture has no name of its own, so its key is made from the source; a named one
    // in folder "fx" gets a key like "fx/star.png".
    std::string key = c.textureFileName.empty() ? source + "#textureImageData"
                                               : (std::filesystem::path(folder) / c.textureFileName).generic_string();
    // Looked up before the disk is asked, because an embedded picture may be cached under the name
    // of a file that does not exist.
    if (Texture2D* cached = cache->textureForKey(key)) return cached;
    if (!c.textureFileName.empty() && FileUtils::instance().isFileExist(key)) {
        // A file that exists but can not be loaded falls through to the embedded picture.
        if (Texture2D* texture = cache->addImage(key)) return texture;
    }
    if (c.textureImageData.empty()) {
        log("particles %s: no texture (%s not found, no textureImageData)", source.c_str(), key.c_str());
        return nullptr;
    }
    std::string packed, bytes, error;
    Image image;
    // The steps run in order and stop at the first failure: base64 to packed bytes, packed to
    // picture bytes, picture bytes to pixels.
    if (!base64Decode(c.textureImageData, packed) || !inflatePicture(packed, bytes) ||
        !decodeImage(bytes, image, error)) {
        log("particles %s: textureImageData is not a picture", source.c_str());
        return nullptr;
    }
    Texture2D* texture = Texture2D::createWithImage(image, key);
    if (texture) cache->addTexture(key, texture);
    return texture;
}

// The description of a file, read once (null, logged, when it is unusable; tried again next time).
const ParticleConfig* fileConfig(const std::string& plistFile) {
    // By the file's full path: a test's resource root is not the game's.
    static std::map<std::string, ParticleConfig> configs;
    const std::string key = FileUtils::instance().fullPathForFilename(plistFile);
    auto it = configs.find(key);
    if (it != configs.end()) return &it->second;
    PlistValue root;
    if (!loadPlistFile(plistFile, root)) return nullptr;
    if (!root.isDict()) {
        log("particles %s: not a dictionary", plistFile.c_str());
        return nullptr;
    }
    // Callers keep the returned pointer while other files may be added; a std::map does not move
    // its entries, and none is erased here, so it stays valid.
    return &configs.emplace(key, ParticleConfig::fromDictionary(root)).first->second;
}

std::string folderOf(const std::string& path) { return std::filesystem::path(path).parent_path().generic_string(); }

// Rounds to the nearest step instead of cutting off: 0.5 gives 127.5 and so 128. Values outside 0
// to 1 are clamped first, as the cast to uint8_t would wrap them.
uint8_t channel(float v) { return uint8_t(std::lround(std::clamp(v, 0.f, 1.f) * 255)); }

uint32_t nextSeed() {
    static uint32_t counter = 0;
    // The multiplier is odd, so different counter values give different seeds until the counter
    // wraps. Zero is replaced because the generator in random11 could never leave it.
    uint32_t s = (++counter) * 0x9E3779B9u;
    return s ? s : 1;
}

}  // namespace

// ---- ParticleConfig

float ParticleConfig::emissionRate() const { return lifespan > 0 ? float(maxParticles) / lifespan : 0.f; }

// A missing key leaves the default that ParticleConfig was constructed with, or 0 where 0 is
// passed, so a sparse file still gives a complete configuration. A key with an unusable number is
// treated the same way.
ParticleConfig ParticleConfig::fromDictionary(const PlistValue& d) {
    ParticleConfig c;
    c.configName = text(d, "configName");
    // This number decides how much memory setConfig allocates, so a file can not ask for more than
    // kMaxParticles.
    c.maxParticles = std::clamp(integer(d, "maxParticles", c.maxParticles), 0, ParticleSystem::kMaxParticles);
    c.duration = number(d, "duration", c.duration);
    c.emitterType = integer(d, "emitterType", 0) == 1 ? EmitterType::Radius : EmitterType::Gravity;
    int position = integer(d, "positionType", 0);
    // 1 and 2 pick Relative and Grouped; any other number means Free.
    c.positionType = position == 1 ? PositionType::Relative : position == 2 ? PositionType::Grouped : PositionType::Free;
    c.lifespan = std::max(0.f, number(d, "particleLifespan", c.lifespan));
    c.lifespanVariance = number(d, "particleLifespanVariance", c.lifespanVariance);
    c.angle = number(d, "angle", c.angle);
    c.angleVariance = number(d, "angleVariance", c.angleVariance);
    c.sourcePosition = {number(d, "sourcePositionx", 0), number(d, "sourcePositiony", 0)};
    c.sourcePositionVariance = {number(d, "sourcePositionVariancex", 0), number(d, "sourcePositionVariancey", 0)};
    c.startSize = number(d, "startParticleSize", c.startSize);
    c.startSizeVariance = number(d, "startParticleSizeVariance", c.startSizeVariance);
    c.finishSize = number(d, "finishParticleSize", c.finishSize);
    c.finishSizeVariance = number(d, "finishParticleSizeVariance", c.finishSizeVariance);
    c.rotationStart = number(d, "rotationStart", c.rotationStart);
    c.rotationStartVariance = number(d, "rotationStartVariance", c.rotationStartVariance);
    c.rotationEnd = number(d, "rotationEnd", c.rotationEnd);
    c.rotationEndVariance = number(d, "rotationEndVariance", c.rotationEndVariance);
    c.startColor = color(d, "startColor", c.startColor);
    c.startColorVariance = color(d, "startColorVariance", c.startColorVariance);
    c.finishColor = color(d, "finishColor", c.finishColor);
    c.finishColorVariance = color(d, "finishColorVariance", c.finishColorVariance);
    c.gravity = {number(d, "gravityx", 0), number(d, "gravityy", 0)};
    c.speed = number(d, "speed", c.speed);
    c.speedVariance = number(d, "speedVariance", c.speedVariance);
    c.radialAcceleration = number(d, "radialAcceleration", c.radialAcceleration);
    c.radialAccelVariance = number(d, "radialAccelVariance", c.radialAccelVariance);
    c.tangentialAcceleration = number(d, "tangentialAcceleration", c.tangentialAcceleration);
    c.tangentialAccelVariance = number(d, "tangentialAccelVariance", c.tangentialAccelVariance);
    c.rotationIsDir = integer(d, "rotationIsDir", 0) != 0;
    c.maxRadius = number(d, "maxRadius", c.maxRadius);
    c.maxRadiusVariance = number(d, "maxRadiusVariance", c.maxRadiusVariance);
    c.minRadius = number(d, "minRadius", c.minRadius);
    c.minRadiusVariance = number(d, "minRadiusVariance", c.minRadiusVariance);
    c.rotatePerSecond = number(d, "rotatePerSecond", c.rotatePerSecond);
    c.rotatePerSecondVariance = number(d, "rotatePerSecondVariance", c.rotatePerSecondVariance);
    c.blendFuncSource = integer(d, "blendFuncSource", c.blendFuncSource);
    c.blendFuncDestination = integer(d, "blendFuncDestination", c.blendFuncDestination);
    c.textureFileName = text(d, "textureFileName");
    c.textureImageData = text(d, "textureImageData");
    // Reduced to its sign, with 0 counting as 1, so the value is either -1 or 1.
    c.yCoordFlipped = integer(d, "yCoordFlipped", c.yCoordFlipped) < 0 ? -1 : 1;
    return c;
}

// Writes the keys that fromDictionary reads, so a configuration can go out and come back. Empty
// texts are left out, since a missing key reads back as empty.
PlistValue ParticleConfig::toDictionary() const {
    std::vector<std::pair<std::string, PlistValue>> m;
    auto real = [&m](const char* key, float v) { m.emplace_back(key, PlistValue::makeReal(v)); };
    auto whole = [&m](const char* key, long long v) { m.emplace_back(key, PlistValue::makeInteger(v)); };
    auto rgba = [&real](const std::string& prefix, const Color4F& c) {
        real((prefix + "Red").c_str(), c.r);
        real((prefix + "Green").c_str(), c.g);
        real((prefix + "Blue").c_str(), c.b);
        real((prefix + "Alpha").c_str(), c.a);
    };
    real("angle", angle);
    real("angleVariance", angleVariance);
    whole("blendFuncDestination", blendFuncDestination);
    whole("blendFuncSource", blendFuncSource);
    if (!configName.empty()) m.emplace_back("configName", PlistValue::makeString(configName));
    real("duration", duration);
    // Written as the enumerator's number, so the enumerators must keep the values fromDictionary
    // tests for: 1 for Radius here, and 1 for Relative and 2 for Grouped in positionType.
    whole("emitterType", int(emitterType));
    rgba("finishColor", finishColor);
    rgba("finishColorVariance", finishColorVariance);
    real("finishParticleSize", finishSize);
    real("finishParticleSizeVariance", finishSizeVariance);
    real("gravityx", gravity.x);
    real("gravityy", gravity.y);
    whole("maxParticles", maxParticles);
    real("maxRadius", maxRadius);
    real("maxRadiusVariance", maxRadiusVariance);
    real("minRadius", minRadius);
    real("minRadiusVariance", minRadiusVariance);
    real("particleLifespan", lifespan);
    real("particleLifespanVariance", lifespanVariance);
    whole("positionType", int(positionType));
    real("radialAccelVariance", radialAccelVariance);
    real("radialAcceleration", radialAcceleration);
    real("rotatePerSecond", rotatePerSecond);
    real("rotatePerSecondVariance", rotatePerSecondVariance);
    real("rotationEnd", rotationEnd);
    real("rotationEndVariance", rotationEndVariance);
    whole("rotationIsDir", rotationIsDir ? 1 : 0);
    real("rotationStart", rotationStart);
    real("rotationStartVariance", rotationStartVariance);
    real("sourcePositionVariancex", sourcePositionVariance.x);
    real("sourcePositionVariancey", sourcePositionVariance.y);
    real("sourcePositionx", sourcePosition.x);
    real("sourcePositiony", sourcePosition.y);
    real("speed", speed);
    real("speedVariance", speedVariance);
    rgba("startColor", startColor);
    rgba("startColorVariance", startColorVariance);
    real("startParticleSize", startSize);
    real("startParticleSizeVariance", startSizeVariance);
    real("tangentialAccelVariance", tangentialAccelVariance);
    real("tangentialAcceleration", tangentialAcceleration);
    if (!textureFileName.empty()) m.emplace_back("textureFileName", PlistValue::makeString(textureFileName));
    if (!textureImageData.empty()) m.emplace_back("textureImageData", PlistValue::makeString(textureImageData));
    whole("yCoordFlipped", yCoordFlipped);
    return PlistValue::makeDict(std::move(m));
}

// ---- ParticleSystem

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    auto* system = new ParticleSystem();
    if (system->initWithFile(plistFile)) return static_cast<ParticleSystem*>(system->autorelease());
    system->release();
    return nullptr;
}

ParticleSystem* ParticleSystem::createWithDictionary(const PlistValue& dict, const std::string& folder) {
    auto* system = new ParticleSystem();
    if (system->initWithDictionary(dict, folder)) return static_cast<ParticleSystem*>(system->autorelease());
    system->release();
    return nullptr;
}

ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& config, Texture2D* texture) {
    auto* system = new ParticleSystem();
    if (system->initWithConfig(config, texture)) return static_cast<ParticleSystem*>(system->autorelease());
    system->release();
    return nullptr;
}

bool ParticleSystem::init() { return initWithConfig(ParticleConfig(), nullptr); }

// Fills the same two caches that initWithFile looks in, so a later create finds both parts there.
// It is stricter than initWithFile: without a texture it returns false, whereas a system is still
// made without one.
bool ParticleSystem::preloadFile(const std::string& plistFile) {
    const ParticleConfig* config = fileConfig(plistFile);
    return config && loadTexture(*config, folderOf(plistFile), plistFile);
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    const ParticleConfig* config = fileConfig(plistFile);
    if (!config) return false;
    Texture2D* texture = loadTexture(*config, folderOf(plistFile), plistFile);
    if (!initWithConfig(*config, texture)) return false;
    // The position comes from the file only here and in initWithDictionary; emit uses just the
    // variance, so a system made from a configuration stays where its owner puts it.
    setPosition(config->sourcePosition);
    return true;
}

bool ParticleSystem::initWithDictionary(const PlistValue& dict, const std::string& folder) {
    if (!dict.isDict()) {
        log("particles: not a dictionary");
        return false;
    }
    ParticleConfig config = ParticleConfig::fromDictionary(dict);
    Texture2D* texture = loadTexture(config, folder, folder + "(dictionary)");
    if (!initWithConfig(config, texture)) return false;
    setPosition(config.sourcePosition);
    return true;
}

// A null texture is accepted. Each system gets its own seed, so two made from one configuration do
// not move in step.
bool ParticleSystem::initWithConfig(const ParticleConfig& config, Texture2D* texture) {
    anchor_ = {0.5f, 0.5f};
    seed_ = nextSeed();
    texture_ = texture;
    setConfig(config);
    return true;
}

void ParticleSystem::setConfig(const ParticleConfig& config) {
    config_ = config;
    if (config_.maxParticles > kMaxParticles || config_.maxParticles < 0) {
        log("particles: %d particles asked, %d used", config_.maxParticles, kMaxParticles);
        config_.maxParticles = std::clamp(config_.maxParticles, 0, kMaxParticles);
    }
    // The pool gets its full size here and does not grow afterwards. Replacing it drops the living
    // particles, so count_ has to go back to 0 with it.
    pool_.assign(size_t(config_.maxParticles), Particle());
    count_ = 0;
    applyConfig();
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
}

void ParticleSystem::applyConfig() { blend_ = blendFromGl(config_.blendFuncSource, config_.blendFuncDestination); }

// Particles already alive stay; resetSystem is the call that also clears them.
void ParticleSystem::startSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
}

// Ends only the emission. The living particles go on moving in update until their time runs out.
void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = config_.duration;
    emitCounter_ = 0;
}

void ParticleSystem::resetSystem() {
    count_ = 0;
    startSystem();
}

float ParticleSystem::random11() {
    // xorshift32: cheap, and leaves the game's own random sequence alone.
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    // The seed runs from 1 to 4294967295, so the result runs from just about -1 to 1, and a
    // variance therefore reaches equally far to both sides of its base value.
    return float(seed_) / 2147483647.5f - 1.f;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

// Fills the next free pool entry and needs count_ below the pool size, which the loop in update
// checks. origin is a world position in Free mode and zero otherwise; draw adds the offset to it.
void ParticleSystem::emit(const Vec2& origin) {
    Particle& p = pool_[size_t(count_++)];
    const ParticleConfig& c = config_;
    p.timeToLive = std::max(0.f, c.lifespan + c.lifespanVariance * random11());
    // The rates below divide by the lifetime; the floor keeps a lifetime of 0 from dividing by
    // zero.
    float life = std::max(p.timeToLive, 1e-4f);
    p.origin = origin;
    p.offset = {c.sourcePositionVariance.x * random11(), c.sourcePositionVariance.y * random11()};

    auto spread = [this](const Color4F& base, const Color4F& var) {
        return Color4F(std::clamp(base.r + var.r * random11(), 0.f, 1.f), std::clamp(base.g + var.g * random11(), 0.f, 1.f),
                       std::clamp(base.b + var.b * random11(), 0.f, 1.f), std::clamp(base.a + var.a * random11(), 0.f, 1.f));
    };
    Color4F start = spread(c.startColor, c.startColorVariance);
    Color4F end = spread(c.finishColor, c.finishColorVariance);
    p.color = start;
    // Change per second that reaches the end colour just as the time runs out: red from 1 to 0.5
    // over 2 seconds gives -0.25.
    p.deltaColor = {(end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life, (end.a - start.a) / life};

    float startSize = std::max(0.f, c.startSize + c.startSizeVariance * random11());
    // A finishSize of exactly -1 means that the particle keeps its start size, whatever the
    // variance says.
    float endSize = c.finishSize == -1 ? startSize : std::max(0.f, c.finishSize + c.finishSizeVariance * random11());
    p.size = startSize;
    p.deltaSize = (endSize - startSize) / life;

    float startSpin = c.rotationStart + c.rotationStartVariance * random11();
    float endSpin = c.rotationEnd + c.rotationEndVariance * random11();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) / life;

    float angle = (c.angle + c.angleVariance * random11()) * kDegToRad;
    if (c.emitterType == ParticleConfig::EmitterType::Gravity) {
        float speed = c.speed + c.speedVariance * random11();
        p.velocity = Vec2(std::cos(angle), std::sin(angle)) * speed;
        p.radialAccel = c.radialAcceleration + c.radialAccelVariance * random11();
        p.tangentialAccel = c.tangentialAcceleration + c.tangentialAccelVariance * random11();
        // Node rotation is clockwise; the direction angle counts anticlockwise.
        if (c.rotationIsDir) p.rotation = -angle / kDegToRad;
    } else {
        // The particle circles the origin while its radius goes from around maxRadius to around
        // minRadius over its life; speed, gravity and the two accelerations play no part in this
        // mode.
        float startRadius = c.maxRadius + c.maxRadiusVariance * random11();
        float endRadius = c.minRadius + c.minRadiusVariance * random11();
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) / life;
        p.angle = angle;
        // Stored in radians per second despite the field's name, to match p.angle.
        p.degreesPerSecond = (c.rotatePerSecond + c.rotatePerSecondVariance * random11()) * kDegToRad;
        // Replaces the offset drawn from sourcePositionVariance above, so that variance has no
        // effect in radius mode.
        p.offset = Vec2(std::cos(angle), std::sin(angle)) * startRadius;
    }
}

void ParticleSystem::update(float dt) {
    // A negative step would add to lifetimes, and a NaN would spoil each particle for good.
    if (dt < 0 || !std::isfinite(dt)) return;
    const bool free = config_.positionType == ParticleConfig::PositionType::Free;
    if (active_) {
        float rate = config_.emissionRate();
        if (rate > 0 && !pool_.empty()) {
            float interval = 1.f / rate;
            // In Free mode the node's present place in the world is stored with each new particle,
            // so moving the node later leaves it behind.
            Vec2 origin = free ? nodeToWorldTransform().apply(Vec2()) : Vec2();
            emitCounter_ += dt;
            // Emits one particle per interval and carries the rest over: at 50 a second the
            // interval is 0.02, so a step of 0.05 emits two and leaves 0.01. New particles also
            // take part in the movement below.
            while (count_ < int(pool_.size()) && emitCounter_ > interval) {
                emit(origin);
                emitCounter_ -= interval;
            }
            // A full pool does not save up a burst for later.
            emitCounter_ = std::min(emitCounter_, interval);
        }
        elapsed_ += dt;
        // Checked after emitting, so the step that passes the end still emits its share. A
        // negative duration runs on until stopSystem is called.
        if (config_.duration >= 0 && elapsed_ > config_.duration) stopSystem();
    }

    const bool gravityMode = config_.emitterType == ParticleConfig::EmitterType::Gravity;
    for (int i = 0; i < count_;) {
        Particle& p = pool_[size_t(i)];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // The last living particle fills the gap and i stays put, so the moved one is handled
            // next. With five alive and entry 1 dead, entry 4 moves to 1 and four remain. This is
            // cheap but changes the drawing order.
            p = pool_[size_t(--count_)];
            continue;
        }
        if (gravityMode) {
            Vec2 radial;
            float length = p.offset.length();
            // Right at the origin there is no direction outwards, so radial stays zero and only
            // gravity acts; dividing by the length there would give NaN.
            if (length > 1e-6f) radial = p.offset * (1.f / length);
            // The outward direction turned a quarter anticlockwise: (1, 0) becomes (0, 1).
            Vec2 tangential(-radial.y, radial.x);
            Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + config_.gravity;
            // The velocity changes first and the new one moves the particle, so the order of these
            // two lines affects the path.
            p.velocity += accel * dt;
            p.offset += p.velocity * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // Worked out afresh from angle and radius each time, so rounding errors do not push
            // the particle off its circle.
            p.offset = Vec2(std::cos(p.angle), std::sin(p.angle)) * p.radius;
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        // A size that shrinks past zero would turn the quad inside out. Colours may leave their
        // range here, since draw clamps them.
        p.size = std::max(0.f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }

    if (autoRemove_ && isFinished() && parent_) {
        // Kept alive to the end of the frame: this may be the parent's last reference.
        retain();
        autorelease();
        removeFromParentAndCleanup(true);
    }
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& nodeToPixels) {
    if (count_ == 0) return;
    const bool free = config_.positionType == ParticleConfig::PositionType::Free;
    // Free particles were placed in world space; sizes still follow the node's own transform.
    AffineTransform toPixels = free ? nodeToPixels.concat(worldToNodeTransform()) : nodeToPixels;
    // Only the turning and scaling part of this transform is used, for the shape of the squares;
    // the centre comes from toPixels.
    const AffineTransform& l = nodeToPixels;
    // Texture rows count from the top, so v = 0 belongs to the upper edge; a negative
    // yCoordFlipped swaps the two and turns the picture upside down.
    float vTop = 0, vBottom = 1;
    if (config_.yCoordFlipped < 0) std::swap(vTop, vBottom);
    Texture2D* texture = texture_.get();
    for (int i = 0; i < count_; ++i) {
        const Particle& p = pool_[size_t(i)];
        float a = std::clamp(p.color.a, 0.f, 1.f);
        // The colour is multiplied by its alpha as the blend function expects: (1, 0.5, 0) at
        // alpha 0.5 becomes 128, 64, 0 with alpha 128.
        Color4B c(channel(p.color.r * a), channel(p.color.g * a), channel(p.color.b * a), channel(a));
        // With premultiplied blending an all-zero colour leaves the screen unchanged, so the quad
        // is saved. Other blend functions may still have an effect, so they are not skipped.
        if (c.a == 0 && blend_ == BlendFunc::premultiplied() && c.r == 0 && c.g == 0 && c.b == 0) continue;
        Vec2 centre = toPixels.apply(p.origin + p.offset);
        float h = p.size * 0.5f;
        float cs = 1, sn = 0;
        // Most of the trigonometry is saved for unturned particles, whose sine and cosine are
        // already set.
        if (p.rotation != 0) {
            cs = std::cos(p.rotation * kDegToRad);
            sn = std::sin(p.rotation * kDegToRad);
        }
        // Half-diagonals of the clockwise-turned square, in pixels.
        Vec2 ex(h * cs, -h * sn), ey(h * sn, h * cs);
        // Takes the half-diagonals through the matrix without its translation, which the centre
        // already contains.
        Vec2 px(l.a * ex.x + l.c * ex.y, l.b * ex.x + l.d * ex.y);
        Vec2 py(l.a * ey.x + l.c * ey.y, l.b * ey.x + l.d * ey.y);
        // Lower left, lower right, upper left, upper right, with py pointing to the upper edge.
        // For size 10, no rotation and an identity transform, px is (5, 0) and py (0, 5), so a
        // centre of (100, 100) gives corners from (95, 95) to (105, 105).
        Vertex quad[4] = {
            {centre.x - px.x - py.x, centre.y - px.y - py.y, c.r, c.g, c.b, c.a, 0, vBottom},
            {centre.x + px.x - py.x, centre.y + px.y - py.y, c.r, c.g, c.b, c.a, 1, vBottom},
            {centre.x - px.x + py.x, centre.y - px.y + py.y, c.r, c.g, c.b, c.a, 0, vTop},
            {centre.x + px.x + py.x, centre.y + px.y + py.y, c.r, c.g, c.b, c.a, 1, vTop},
        };
        renderer.drawQuad(texture, quad, blend_);
    }
}

}  // namespace jb
