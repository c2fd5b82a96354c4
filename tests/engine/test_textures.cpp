/*
 * Loads pictures, sprite frame lists and bitmap fonts, good and broken, and checks what comes back
 * and what is logged. The fixture routes the engine's log into gLines, so a failed load can be
 * checked by its null or false result and, through logged(), by its name in a log line. Sizes are
 * expected in points, half the pixels of the picture. Asynchronous loads deliver their results
 * during step(), not inside the request.
 */
#include <map>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "render/SpriteFrameCache.h"
#include "render/TextureCache.h"
#include "scene/LabelBMFont.h"
#include "scene/Sprite.h"

using namespace jb;

namespace {
// The sink is a plain function and cannot carry a capture, so the lines are kept in a global;
// collect copies them into strings.
std::vector<std::string> gLines;
void collect(const char* line, void*) { gLines.emplace_back(line); }

bool logged(const std::string& part) {
    for (const std::string& line : gLines) {
        if (line.find(part) != std::string::npos) return true;
    }
    return false;
}

class TextureTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Cleared and hooked up after the base SetUp, so lines from there or from an earlier test
        // cannot make logged() true.
        gLines.clear();
        setLogSink(collect, nullptr);
    }
    void TearDown() override {
        setLogSink(nullptr, nullptr);
        EngineTest::TearDown();
    }
};
}  // namespace

TEST_F(TextureTest, SynchronousLoadsAreCachedAndBadPicturesAreLoggedNull) {
    TextureCache* cache = director()->getTextureCache();
    Texture2D* red = cache->addImage("red.png");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->pixelsWide(), 8);
    EXPECT_EQ(red->getContentSize(), Size(4, 4));
    // The full path and the short name lead to the same cache entry, so no second texture is made.
    EXPECT_EQ(cache->addImage(data("red.png")), red);
    for (const char* bad : {"missing.png", "truncated.png", "garbage.png"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(cache->addImage(bad), nullptr);
        EXPECT_TRUE(logged(bad));
        EXPECT_EQ(Sprite::create(bad), nullptr);
    }
    cache->removeAllTextures();
    EXPECT_EQ(cache->textureCount(), 0u);
}

// Every request completes exactly once on the main thread, missing and broken files included.
TEST_F(TextureTest, EveryAsynchronousLoadCompletesOnce) {
    TextureCache* cache = director()->getTextureCache();
    // Entry 4 repeats entry 0 before that has completed; both must complete, with the same
    // texture. Entries from 5 on must complete with null.
    const std::vector<std::string> paths = {"quad_a.png", "quad_b.png", "quad_c.png", "quad_d.png", "quad_a.png",
                                            "missing.png", "garbage.png", "truncated.png", ""};
    std::map<size_t, int> completions;
    std::map<size_t, Texture2D*> results;
    RefPtr<Node> receiver = Node::create();
    // A frame passes before the count is read, so that a temporary reference left from create does
    // not end up in it.
    step();
    long before = receiver->referenceCount();
    for (size_t i = 0; i < paths.size(); ++i) {
        // i is captured by value because the loop variable changes before the callback runs. The
        // maps are captured by reference and outlive the step() below, in which the callbacks run.
        cache->addImageAsync(
            paths[i],
            [&, i](Texture2D* texture) {
                ++completions[i];
                results[i] = texture;
            },
            receiver.get());
    }
    EXPECT_TRUE(completions.empty());  // never inside the call
    // Decoding runs on the workers; a fixed-step frame waits for them, so every request
    // completes on the next frame, whatever the machine's speed.
    step();
    ASSERT_EQ(cache->pendingAsyncCount(), 0u);
    // One key per request shows that none was lost; a callback that ran twice would show as a
    // count of 2 in the loop below.
    ASSERT_EQ(completions.size(), paths.size());
    for (auto& [i, n] : completions) EXPECT_EQ(n, 1) << paths[i];
    for (size_t i = 0; i < 4; ++i) EXPECT_NE(results[i], nullptr) << paths[i];
    EXPECT_EQ(results[4], results[0]);
    for (size_t i = 5; i < paths.size(); ++i) EXPECT_EQ(results[i], nullptr) << paths[i];
    EXPECT_TRUE(logged("missing.png"));
    EXPECT_TRUE(logged("garbage.png"));
    EXPECT_EQ(cache->textureForKey("quad_c.png"), results[2]);
    EXPECT_EQ(long(receiver->referenceCount()), before);  // kept alive only while waiting
}

