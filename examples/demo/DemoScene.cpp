/*
 * Builds a one-screen demo of the engine: title, sprites, an endless action chain, progress
 * timers, batched droplets, a button and an effects part. Where a game picture or font is missing,
 * many parts use one made in code, and those textures stay in the texture cache under '#demo/'
 * keys. The layer's init adds the parts and starts their actions; from then on update() makes the
 * percentage follow the bar, and onTap() changes the counter and the indicator. Between onEnter
 * and onExit the layer publishes its tap count as a report section.
 */
#include "demo/DemoScene.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>

#include "actions/Actions.h"
#include "app/Director.h"
#include "base/Report.h"
#include "demo/FxDemo.h"
#include "render/TextureCache.h"
#include "scene/LabelBMFont.h"
#include "scene/Layer.h"
#include "scene/Menu.h"
#include "scene/ProgressTimer.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

namespace jb {

namespace {
// These are names for lookup, not files. The page must carry the same name in the texture cache
// and in the config's pageFiles, so both use the constant.
const char* const kFontName = "#demo/font.fnt";
const char* const kFontPage = "#demo/font.png";

// 3 x 5 glyphs, rows top first.
const struct {
    char c;
    // 15 characters read as rows[r * 3 + c], so row 2, column 1 is character 7; '1' is a filled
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
    {'%', "101001010100101"},
};

// A font page and its description built in code: font pixels of 4 x 4 picture pixels.
void registerDemoFont() {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    if (cache->textureForKey(kFontPage)) return;
    constexpr int kCell = 16, kPixel = 4, kPerRow = 16;
    const int count = int(sizeof kGlyphs / sizeof kGlyphs[0]);
    Image page;
    page.width = kCell * kPerRow;
    // Cells are 16 wide and 32 high, with the row count rounded up: 41 glyphs need (41 + 15) / 16
    // = 3 rows, so the page is 256 x 96. A 12 x 20 glyph leaves empty space before its neighbours.
    page.height = kCell * 2 * ((count + kPerRow - 1) / kPerRow);
    page.pixels.assign(size_t(page.width) * page.height, 0);
    auto config = std::make_shared<BMFontConfig>();
    config->lineHeight = 28;
    config->base = 24;
    config->pageFiles.push_back(kFontPage);
    for (int i = 0; i < count; ++i) {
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
        g.width = 3 * kPixel;
        g.height = 5 * kPixel;
        // 4 plus the height of 20 gives 24, the config's base, so the glyphs stand on the
        // baseline; the advance of 16 leaves 4 between letters.
        g.yOffset = 4;
        g.xAdvance = kCell;
        config->glyphs[unsigned(kGlyphs[i].c)] = g;
    }
    BMFontConfig::Glyph space;
    space.xAdvance = kCell;
    config->glyphs[' '] = space;
    if (Texture2D* texture = Texture2D::createWithImage(page, kFontPage)) cache->addTexture(kFontPage, texture);
    BMFontConfig::add(kFontName, config);
}

using PixelFn = uint32_t (*)(float u, float v);

Texture2D* makeTexture(const char* key, int w, int h, PixelFn fn) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    // The key alone decides: a later call with the same key gets the first texture whatever size
    // or function it passes, so one key must stand for one picture.
    if (Texture2D* cached = cache->textureForKey(key)) return cached;
    Image image;
    image.width = w;
    image.height = h;
    image.pixels.resize(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        // Sampling at pixel centres keeps u and v inside 0..1 without reaching either end: over 96
        // pixels they run from about 0.005 to 0.995, so int(u * 4) in checker stays within 0..3. v
        // is smallest in the first row.
        for (int x = 0; x < w; ++x) image.pixels[size_t(y) * w + x] = fn((x + 0.5f) / w, (y + 0.5f) / h);
    }
    Texture2D* texture = Texture2D::createWithImage(image);
    if (texture) cache->addTexture(key, texture);
    return texture;
}

uint32_t checker(float u, float v) {
    // Makes 4 x 4 squares: u 0.3 and v 0.6 fall in column 1, row 2, and 1 + 2 is odd.
    bool odd = (int(u * 4) + int(v * 4)) % 2;
    return odd ? packArgb(255, 140, 0, 255) : packArgb(255, 240, 200, 255);
}

uint32_t disc(float u, float v) {
    // d is 0 at the centre, 1 at the middle of a side and about 1.41 in the corners. Alpha is full
    // up to d 0.875, half at 0.9375 and 0 from 1 on, which softens the rim.
    float d = std::hypot(u - 0.5f, v - 0.5f) * 2;
    float a = std::fmax(0.f, std::fmin(1.f, (1 - d) * 8));
    return packArgb(60, uint8_t(160 + 90 * (1 - d)), 80, uint8_t(a * 255));
}

uint32_t stripes(float u, float v) {
    bool on = int((u + v) * 6) % 2;
    return on ? packArgb(40, 120, 255, 255) : packArgb(150, 230, 255, 255);
}

uint32_t gem(float u, float v) {
    float d = std::fabs(u - 0.5f) + std::fabs(v - 0.5f);
    if (d > 0.5f) return 0;
    return packArgb(uint8_t(255 * (1 - v)), uint8_t(200 * u), uint8_t(255 * v), 255);
}

uint32_t button(float u, float v) {
    // A rounded rectangle measured in half heights of a 3:1 picture: x reaches 3 and y reaches 1.
    // The inner core ends at 2.6 and 0.6, leaving a corner radius of 0.4, whose square is the 0.16
    // tested below. At 240 x 80 that is 16 pixels.
    float dx = std::fmax(0.f, std::fabs(u - 0.5f) * 6 - 2.6f), dy = std::fmax(0.f, std::fabs(v - 0.5f) * 2 - 0.6f);
    if (dx * dx + dy * dy > 0.16f) return 0;
    uint8_t shade = uint8_t(200 - 80 * v);
    return packArgb(shade, uint8_t(shade / 3), uint8_t(shade / 2), 255);
}

uint32_t barFill(float u, float) { return packArgb(uint8_t(255 * u), 220, uint8_t(255 * (1 - u)), 255); }

// A picture of the game when Resources/ holds it (the texture cache logs a missing one), else
// the picture made in code under `key`.
Texture2D* picture(const std::string& path, const char* key, int w, int h, PixelFn fn) {
    // w and h shape only the picture made in code; a loaded one keeps its own size, so callers
    // that need a set size scale the node afterwards.
    if (Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(path)) return texture;
    return makeTexture(key, w, h, fn);
}

// Scales a node so that its longer side is `side` points.
void fitTo(Node* node, float side) {
    const Size& size = node->getContentSize();
    // A 96 x 48 node with side 48 gets scale 0.5. A node without size keeps the scale it has,
    // which avoids a division by zero.
    const float longer = std::max(size.width, size.height);
    if (longer > 0) node->setScale(side / longer);
}

// Places nodes side by side, `gap` points apart, the row centred on (x, y).
void centreRow(std::initializer_list<Node*> nodes, float x, float y, float gap) {
    // Starting at -gap leaves one gap fewer than there are nodes: widths 40, 30 and 50 with gap -3
    // give 3 + 37 + 27 + 47 = 114.
    float width = -gap;
    for (Node* node : nodes) width += node->getBoundingBox().size.width + gap;
    float left = x - width / 2;
    for (Node* node : nodes) {
        // The box includes the node's scale, so nodes must be scaled before the call. Adding the
        // anchor's share of the width puts the box's left edge at left, whatever the anchor.
        const Rect box = node->getBoundingBox();
        const Vec2 anchor = node->getAnchorPoint();
        node->setPosition(left + box.size.width * anchor.x, y);
        left += box.size.width + gap;
    }
}

std::string capitals(std::string text) {
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Text in one of the game's fonts at `scale`, or, when that font is missing, in capitals in the
// font made in code, at its own size and in `codeFontColour` (`inCodeFont` then tells so).
LabelBMFont* makeLabel(const std::string& text, const std::string& font, float scale, bool* inCodeFont = nullptr,
                       Color3B codeFontColour = Color3B(255, 255, 255)) {
    if (LabelBMFont* label = LabelBMFont::create(text, font)) {
        label->setScale(scale);
        if (inCodeFont) *inCodeFont = false;
        return label;
    }
    // The font made in code has no lower case, hence capitals(). The caller's scale is not applied
    // here, and a label whose text changes later needs inCodeFont to know that new text must be
    // capitalised too.
    registerDemoFont();
    if (inCodeFont) *inCodeFont = true;
    LabelBMFont* label = LabelBMFont::create(capitals(text), kFontName);
    if (label) label->setColor(codeFontColour);
    return label;
}

// Where the parts of the demo stand, in design points.
const Vec2 kButtonAt(240, 60);     // the e2e test taps here
const Vec2 kIndicatorAt(20, 40);   // bottom-left of the 40 x 40 square
const Vec2 kBarAt(240, 120);
const Vec2 kRadialAt(420, 60);
const Vec2 kFountainAt(420, 112);
constexpr float kRowY = 240, kRunnerY = 170;

class DemoLayer : public Layer {
public:
    bool init() override {
        if (!Layer::init()) return false;
        addBackground();
        addTitle();
        addSprites();
        addRunner();
        addBars();
        addDroplets();
        addButton();
        addFxDemo(this);
        scheduleUpdate();
        return true;
    }

    void onEnter() override {
        Layer::onEnter();
        // The function captures this, so onExit has to remove the section before the layer goes
        // away. It reads taps_ each time it runs, so the count is current.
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

    // The percentage beside the bar follows the bar; its text changes only when the number does.
    void update(float) override {
        if (!bar_ || !percentLabel_) return;
        // Truncated, so 99.9 shows as 99. shownPercent_ starts at 0 to match the label's first
        // text, "0%".
        const int percent = int(bar_->getPercentage());
        if (percent == shownPercent_) return;
        shownPercent_ = percent;
        percentLabel_->setString(std::to_string(percent) + "%");
    }

private:
    // The first chapter's fight background.
    void addBackground() {
        if (Sprite* background = Sprite::create("fight/map0.jpg")) {
            background->setPosition(240, 160);
            addChild(background, -10);
        } else {
            addChild(LayerColor::create(Color4B(20, 24, 48, 255)), -10);
        }
    }

    // The game's title pictures followed by "engine demo" in a page font.
    void addTitle() {
        Sprite* juice = Sprite::create("main/title0.png");
        Sprite* blade = Sprite::create("main/title1.png");
        // Both pictures are needed: with one missing, neither is added and the label carries the
        // whole name.
        const bool pictures = juice && blade;
        LabelBMFont* title = makeLabel(pictures ? "engine demo" : "Juice Blade engine demo", "fonts/page2.fnt", 0.7f,
                                       nullptr, Color3B(255, 220, 120));
        if (!title) return;
        addChild(title, 1);
        if (!pictures) {
            title->setPosition(240, 300);
            return;
        }
        // The scales must be set before centreRow, which measures the scaled boxes.
        juice->setScale(0.33f);
        blade->setScale(0.33f);
        addChild(juice, 1);
        addChild(blade, 1);
        // Negative: the glow round the pictures' letters may overlap.
        centreRow({juice, blade, title}, 240, 296, -3);
    }

    // Fruits of four textures and the grey version of the last one.
    void addSprites() {
        const char* fruits[] = {"monsters/fruit0_0.png", "monsters/fruit2_0.png", "monsters/fruit7_0.png",
                                "monsters/fruit12_0.png"};
        PixelFn fills[] = {checker, disc, stripes, gem};
        const char* keys[] = {"#demo/checker", "#demo/disc", "#demo/stripes", "#demo/gem"};
        for (int i = 0; i < 5; ++i) {
            // The fifth sprite, i = 4, reuses entry 3 and differs in its shader program. x runs
            // from 60 to 380 in steps of 80.
            const int k = std::min(i, 3);
            Sprite* sprite = Sprite::createWithTexture(picture(fruits[k], keys[k], 96, 96, fills[k]));
            if (!sprite) continue;
            if (i == 4) sprite->setProgram(Sprite::Program::Grey);
            fitTo(sprite, 48);
            sprite->setPosition(60.f + 80.f * i, kRowY);
            addChild(sprite);
        }
    }

    // An action sequence, forever.
    void addRunner() {
        Sprite* runner = Sprite::createWithTexture(picture("monsters/fruit1_0.png", "#demo/disc", 96, 96, disc));
        if (!runner) return;
        fitTo(runner, 32);
        runner->setPosition(60, kRunnerY);
        addChild(runner, 5);
        // The chain ends as it began: at x 60, white, opaque and turned by a full circle, so each
        // repeat starts without a visible jump. The JumpBy with no distance hops twice on the
        // spot. One round takes 4.2 s.
        auto* loop = Sequence::create(MoveTo::create(1.0f, Vec2(420, kRunnerY)), JumpBy::create(0.6f, Vec2(0, 0), 30, 2),
                                      TintTo::create(0.3f, 255, 120, 120), MoveTo::create(1.0f, Vec2(60, kRunnerY)),
                                      RotateBy::create(0.4f, 360), TintTo::create(0.3f, 255, 255, 255),
                                      FadeOut::create(0.3f), FadeIn::create(0.3f));
        runner->runAction(RepeatForever::create(loop));
    }

    // A bar filling over 2 s on its empty picture, with its percentage, and a radial one.
    void addBars() {
        Sprite* back = Sprite::create("startLoading/gif_back.png");
        Sprite* fill = Sprite::createWithTexture(picture("startLoading/gif_front.png", "#demo/bar", 320, 24, barFill));
        // bar_ stays null when the fill or the timer cannot be made; the percentage label is then
        // not made either, and update() returns early.
        if (fill && (bar_ = ProgressTimer::create(fill))) {
            bar_->setType(ProgressTimer::Type::Bar);
            bar_->setMidpoint(Vec2(0, 0.5f));
            bar_->setBarChangeRate(Vec2(1, 0));
            bar_->setScale(kBarWidth / fill->getContentSize().width);
            bar_->setPosition(kBarAt);
            addChild(bar_, 1);
            bar_->runAction(RepeatForever::create(ProgressFromTo::create(2.0f, 0, 100)));
            if (back) {
                back->setScale(bar_->getScale());
                back->setPosition(kBarAt);
                addChild(back);
            }
            percentLabel_ = makeLabel("0%", "fonts/coinfont.fnt", 0.3f);
            if (percentLabel_) {
                // Anchored at its left edge, x 240 + 80 + 6 = 326, so added digits extend the text
                // away from the bar.
                percentLabel_->setAnchorPoint(Vec2(0, 0.5f));
                percentLabel_->setPosition(kBarAt.x + kBarWidth / 2 + 6, kBarAt.y);
                addChild(percentLabel_, 1);
            }
        }

        Sprite* dial = Sprite::create("fight/panel.png");
        Sprite* ring = Sprite::createWithTexture(picture("fight/engrgyGif.png", "#demo/checker", 96, 96, checker));
        if (ProgressTimer* radial = ring ? ProgressTimer::create(ring) : nullptr) {
            fitTo(radial, dial ? 60 : 38);
            radial->setPosition(kRadialAt);
            addChild(radial, 1);
            radial->runAction(RepeatForever::create(ProgressFromTo::create(3.0f, 0, 100)));
            if (dial) {
                fitTo(dial, 60);
                dial->setPosition(kRadialAt);
                addChild(dial);
            }
        }
    }

    // Juice droplets of the six colours, one sprite batch each, jumping out of one point in turn.
    void addDroplets() {
        constexpr int kPerColour = 3;
        for (int colour = 0; colour < 6; ++colour) {
            Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(
                "monsters/bead" + std::to_string(colour) + ".png");
            const bool game = texture != nullptr;  // a drop-shaped picture; the disc fills its square
            if (!game) texture = makeTexture("#demo/disc", 96, 96, disc);
            // A batch draws from one texture, so its sprites are made from that same one; in the
            // fallback all six batches share the disc.
            SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(texture, kPerColour);
            if (!batch) continue;
            addChild(batch, 3);
            for (int k = 0; k < kPerColour; ++k) {
                Sprite* drop = Sprite::createWithTexture(texture);
                if (!drop) continue;
                const int n = colour * kPerColour + k;  // 0..17 round the fountain
                fitTo(drop, game ? 18 : 10);
                drop->setPosition(kFountainAt);
                drop->setOpacity(0);
                batch->addChild(drop);
                // 7 and 18 share no factor, so (n * 7) % 18 takes each value 0..17 once: the
                // landing points spread evenly over -40..40 while successive drops fly far apart.
                // n = 0, 1, 2 give about -40, -7 and 26. The 18 and 17 depend on six colours times
                // kPerColour.
                const float dx = -40.f + 80.f * float((n * 7) % 18) / 17.f;
                // Each drop has the same period, 0.06n + 0.05 + 0.9 + 1.1 - 0.06n = 2.05 s, so the
                // stagger lasts through the repeats. The closing delay must not go below 0; for n
                // = 17 it is 0.08 s. Place returns the drop to the start while it is faded out.
                auto* once = Sequence::create(
                    DelayTime::create(0.06f * float(n)), FadeIn::create(0.05f),
                    Spawn::create(JumpBy::create(0.9f, Vec2(dx, -14), 34.f + float(n % 4) * 8.f, 1),
                                  Sequence::create(DelayTime::create(0.5f), FadeOut::create(0.4f))),
                    Place::create(kFountainAt), DelayTime::create(1.1f - 0.06f * float(n)));
                drop->runAction(RepeatForever::create(once));
            }
        }
    }

    // The button: each tap counts and turns the indicator green.
    void addButton() {
        indicator_ = LayerColor::create(Color4B(200, 40, 40, 255), 40, 40);
        indicator_->setPosition(kIndicatorAt);
        addChild(indicator_);
        Texture2D* buttonTexture = picture("public/buttonL.png", "#demo/button", 240, 80, button);
        Sprite* normal = Sprite::createWithTexture(buttonTexture);
        Sprite* pressed = Sprite::createWithTexture(buttonTexture);
        if (normal && pressed) {
            pressed->setColor(Color3B(80, 80, 80));
            MenuItemSprite* item = MenuItemSprite::create(normal, pressed, [this](Ref* sender) { onTap(sender); });
            if (item) {
                // The menu's origin is the screen centre.
                item->setPosition(kButtonAt.x - 240, kButtonAt.y - 160);
                if (LabelBMFont* caption = makeLabel("Tap", "fonts/page1.fnt", 0.8f)) {
                    caption->setPosition(item->getContentSize().width / 2, item->getContentSize().height / 2);
                    item->addChild(caption, 1);
                }
                addChild(Menu::create(item), 10);
            }
        }
        // tapsText() runs before the flag is set, but makeLabel capitalises this first text
        // itself; the texts set later in onTap() depend on the flag.
        tapsLabel_ = makeLabel(tapsText(), "fonts/page3.fnt", 0.7f, &tapsInCodeFont_);
        if (tapsLabel_) {
            tapsLabel_->setAnchorPoint(Vec2(0, 0.5f));
            tapsLabel_->setPosition(kIndicatorAt.x + 50, kIndicatorAt.y + 20);
            addChild(tapsLabel_);
        }
    }

    void onTap(Ref* sender) {
        ++taps_;
        indicator_->setColor(Color3B(40, 200, 60));
        if (tapsLabel_) tapsLabel_->setString(tapsText());
        auto* node = static_cast<Node*>(sender);
        // A pulse left from an earlier tap is stopped by its tag, so two never work on the scale
        // together. ScaleTo aims at absolute values, so a pulse that starts from a half-grown
        // button still ends at 1.
        node->stopActionByTag(1);
        Action* pulse = Sequence::create(ScaleTo::create(0.1f, 1.2f), ScaleTo::create(0.1f, 1.0f));
        pulse->setTag(1);
        node->runAction(pulse);
    }

    std::string tapsText() const {
        const std::string text = "Taps: " + std::to_string(taps_);
        return tapsInCodeFont_ ? capitals(text) : text;
    }

    static constexpr float kBarWidth = 160;

    LayerColor* indicator_ = nullptr;
    LabelBMFont* tapsLabel_ = nullptr;
    bool tapsInCodeFont_ = false;
    ProgressTimer* bar_ = nullptr;
    LabelBMFont* percentLabel_ = nullptr;
    int shownPercent_ = 0;
    int taps_ = 0;
};
}  // namespace

Scene* createDemoScene() {
    Scene* scene = Scene::create();
    auto* layer = createAutoreleased<DemoLayer>();
    // Without both objects there is no scene to show, so the caller must be ready for null.
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

}  // namespace jb
