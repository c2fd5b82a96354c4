/*
 * Checks how SpriteAniManager turns a numbered name pattern into frame names and caches the
 * finished animation under that pattern. Animations come from single picture files or from frames
 * already in the sprite frame cache. The flag given when one is built decides which group release
 * removes it.
 */
#include "FightTestSupport.h"
#include "SpriteObject/SpriteAniManager.h"
#include "render/SpriteFrame.h"
#include "render/SpriteFrameCache.h"
#include "render/TextureCache.h"

TEST(SpriteAniNameTest, FormatsTheFrameNumber) {
    struct Case {
        const char* format;
        int value;
        const char* name;
    };
    // Only the first number field is filled in, so "%d_%d" with 1 gives "1_%d". Zero padding and
    // width are kept, "%%" becomes one percent sign, and anything else after a percent sign is
    // copied unchanged.
    const Case cases[] = {{"fight/light%d.png", 3, "fight/light3.png"}, {"a%02d.png", 7, "a07.png"},
                          {"a%3d", 7, "a  7"},                           {"%d_%d", 1, "1_%d"},
                          {"100%%_%d", 2, "100%_2"},                     {"plain.png", 4, "plain.png"},
                          {"bad%s%d", 5, "bad%s5"},                      {"end%", 1, "end%"}};
    for (const Case& c : cases) EXPECT_EQ(SpriteAniManager::formatName(c.format, c.value), c.name) << c.format;
}

class SpriteAniManagerTest : public FightTest {
protected:
    void TearDown() override {
        // The manager is shared by the whole process, so cached animations would otherwise carry
        // over into the next test.
        SpriteAniManager::releaseAniManager();
        FightTest::TearDown();
    }
    SpriteAniManager* cache() { return SpriteAniManager::sharedAniManager(); }
};

TEST_F(SpriteAniManagerTest, FramesFromFilesAreBuiltOnceAndReleasedByGroup) {
    for (int i = 0; i < 3; ++i) writePicture("fx/spark" + std::to_string(i) + ".png");
    jb::Animation* sparks = cache()->addSpriteEffectAniByFiles("fx/spark%d.png", 3, 0.1f, true);
    ASSERT_NE(sparks, nullptr);
    EXPECT_EQ(sparks->getFrames().size(), 3u);
    EXPECT_FLOAT_EQ(sparks->getDelayPerUnit(), 0.1f);
    // The pattern alone is the key: a second request returns the first animation, and its
    // different count, delay and flag have no effect.
    EXPECT_EQ(cache()->addSpriteEffectAniByFiles("fx/spark%d.png", 5, 0.5f, false), sparks);
    EXPECT_EQ(cache()->getSpriteAnimationByName("fx/spark%d.png"), sparks);

    jb::Texture2D* texture = director()->getTextureCache()->addImage("fx/spark0.png");
    ASSERT_NE(texture, nullptr);
    for (int i = 0; i < 2; ++i)
        jb::SpriteFrameCache::getInstance()->addSpriteFrame(
            jb::SpriteFrame::createWithTexture(texture, jb::Rect(0, 0, 2, 2)), "star" + std::to_string(i) + ".png");
    jb::Animation* stars = cache()->addSpriteEffectAniBypList("star%d.png", 3, 0.05f, false);
    ASSERT_NE(stars, nullptr);
    EXPECT_EQ(stars->getFrames().size(), 2u);   // the missing third frame is left out
    EXPECT_EQ(cache()->animationCount(), 2u);

    // Passing true drops the sparks, which were built with true, and leaves the stars, which were
    // built with false.
    cache()->releaseAllByInstande(true);
    EXPECT_EQ(cache()->getSpriteAnimationByName("fx/spark%d.png"), nullptr);
    EXPECT_EQ(cache()->getSpriteAnimationByName("star%d.png"), stars);
    cache()->releaseAllAni();
    EXPECT_EQ(cache()->animationCount(), 0u);
    EXPECT_EQ(cache()->getSpriteAnimationByName("nothing"), nullptr);
}