TEST_F(TextureTest, SpriteFramesComeFromPropertyLists) {
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    ASSERT_TRUE(frames->addSpriteFramesWithFile("atlas.plist"));
    SpriteFrame* red = frames->spriteFrameByName("red.png");
    SpriteFrame* blue = frames->spriteFrameByName("blue.png");
    ASSERT_NE(red, nullptr);
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(red->getRect(), Rect(0, 0, 16, 16));  // pixels / content scale
    EXPECT_EQ(blue->getOriginalSize(), Size(16, 16));
    Sprite* sprite = Sprite::createWithSpriteFrameName("blue.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(16, 16));  // the untrimmed size

    EXPECT_EQ(frames->spriteFrameByName("nothing.png"), nullptr);
    EXPECT_TRUE(logged("nothing.png"));
    EXPECT_EQ(Sprite::createWithSpriteFrameName("nothing.png"), nullptr);
    for (const char* bad : {"broken.plist", "missing.plist"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(frames->addSpriteFramesWithFile(bad));
        EXPECT_TRUE(logged(bad));
    }
    frames->removeSpriteFramesFromFile("atlas.plist");
    EXPECT_FALSE(frames->hasSpriteFrame("red.png"));
}

TEST_F(TextureTest, BitmapFontLabelsLayOutTextAndRefuseBadFonts) {
    Scene* scene = runScene();
    LabelBMFont* label = LabelBMFont::create("AB A", "font.fnt");
    ASSERT_NE(label, nullptr);
    // Advances 10 + 10 (kerning -2 between A and B) + 6 + 10 pixels, halved into points.
    EXPECT_EQ(label->getContentSize(), Size(17, 8));
    label->setString("A\nA");
    EXPECT_EQ(label->getContentSize(), Size(5, 16));
    // Without smoothing, an enlarged glyph keeps hard edges and pure colours, so the probe can ask
    // for exact red.
    label->setAliasTexParameters();
    label->setScale(10);
    label->setColor(Color3B(255, 0, 0));
    label->setPosition(240, 160);
    scene->addChild(label);
    // Scaled, the two lines span y 80..240, so the upper one fills 160..240 and y 200 is its
    // middle.
    step();
    // The upper A: glyph 4 x 6 points at 10 times, left edge at 240 - 25.
    EXPECT_EQ(pixelAt(230, 200), 0xffff0000u);
    for (const char* bad : {"missing.fnt", "nopage.fnt", "garbage.fnt"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(LabelBMFont::create("A", bad), nullptr);
        EXPECT_TRUE(logged(bad));
    }
}

TEST_F(TextureTest, BitmapFontLabelsShowTheLetterAfterABadSequence) {
    // The test font has no U+FFFD: a bad sequence takes no room, "A" its 5 points, a space 3.
    struct Case {
        const char* name;
        std::string text;
        float width;
    };
    // Literals are split before A because it is a hex digit and would be read into the escape; a
    // space ends the escape by itself. The last row checks that a lead byte does not swallow the
    // space after it: 3 + 5 = 8.
    const Case cases[] = {
        {"truncated", "\xe2\x82" "A", 5},        {"truncated four", "\xf0\x9f\x8d" "A", 5},
        {"overlong", "\xe0\x80\xaf" "A", 5},     {"surrogate", "\xed\xa0\x80" "A", 5},
        {"above U+10FFFF", "\xf4\x90\x80\x80" "A", 5}, {"stray continuation", "\x80" "A", 5},
        {"lead byte before a space", "\xc3 A", 8},
    };
    for (const Case& c : cases) {
        LabelBMFont* label = LabelBMFont::create(c.text, "font.fnt");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getContentSize().width, c.width) << c.name;
    }
}
