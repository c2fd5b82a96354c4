// The pixman backend against pictures worked out by hand: each case builds a small scene of flat
// pictures and names the colours a few screen points must show (premultiplied blending:
// result = source + destination * (1 - source alpha), a tint multiplies every channel).
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "scene/Layer.h"
#include "scene/RenderTexture.h"
#include "scene/Sprite.h"

using namespace jb;

namespace {

Texture2D* picture(int w, int h, const std::vector<uint32_t>& pixels) {
    Image image;
    image.width = w;
    image.height = h;
    image.pixels = pixels;
    return Texture2D::createWithImage(image);
}

Texture2D* flat(uint32_t argb, int w, int h) { return picture(w, h, std::vector<uint32_t>(size_t(w) * h, argb)); }

Sprite* spriteAt(Node* parent, Texture2D* texture, float x, float y) {
    Sprite* s = Sprite::createWithTexture(texture);
    s->setPosition(x, y);
    parent->addChild(s);
    return s;
}

struct Probe {
    int x, y;           // design point, origin bottom left
    uint32_t expected;  // 0xAARRGGBB
};

struct PictureCase {
    const char* name;
    std::function<void(Scene*)> build;
    std::vector<Probe> probes;
    int tolerance = 1;  // per channel: 8-bit rounding of products
};

// Premultiplied OVER of one channel: source colour s with alpha a (0..255) over destination d.
constexpr int over(int s, int a, int d) { return s + d * (255 - a) / 255; }

std::vector<PictureCase> cases() {
    return {
        {"red tint on white",
         [](Scene* scene) {
             scene->addChild(LayerColor::create(Color4B(255, 255, 255, 255)));
             // White at half alpha, tinted red: (128, 0, 0) at alpha 128 over white.
             spriteAt(scene, flat(0x80ffffffu, 64, 64), 240, 160)->setColor(Color3B(255, 0, 0));
         },
         {{240, 160, packArgb(over(128, 128, 255), over(0, 128, 255), over(0, 128, 255), 255)},
          {100, 100, 0xffffffffu}},
         2},
        {"alpha fade",
         [](Scene* scene) {
             scene->addChild(LayerColor::create(Color4B(100, 100, 100, 255)));
             spriteAt(scene, flat(0xff0000ffu, 64, 64), 240, 160)->setOpacity(64);
         },
         {{240, 160, packArgb(over(0, 64, 100), over(0, 64, 100), over(64, 64, 100), 255)}, {100, 100, 0xff646464u}}},
        {"additive light over black",
         [](Scene* scene) {
             // Two 40-point squares overlapping in x 235..245: the overlap adds up and saturates.
             for (float x : {225.f, 255.f}) {
                 spriteAt(scene, flat(0xffc86432u, 80, 80), x, 160)->setBlendFunc(BlendFunc::additive());
             }
         },
         {{215, 160, 0xffc86432u}, {240, 160, packArgb(255, 200, 100, 255)}, {265, 160, 0xffc86432u},
          {100, 100, 0xff000000u}}},
        {"clip rectangle",
         [](Scene* scene) {
             ClippingNode* clip = ClippingNode::create(Rect(100, 100, 50, 40));
             scene->addChild(clip);
             spriteAt(clip, flat(0xff00ff00u, 400, 400), 125, 120);
         },
         {{100, 100, 0xff00ff00u}, {149, 139, 0xff00ff00u}, {99, 120, 0xff000000u}, {150, 120, 0xff000000u},
          {120, 99, 0xff000000u}, {120, 140, 0xff000000u}}},
        {"flipped picture",
         [](Scene* scene) {
             // 4 x 2 pixels: red on the left, blue on the right, seen through both mirrors.
             const uint32_t r = 0xffff0000u, b = 0xff0000ffu;
             Sprite* s = spriteAt(scene, picture(4, 2, {r, r, b, b, r, r, b, b}), 240, 160);
             s->setScale(20);
             s->setFlipX(true);
             s->setFlipY(true);
         },
         {{225, 165, 0xff0000ffu}, {255, 155, 0xffff0000u}, {205, 160, 0xff000000u}}},
        {"rotated picture",
         [](Scene* scene) {
             // 2 x 2 pixels, rows top first: red green / blue white; a quarter turn clockwise
             // puts blue top left, red top right, white bottom left, green bottom right.
             Sprite* s = spriteAt(scene, picture(2, 2, {0xffff0000u, 0xff00ff00u, 0xff0000ffu, 0xffffffffu}), 240, 160);
             s->setScale(40);
             s->setRotation(90);
         },
         {{230, 170, 0xff0000ffu}, {250, 170, 0xffff0000u}, {230, 150, 0xffffffffu}, {250, 150, 0xff00ff00u}}},
        {"render target drawn back",
         [](Scene* scene) {
             RenderTexture* rt = RenderTexture::create(100, 100);
             LayerColor* corner = LayerColor::create(Color4B(255, 0, 255, 255), 50, 50);
             rt->beginWithClear(0, 0, 0.5f, 1);
             corner->visit();
             rt->end();
             rt->setPosition(240, 160);  // its sprite spans 190..290 x 110..210
             scene->addChild(rt);
         },
         {{200, 120, 0xffff00ffu}, {239, 159, 0xffff00ffu}, {260, 180, packArgb(0, 0, 128, 255)},
          {200, 180, packArgb(0, 0, 128, 255)}, {180, 120, 0xff000000u}}},
    };
}

bool close(uint32_t a, uint32_t b, int tolerance) {
    for (int shift : {0, 8, 16, 24}) {
        if (std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)) > tolerance) return false;
    }
    return true;
}

class PixmanPictureTest : public EngineTest, public ::testing::WithParamInterface<PictureCase> {};

}  // namespace

TEST_P(PixmanPictureTest, ShowsTheColoursWorkedOutByHand) {
    ASSERT_TRUE(director()->getRenderer()->usesPixman());
    const PictureCase& c = GetParam();
    Scene* scene = runScene();
    c.build(scene);
    step();
    for (const Probe& p : c.probes) {
        const uint32_t seen = pixelAt(p.x, p.y);
        EXPECT_TRUE(close(seen, p.expected, c.tolerance))
            << "at (" << p.x << ", " << p.y << "): " << std::hex << seen << " instead of " << p.expected;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PixmanPictureTest, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<PictureCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name) {
                                 if (ch == ' ') ch = '_';
                             }
                             return name;
                         });
