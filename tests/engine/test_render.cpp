/*
 * Builds small scenes, draws them and checks pixels, draw call counts or whole images. A test
 * hangs its nodes under the scene from runScene and runs a frame with step() before it reads
 * pixelAt or the director's last-frame data, which describe the frame already drawn. The grey and
 * snapshot tests also draw into a RenderTexture, by visiting the scene between its begin and end
 * calls. Positions are points with y upwards, while pictures are sized in pixels, two to a point.
 */
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "render/TextureCache.h"
#include "scene/Layer.h"
#include "scene/ProgressTimer.h"
#include "scene/RenderTexture.h"
#include "scene/Sprite.h"

using namespace jb;

namespace {
// Makes a one-colour texture, by default 16 x 16 pixels or 8 x 8 points. The batching test needs
// its textures over several frames and holds them in a RefPtr; elsewhere a sprite takes the
// texture before the next frame.
Texture2D* flat(uint32_t argb, int w = 16, int h = 16) {
    Image image;
    image.width = w;
    image.height = h;
    image.pixels.assign(size_t(w) * h, argb);
    return Texture2D::createWithImage(image);
}
}  // namespace

// Consecutive quads of one texture leave in one draw call; interleaved textures cannot.
TEST_F(EngineTest, DrawCallsCountBatchedSprites) {
    Scene* scene = runScene();
    RefPtr<Texture2D> keepA = flat(0xffff0000u), keepB = flat(0xff00ff00u);
    Texture2D* a = keepA.get();
    Texture2D* b = keepB.get();
    struct Case {
        const char* name;
        bool interleaved;
        int expected;
    };
    for (Case c : {Case{"one texture", false, 1}, Case{"alternating", true, 100}}) {
        SCOPED_TRACE(c.name);
        Node* holder = Node::create();
        scene->addChild(holder);
        for (int i = 0; i < 100; ++i) {
            // The condition groups as (interleaved && i % 2), so without interleaving all 100
            // sprites use a. With it the texture changes at every sprite and no two neighbours can
            // share a call, hence 100.
            Sprite* s = Sprite::createWithTexture(c.interleaved && i % 2 ? b : a);
            s->setPosition(float(i % 20) * 20, float(i / 20) * 20);
            holder->addChild(s);
        }
        step();
        EXPECT_EQ(director()->lastFrameDrawCalls(), c.expected);
        // The count covers the whole frame, so the holder must go or its 100 sprites would be
        // drawn in the next case too.
        holder->removeFromParent();
    }
    // Sorted into two batch nodes, the same 100 sprites cost two calls.
    SpriteBatchNode* batchA = SpriteBatchNode::createWithTexture(a);
    SpriteBatchNode* batchB = SpriteBatchNode::createWithTexture(b);
    scene->addChild(batchA);
    scene->addChild(batchB);
    for (int i = 0; i < 100; ++i) (i % 2 ? batchB : batchA)->addChild(Sprite::createWithTexture(i % 2 ? b : a));
    step();
    EXPECT_EQ(director()->lastFrameDrawCalls(), 2);
}

// Pictures are made at twice the design size: 960 x 640 pixels fill the 480 x 320 screen.
TEST_F(EngineTest, ContentScaleMakesPointsHalfThePixels) {
    Scene* scene = runScene();
    Texture2D* big = flat(0xff0000ffu, 960, 640);
    EXPECT_EQ(big->getContentSize(), Size(480, 320));
    Sprite* sprite = Sprite::createWithTexture(big);
    sprite->setPosition(240, 160);
    scene->addChild(sprite);
    step();
    for (auto [x, y] : {std::pair{0, 0}, {479, 319}, {240, 160}}) EXPECT_EQ(pixelAt(x, y), 0xff0000ffu);
}

