// Particle systems: files with the particle-designer keys, the four presets, emission, stopping,
// resetting, drawing in one batch, and faulty files.
#include <cmath>

#include "FxFixture.h"
#include "formats/Plist.h"
#include "fx/ParticlePresets.h"
#include "fx/ParticleSystem.h"
#include "scene/Layer.h"

namespace {

using jb::ParticleConfig;
using jb::ParticlePresets;
using jb::ParticleSystem;

// Expectations here don't stop the caller: a function that returns a value can't use ASSERT. After
// a failed load the config is still built from whatever `root` holds, so the value checks that
// follow fail as well, after the file name.
ParticleConfig readConfig(const std::string& file) {
    jb::PlistValue root;
    EXPECT_TRUE(jb::loadPlistFile(file, root)) << file;
    return ParticleConfig::fromDictionary(root);
}

// Frames until every particle of a system that was stopped has died (longest life + a frame).
int framesToDie(const ParticleConfig& c) { return int(std::ceil((c.lifespan + c.lifespanVariance) * 60)) + 2; }

TEST_F(FxTest, ParticleFileValuesAreRead) {
    ParticleConfig c = readConfig("spark.plist");
    // The table covers the float fields, so one loop can check them and print the field's name on
    // a mismatch. The integer, enum and string fields are compared one by one below it. Nearly
    // every row has a different number, so two keys swapped by the reader show up.
    const struct {
        const char* what;
        float got, want;
    } cases[] = {
        {"angle", c.angle, 45},
        {"angleVariance", c.angleVariance, 10},
        {"duration", c.duration, -1},
        {"finishColor.r", c.finishColor.r, 0.125f},
        {"finishColor.g", c.finishColor.g, 0.75f},
        {"finishColor.b", c.finishColor.b, 0.5f},
        {"finishColor.a", c.finishColor.a, 0.25f},
        {"finishColorVariance.b", c.finishColorVariance.b, 0.0625f},
        {"finishSize", c.finishSize, 4},
        {"finishSizeVariance", c.finishSizeVariance, 1},
        {"gravity.x", c.gravity.x, 12},
        {"gravity.y", c.gravity.y, -250},
        {"maxRadius", c.maxRadius, 30},
        {"maxRadiusVariance", c.maxRadiusVariance, 2},
        {"minRadius", c.minRadius, 3},
        {"minRadiusVariance", c.minRadiusVariance, 0.5f},
        {"lifespan", c.lifespan, 0.5f},
        {"lifespanVariance", c.lifespanVariance, 0.125f},
        {"radialAcceleration", c.radialAcceleration, -20},
        {"radialAccelVariance", c.radialAccelVariance, 5},
        {"rotatePerSecond", c.rotatePerSecond, 90},
        {"rotatePerSecondVariance", c.rotatePerSecondVariance, 15},
        {"rotationStart", c.rotationStart, -30},
        {"rotationStartVariance", c.rotationStartVariance, 6},
        {"rotationEnd", c.rotationEnd, 180},
        {"rotationEndVariance", c.rotationEndVariance, 20},
        {"sourcePosition.x", c.sourcePosition.x, 100},
        {"sourcePosition.y", c.sourcePosition.y, 80},
        {"sourcePositionVariance.x", c.sourcePositionVariance.x, 7},
        {"sourcePositionVariance.y", c.sourcePositionVariance.y, 3},
        {"speed", c.speed, 150},
        {"speedVariance", c.speedVariance, 25},
        {"startColor.r", c.startColor.r, 1},
        {"startColor.g", c.startColor.g, 0.5f},
        {"startColor.b", c.startColor.b, 0.25f},
        {"startColorVariance.g", c.startColorVariance.g, 0.25f},
        {"startColorVariance.a", c.startColorVariance.a, 0.125f},
        {"startSize", c.startSize, 12},
        {"startSizeVariance", c.startSizeVariance, 2},
        {"tangentialAcceleration", c.tangentialAcceleration, 8},
        {"tangentialAccelVariance", c.tangentialAccelVariance, 3},
    };
    for (const auto& k : cases) EXPECT_FLOAT_EQ(k.got, k.want) << k.what;
    EXPECT_EQ(c.maxParticles, 40);
    EXPECT_EQ(c.emitterType, ParticleConfig::EmitterType::Gravity);
    EXPECT_EQ(c.blendFuncSource, 770);
    EXPECT_EQ(c.blendFuncDestination, 1);
    EXPECT_EQ(c.textureFileName, "spark.png");
    EXPECT_EQ(c.configName, "spark");
    EXPECT_FALSE(c.textureImageData.empty());
    EXPECT_FLOAT_EQ(c.emissionRate(), 80);  // 40 particles living 0.5 s
}

TEST_F(FxTest, ParticleFileRoundTripsThroughItsKeys) {
    ParticleConfig first = readConfig("spark.plist");
    // The path is config, dictionary, text, dictionary, config, dictionary. Going through text
    // also tests the number formatting of the writer, which a comparison in memory would miss.
    jb::PlistValue written = first.toDictionary();
    jb::PlistValue reread;
    std::string error;
    ASSERT_TRUE(jb::parsePlist(jb::writePlist(written), reread, error)) << error;
    // Comparing dictionaries covers every key that toDictionary writes without listing fields. A
    // key dropped on reading would be missing from both sides and go unnoticed here, so the loop
    // below starts from the file instead.
    EXPECT_EQ(ParticleConfig::fromDictionary(reread).toDictionary(), written);
    // Every designer key of the file comes out again with the value it had.
    jb::PlistValue original;
    // The file is loaded again as a plain dictionary, without ParticleConfig in between, so it
    // still has the keys that the config might lose.
    ASSERT_TRUE(jb::loadPlistFile("spark.plist", original));
    for (const auto& [key, value] : original.members()) {
        const jb::PlistValue* out = written.find(key);
        ASSERT_NE(out, nullptr) << key;
        if (value.type() == jb::PlistValue::Type::String) {
            EXPECT_EQ(out->asString(), value.asString()) << key;
        } else {
            // Values that aren't strings are compared as doubles, so a 12 stored as an integer
            // matches a 12 written as a real.
            EXPECT_DOUBLE_EQ(out->asDouble(), value.asDouble()) << key;
        }
    }
}

// The same expectations hold for both files: an 8 x 8 texture, the position taken from the source
// position (100, 80) and a pool of 40. Only the origin of the picture differs.
TEST_F(FxTest, ParticleTextureComesFromItsFileOrFromTheEmbeddedPicture) {
    for (const char* file : {"spark.plist", "embedded.plist"}) {
        ParticleSystem* system = ParticleSystem::create(file);
        ASSERT_NE(system, nullptr) << file;
        ASSERT_NE(system->getTexture(), nullptr) << file;
        EXPECT_EQ(system->getTexture()->pixelsWide(), 8) << file;
        EXPECT_EQ(system->getTexture()->pixelsHigh(), 8) << file;
        EXPECT_EQ(system->getPosition(), jb::Vec2(100, 80)) << file;
        EXPECT_EQ(system->getTotalParticles(), 40) << file;
    }
}

TEST_F(FxTest, EmissionKeepsTheRateAndNeverPassesThePool) {
    // The rate follows from pool and life: 30 particles living 1 s give 30 a second. After 30
    // frames (0.5 s) 15 are expected, and the tolerance of 1 allows for a birth that falls on a
    // frame boundary.
    ParticleConfig c;
    c.maxParticles = 30;
    c.lifespan = 1;
    c.speed = 0;
    jb::Scene* scene = runScene();
    ParticleSystem* system = ParticleSystem::createWithConfig(c, ParticlePresets::defaultTexture());
    scene->addChild(system);
    step(30);  // half a second at 30 a second
    EXPECT_NEAR(system->getParticleCount(), 15, 1);
    // Now 150 frames (2.5 s) have run, longer than one life, so births replace deaths. The count
    // may never exceed the pool of 30, and the lower bound of 28 leaves room for slots that are
    // just being refilled.
    step(120);
    EXPECT_LE(system->getParticleCount(), 30);
    EXPECT_GE(system->getParticleCount(), 28);
}

class PresetTest : public FxTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(PresetTest, EmitsDrawsInOneBatchAndDiesOutWhenStopped) {
    jb::Scene* scene = runScene();
    // The opaque black fill lies below the system at z-order -1, so any light in the sampled
    // pixels comes from the particles. It costs one draw call, which the counts below include.
    scene->addChild(jb::LayerColor::create(jb::Color4B(0, 0, 0, 255)), -1);
    ParticleSystem* system = ParticlePresets::create(std::string(GetParam()));
    ASSERT_NE(system, nullptr);
    EXPECT_TRUE(system->isActive());
    system->setPosition(240, 160);
    scene->addChild(system);
    step(60);
    EXPECT_GT(system->getParticleCount(), 20);
    // Light is drawn around the emitter, with one draw call for the system (and one for the fill).
    EXPECT_EQ(director()->lastFrameDrawCalls(), 2);
    // Samples an 11 x 11 grid, 121 points at steps of 4 around the emitter. A point counts as lit
    // when its three channels add up to more than 90 of 765, which passes for any hue, warm or
    // cold.
    int lit = 0;
    for (int dy = -20; dy <= 20; dy += 4) {
        for (int dx = -20; dx <= 20; dx += 4) {
            uint32_t p = pixelAt(240 + dx, 160 + dy);
            if (red(p) + green(p) + blue(p) > 90) ++lit;
        }
    }
    EXPECT_GT(lit, 10);

