/*
 * Checks by pixel that a grey sprite turns colours into their luma and keeps the alpha of its
 * picture. writePicture() saves a small PNG with known columns, and columnsOf() draws a sprite
 * made from it into an off-screen target and reads one pixel back from each column. The channel
 * helpers then take these pixels apart for the comparisons. Drawing goes through the director's
 * running scene, whose children are replaced on each call.
 */
#include "MenuTestSupport.h"
#include "SpriteObject/BYGraySprite.h"
#include "render/Image.h"
#include "scene/RenderTexture.h"

namespace {
// Pixels are packed as 0xAARRGGBB: 0xff4c4c4c has alpha 255 and 76 in the three colours.
int red(uint32_t p) { return int((p >> 16) & 0xff); }
int green(uint32_t p) { return int((p >> 8) & 0xff); }
int blue(uint32_t p) { return int(p & 0xff); }
int alpha(uint32_t p) { return int(p >> 24); }
}  // namespace

class BYGraySpriteTest : public MenuTest {
protected:
    // A picture of three columns, each two pixels (one point) wide: opaque red, opaque white,
    // red at half alpha.
    std::string writePicture() {
        jb::Image picture;
        picture.width = 6;
        picture.height = 2;
        for (int y = 0; y < 2; ++y) {
            // packArgb() takes red, green, blue and then alpha, whatever the order in its name.
            // Pixels are added row by row, each twice, which makes the 6 by 2 picture.
            for (uint32_t pixel : {jb::packArgb(255, 0, 0, 255), jb::packArgb(255, 255, 255, 255),
                                   jb::packArgb(255, 0, 0, 128)}) {
                picture.pixels.push_back(pixel);
                picture.pixels.push_back(pixel);
            }
        }
        const std::string path = dir_ + "columns.png";
        EXPECT_TRUE(jb::savePng(picture, path));
        return path;
    }
    // The sprite drawn over transparency (each column 40 points wide), then the middle of each column.
    std::vector<uint32_t> columnsOf(jb::Sprite* sprite) {
        sprite->setScale(40);
        sprite->setPosition(240, 160);
        jb::Scene* scene = director()->getRunningScene();
        // Takes away the sprite of the call before, which would otherwise be drawn as well.
        scene->removeAllChildren(true);
        scene->addChild(sprite);
        jb::RenderTexture* target = jb::RenderTexture::create(480, 320);
        // Clearing to transparent leaves the sprite's own alpha in the target to be read.
        target->beginWithClear(0, 0, 0, 0);
        scene->visit();
        target->end();
        jb::Image out = target->newImage();
        // The target holds colours multiplied by their alpha: a grey of 76 at half alpha is stored
        // as about 38, and this brings it back to about 76.
        jb::unpremultiplyAlpha(out);
        std::vector<uint32_t> columns;
        // The sprite is three points wide, so at scale 40 its columns are centred at 200, 240 and
        // 280. Dividing by 480 turns points into pixels: in an image 960 wide, 200 becomes 400.
        for (float x : {240.f - 40, 240.f, 240.f + 40})
            columns.push_back(out.at(int(x / 480 * float(out.width)), out.height / 2));
        return columns;
    }
};

TEST_F(BYGraySpriteTest, DrawsNtscLumaWithTheAlphaKeptWhateverItsTint) {
    const std::string path = writePicture();
    struct Case {
        const char* what;
        jb::Color3B tint;
        uint8_t opacity;
    };
    // The green tint and the opacity of 20 must change nothing: all three cases expect the same
    // pixels.
    for (const Case& c : {Case{"plain", jb::Color3B(255, 255, 255), 255}, Case{"tinted", jb::Color3B(0, 255, 0), 255},
                          Case{"faded", jb::Color3B(255, 255, 255), 20}}) {
        BYGraySprite* grey = BYGraySprite::create(path.c_str());
        ASSERT_NE(grey, nullptr);
        grey->setColor(c.tint);
        grey->setOpacity(c.opacity);
        const std::vector<uint32_t> columns = columnsOf(grey);
        // 0.299 * 255 = 76.2 for red; white stays white; the half-transparent red keeps its alpha.
        EXPECT_EQ(red(columns[0]), 76) << c.what;
        EXPECT_EQ(green(columns[0]), 76) << c.what;
        EXPECT_EQ(blue(columns[0]), 76) << c.what;
        EXPECT_EQ(alpha(columns[0]), 255) << c.what;
        EXPECT_EQ(columns[1], 0xffffffffu) << c.what;
        EXPECT_NEAR(alpha(columns[2]), 128, 1) << c.what;
        // Small tolerance, because multiplying by alpha and dividing again in 8 bits loses some
        // precision.
        EXPECT_NEAR(red(columns[2]), 76, 2) << c.what;
        EXPECT_EQ(red(columns[2]), blue(columns[2])) << c.what;
    }
    // The same picture as an ordinary sprite stays red.
    EXPECT_EQ(columnsOf(jb::Sprite::create(path))[0], jb::packArgb(255, 0, 0, 255));
}

TEST_F(BYGraySpriteTest, AMissingPictureGivesNull) {
    EXPECT_EQ(BYGraySprite::create("main/none.png"), nullptr);
    EXPECT_EQ(BYGraySprite::create(nullptr), nullptr);
    // A picture that exists must load, so the nulls above cannot come from create() failing for
    // everything.
    EXPECT_NE(BYGraySprite::create("main/start.png"), nullptr);
}
