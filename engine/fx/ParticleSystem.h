#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "formats/Plist.h"
#include "base/Types.h"
#include "render/Renderer.h"
#include "render/Texture2D.h"
#include "scene/Node.h"

namespace jb {

// Everything that describes an effect, with the meaning of the particle-designer keys (see
// docs/particles.md). Angles in degrees (0 = rightwards, 90 = up), sizes in design points,
// times in seconds, colours 0..1; every "...Variance" spreads its value by +-variance.
struct ParticleConfig {
    enum class EmitterType { Gravity = 0, Radius = 1 };
    // Free: particles stay where they were emitted when the system moves (a trail);
    // Relative / Grouped: they move with the system.
    enum class PositionType { Free = 0, Relative = 1, Grouped = 2 };

    int maxParticles = 100;
    float duration = -1;  // -1: emits until stopped
    EmitterType emitterType = EmitterType::Gravity;
    PositionType positionType = PositionType::Free;
    float lifespan = 1, lifespanVariance = 0;
    float angle = 90, angleVariance = 0;
    Vec2 sourcePosition, sourcePositionVariance;
    float startSize = 16, startSizeVariance = 0;
    float finishSize = -1, finishSizeVariance = 0;  // -1: keeps the start size
    float rotationStart = 0, rotationStartVariance = 0;
    float rotationEnd = 0, rotationEndVariance = 0;
    Color4F startColor{1, 1, 1, 1}, startColorVariance{0, 0, 0, 0};
    Color4F finishColor{1, 1, 1, 0}, finishColorVariance{0, 0, 0, 0};
    // Gravity emitters.
    Vec2 gravity;
    float speed = 0, speedVariance = 0;
    float radialAcceleration = 0, radialAccelVariance = 0;
    float tangentialAcceleration = 0, tangentialAccelVariance = 0;
    bool rotationIsDir = false;
    // Radius emitters: from maxRadius at birth to minRadius at death, turning as they go.
    float maxRadius = 0, maxRadiusVariance = 0;
    float minRadius = 0, minRadiusVariance = 0;
    float rotatePerSecond = 0, rotatePerSecondVariance = 0;
    // OpenGL blend factor numbers as the files write them (1 = one, 770 = source alpha, ...).
    int blendFuncSource = 1, blendFuncDestination = 771;
    std::string textureFileName;   // relative to the file's folder
    std::string textureImageData;  // base64 of a gzip'd (or zlib'd, or plain) picture
    int yCoordFlipped = 1;         // -1: the picture is upside down
    std::string configName;

    // Particles per second: maxParticles / lifespan, so a running system stays about full.
    float emissionRate() const;

    // Reads the designer keys (missing keys keep the defaults; numbers out of range are clamped).
    static ParticleConfig fromDictionary(const PlistValue& dict);
    // The designer keys for the values above, in the form files have them.
    PlistValue toDictionary() const;
};

// A particle effect: a pool of particles (allocated when configured, never per frame) emitted
// from the node's position, updated each frame and drawn as textured quads in one batch.
class ParticleSystem : public Node {
public:
    // Upper bound of one system's pool; files asking for more are clamped (and logged).
    static constexpr int kMaxParticles = 10000;

    // From a particle-designer property list; null (logged with the path) when it is unusable.
    static ParticleSystem* create(const std::string& plistFile);
    // folder ("" for none, a final '/' optional) is where the dictionary's textureFileName is looked up.
    static ParticleSystem* createWithDictionary(const PlistValue& dict, const std::string& folder);
    static ParticleSystem* createWithConfig(const ParticleConfig& config, Texture2D* texture);
    // Reads a file and its picture now (a loading screen's work), so that creating systems from
    // it later reads nothing: a file's description is kept for the process once read, its
    // picture in the texture cache (and read again after the cache was emptied). False (logged)
    // when the file is unusable.
    static bool preloadFile(const std::string& plistFile);

    bool init() override;
    bool initWithFile(const std::string& plistFile);
    bool initWithDictionary(const PlistValue& dict, const std::string& folder);
    bool initWithConfig(const ParticleConfig& config, Texture2D* texture);

    const ParticleConfig& config() const { return config_; }
    // Replaces the description; living particles are dropped, the pool is resized.
    void setConfig(const ParticleConfig& config);

    // Emission: start (again) from now, keeping living particles; stop emitting and let the
    // living particles die; reset = drop every particle and start again.
    void startSystem();
    void stopSystem();
    void resetSystem();
    bool isActive() const { return active_; }
    // Stopped and no particle left.
    bool isFinished() const { return !active_ && count_ == 0; }
    int getParticleCount() const { return count_; }
    int getTotalParticles() const { return int(pool_.size()); }
    // Remove the system from its parent once it is finished.
    void setAutoRemoveOnFinish(bool remove) { autoRemove_ = remove; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }

    Texture2D* getTexture() const { return texture_.get(); }
    void setTexture(Texture2D* texture) { texture_ = texture; }
    // The blend the quads are drawn with (the config's, in the engine's premultiplied form).
    BlendFunc getBlendFunc() const { return blend_; }
    void setBlendFunc(BlendFunc blend) { blend_ = blend; }

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToPixels) override;

private:
    struct Particle {
        Vec2 origin;  // where the emitter was at birth (free) or the emitter (relative)
        Vec2 offset;  // from origin
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float timeToLive = 0;
        Vec2 velocity;  // gravity emitters
        float radialAccel = 0, tangentialAccel = 0;
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;  // radius emitters
    };

    void applyConfig();
    void emit(const Vec2& origin);
    float random11();  // uniform in [-1, 1]

    ParticleConfig config_;
    std::vector<Particle> pool_;
    int count_ = 0;
    bool active_ = true;
    bool autoRemove_ = false;
    float elapsed_ = 0;
    float emitCounter_ = 0;
    RefPtr<Texture2D> texture_;
    BlendFunc blend_ = BlendFunc::premultiplied();
    uint32_t seed_ = 1;
};

}  // namespace jb