// The grey program: NTSC luma of the picture, alpha kept, tint and opacity ignored.
TEST_F(EngineTest, GreySpriteOfPureRedIsLumaWithAlphaKept) {
    Image picture;
    picture.width = picture.height = 4;
    picture.pixels.assign(16, packArgb(255, 0, 0, 255));
    picture.pixels[0] = packArgb(255, 0, 0, 128);
    Image grey = greyscale(picture);
    EXPECT_EQ(grey.pixels[1], packArgb(76, 76, 76, 255));  // 0.299 * 255 = 76.2
    EXPECT_EQ(grey.pixels[0], packArgb(76, 76, 76, 128));
    Image white;
    white.width = white.height = 1;
    white.pixels = {0xffffffffu};
    EXPECT_EQ(greyscale(white).pixels[0], 0xffffffffu);

    Scene* scene = runScene();
    Sprite* sprite = Sprite::createWithTexture(Texture2D::createWithImage(picture));
    sprite->setProgram(Sprite::Program::Grey);
    // Tint and opacity get values that would show if they were applied: green times red gives
    // black, and opacity 10 leaves almost no alpha.
    sprite->setColor(Color3B(0, 255, 0));
    sprite->setOpacity(10);
    // 4 pixels are 2 points, times 20 gives 40: the sprite spans 220..260 by 140..180, and one
    // picture pixel covers 10 x 10 points.
    sprite->setScale(20);
    sprite->setPosition(240, 160);
    scene->addChild(sprite);
    // Drawn over transparency into a render texture, the alpha of the picture survives.
    RenderTexture* rt = RenderTexture::create(480, 320);
    rt->beginWithClear(0, 0, 0, 0);
    scene->visit();
    rt->end();
    Image out = rt->newImage();
    // Blending left the colours multiplied by alpha, so the half-transparent pixel holds about 76
    // * 128 / 255 = 38. Dividing back gives 38 * 255 / 128 = 75.7; this rounding is why red is
    // checked to within 2.
    unpremultiplyAlpha(out);
    const int k = out.width / 480;  // pixels a point (headless targets hold one)
    uint32_t opaque = out.at(245 * k, 165 * k);
    EXPECT_EQ(opaque, packArgb(76, 76, 76, 255));
    uint32_t half = out.at(225 * k, 145 * k);  // the top-left pixel of the picture
    EXPECT_EQ(alpha(half), 128);
    EXPECT_NEAR(red(half), 76, 2);
}

// Premultiplied blending is the default: a colour with alpha 0 adds light.
TEST_F(EngineTest, ColouredTrianglesWithAlphaZeroAddLight) {
    Scene* scene = runScene();
    scene->addChild(LayerColor::create(Color4B(100, 0, 0, 255)));
    struct Trail : Node {
        void draw(Renderer& renderer, const AffineTransform& t) override {
            // Two triangles share the diagonal from (100, 0) to (0, 100) and fill a square. The
            // probe at (50, 50) sits on that diagonal, where a pixel painted twice would read
            // green 240 instead of 120.
            Vec2 points[6] = {{0, 0}, {100, 0}, {0, 100}, {100, 0}, {100, 100}, {0, 100}};
            Color4B colors[6];
            for (Color4B& c : colors) c = Color4B(0, 120, 0, 0);
            // The blend is source + target * (1 - source alpha). With alpha 0 the target stays
            // whole: (0, 120, 0) + (100, 0, 0) = (100, 120, 0).
            renderer.drawColoredTriangles(points, colors, 6, t, BlendFunc::premultiplied());
        }
    };
    scene->addChild(createAutoreleased<Trail>());
    step();
    uint32_t lit = pixelAt(50, 50);
    EXPECT_EQ(red(lit), 100);
    EXPECT_EQ(green(lit), 120);
    EXPECT_EQ(pixelAt(200, 200), packArgb(100, 0, 0, 255));
}

