#include <vector>

#include "EngineFixture.h"
#include "render/Texture2D.h"
#include "render/TextureCache.h"
#include "scene/RenderTexture.h"
#include "scene/Sprite.h"

using namespace jb;

namespace {

// On SDL's renderer (its software one headless), where textures live on the device: every kind of
// texture the engine makes is on screen, then the graphics context "goes away".
class ContextLossTest : public EngineTest {
protected:
    void SetUp() override {
        jb::setLogQuiet(true);
        FileUtils::instance().setResourceRoot(JB_TEST_DATA "/engine");
        ASSERT_TRUE(director()->initHeadless(HeadlessBackend::Sdl));
        director()->setAnimationInterval(1.0 / 60);
        scene_ = runScene();

        place(Sprite::create("quad_a.png"), 60, 60);  // from a file

        Image made;  // made in code, without a key: no file to read again
        made.width = made.height = 16;
        for (uint32_t y = 0; y < 16; ++y)
            for (uint32_t x = 0; x < 16; ++x) made.pixels.push_back(0xff000000u | x * 16 << 16 | y * 16);
        place(Sprite::createWithTexture(Texture2D::createWithImage(made)), 140, 60);
        // made in code under a name that is no file (particle pages are)
        place(Sprite::createWithTexture(Texture2D::createWithImage(made, "made#dots")), 220, 60);

        Texture2D* file = director()->getTextureCache()->addImage("quad_b.png");
        ASSERT_NE(file, nullptr);
        place(Sprite::createWithTexture(file->greyTexture()), 300, 60);  // the grey copy

        // A render target drawn once, as the pushed screens' snapshots are.
        RenderTexture* target = RenderTexture::create(64, 64);
        ASSERT_NE(target, nullptr);
        Sprite* inside = Sprite::create("quad_c.png");
        inside->setPosition(32, 32);
        target->beginWithClear(0.2f, 0.4f, 0.6f, 1);
        inside->visit();
        target->end();
        target->setPosition(240, 200);
        scene_->addChild(target);
        step();
        before_ = director()->lastFramePixels();
        ASSERT_FALSE(before_.empty());
    }

    void place(Sprite* sprite, float x, float y) {
        ASSERT_NE(sprite, nullptr);
        sprite->setPosition(x, y);
        scene_->addChild(sprite);
    }

    // The SDL textures of every texture alive.
    std::vector<SDL_Texture*> deviceTextures() {
        std::vector<SDL_Texture*> textures;
        for (Node* node : scene_->getChildren()) {
            if (auto* sprite = dynamic_cast<Sprite*>(node)) textures.push_back(sprite->getTexture()->sdlTexture());
            if (auto* target = dynamic_cast<RenderTexture*>(node)) textures.push_back(target->getTexture()->sdlTexture());
        }
        return textures;
    }

    int differingPixels(const Image& after) const {
        int differing = 0;
        for (size_t i = 0; i < after.pixels.size(); ++i) differing += after.pixels[i] != before_.pixels[i];
        return differing;
    }

    Scene* scene_ = nullptr;
    Image before_;
};

}  // namespace

TEST_F(ContextLossTest, EveryTextureIsMadeAgainAndTheFrameIsTheSame) {
    const std::vector<SDL_Texture*> old = deviceTextures();
    ASSERT_EQ(old.size(), 5u);
    director()->getRenderer()->keepTargetContents();
    director()->getRenderer()->restoreDeviceObjects(true);
    const std::vector<SDL_Texture*> remade = deviceTextures();
    for (size_t i = 0; i < old.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(remade[i], nullptr);
        EXPECT_NE(remade[i], old[i]);
    }
    step();
    const Image after = director()->lastFramePixels();
    ASSERT_EQ(after.pixels.size(), before_.pixels.size());
    EXPECT_EQ(differingPixels(after), 0);
}

// Render targets keep what was drawn into them only where their contents were kept before the
// loss (on the way to the background); otherwise they come back cleared.
TEST_F(ContextLossTest, RenderTargetsComeBackWithTheirKeptContents) {
    Renderer* renderer = director()->getRenderer();
    renderer->keepTargetContents();
    renderer->restoreDeviceObjects(false);
    step();
    EXPECT_EQ(differingPixels(director()->lastFramePixels()), 0);

    RenderTexture* target = RenderTexture::create(8, 8);
    ASSERT_NE(target, nullptr);
    target->beginWithClear(1, 1, 1, 1);
    target->end();
    target->setPosition(400, 280);
    scene_->addChild(target);
    step();
    EXPECT_EQ(pixelAt(400, 280), 0xffffffffu);
    renderer->restoreDeviceObjects(false);  // nothing kept since it was drawn
    step();
    EXPECT_NE(pixelAt(400, 280), 0xffffffffu);
}
