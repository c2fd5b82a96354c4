// Skeletal armatures: loading into the armature data cache (at once and in the background),
// movements by index and name with blending and loops, movement events, bone positions,
// drawing, and files with faults.
#include <cmath>
#include <tuple>

#include "FxFixture.h"
#include "fx/Armature.h"
#include "fx/ArmatureData.h"
#include "fx/ArmatureDataCache.h"
#include "scene/Layer.h"

namespace {

using jb::Armature;
using jb::ArmatureDataCache;
using jb::MovementEventType;

ArmatureDataCache* cache() { return ArmatureDataCache::getInstance(); }

// Keeps movement events in the order they arrive. The handler captures the address of this object,
// so a Recorder must stay in place and outlive the last event of the armature it is attached to.
struct Recorder {
    std::vector<std::tuple<MovementEventType, std::string>> events;
    void attach(Armature* armature) {
        armature->getAnimation()->setMovementEventHandler(
            [this](Armature*, MovementEventType type, const std::string& name) { events.emplace_back(type, name); });
    }
    int count(MovementEventType type, const std::string& name) const {
        int n = 0;
        // The comparison yields a bool, which adds 1 for a match of both type and name and 0
        // otherwise.
        for (const auto& [t, m] : events) n += t == type && m == name;
        return n;
    }
};

class ArmatureTest : public FxTest {
protected:
    // The base set-up comes first, since it sets the resource root from which the three stick
    // files are read. The base tear-down empties the cache, so each test loads the armature
    // afresh.
    void SetUp() override {
        FxTest::SetUp();
        ASSERT_TRUE(cache()->addArmatureFileInfo("stick.png", "stick.plist", "stick.xml"));
        scene_ = runScene();
    }
    // Makes an armature from the cached data and hands it to the scene. The returned pointer is
    // good while the armature stays in the scene; a test that removes it has to retain it first.
    Armature* stick() {
        Armature* a = Armature::create("stick");
        EXPECT_NE(a, nullptr);
        scene_->addChild(a);
        return a;
    }
    // Position of the tip relative to the root bone (independent of the node-space origin).
    static jb::Vec2 tipFromRoot(Armature* a) {
        return a->getBone("tip")->getWorldPosition() - a->getBone("root")->getWorldPosition();
    }
    jb::Scene* scene_ = nullptr;
};

// Checks x and y separately, so the tolerance applies per axis and not to the distance.
void expectNear(jb::Vec2 got, jb::Vec2 want, float tolerance, const char* what) {
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
}

TEST_F(ArmatureTest, CreatedByNameWithItsSetupPoseAndBoundingBox) {
    Armature* a = stick();
    EXPECT_EQ(a->getBones().size(), 3u);
    EXPECT_EQ(a->getAnimation()->getMovementCount(), 2);
    // The arm (16 x 8 points, pivot at its left edge) and the dot (8 x 8) centred at its end.
    EXPECT_FLOAT_EQ(a->getContentSize().width, 20);
    EXPECT_FLOAT_EQ(a->getContentSize().height, 8);
    // The root sits at the arm's pivot, on the left edge at half of the height 8, hence (0, 4).
    // The arm covers x 0 to 16 and the dot 12 to 20, which gives the width of 20.
    expectNear(a->getBone("root")->getWorldPosition(), {0, 4}, 1e-4f, "root in node space");
    expectNear(tipFromRoot(a), {16, 0}, 1e-4f, "tip at the arm's end");
    EXPECT_EQ(a->getBone("tip")->getDisplayName(), "stick_dot.png");
    EXPECT_EQ(a->getBone("nose"), nullptr);
    // An unknown name gives null and a log line with that name, not an empty armature.
    EXPECT_EQ(Armature::create("nobody"), nullptr);
    EXPECT_TRUE(logged("nobody"));
}

TEST_F(ArmatureTest, PlaysAMovementAndReportsTheBoneWorldPosition) {
    Armature* a = stick();
    // The arguments are the movement, the blend length in engine frames and the loop mode: 0 plays
    // once, 1 loops and -1 takes the setting of the file.
    a->getAnimation()->playByIndex(0, 0, 0);  // "raise": the arm turns -90 degrees over 0.5 s
    step(15);                                  // 0.25 s: half way
    // A negative rotation turns counter-clockwise, so at -45 degrees the tip, 16 points out, is at
    // about (11.3, 11.3) from the root.
    EXPECT_NEAR(a->getBone("arm")->getRotation(), -45, 0.01);
    expectNear(tipFromRoot(a), {16 * std::cos(0.25f * 3.14159265f), 16 * std::sin(0.25f * 3.14159265f)}, 1e-3f,
               "half raised");
    // Now 45 frames or 0.75 s have passed, beyond the 0.5 s of the movement, so the last pose must
    // hold instead of snapping back to the setup pose.
    step(30);
    expectNear(tipFromRoot(a), {0, 16}, 1e-3f, "raised, and held there");
    EXPECT_TRUE(a->getAnimation()->isComplete());
    EXPECT_FALSE(a->getAnimation()->isPlaying());

    // The world position follows the armature's placement through convertToWorldSpace.
    a->setPosition(200, 100);
    a->setScale(2);
    step(1);
    jb::Vec2 onScreen = a->convertToWorldSpace(a->getBone("tip")->getWorldPosition());
    jb::Vec2 rootOnScreen = a->convertToWorldSpace(a->getBone("root")->getWorldPosition());
    // Taking the difference cancels the position (200, 100), which leaves the length of 16 times
    // the scale of 2.
    expectNear(onScreen - rootOnScreen, {0, 32}, 1e-3f, "scaled with the armature");
}

TEST_F(ArmatureTest, BlendsFromTheCurrentPoseOverTheGivenFrames) {
    Armature* a = stick();
    a->getAnimation()->play("raise", 0, 0);
    // 40 frames are more than the 30 that "raise" needs, so the blend below starts from a finished
    // pose at -90.
    step(40);
    EXPECT_NEAR(a->getBone("arm")->getRotation(), -90, 0.01);
    // "slide" has no arm track, so its first pose has the arm at its setup rotation 0.
    a->getAnimation()->play("slide", 30, 1);  // 30 engine frames = 0.5 s
    // 15 of 30 blend frames bring the arm half way from -90 to 0. The time of "slide" itself has
    // not begun, so the root is still at 0.
    step(15);
    EXPECT_NEAR(a->getBone("arm")->getRotation(), -45, 0.01) << "half way through the blend";
    EXPECT_NEAR(a->getBone("root")->getPosition().x, 0, 1e-4) << "the movement waits for the blend";
    step(15);
    EXPECT_NEAR(a->getBone("arm")->getRotation(), 0, 0.01);
    step(6);  // 0.1 s into "slide" (5 frames at 20 a second = 0.25 s): 2 of 5 frames
    // The root slides 50 points over 5 frames, so 2 frames give 20. The tip fades from 255 to 0
    // over the same 5 frames and has 3/5 left, which is 153.
    EXPECT_NEAR(a->getBone("root")->getPosition().x, 20, 0.01);
    EXPECT_NEAR(a->getBone("tip")->getOpacity(), 255 * 3 / 5.f, 0.1);
}

TEST_F(ArmatureTest, NonLoopingPlayCompletesOnceAndLoopingOneReportsEachLoop) {
    Armature* a = stick();
    Recorder r;
    a->getAnimation()->playByIndex(0, 10, 0);
    r.attach(a);  // set after playing: the start still arrives
    // 10 blend frames and 30 movement frames end well within 120, so a second completion would
    // have time to show up.
    step(120);
    EXPECT_EQ(r.count(MovementEventType::Start, "raise"), 1);
    EXPECT_EQ(r.count(MovementEventType::Complete, "raise"), 1);
    // Stops the test here if the count is wrong, because the next line reads the first element.
    ASSERT_EQ(r.events.size(), 2u);
    EXPECT_EQ(std::get<0>(r.events[0]), MovementEventType::Start);

    // The handler stays attached across plays, so the count goes on from 1 to 2.
    a->getAnimation()->playByIndex(0, 0, 0);
    step(120);
    EXPECT_EQ(r.count(MovementEventType::Complete, "raise"), 2) << "once per play";

    // "slide" loops as its file says: 0.25 s a loop, so 2 s give 8 loops and no completion.
    r.events.clear();
    a->getAnimation()->playByIndex(1, 0, -1);
    // Each loop takes 15 frames, so the eighth ends at frame 120 and the ninth would end at 135.
    // The one extra frame keeps rounding of the summed time from hiding the eighth.
    step(121);
    EXPECT_EQ(r.count(MovementEventType::Start, "slide"), 1);
    EXPECT_EQ(r.count(MovementEventType::LoopComplete, "slide"), 8);
    EXPECT_EQ(r.count(MovementEventType::Complete, "slide"), 0);
    EXPECT_TRUE(a->getAnimation()->isPlaying());
    EXPECT_EQ(a->getAnimation()->getCurrentMovementID(), "slide");

    // The same movement played once instead of looping completes.
    a->getAnimation()->playByIndex(1, 0, 0);
    step(30);
    EXPECT_EQ(r.count(MovementEventType::Complete, "slide"), 1);
}

TEST_F(ArmatureTest, AHandlerMayPlayOnOrRemoveTheArmature) {
    Armature* a = stick();
    // The handler takes the armature out of the scene, which may drop the last other reference.
    // This one keeps the pointer usable for the getParent check and is given back by the release
    // below.
    a->retain();
    a->getAnimation()->setMovementEventHandler([](Armature* armature, MovementEventType type, const std::string& name) {
        if (type != MovementEventType::Complete) return;
        if (name == "raise") {
            // Starts a new movement while the completion of the old one is still being reported;
            // the animation must not overwrite it on returning from the handler.
            armature->getAnimation()->play("slide", 5, 0);
        } else {
            armature->removeFromParent();
        }
    });
    a->getAnimation()->playByIndex(0, 0, 0);
    // "raise" ends after 30 frames, and one more absorbs rounding. The next 30 frames hold the 5
    // blend frames and the 15 of "slide", whose completion removes the armature.
    step(31);
    EXPECT_EQ(a->getAnimation()->getCurrentMovementID(), "slide");
    EXPECT_EQ(a->getParent(), scene_);
    step(30);
    EXPECT_EQ(a->getParent(), nullptr);
    a->release();
    // Frames go on after the release to show that nothing in the loop still uses the armature.
    step(2);
}

TEST_F(ArmatureTest, DrawsItsBonesInDrawOrderWithTheirPictures) {
    // The black fill lies below the armature at z -1, so that the colour checks start from a known
    // background. It also accounts for one of the two draw calls.
    scene_->addChild(jb::LayerColor::create(jb::Color4B(0, 0, 0, 255)), -1);
    Armature* a = stick();
    // With the anchor at the lower left corner, the position is where the bounding box starts, and
    // pixel positions follow from the sizes times 4.
    a->setAnchorPoint({0, 0});
    a->setPosition(100, 100);
    a->setScale(4);  // arm 64 x 32 points from (100, 100), dot 32 x 32 centred at its end
    step(1);
    // Both points are at half height, 100 + 32 / 2. x 120 lies in the arm (100 to 164) and x 172
    // in the dot (148 to 180).
    uint32_t arm = pixelAt(120, 116), tip = pixelAt(172, 116);
    EXPECT_GT(red(arm), 200);
    EXPECT_LT(green(arm), 50);
    EXPECT_GT(green(tip), 200) << "the tip (z 1) is drawn over the arm";
    EXPECT_LT(red(tip), 50);
    EXPECT_LT(red(pixelAt(96, 116)) + green(pixelAt(96, 116)), 30) << "nothing outside";
    EXPECT_EQ(director()->lastFrameDrawCalls(), 2) << "the fill, then both bones in one batch";

    // Opacity of the armature and of the bones: "slide" fades the tip and then hides it.
    a->getAnimation()->playByIndex(1, 0, 0);
    // One frame more than the 15 of "slide" makes sure that its end has been reached, where the
    // tip has no picture.
    step(16);
    EXPECT_EQ(a->getBone("tip")->getDisplayName(), "");
    // The root slid 50 points (200 at scale 4): the arm is at x 300..364 now, without its tip.
    EXPECT_GT(red(pixelAt(320, 116)), 200);
    // A visible dot would be centred at x 364 and cover 348 to 380, so green at 372 would mean
    // that it is still drawn.
    EXPECT_LT(green(pixelAt(372, 116)), 30);
    // The opacity is set on the armature and not on its bones, so a dark arm shows that it is
    // passed down to them.
    a->setOpacity(0);
    step(1);
    EXPECT_LT(red(pixelAt(320, 116)), 30);
}

TEST_F(ArmatureTest, RemovesOneArmatureOrAll) {
    ASSERT_TRUE(cache()->hasArmature("stick"));
    // Made before the removal, so it holds on to data that the cache no longer lists.
    Armature* living = stick();
    cache()->removeArmatureFileInfo("stick");
    EXPECT_FALSE(cache()->hasArmature("stick"));
    EXPECT_EQ(Armature::create("stick"), nullptr);
    step(2);
    EXPECT_NE(living->getBone("tip"), nullptr) << "a living armature keeps its data";

    // Loads "stick" again so that the cache holds two entries, this one and the hand-made "made",
    // before removeAll is checked.
    ASSERT_TRUE(cache()->addArmatureFileInfo("stick.png", "stick.plist", "stick.xml"));
    auto data = std::make_shared<jb::ArmatureData>();
    data->name = "made";
    cache()->addArmatureData(data);
    EXPECT_EQ(cache()->armatureCount(), 2u);
    cache()->removeAll();
    EXPECT_EQ(cache()->armatureCount(), 0u);
}

TEST_F(ArmatureTest, LoadsInTheBackgroundWithOneCompletionEach) {
    // The set-up has already loaded "stick"; without emptying the cache, the check for it in the
    // callback would pass before any background load.
    cache()->removeAll();
    int stickDone = 0, missingDone = 0;
    // Each flag starts at the opposite of the expected result, so a callback that passes nothing
    // useful cannot go unnoticed.
    bool stickLoaded = false, missingLoaded = true;
    // The callbacks write to locals by reference, so both loads must be answered before this test
    // returns. The loop below waits for that, with a limit on frames so that a lost answer fails
    // the test instead of hanging it.
    cache()->addArmatureFileInfoAsync("stick.png", "stick.plist", "stick.xml", [&](bool loaded) {
        ++stickDone;
        stickLoaded = loaded;
        EXPECT_TRUE(cache()->hasArmature("stick")) << "registered before the callback";
    });
    cache()->addArmatureFileInfoAsync("none.png", "none.plist", "none.xml", [&](bool loaded) {
        ++missingDone;
        missingLoaded = loaded;
    });
    EXPECT_EQ(stickDone + missingDone, 0) << "never completed inside the call";
    EXPECT_EQ(cache()->pendingAsyncCount(), 2u);
    // The loaders work on their own threads; frames pass until both have answered.
    for (int frame = 0; frame < 100000 && cache()->pendingAsyncCount() > 0; ++frame) step();
    // A few frames more would expose a callback that is called twice.
    step(3);
    EXPECT_EQ(stickDone, 1);
    EXPECT_TRUE(stickLoaded);
    EXPECT_EQ(missingDone, 1);
    EXPECT_FALSE(missingLoaded);
    Armature* a = stick();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getBone("arm")->getDisplayName(), "stick_box.png");
    EXPECT_FLOAT_EQ(a->getContentSize().width, 20) << "its pictures are in";
}