    system->stopSystem();
    EXPECT_FALSE(system->isActive());
    // One frame after the stop the particles must still be there: stopping ends emission and
    // doesn't clear the pool.
    step(1);
    EXPECT_GT(system->getParticleCount(), 0) << "living particles live on";
    // The wait comes from the preset's own config, as lives differ. A life of 1 s with a variance
    // of 0.25 s would give ceil(1.25 * 60) + 2 = 77 frames.
    step(framesToDie(system->config()));
    EXPECT_EQ(system->getParticleCount(), 0);
    EXPECT_TRUE(system->isFinished());
    // Only the fill is left: a system without particles issues no draw call.
    EXPECT_EQ(director()->lastFrameDrawCalls(), 1);

    system->resetSystem();
    step(10);
    EXPECT_GT(system->getParticleCount(), 0) << "a reset emits again";
}

// Each name becomes a test of its own with a fresh fixture, so a preset that fails doesn't stop
// the others.
INSTANTIATE_TEST_SUITE_P(Presets, PresetTest, ::testing::Values("sun", "fire", "meteor", "galaxy"));

TEST_F(FxTest, PresetsLookLikeTheirNames) {
    // Sun and fire are warm (more red than blue), meteor and galaxy cold.
    for (auto kind : {ParticlePresets::Kind::Sun, ParticlePresets::Kind::Fire}) {
        ParticleConfig c = ParticlePresets::config(kind);
        EXPECT_GT(c.startColor.r, c.startColor.b) << c.configName;
    }
    for (auto kind : {ParticlePresets::Kind::Meteor, ParticlePresets::Kind::Galaxy}) {
        ParticleConfig c = ParticlePresets::config(kind);
        EXPECT_GT(c.startColor.b, c.startColor.r) << c.configName;
    }
    EXPECT_GT(ParticlePresets::config(ParticlePresets::Kind::Fire).speed, 0);
    EXPECT_LT(std::fabs(ParticlePresets::config(ParticlePresets::Kind::Fire).angle - 90), 1) << "fire rises";
    ParticleConfig galaxy = ParticlePresets::config(ParticlePresets::Kind::Galaxy);
    EXPECT_LT(galaxy.radialAcceleration, 0) << "drawn in";
    // Either sign swirls, one way or the other, so the check asks only for a value other than
    // zero.
    EXPECT_NE(galaxy.tangentialAcceleration, 0) << "swirling";
    ParticleConfig meteor = ParticlePresets::config(ParticlePresets::Kind::Meteor);
    EXPECT_LT(meteor.gravity.x, 0);
    EXPECT_GT(meteor.gravity.y, 0) << "its tail streams up and back";
    // An unknown name gives null and not some default preset.
    EXPECT_EQ(ParticlePresets::create(std::string("rain")), nullptr);
}

TEST_F(FxTest, FreeParticlesStayWhereTheyWereEmitted) {
    ParticleConfig c;
    c.maxParticles = 60;
    c.lifespan = 2;
    c.speed = 0;
    // Equal start and finish values keep size and colour constant over a life, so the pixel checks
    // don't depend on a particle's age.
    c.startSize = c.finishSize = 10;
    c.startColor = c.finishColor = {1, 1, 1, 1};
    jb::Scene* scene = runScene();
    ParticleSystem* system = ParticleSystem::createWithConfig(c, ParticlePresets::defaultTexture());
    system->setPosition(100, 100);
    scene->addChild(system);
    // A life of 2 s is 120 frames, so particles emitted in these 20 frames are still alive when
    // both places are checked at frame 40.
    step(20);
    system->setPosition(300, 200);
    step(20);
    EXPECT_GT(red(pixelAt(100, 100)), 100) << "left behind";
    EXPECT_GT(red(pixelAt(300, 200)), 100) << "emitted at the new place";

    c.positionType = ParticleConfig::PositionType::Grouped;
    // Free particles left at (300, 200) would outlive the next 21 frames, so the dark pixel below
    // also shows that none of them stays there after the change of config.
    system->setConfig(c);
    step(20);
    system->setPosition(100, 100);
    step(1);
    EXPECT_LT(red(pixelAt(300, 200)), 20) << "grouped particles move along";
    EXPECT_GT(red(pixelAt(100, 100)), 100);
}

TEST_F(FxTest, DurationEndsEmissionAndAutoRemoveTakesTheSystemAway) {
    ParticleConfig c;
    c.maxParticles = 20;
    c.lifespan = 0.25f;
    c.duration = 0.5f;
    jb::Scene* scene = runScene();
    // Emission, ageing and removal work without a texture, so none is given.
    ParticleSystem* system = ParticleSystem::createWithConfig(c, nullptr);
    system->setAutoRemoveOnFinish(true);
    scene->addChild(system);
    // Frame 20 is 0.33 s, before the 0.5 s duration ends; frame 40 is 0.67 s, after it. The last
    // particles are gone by about 0.75 s, so at frame 60 (1 s) the system has finished and left
    // the scene.
    step(20);
    EXPECT_TRUE(system->isActive());
    step(20);
    EXPECT_FALSE(system->isActive());
    step(20);
    // Removal may have destroyed the system, so only the scene is asked from here on.
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(FxTest, FaultyParticleFilesAreLoggedAndClamped) {
    EXPECT_EQ(ParticleSystem::create("no-such.plist"), nullptr);
    EXPECT_TRUE(logged("no-such.plist"));

    std::string error;
    jb::PlistValue dict;
    // The syntax is valid and only the values are bad, so parsing must succeed. 1e12 doesn't fit a
    // 32-bit int and is cut to the pool limit, the life falls back to 1, and the infinite speed
    // becomes 0.
    ASSERT_TRUE(jb::parsePlist("<plist><dict><key>maxParticles</key><real>1e12</real>"
                               "<key>particleLifespan</key><string>nan</string>"
                               "<key>speed</key><real>inf</real>"
                               "<key>textureImageData</key><string>!!not base64!!</string>"
                               "</dict></plist>",
                               dict, error))
        << error;
    jb::Scene* scene = runScene();
    ParticleSystem* system = ParticleSystem::createWithDictionary(dict, "");
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getTotalParticles(), ParticleSystem::kMaxParticles);
    EXPECT_FLOAT_EQ(system->config().lifespan, 1) << "the default";
    EXPECT_FLOAT_EQ(system->config().speed, 0);
    EXPECT_EQ(system->getTexture(), nullptr);
    EXPECT_TRUE(logged("textureImageData is not a picture"));
    scene->addChild(system);
    step(3);
    // Particles must still appear: the emission rate divides the pool by the life, so a NaN let
    // through as the life would spoil it.
    EXPECT_GT(system->getParticleCount(), 0);
}

}  // namespace