// The snapshot scene: the running scene drawn into a render texture and shown flipped at the
// centre looks exactly like the scene it captured.
TEST_F(EngineTest, SnapshotSceneShowsTheCapturedPixels) {
    Scene* scene = runScene();
    scene->addChild(LayerColor::create(Color4B(30, 60, 90, 255)));
    LayerColor* block = LayerColor::create(Color4B(250, 200, 10, 255), 100, 60);
    block->setPosition(40, 20);
    scene->addChild(block);
    Sprite* sprite = Sprite::createWithTexture(flat(0xff20c040u, 64, 64));
    sprite->setPosition(300, 200);
    scene->addChild(sprite);
    step();
    Image captured = director()->lastFramePixels();

    RenderTexture* rt = RenderTexture::create(480, 320);
    rt->begin();
    scene->visit();
    rt->end();
    Scene* snapshot = Scene::create();
    Sprite* picture = Sprite::createWithTexture(rt->getTexture());
    // Without the flip the block at y 20..80 would appear at 240..300. The scene is not symmetric,
    // so the comparison would notice.
    picture->setFlipY(true);
    picture->setPosition(240, 160);
    snapshot->addChild(picture, -1);
    director()->pushScene(snapshot);
    step();
    EXPECT_EQ(director()->getRunningScene(), snapshot);
    Image shown = director()->lastFramePixels();
    // The loop below indexes both images with one counter, so unequal sizes must end the test
    // here.
    ASSERT_EQ(shown.pixels.size(), captured.pixels.size());
    size_t differing = 0;
    for (size_t i = 0; i < shown.pixels.size(); ++i) differing += shown.pixels[i] != captured.pixels[i];
    EXPECT_EQ(differing, 0u);
    director()->popScene();
    step();
    EXPECT_EQ(director()->getRunningScene(), scene);
}

TEST_F(EngineTest, ClippingNodeDrawsOnlyInsideItsRectangle) {
    Scene* scene = runScene();
    // The rectangle covers x 100..150 and y 100..140. The white layer is larger, so the probes
    // just past the left, right and upper edges stay black only through clipping.
    ClippingNode* clip = ClippingNode::create(Rect(100, 100, 50, 40));
    clip->addChild(LayerColor::create(Color4B(255, 255, 255, 255)));
    scene->addChild(clip);
    step();
    EXPECT_EQ(pixelAt(120, 120), 0xffffffffu);
    EXPECT_EQ(pixelAt(99, 120), 0xff000000u);
    EXPECT_EQ(pixelAt(151, 120), 0xff000000u);
    EXPECT_EQ(pixelAt(120, 141), 0xff000000u);
}

TEST_F(EngineTest, ProgressBarShowsItsPercentageFromTheMidpoint) {
    Scene* scene = runScene();
    ProgressTimer* bar = ProgressTimer::create(Sprite::createWithTexture(flat(0xffffffffu, 200, 20)));
    bar->setType(ProgressTimer::Type::Bar);
    // Midpoint x 0 fills from the left edge, and change rate (1, 0) lets only the width follow the
    // percentage: 25 of 100 points, x 50..75. From the middle the fill would be 87.5..112.5 and
    // the probe at 60 would be dark.
    bar->setMidpoint(Vec2(0, 0.5f));
    bar->setBarChangeRate(Vec2(1, 0));
    bar->setPercentage(25);
    bar->setPosition(100, 100);  // spans x 50..150
    scene->addChild(bar);
    step();
    EXPECT_EQ(pixelAt(60, 100), 0xffffffffu);
    EXPECT_EQ(pixelAt(80, 100), 0xff000000u);

    ProgressTimer* radial = ProgressTimer::create(Sprite::createWithTexture(flat(0xffffffffu, 100, 100)));
    radial->setPercentage(25);  // the top-right quarter, clockwise from twelve o'clock
    radial->setPosition(300, 200);
    scene->addChild(radial);
    step();
    EXPECT_EQ(pixelAt(310, 210), 0xffffffffu);
    EXPECT_EQ(pixelAt(290, 210), 0xff000000u);
    EXPECT_EQ(pixelAt(310, 190), 0xff000000u);
}

TEST_F(EngineTest, FlippedSpriteMirrorsItsPicture) {
    Scene* scene = runScene();
    Image image;
    image.width = 4;
    image.height = 2;
    // Both rows read red, red, blue, blue, so the probe does not depend on the row. Scaled, the
    // picture spans x 220..260, and x 230 is the middle of its left half, blue once mirrored.
    image.pixels = {0xffff0000u, 0xffff0000u, 0xff0000ffu, 0xff0000ffu, 0xffff0000u, 0xffff0000u, 0xff0000ffu, 0xff0000ffu};
    Sprite* sprite = Sprite::createWithTexture(Texture2D::createWithImage(image));
    sprite->setScale(20);
    sprite->setPosition(240, 160);
    scene->addChild(sprite);
    step();
    EXPECT_EQ(pixelAt(230, 160), 0xffff0000u);
    sprite->setFlipX(true);
    step();
    EXPECT_EQ(pixelAt(230, 160), 0xff0000ffu);
}