// ---- faulty files: every case parses without harm and keeps what it can.

struct BadCase {
    // Labels failures and also selects expectations: the checks below treat "no bones" differently
    // by comparing this text.
    const char* what;
    const char* xml;
    bool accepted;
    // Number of bones left after parsing; a rejected file must leave none.
    size_t bones;
};

TEST(ArmatureXml, FaultyFilesGiveDefaultsAndWarnings) {
    const BadCase cases[] = {
        {"empty", "", false, 0},
        {"not xml", "\x01\x02 binary", false, 0},
        {"other root", "<map/>", false, 0},
        {"unclosed", "<armature><bones>", false, 0},
        {"no bones", "<armature name='a'/>", true, 0},
        {"bad numbers", "<armature frameRate='0'><bones><bone name='b' x='nan' y='1e40' rotation='12abc'/></bones></armature>",
         true, 1},
        {"unknown parent", "<armature><bones><bone name='b' parent='later'/><bone name='later'/></bones></armature>", true, 2},
        {"nameless and twice", "<armature><bones><bone/><bone name='b'/><bone name='b'/></bones></armature>", true, 1},
        {"bad movement",
         "<armature><bones><bone name='b'/></bones><movements><movement name='m' frames='-4'>"
         "<track bone='ghost'><key frame='1'/></track><track bone='b'><key frame='99' x='5'/><key frame='-3' x='1'/>"
         "</track><track bone='b'/></movement></movements></armature>",
         true, 1},
    };
    // Data, error and warnings are new for each case, so nothing carries over from the file
    // before.
    for (const BadCase& c : cases) {
        jb::ArmatureData data;
        std::string error;
        std::vector<std::string> warnings;
        bool ok = jb::parseArmatureXml(c.xml, "fallback", data, error, warnings);
        EXPECT_EQ(ok, c.accepted) << c.what;
        EXPECT_EQ(data.bones.size(), c.bones) << c.what;
        // A rejected file has to give an error, while an accepted one with faults gives warnings.
        // "no bones" is accepted without a fault, so no warning is asked for.
        if (!ok) EXPECT_FALSE(error.empty()) << c.what;
        if (ok && std::string(c.what) != "no bones") EXPECT_FALSE(warnings.empty()) << c.what;
        // Only "no bones" names its armature. The others take the fallback, the rejected ones
        // included.
        EXPECT_EQ(data.name, std::string(c.what) == "no bones" ? "a" : "fallback") << c.what;
        for (const jb::BoneData& b : data.bones) {
            EXPECT_TRUE(std::isfinite(b.x) && std::isfinite(b.y) && std::isfinite(b.rotation)) << c.what;
            // A parent must stand before its child in the list, so the first bone can have only a
            // negative index and a cycle of parents cannot form. This is what the bone with parent
            // 'later' puts to the test.
            EXPECT_LT(b.parent, int(&b - data.bones.data())) << c.what;
        }
        // A rate of 0, as in "bad numbers", must come out as at least 1, so that dividing by it
        // stays defined.
        EXPECT_GE(data.frameRate, 1) << c.what;
    }

    jb::ArmatureData data;
    std::string error;
    std::vector<std::string> warnings;
    // Index 8 is "bad movement", so a case put in before it shifts this index.
    ASSERT_TRUE(jb::parseArmatureXml(cases[8].xml, "x", data, error, warnings));
    ASSERT_EQ(data.movements.size(), 1u);
    const jb::MovementData& m = data.movements[0];
    // The file gives -4 frames; a movement is at least 1 frame long.
    EXPECT_EQ(m.frames, 1);
    ASSERT_EQ(m.tracks.size(), 1u) << "the ghost and the second track of b are skipped";
    // Both keys of b survive: 99 is clamped to 1 and -3 to 0. They were written in the opposite
    // order, so x 1 now comes first.
    ASSERT_EQ(m.tracks[0].keys.size(), 2u);
    EXPECT_EQ(m.tracks[0].keys[0].frame, 0) << "clamped into the movement and sorted";
    EXPECT_EQ(m.tracks[0].keys[0].x, 1);
    EXPECT_EQ(m.tracks[0].keys[1].frame, 1);
}

TEST_F(FxTest, AnArmatureOfAFaultyFileStillPlaysSafely) {
    jb::ArmatureData data;
    std::string error;
    std::vector<std::string> warnings;
    ASSERT_TRUE(jb::parseArmatureXml("<armature><bones><bone name='a' frame='gone.png'/></bones><movements>"
                                     "<movement name='m' frames='3'><track bone='a'><key frame='0'/></track></movement>"
                                     "</movements></armature>",
                                     "broken", data, error, warnings));
    jb::Scene* scene = runScene();
    // The data goes in directly, past the cache. The missing picture is logged at creation, and
    // the armature is made all the same.
    Armature* a = Armature::createWithData(std::make_shared<jb::ArmatureData>(data));
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(logged("gone.png"));
    scene->addChild(a);
    // An index out of range is logged, and the armature can still play a movement afterwards.
    a->getAnimation()->playByIndex(7, 0, 0);
    EXPECT_TRUE(logged("no movement 7"));
    a->getAnimation()->play("m", 3, 1);
    step(30);
    // Played with loop 1, the movement goes on although its only bone has no picture to draw.
    EXPECT_TRUE(a->getAnimation()->isPlaying());
}

}  // namespace
