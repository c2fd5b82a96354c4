// The game's own particle files and armatures load through the engine without a complaint, and
// the armatures have the movements and bones the game plays by index and name.
#include <map>

#include "FxFixture.h"
#include "fx/Armature.h"
#include "fx/ArmatureDataCache.h"
#include "fx/ParticleSystem.h"

using jb::ArmatureDataCache;

namespace {

// Sets the resource root after the base set-up, so JB_RESOURCES is the root in the test body
// whatever the base did before.
class ShippedEffects : public FxTest {
protected:
    void SetUp() override {
        FxTest::SetUp();
        jb::FileUtils::instance().setResourceRoot(JB_RESOURCES);
    }
};

TEST_F(ShippedEffects, ParticleFilesLoadWithTheirTextures) {
    jb::Scene* scene = runScene();
    for (const char* file : {"particles/leaf0.plist", "particles/leaf1.plist", "particles/ice0.plist",
                             "particles/ice1.plist", "particles/reParticle.plist"}) {
        jb::ParticleSystem* system = jb::ParticleSystem::create(file);
        ASSERT_NE(system, nullptr) << file;
        EXPECT_NE(system->getTexture(), nullptr) << file;
        scene->addChild(system);
        // The count below is taken after 30 steps inside the scene, because a newly created system
        // needs running time before it can have emitted.
        step(30);
        EXPECT_GT(system->getParticleCount(), 0) << file;
    }
    // The streamed message is evaluated only when the check fails, so front() is not reached on an
    // empty list.
    EXPECT_TRUE(lines_.empty()) << lines_.front();
}

TEST_F(ShippedEffects, ArmaturesLoadCleanlyWithTheMovementsTheGamePlays) {
    // The order matters: entry i is compared with the armature's movement i, so "gongji1" has to
    // be movement 2.
    const std::vector<std::string> bossMovements = {"daiji", "daiji2", "gongji1", "gongji2", "shoushang", "siwang"};
    // An empty list skips the name checks, but the armature must still have at least one movement.
    const std::map<std::string, std::vector<std::string>> armatures = {
        {"monsters/boss0", bossMovements}, {"monsters/boss1", bossMovements}, {"monsters/boss2", bossMovements},
        {"monsters/boss3", bossMovements}, {"monsters/bomb0", {}},          {"monsters/bomb1", {}},
        {"fight/starEffect/long", {"long0", "long1", "long2"}},              {"main/girl", {}}};
    jb::Scene* scene = runScene();
    for (const auto& [path, movements] : armatures) {
        ASSERT_TRUE(ArmatureDataCache::getInstance()->addArmatureFileInfo(path + ".png", path + ".plist", path + ".xml")) << path;
        // The armature is created under the last part of its path: "fight/starEffect/long" gives
        // "long".
        std::string name = path.substr(path.find_last_of('/') + 1);
        jb::Armature* a = jb::Armature::create(name);
        ASSERT_NE(a, nullptr) << path;
        ASSERT_GE(a->getAnimation()->getMovementCount(), 1) << path;
        for (size_t i = 0; i < movements.size(); ++i) {
            EXPECT_EQ(a->getArmatureData().movements.at(i).name, movements[i]) << path;
        }
        EXPECT_GT(a->getContentSize().width, 0) << path;
        scene->addChild(a);
        // Playing all movements in the scene lets a complaint that arises only during playback
        // reach the check of lines_ at the end.
        for (int m = 0; m < a->getAnimation()->getMovementCount(); ++m) {
            a->getAnimation()->playByIndex(m, 10, 0);
            step(20);
        }
    }
    // The loop has already registered "long", so its name is enough to create it again.
    ASSERT_NE(jb::Armature::create("long"), nullptr);
    EXPECT_NE(jb::Armature::create("long")->getBone("long-longtou"), nullptr);
    EXPECT_TRUE(lines_.empty()) << lines_.front();
}

}  // namespace
