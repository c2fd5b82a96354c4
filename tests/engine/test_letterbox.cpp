#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <memory>

#include "base/Log.h"
#include "platform/DesktopWindow.h"
#include "render/Letterbox.h"
#include "render/Renderer.h"

using namespace jb;

namespace {
const Size kDesign(480, 320);
}

// The design picture keeps its 3:2 shape, as large as fits and centred, on whole pixels.
TEST(LetterboxTest, FitsTheDesignShapeCentred) {
    const struct {
        Size output;
        Rect viewport;
    } cases[] = {
        {{960, 640}, {0, 0, 960, 640}},      // the design's shape: no bars
        {{900, 700}, {0, 50, 900, 600}},     // taller: bars above and below
        {{1200, 600}, {150, 0, 900, 600}},   // wider: bars left and right
        {{1280, 800}, {40, 0, 1200, 800}},   // a full screen of 16:10
        {{481, 321}, {0, 0, 481, 321}},      // rounding stays on whole pixels inside the output
        {{3, 640}, {0, 319, 3, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.output.width << "x" << c.output.height);
        const Letterbox box = Letterbox::fit(c.output, kDesign);
        EXPECT_EQ(box.viewport, c.viewport);
        EXPECT_EQ(box.fillsOutput(c.output), c.viewport.origin == Vec2(0, 0) && c.viewport.size == c.output);
        // The picture's corners are the design area's corners (y up); a point on a bar lies outside.
        const Vec2 bottomLeft = box.toDesign({c.viewport.minX(), c.viewport.maxY()});
        const Vec2 topRight = box.toDesign({c.viewport.maxX(), c.viewport.minY()});
        EXPECT_NEAR(bottomLeft.x, 0, 1e-3);
        EXPECT_NEAR(bottomLeft.y, 0, 1e-3);
        EXPECT_NEAR(topRight.x, 480, 1e-3);
        EXPECT_NEAR(topRight.y, 320, 1e-3);
    }
    const Letterbox wide = Letterbox::fit({1200, 600}, kDesign);
    EXPECT_LT(wide.toDesign({10, 300}).x, 0);
    EXPECT_GT(wide.toDesign({1190, 300}).x, 480);
}

// A real window (SDL's dummy video driver, drawn in software): whatever is drawn, even past the
// design area, lands inside the picture and the bars stay the clear colour; window points map
// into the picture; after a resize the bars move to the other sides.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        setLogQuiet(true);
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window_ = SDL_CreateWindow("test", 30, 40, 900, 700, SDL_WINDOW_RESIZABLE);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        renderer_.reset();
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        setLogQuiet(false);
    }

    // One frame: cleared black, then a white rectangle well past the design area on every side.
    Image drawFrame() {
        renderer_->beginFrame(Color4B(0, 0, 0, 255));
        renderer_->drawSolidRect(Rect(-100, -100, 680, 520), Color4B(255, 255, 255, 255), renderer_->projection(),
                                 BlendFunc::premultiplied());
        renderer_->requestCapture();
        renderer_->endFrame();
        Image frame;
        EXPECT_TRUE(renderer_->takeCapture(frame));
        return frame;
    }
    static bool white(const Image& image, int x, int y) { return (image.at(x, y) & 0xffffff) == 0xffffff; }
    static bool black(const Image& image, int x, int y) { return (image.at(x, y) & 0xffffff) == 0; }

    SDL_Window* window_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
};

TEST_F(WindowTest, TheGameIsLetterboxedAndTouchesMapInsideIt) {
    renderer_ = Renderer::createForWindow(window_);
    ASSERT_NE(renderer_, nullptr);
    Image frame = drawFrame();
    ASSERT_EQ(frame.width, 900);
    ASSERT_EQ(frame.height, 700);
    EXPECT_TRUE(black(frame, 450, 10));
    EXPECT_TRUE(black(frame, 450, 49));
    EXPECT_TRUE(white(frame, 450, 50));
    EXPECT_TRUE(white(frame, 0, 350));
    EXPECT_TRUE(white(frame, 450, 649));
    EXPECT_TRUE(black(frame, 450, 650));
    EXPECT_TRUE(black(frame, 899, 699));
    Vec2 p = renderer_->windowToDesign(450, 50);
    EXPECT_NEAR(p.x, 240, 1e-3);
    EXPECT_NEAR(p.y, 320, 1e-3);
    p = renderer_->windowToDesign(0, 650);
    EXPECT_NEAR(p.x, 0, 1e-3);
    EXPECT_NEAR(p.y, 0, 1e-3);

    SDL_SetWindowSize(window_, 1200, 600);
    frame = drawFrame();
    ASSERT_EQ(frame.width, 1200);
    EXPECT_TRUE(black(frame, 149, 300));
    EXPECT_TRUE(white(frame, 150, 300));
    EXPECT_TRUE(white(frame, 1049, 0));
    EXPECT_TRUE(black(frame, 1050, 300));
    p = renderer_->windowToDesign(600, 300);
    EXPECT_NEAR(p.x, 240, 1e-3);
    EXPECT_NEAR(p.y, 160, 1e-3);
}

// F11 twice returns to exactly the window that was left, also where the window system alone
// would not restore it.
TEST_F(WindowTest, FullScreenTogglesBackToTheSameWindow) {
    FullscreenToggle fullscreen;
    fullscreen.toggle(window_);
    EXPECT_NE(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    fullscreen.toggle(window_);
    EXPECT_EQ(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    int w = 0, h = 0, x = 0, y = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GetWindowPosition(window_, &x, &y);
    EXPECT_EQ(w, 900);
    EXPECT_EQ(h, 700);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);
}
