/*
 * Builds a scene that exercises the engine with textures computed in code. createDemoScene() puts
 * a DemoLayer into a scene, and the layer's init() registers a bitmap font, then adds labels,
 * sprites, running actions, progress timers and a button. Pictures come from small functions that
 * map a position to a colour, which makeTexture() samples once and stores in the Director's
 * texture cache under a "#demo/" key. Button taps are counted in the layer, shown in a label and
 * published through a Report section that exists between onEnter() and onExit().
 */
#include "platform/DemoScene.h"

#include <cmath>
#include <memory>
#include <string>

#include "actions/Actions.h"
#include "base/Director.h"
#include "base/Report.h"
#include "fx/FxDemo.h"
#include "render/TextureCache.h"
#include "scene/LabelBMFont.h"
#include "scene/Layer.h"
#include "scene/Menu.h"
#include "scene/ProgressTimer.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

namespace jb {

namespace {
const char* const kFontName = "#demo/font.fnt";
const char* const kFontPage = "#demo/font.png";

// 3 x 5 glyphs, rows top first.
const struct {
    char c;
    // Fifteen characters, five rows of three: row r, column c is at r * 3 + c, and '1' is a lit
    // font pixel.
    const char* rows;
} kGlyphs[] = {
    {'0', "111101101101111"}, {'1', "010110010010111"}, {'2', "111001111100111"}, {'3', "111001111001111"},
    {'4', "101101111001001"}, {'5', "111100111001111"}, {'6', "111100111101111"}, {'7', "111001001001001"},
    {'8', "111101111101111"}, {'9', "111101111001111"}, {'A', "010101111101101"}, {'B', "110101110101110"},
    {'C', "011100100100011"}, {'D', "110101101101110"}, {'E', "111100110100111"}, {'F', "111100110100100"},
    {'G', "011100101101011"}, {'H', "101101111101101"}, {'I', "111010010010111"}, {'J', "001001001101010"},
    {'K', "101101110101101"}, {'L', "100100100100111"}, {'M', "101111111101101"}, {'N', "110101101101101"},
    {'O', "010101101101010"}, {'P', "110101110100100"}, {'Q', "010101101110011"}, {'R', "110101110101101"},
    {'S', "011100010001110"}, {'T', "111010010010010"}, {'U', "101101101101111"}, {'V', "101101101101010"},
    {'W', "101101111111101"}, {'X', "101101010101101"}, {'Y', "101101010010010"}, {'Z', "111001010100111"},
    {':', "000010000010000"}, {'!', "010010010000010"}, {'-', "000000111000000"}, {'.', "000000000000010"},
};

// A font page and its description built in code: font pixels of 4 x 4 picture pixels.
void registerDemoFont() {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    // The page's presence in the cache marks the font as registered, so a second demo scene does
    // not build it again.
    if (cache->textureForKey(kFontPage)) return;
    constexpr int kCell = 16, kPixel = 4, kPerRow = 16;
    const int count = int(sizeof kGlyphs / sizeof kGlyphs[0]);
    Image page;
    page.width = kCell * kPerRow;
    // A cell is 16 wide and 32 high, and the division rounds up to whole rows: 40 glyphs at 16 a
    // row need 3 rows, a page of 256 x 96.
    page.height = kCell * 2 * ((count + kPerRow - 1) / kPerRow);
    page.pixels.assign(size_t(page.width) * page.height, 0);
    auto config = std::make_shared<BMFontConfig>();
    config->lineHeight = 28;
    config->base = 24;
    config->pageFiles.push_back(kFontPage);
    for (int i = 0; i < count; ++i) {
        // Top left corner of the glyph's cell: glyph 17, the H, is in column 1 of row 1, at (16,
        // 32).
        int ox = (i % kPerRow) * kCell, oy = (i / kPerRow) * kCell * 2;
        for (int r = 0; r < 5; ++r) {
            for (int c = 0; c < 3; ++c) {
                if (kGlyphs[i].rows[r * 3 + c] != '1') continue;
                for (int y = 0; y < kPixel; ++y) {
                    for (int x = 0; x < kPixel; ++x) {
                        page.pixels[size_t(oy + r * kPixel + y) * page.width + ox + c * kPixel + x] = 0xffffffffu;
                    }
                }
            }
        }
        BMFontConfig::Glyph g;
        g.x = float(ox);
        g.y = float(oy);
        // The picture is 12 x 20 in a 16-wide advance, which leaves a gap of 4 between letters.
        // With yOffset 4 its bottom comes to 4 + 20 = 24, the base set above.
        g.width = 3 * kPixel;
        g.height = 5 * kPixel;
        g.yOffset = 4;
        g.xAdvance = kCell;
        config->glyphs[unsigned(kGlyphs[i].c)] = g;
    }
    // The space has no picture on the page, only an advance, so that the words of a label stand
    // apart.
    BMFontConfig::Glyph space;
    space.xAdvance = kCell;
    config->glyphs[' '] = space;
    if (Texture2D* texture = Texture2D::createWithImage(page, kFontPage)) cache->addTexture(kFontPage, texture);
    BMFontConfig::add(kFontName, config);
}

using PixelFn = uint32_t (*)(float u, float v);

// Returns the texture cached under key, or computes and caches it. On a hit the size and fn are
// ignored, so a key must stand for one picture only. Null when the texture cannot be created;
// nothing is cached then.
Texture2D* makeTexture(const char* key, int w, int h, PixelFn fn) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    if (Texture2D* cached = cache->textureForKey(key)) return cached;
    Image image;
    image.width = w;
    image.height = h;
    image.pixels.resize(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        // Sampled at pixel centres, so u and v stay strictly between 0 and 1: at a width of 96, u
        // runs from about 0.005 to 0.995. The pixel functions rely on this range.
        for (int x = 0; x < w; ++x) image.pixels[size_t(y) * w + x] = fn((x + 0.5f) / w, (y + 0.5f) / h);
    }
    Texture2D* texture = Texture2D::createWithImage(image);
    if (texture) cache->addTexture(key, texture);
    return texture;
}

uint32_t checker(float u, float v) {
    // Four squares each way: (0.3, 0.1) falls in column 1, row 0, whose sum is odd.
    bool odd = (int(u * 4) + int(v * 4)) % 2;
    return odd ? packArgb(255, 140, 0, 255) : packArgb(255, 240, 200, 255);
}

uint32_t disc(float u, float v) {
    // d is 0 at the centre, 1 at the middle of each side and nearly 1.4 in the corners.
    float d = std::hypot(u - 0.5f, v - 0.5f) * 2;
    // Opaque up to d = 0.875, then fading to nothing at d = 1, which gives a soft edge of 6 pixels
    // in a 96-pixel picture.
    float a = std::fmax(0.f, std::fmin(1.f, (1 - d) * 8));
    // Green stays within a byte even in the transparent corners: from nearly 250 at the centre
    // down to about 124.
    return packArgb(60, uint8_t(160 + 90 * (1 - d)), 80, uint8_t(a * 255));
}

uint32_t stripes(float u, float v) {
    // u + v is constant along a diagonal, so this cuts the picture into 12 slanting bands.
    bool on = int((u + v) * 6) % 2;
    return on ? packArgb(40, 120, 255, 255) : packArgb(150, 230, 255, 255);
}

uint32_t gem(float u, float v) {
    // The sum of the two distances makes a diamond that touches the middle of each side; outside
    // it the pixel is fully transparent.
    float d = std::fabs(u - 0.5f) + std::fabs(v - 0.5f);
    if (d > 0.5f) return 0;
    return packArgb(uint8_t(255 * (1 - v)), uint8_t(200 * u), uint8_t(255 * v), 255);
}

uint32_t button(float u, float v) {
    // Distances beyond an inner box, in units of half the height. The factors 6 and 2 fit the 3:1
    // picture of 240 x 80, where the half sizes are 3 and 1. The box ends at 2.6 and 0.6, leaving
    // 0.4 for the rounded corner: 0.4 squared is the 0.16 below, a radius of 16 pixels.
    float dx = std::fmax(0.f, std::fabs(u - 0.5f) * 6 - 2.6f), dy = std::fmax(0.f, std::fabs(v - 0.5f) * 2 - 0.6f);
    if (dx * dx + dy * dy > 0.16f) return 0;
    uint8_t shade = uint8_t(200 - 80 * v);
    return packArgb(shade, uint8_t(shade / 3), uint8_t(shade / 2), 255);
}

uint32_t barFill(float u, float) { return packArgb(uint8_t(255 * u), 220, uint8_t(255 * (1 - u)), 255); }

class DemoLayer : public Layer {
public:
    bool init() override {
        if (!Layer::init()) return false;
        // Comes before the first label, since the labels name this font.
        registerDemoFont();
        addChild(LayerColor::create(Color4B(20, 24, 48, 255)), -10);

        if (LabelBMFont* title = LabelBMFont::create("JUICE BLADE ENGINE DEMO", kFontName)) {
            title->setPosition(240, 300);
            title->setColor(Color3B(255, 220, 120));
            addChild(title);
        }

        // Sprites of four textures and the grey version of the last one.
        PixelFn fills[] = {checker, disc, stripes, gem};
        // Paired with fills by index; the two arrays must keep the same order.
        const char* keys[] = {"#demo/checker", "#demo/disc", "#demo/stripes", "#demo/gem"};
        for (int i = 0; i < 4; ++i) {
            Texture2D* texture = makeTexture(keys[i], 96, 96, fills[i]);
            if (Sprite* sprite = Sprite::createWithTexture(texture)) {
                // The sprites stand 80 apart at x = 60, 140, 220 and 300; the grey one continues
                // the row at 380.
                sprite->setPosition(60.f + 80.f * i, 240);
                addChild(sprite);
            }
        }
        // The key is already cached by the loop above, so both gems share one texture and only
        // this sprite's program differs.
        if (Sprite* grey = Sprite::createWithTexture(makeTexture("#demo/gem", 96, 96, gem))) {
            grey->setProgram(Sprite::Program::Grey);
            grey->setPosition(380, 240);
            addChild(grey);
        }

        // An action sequence, forever.
        if (Sprite* runner = Sprite::createWithTexture(makeTexture("#demo/disc", 96, 96, disc))) {
            runner->setPosition(60, 170);
            runner->setScale(0.6f);
            addChild(runner, 5);
            // Each change is undone within the 4.2 s sequence (position, tint, full turn,
            // opacity), so every repeat starts from the same state.
            auto* loop = Sequence::create(MoveTo::create(1.0f, Vec2(420, 170)), JumpBy::create(0.6f, Vec2(0, 0), 30, 2),
                                          TintTo::create(0.3f, 255, 120, 120), MoveTo::create(1.0f, Vec2(60, 170)),
                                          RotateBy::create(0.4f, 360), TintTo::create(0.3f, 255, 255, 255),
                                          FadeOut::create(0.3f), FadeIn::create(0.3f));
            runner->runAction(RepeatForever::create(loop));
        }

        // A progress bar filling over 2 s, and a radial one.
        if (Sprite* fill = Sprite::createWithTexture(makeTexture("#demo/bar", 320, 24, barFill))) {
            if (ProgressTimer* bar = ProgressTimer::create(fill)) {
                bar->setType(ProgressTimer::Type::Bar);
                // With the midpoint on the left edge and change along x only, the bar grows from
                // left to right at full height.
                bar->setMidpoint(Vec2(0, 0.5f));
                bar->setBarChangeRate(Vec2(1, 0));
                bar->setPosition(240, 120);
                addChild(bar);
                bar->runAction(RepeatForever::create(ProgressFromTo::create(2.0f, 0, 100)));
            }
        }
        if (Sprite* round = Sprite::createWithTexture(makeTexture("#demo/checker", 96, 96, checker))) {
            if (ProgressTimer* radial = ProgressTimer::create(round)) {
                radial->setPosition(420, 60);
                radial->setScale(0.8f);
                addChild(radial);
                radial->runAction(RepeatForever::create(ProgressFromTo::create(3.0f, 0, 100)));
            }
        }

        // A button: each tap counts and turns the indicator green.
        indicator_ = LayerColor::create(Color4B(200, 40, 40, 255), 40, 40);
        indicator_->setPosition(20, 40);
        addChild(indicator_);
        Texture2D* buttonTexture = makeTexture("#demo/button", 240, 80, button);
        Sprite* normal = Sprite::createWithTexture(buttonTexture);
        // A second sprite of the same texture, because the darker tint below must not touch the
        // normal state.
        Sprite* pressed = Sprite::createWithTexture(buttonTexture);
        if (normal && pressed) {
            pressed->setColor(Color3B(80, 80, 80));
            MenuItemSprite* item = MenuItemSprite::create(normal, pressed, [this](Ref* sender) {
                ++taps_;
                indicator_->setColor(Color3B(40, 200, 60));
                // The label is created after the button and may be null, hence the test at tap
                // time.
                if (tapsLabel_) tapsLabel_->setString("TAPS: " + std::to_string(taps_));
                auto* node = static_cast<Node*>(sender);
                // Stops a pulse still running from the last tap, so that two do not scale the
                // button at once. The new one ends at the absolute scale 1.0, so a tap in
                // mid-pulse leaves no lasting change of size.
                node->stopActionByTag(1);
                Action* pulse = Sequence::create(ScaleTo::create(0.1f, 1.2f), ScaleTo::create(0.1f, 1.0f));
                pulse->setTag(1);
                node->runAction(pulse);
            });
            if (item) {
                item->setPosition(0, 60 - 160);  // the menu's origin is the screen centre
                if (LabelBMFont* caption = LabelBMFont::create("TAP", kFontName)) {
                    caption->setPosition(60, 20);
                    item->addChild(caption, 1);
                }
                addChild(Menu::create(item), 10);
            }
        }
        tapsLabel_ = LabelBMFont::create("TAPS: 0", kFontName);
        if (tapsLabel_) {
            // Anchored at its left edge, so the text keeps its start at x = 70 when the count goes
            // from 9 to 10.
            tapsLabel_->setAnchorPoint(Vec2(0, 0.5f));
            tapsLabel_->setPosition(70, 60);
            addChild(tapsLabel_);
        }
        addFxDemo(this);
        return true;
    }

    void onEnter() override {
        Layer::onEnter();
        // The callback captures this layer and reads taps_ when it is called, so the section must
        // not outlive the layer; onExit() removes it.
        Report::instance().setSection("demo", [this] {
            nlohmann::ordered_json out;
            out["taps"] = taps_;
            return out;
        });
    }

    void onExit() override {
        Report::instance().removeSection("demo");
        Layer::onExit();
    }

private:
    LayerColor* indicator_ = nullptr;
    LabelBMFont* tapsLabel_ = nullptr;
    // Counts over the layer's life: leaving and entering again does not reset it.
    int taps_ = 0;
};
}  // namespace

Scene* createDemoScene() {
    Scene* scene = Scene::create();
    auto* layer = createAutoreleased<DemoLayer>();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

}  // namespace jb
