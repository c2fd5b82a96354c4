// The pixman backend against pictures worked out by hand: each case builds a small scene of flat
// pictures and names the colours a few screen points must show (premultiplied blending:
// result = source + destination * (1 - source alpha), a tint multiplies every channel).
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <SDL2/SDL.h>
#include <pixman.h>

#include "EngineFixture.h"
#include "render/PictureAtlas.h"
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
             // White at half alpha, tinted red: (128, 0, 0) at alpha 128 over white (a white
             // picture is tinted in one step).
             spriteAt(scene, flat(0x80ffffffu, 64, 64), 240, 160)->setColor(Color3B(255, 0, 0));
         },
         {{240, 160, packArgb(over(128, 128, 255), over(0, 128, 255), over(0, 128, 255), 255)},
          {100, 100, 0xffffffffu}},
         2},
        {"magenta tint on a yellow picture",
         [](Scene* scene) {
             // Not white, so tinted in two steps: yellow times magenta is red, at alpha 128.
             scene->addChild(LayerColor::create(Color4B(255, 255, 255, 255)));
             spriteAt(scene, flat(0x80ffff00u, 64, 64), 240, 160)->setColor(Color3B(255, 0, 255));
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
        {"half-size picture",
         [](Scene* scene) {
             // A picture with a key is kept as its half-size copy headless: each pixel the average
             // of 2 x 2 premultiplied pixels. Left block: two opaque reds and two clear pixels ->
             // red (128, 0, 0) at alpha 128; right block: four greens. Shown 80 x 40 points.
             const uint32_t r = 0xffff0000u, c = 0x00000000u, g = 0xff00ff00u;
             Image image;
             image.width = 4;
             image.height = 2;
             image.pixels = {r, c, g, g, c, r, g, g};
             Sprite* s = spriteAt(scene, Texture2D::createWithImage(image, "half-size case"), 240, 160);
             s->setScale(40);
         },
         {{210, 160, packArgb(128, 0, 0, 255)}, {235, 170, packArgb(128, 0, 0, 255)}, {260, 160, 0xff00ff00u},
          {195, 160, 0xff000000u}}},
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

// Bad input: a picture with an odd side gets no half copy (logged, drawn whole); one larger than
// pixman accepts is refused with a log line, and its sprite draws nothing.
TEST_F(EngineTest, OddAndHugePicturesAreLoggedNotFatal) {
    std::vector<std::string> lines;
    setLogSink([](const char* line, void* user) { static_cast<std::vector<std::string>*>(user)->push_back(line); },
               &lines);
    ASSERT_TRUE(Texture2D::picturesHalved());
    Image odd;
    odd.width = 3;
    odd.height = 2;
    odd.pixels.assign(6, 0xff0000ffu);
    RefPtr<Texture2D> kept = Texture2D::createWithImage(odd, "odd.png");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->storedPixelsWide(), 3);
    EXPECT_EQ(kept->pixelsWide(), 3);
    Image huge;
    huge.width = 40000;  // too large even as its half-size copy
    huge.height = 2;
    huge.pixels.assign(size_t(huge.width) * 2, 0xffffffffu);
    EXPECT_EQ(Texture2D::createWithImage(huge, "huge.png"), nullptr);
    setLogSink(nullptr, nullptr);
    auto logged = [&](const char* text) {
        for (const std::string& line : lines) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    };
    EXPECT_TRUE(logged("odd.png: 3x2 has an odd side"));
    EXPECT_TRUE(logged("larger than 16384 pixels a side"));

    Scene* scene = runScene();
    Sprite* shown = spriteAt(scene, kept.get(), 240, 160);
    shown->setScale(20);
    step();
    EXPECT_EQ(pixelAt(240, 160), 0xff0000ffu);
}

// Small pictures with a key share a page: sprites of two pictures alternating are one draw call,
// and each still shows its own picture.
TEST_F(EngineTest, SmallPicturesShareAPageAndOneDrawCall) {
    Scene* scene = runScene();
    Image red, green;
    red.width = red.height = green.width = green.height = 16;
    red.pixels.assign(256, 0xffff0000u);
    green.pixels.assign(256, 0xff00ff00u);
    RefPtr<Texture2D> a = Texture2D::createWithImage(red, "red.png"), b = Texture2D::createWithImage(green, "green.png");
    for (int i = 0; i < 20; ++i) spriteAt(scene, i % 2 ? b.get() : a.get(), 20.f + 20 * i, 100);
    step();
    EXPECT_TRUE(a->onAtlasPage());
    EXPECT_EQ(a->batchKey(), b->batchKey());
    EXPECT_EQ(director()->lastFrameDrawCalls(), 1);
    EXPECT_EQ(pixelAt(20, 100), 0xffff0000u);
    EXPECT_EQ(pixelAt(40, 100), 0xff00ff00u);
    EXPECT_EQ(pixelAt(30, 100), 0xff000000u);  // between the 8-point sprites
}

// Only the target pixels that can reach a picture's ink are composited. A turned, scaled, tinted
// picture whose ink is one corner block draws exactly what it draws when a far-away pixel makes
// its whole rectangle ink, everywhere but at that far pixel.
TEST_F(EngineTest, APictureWithEmptyMarginsDrawsAsWithout) {
    Scene* scene = runScene();
    auto picture = [](bool farPixel) {
        Image image;
        image.width = image.height = 32;
        image.pixels.assign(32 * 32, 0u);
        for (int y = 26; y < 32; ++y)
            for (int x = 0; x < 6; ++x) image.pixels[size_t(y) * 32 + x] = 0xffff8000u;
        if (farPixel) image.pixels[31] = 0x01000000u;
        return RefPtr<Texture2D>(Texture2D::createWithImage(image));
    };
    Image frames[2];
    for (int far = 0; far < 2; ++far) {
        RefPtr<Texture2D> texture = picture(far == 1);
        Sprite* sprite = spriteAt(scene, texture.get(), 240, 160);
        sprite->setRotation(37);
        sprite->setScale(5.5f);
        sprite->setColor(Color3B(200, 255, 120));
        sprite->setOpacity(200);
        step();
        frames[far] = director()->lastFramePixels();
        sprite->removeFromParent();
    }
    ASSERT_EQ(frames[0].pixels.size(), frames[1].pixels.size());
    int differ = 0, ink = 0;
    for (size_t i = 0; i < frames[0].pixels.size(); ++i) {
        differ += frames[0].pixels[i] != frames[1].pixels[i];
        ink += (frames[0].pixels[i] & 0xffffff) != 0;
    }
    EXPECT_GT(ink, 200);  // the block: 3 x 3 texels of the half-size copy at 5.5 x
    EXPECT_LE(differ, 40);  // the far pixel's footprint alone
}

// An opaque picture (held without alpha) turned on the screen: inside it is copied, and the
// corners of its bounds outside it keep what was there.
TEST_F(EngineTest, AnOpaquePictureTurnedLeavesItsCornersAlone) {
    Scene* scene = runScene();
    Image image;
    image.width = image.height = 32;
    image.pixels.assign(32 * 32, 0xffff0000u);
    RefPtr<Texture2D> texture = Texture2D::createWithImage(image);
    Sprite* sprite = spriteAt(scene, texture.get(), 240, 160);
    sprite->setRotation(45);
    sprite->setScale(4);
    step();
    EXPECT_EQ(pixelAt(240, 160), 0xffff0000u);
    EXPECT_EQ(pixelAt(240 + 40, 160 + 40), 0xff000000u);  // a corner of the bounds, outside the square
    EXPECT_EQ(pixelAt(240 + 40, 160), 0xffff0000u);       // inside, towards a corner of the square
}

// A sprite wholly off the screen (a menu's next page) draws nothing, so it neither opens a draw
// call nor splits the run of the page's sprites around it.
TEST_F(EngineTest, WhatLandsOffTheScreenTakesNoDrawCall) {
    Scene* scene = runScene();
    Image red, big;
    red.width = red.height = 16;
    red.pixels.assign(256, 0xffff0000u);
    big.width = big.height = 600;  // too large for a shared page: a texture of its own
    big.pixels.assign(size_t(600) * 600, 0xff0000ffu);
    RefPtr<Texture2D> small = Texture2D::createWithImage(red, "red.png"), alone = Texture2D::createWithImage(big, "big.png");
    spriteAt(scene, small.get(), 20, 100);
    spriteAt(scene, alone.get(), 480 + 400, 100);
    spriteAt(scene, small.get(), 60, 100);
    step();
    EXPECT_EQ(director()->lastFrameDrawCalls(), 1);
    EXPECT_EQ(pixelAt(20, 100), 0xffff0000u);
    EXPECT_EQ(pixelAt(60, 100), 0xffff0000u);
}

// A picture at its own size placed at a fraction of a pixel (a sprite at a half point) shows,
// in each target pixel, the texel whose square holds the pixel's centre, the lower one where the
// centre lies on an edge between two (pixman's nearest filter), and leaves the pixels round it
// alone.
TEST_F(EngineTest, APictureAtAFractionOfAPixelShowsTheTexelsUnderThePixelCentres) {
    Scene* scene = runScene();
    scene->addChild(LayerColor::create(Color4B(50, 50, 50, 255)));
    constexpr int kWide = 6, kHigh = 4;
    std::vector<uint32_t> pixels;
    for (int y = 0; y < kHigh; ++y)
        for (int x = 0; x < kWide; ++x) pixels.push_back(0xff000010u | uint32_t(x * 40) << 16 | uint32_t(y * 60) << 8);
    RefPtr<Texture2D> texture = picture(kWide, kHigh, pixels);
    Sprite* sprite = spriteAt(scene, texture.get(), 0, 0);
    sprite->setScale(2);  // one texel a pixel: pictures are made at twice the design size
    for (const float fx : {0.f, 0.25f, 0.5f, 0.75f}) {
        for (const float fy : {0.f, 0.25f, 0.5f, 0.75f}) {
            sprite->setPosition(100 + fx, 100 + fy);
            step();
            const Image frame = director()->lastFramePixels();
            // The sprite's edges in target pixels (rows top first), centred on its position.
            const double left = 100 + fx - kWide / 2.0, top = frame.height - (100 + fy + kHigh / 2.0);
            for (int y = int(top) - 2; y < int(top) + kHigh + 2; ++y) {
                for (int x = int(left) - 2; x < int(left) + kWide + 2; ++x) {
                    const int s = int(std::ceil(x + 0.5 - left)) - 1, t = int(std::ceil(y + 0.5 - top)) - 1;
                    const bool inside = s >= 0 && s < kWide && t >= 0 && t < kHigh;
                    const uint32_t expected = inside ? pixels[size_t(t) * kWide + s] : 0xff323232u;
                    ASSERT_EQ(frame.at(x, y), expected) << "offset (" << fx << ", " << fy << "), pixel (" << x << ", " << y << ")";
                }
            }
        }
    }
}

// A picture drawn in the same tint frame after frame shows the same pixels from its first
// frame on (two steps) to the later ones (a tinted copy, one step), follows a change of colour,
// and a new picture in that tint shows its own pixels. The copy is let go once the picture has
// not been drawn for two seconds.
TEST_F(EngineTest, ATintedPictureShowsTheSameInEveryFrame) {
    Scene* scene = runScene();
    scene->addChild(LayerColor::create(Color4B(255, 255, 255, 255)));
    const auto bytes = [] { return director()->getRenderer()->textureMemory().bytes; };
    RefPtr<Texture2D> yellow = flat(0x80ffff00u, 64, 64), blue = flat(0x800000ffu, 64, 64);
    Sprite* sprite = spriteAt(scene, yellow.get(), 240, 160);
    sprite->setColor(Color3B(255, 0, 255));
    const size_t before = bytes();
    Image first;
    for (int frame = 0; frame < 4; ++frame) {
        step();
        // Yellow times magenta is red, at alpha 128 over white.
        EXPECT_TRUE(close(pixelAt(240, 160), packArgb(over(128, 128, 255), over(0, 128, 255), over(0, 128, 255), 255), 2))
            << std::hex << pixelAt(240, 160) << " in frame " << frame;
        if (frame == 0) first = director()->lastFramePixels();
        EXPECT_EQ(director()->lastFramePixels().pixels, first.pixels) << "frame " << frame;
    }
    EXPECT_EQ(bytes(), before + 64 * 64 * 4);  // the tinted copy
    sprite->setColor(Color3B(0, 255, 255));  // yellow times cyan is green
    step(3);
    EXPECT_TRUE(close(pixelAt(240, 160), packArgb(over(0, 128, 255), over(128, 128, 255), over(0, 128, 255), 255), 2))
        << std::hex << pixelAt(240, 160);
    sprite->setTexture(blue.get());
    sprite->setColor(Color3B(255, 0, 255));  // blue times magenta is blue
    step(3);
    EXPECT_TRUE(close(pixelAt(240, 160), packArgb(over(0, 128, 255), over(0, 128, 255), over(128, 128, 255), 255), 2))
        << std::hex << pixelAt(240, 160);
    sprite->setVisible(false);
    step(250);
    EXPECT_EQ(bytes(), before);
}

TEST(PictureAtlas, TakesFreedPlacesAgainAndLetsEmptyPagesGo) {
    PictureAtlas atlas;
    pixman_image_t* picture = pixman_image_create_bits(PIXMAN_a8r8g8b8, 100, 60, nullptr, 0);
    pixman_image_t* large = pixman_image_create_bits(PIXMAN_a8r8g8b8, 300, 10, nullptr, 0);
    PictureAtlas::Slot first, second, again, refused;
    ASSERT_TRUE(atlas.place(picture, first));
    ASSERT_TRUE(atlas.place(picture, second));
    EXPECT_EQ(first.page, second.page);
    EXPECT_NE(first.x, second.x);
    EXPECT_FALSE(atlas.place(large, refused));
    atlas.release(first);
    ASSERT_TRUE(atlas.place(picture, again));
    EXPECT_EQ(again.x, first.x);
    EXPECT_EQ(again.y, first.y);
    EXPECT_EQ(atlas.pageCount(), 1);
    atlas.release(second);
    atlas.release(again);
    EXPECT_EQ(atlas.pageCount(), 0);
    pixman_image_unref(picture);
    pixman_image_unref(large);
}

INSTANTIATE_TEST_SUITE_P(Cases, PixmanPictureTest, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<PictureCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name) {
                                 if (ch == ' ' || ch == '-') ch = '_';
                             }
                             return name;
                         });

// A window drawn by pixman (SDL's dummy video driver): the letterbox of a window, full-size
// pictures, the frame copied to the window's own surface, and a resize followed.
TEST(PixmanWindow, IsLetterboxedPresentsItsFrameAndFollowsAResize) {
    setLogQuiet(true);
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("test", 0, 0, 900, 700, SDL_WINDOW_RESIZABLE);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        std::unique_ptr<Renderer> renderer = Renderer::createForWindow(window, WindowDrawing::Pixman);
        ASSERT_NE(renderer, nullptr);
        EXPECT_STREQ(renderer->backendName(), "pixman");
        EXPECT_FALSE(renderer->isHeadless());
        EXPECT_FALSE(renderer->drawsPicturesAtHalf());
        auto frame = [&] {
            renderer->beginFrame(Color4B(0, 0, 0, 255));
            renderer->drawSolidRect(Rect(-100, -100, 680, 520), Color4B(255, 255, 255, 255), renderer->projection(),
                                    BlendFunc::premultiplied());
            renderer->endFrame();
            renderer->waitForPresent();
        };
        auto shown = [&](int x, int y) {
            SDL_Surface* surface = SDL_GetWindowSurface(window);
            uint32_t pixel = 0;
            SDL_ConvertPixels(1, 1, surface->format->format,
                              static_cast<uint8_t*>(surface->pixels) + y * surface->pitch + x * surface->format->BytesPerPixel,
                              surface->pitch, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
            return pixel & 0xffffff;
        };
        frame();
        EXPECT_EQ(shown(450, 49), 0u);
        EXPECT_EQ(shown(450, 50), 0xffffffu);
        EXPECT_EQ(shown(450, 649), 0xffffffu);
        EXPECT_EQ(shown(450, 650), 0u);
        Vec2 p = renderer->windowToDesign(450, 50);
        EXPECT_NEAR(p.x, 240, 1e-3);
        EXPECT_NEAR(p.y, 320, 1e-3);

        SDL_SetWindowSize(window, 1200, 600);
        frame();
        EXPECT_EQ(renderer->outputPixelSize(), Size(1200, 600));
        EXPECT_EQ(shown(149, 300), 0u);
        EXPECT_EQ(shown(150, 300), 0xffffffu);
        EXPECT_EQ(shown(1049, 0), 0xffffffu);
        EXPECT_EQ(shown(1050, 300), 0u);

        // Larger than the pictures (960 x 640): the frame is drawn at their size and scaled into
        // the 1800 x 1200 letterbox; what is shown and captured is the window's whole picture.
        SDL_SetWindowSize(window, 1920, 1200);
        renderer->beginFrame(Color4B(0, 0, 0, 255));
        renderer->drawSolidRect(Rect(0, 0, 240, 320), Color4B(255, 255, 255, 255), renderer->projection(),
                                BlendFunc::premultiplied());
        renderer->requestCapture();
        renderer->endFrame();
        Image capture;
        ASSERT_TRUE(renderer->takeCapture(capture));
        ASSERT_EQ(capture.width, 1920);
        ASSERT_EQ(capture.height, 1200);
        for (int y : {0, 600, 1199}) {
            SCOPED_TRACE(y);
            EXPECT_EQ(shown(59, y), 0u);
            EXPECT_EQ(shown(60, y), 0xffffffu);
            EXPECT_EQ(shown(959, y), 0xffffffu);
            EXPECT_EQ(shown(960, y), 0u);
            EXPECT_EQ(capture.at(60, y), 0xffffffffu);
            EXPECT_EQ(capture.at(960, y), 0xff000000u);
        }
        p = renderer->windowToDesign(960, 0);
        EXPECT_NEAR(p.x, 240, 1e-3);
        EXPECT_NEAR(p.y, 320, 1e-3);
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    setLogQuiet(false);
}

// A window whose frames a present thread scales shows and captures exactly what one scaled on
// the main thread shows, frame for frame: a square moves every frame (a stale or half-drawn
// frame differs), the window is resized (into and out of full screen), the bars change colour,
// and each frame is settled another way (captured while in flight, sent within the frame's
// rest, or left in flight while the next one is drawn).
TEST(PixmanWindow, APresentThreadShowsEachFrameAsTheMainThreadWould) {
    if (SDL_GetCPUCount() < 2) GTEST_SKIP() << "one core: no present thread";
    setLogQuiet(true);
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* threadedWindow = SDL_CreateWindow("threaded", 0, 0, 960, 640, SDL_WINDOW_RESIZABLE);
    SDL_Window* inlineWindow = SDL_CreateWindow("inline", 0, 0, 960, 640, SDL_WINDOW_RESIZABLE);
    ASSERT_TRUE(threadedWindow && inlineWindow) << SDL_GetError();
    {
        std::unique_ptr<Renderer> threaded = Renderer::createForWindow(threadedWindow, WindowDrawing::Pixman, true);
        std::unique_ptr<Renderer> inlined = Renderer::createForWindow(inlineWindow, WindowDrawing::Pixman, false);
        ASSERT_TRUE(threaded && inlined);
        const Size sizes[] = {{960, 640}, {1920, 1200}, {1200, 600}, {700, 900}, {1920, 1200}, {1283, 801}, {1157, 1000},
                              {960, 640}};
        int frame = 0, resizes = 0;
        Image leftInFlight;  // the inline picture of a frame left in flight
        for (const Size& size : sizes) {
            // As the window's events do: full screen waits for the frame in flight, a resize by
            // the window system comes while it may still be scaled.
            if (resizes++ % 2 == 0) threaded->waitForPresent();
            SDL_SetWindowSize(threadedWindow, int(size.width), int(size.height));
            SDL_SetWindowSize(inlineWindow, int(size.width), int(size.height));
            for (int i = 0; i < 6; ++i, ++frame) {
                SCOPED_TRACE(testing::Message() << "frame " << frame << ", " << size.width << " x " << size.height);
                const Color4B bars = frame % 5 == 4 ? Color4B(40, 0, 60, 255) : Color4B(0, 0, 0, 255);
                auto draw = [&](Renderer& r) {
                    r.requestCapture();
                    r.beginFrame(bars);
                    r.drawSolidRect(Rect(-100, -100, 680, 520), Color4B(20, 90, 30, 255), r.projection(),
                                    BlendFunc::premultiplied());
                    r.drawSolidRect(Rect(float(frame * 37 % 440), float(frame * 23 % 280), 40, 40),
                                    Color4B(255, 255, 255, 255), r.projection(), BlendFunc::premultiplied());
                    // Lines starting on the edges of the tiles compared (32 x 32 pixels of the
                    // 960 x 640 frame), where a scaled window's pixels straddle two tiles.
                    r.drawSolidRect(Rect(float(32 * (frame % 15)), 0, 1, 320), Color4B(200, 40, 40, 255), r.projection(),
                                    BlendFunc::premultiplied());
                    r.drawSolidRect(Rect(0, float(16 * (frame % 20)), 480, 1), Color4B(40, 40, 200, 255), r.projection(),
                                    BlendFunc::premultiplied());
                };
                draw(*inlined);
                inlined->endFrame();
                Image expected, shown;
                ASSERT_TRUE(inlined->takeCapture(expected));
                draw(*threaded);
                if (!leftInFlight.empty()) {
                    // The frame before, left in flight, was captured when it was sent.
                    ASSERT_TRUE(threaded->takeCapture(shown));
                    EXPECT_TRUE(shown.width == leftInFlight.width && shown.pixels == leftInFlight.pixels);
                    leftInFlight = Image();
                }
                threaded->endFrame();
                switch (frame % 3) {
                    case 0: break;
                    case 1: threaded->finishPresent(0.5); break;
                    case 2: leftInFlight = expected; continue;
                }
                ASSERT_TRUE(threaded->takeCapture(shown));
                ASSERT_EQ(shown.width, expected.width);
                ASSERT_EQ(shown.height, expected.height);
                EXPECT_TRUE(shown.pixels == expected.pixels);
            }
        }
        threaded->windowClosing();
    }
    SDL_DestroyWindow(threadedWindow);
    SDL_DestroyWindow(inlineWindow);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    setLogQuiet(false);
}

TEST(PixmanWindow, KnowsTheGlDriversThatRunOnTheCpu) {
    for (const char* cpu : {"llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "Software Rasterizer"})
        EXPECT_TRUE(Renderer::softwareRasteriser(cpu)) << cpu;
    for (const char* gpu : {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", "Mesa Intel(R) UHD Graphics 620",
                            "NVIDIA GeForce GTX 1060/PCIe/SSE2", "opengles2"})
        EXPECT_FALSE(Renderer::softwareRasteriser(gpu)) << gpu;
}
