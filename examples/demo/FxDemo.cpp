/*
 * Builds the demo's effects and adds them to a layer: a scrolling ground, three particle presets
 * and a boss armature. The ground needs no asset: its texture is painted pixel by pixel and put in
 * the texture cache, then a map text naming that picture is built and parsed, and a node moves the
 * resulting map. The texture has to be cached before the map is created. A part that can't be
 * created is left out without stopping the others.
 */
#include "demo/FxDemo.h"

#include <cmath>
#include <string>

#include "actions/Actions.h"
#include "app/Director.h"
#include "base/Log.h"
#include "fx/Armature.h"
#include "fx/ArmatureDataCache.h"
#include "fx/ParticlePresets.h"
#include "render/Image.h"
#include "render/TextureCache.h"
#include "tilemap/TMXTiledMap.h"

namespace jb {

namespace {

constexpr const char* kTilesKey = "#demo/ground.png";
constexpr int kTilePixels = 32;
constexpr int kPeriod = 30;  // tiles after which the ground repeats: one screen width

// Four ground tiles side by side: grass, grass with a flower, earth, earth with a stone.
uint32_t groundPixel(int tile, int x, int y) {
    // Samples at pixel centres, so u and v stay strictly between 0 and 1; v grows downwards, with
    // the grass edge at the top.
    float u = (x + 0.5f) / kTilePixels, v = (y + 0.5f) / kTilePixels;
    if (tile < 2) {
        // The edge wavers between 0.14 and 0.30 of the tile height, so roughly the top 4 to 9 of
        // 32 rows stay transparent.
        float blade = 0.22f + 0.08f * std::sin(u * 37.f);
        if (v < blade) return 0;  // sky between the blades
        if (tile == 1 && std::hypot(u - 0.5f, v - 0.45f) < 0.14f) return packArgb(250, 210, 60, 255);
        uint8_t g = uint8_t(150 + 60 * (1 - v));
        return packArgb(40, g, 50, 255);
    }
    uint8_t shade = uint8_t(110 + 20 * std::sin((u + v) * 19.f));
    if (tile == 3 && std::hypot(u - 0.4f, v - 0.6f) < 0.2f) return packArgb(150, 150, 160, 255);
    return packArgb(shade, uint8_t(shade * 0.7f), uint8_t(shade * 0.45f), 255);
}

Texture2D* groundTexture() {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    // Opening the demo again reuses the cached texture instead of painting it a second time.
    if (Texture2D* cached = cache->textureForKey(kTilesKey)) return cached;
    Image image;
    image.width = kTilePixels * 4;
    image.height = kTilePixels;
    image.pixels.resize(size_t(image.width) * image.height);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // Column 70, for example, is tile 70 / 32 = 2 (earth), column 70 % 32 = 6 within it.
            image.pixels[size_t(y) * image.width + x] = groundPixel(x / kTilePixels, x % kTilePixels, y);
        }
    }
    Texture2D* texture = Texture2D::createWithImage(image, kTilesKey);
    if (texture) cache->addTexture(kTilesKey, texture);
    return texture;
}

// Two screens of ground (grass over earth) in the TMX form the Tiled editor writes.
std::string groundMap() {
    const int width = kPeriod * 2;
    std::string grass, earth;
    for (int i = 0; i < width; ++i) {
        int k = i % kPeriod;
        // Map ids start at firstgid 1, so id 2 is tile 1 of groundPixel, the flower. Using k
        // rather than i makes columns 30 to 59 repeat 0 to 29, which hides the jump when scrolling
        // restarts.
        grass += std::to_string(k % 7 == 3 ? 2 : 1) + ",";
        // The grass row keeps its last comma because the earth row follows in the same CSV list;
        // only the very last value goes without one.
        earth += std::to_string(k % 5 == 1 ? 4 : 3) + (i + 1 < width ? "," : "");
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<map version=\"1.8\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"" +
           std::to_string(width) + "\" height=\"2\" tilewidth=\"32\" tileheight=\"32\" infinite=\"0\">\n"
           " <tileset firstgid=\"1\" name=\"ground\" tilewidth=\"32\" tileheight=\"32\" tilecount=\"4\" columns=\"4\">\n"
           "  <image source=\"ground.png\" width=\"128\" height=\"32\"/>\n"
           " </tileset>\n"
           " <layer id=\"1\" name=\"ground\" width=\"" +
           std::to_string(width) + "\" height=\"2\">\n  <data encoding=\"csv\">\n" + grass + "\n" + earth +
           "\n</data>\n </layer>\n</map>\n";
}

// The ground map moving left one screen in 8 s and starting over, in whole points: at a
// fractional offset the software renderer can leave a one-pixel gap between two tiles.
class ScrollingGround : public Node {
public:
    using Node::init;
    // A null map makes init fail before anything is added or scheduled.
    bool init(TMXTiledMap* map, float screen) {
        if (!Node::init() || !map) return false;
        map_ = map;
        screen_ = screen;
        addChild(map);
        scheduleUpdate();
        return true;
    }

    void update(float dt) override {
        constexpr float kSeconds = 8.f;
        // The remainder keeps elapsed_ below 8 even after a long frame, so the offset never passes
        // one screen.
        elapsed_ = std::fmod(elapsed_ + dt, kSeconds);
        // With a 480-point screen, 4 s gives -240; near 8 s it approaches -480, where the second
        // half of the map looks just like the first at 0.
        map_->setPosition(std::round(-screen_ * elapsed_ / kSeconds), 0);
    }

private:
    TMXTiledMap* map_ = nullptr;
    float screen_ = 0;
    float elapsed_ = 0;
};

void addGround(Node* layer) {
    if (!groundTexture()) return;
    // The folder "#demo/" and the image source "ground.png" together spell kTilesKey, so the three
    // strings must change together.
    TMXTiledMap* map = TMXTiledMap::createWithXML(groundMap(), "#demo/");
    if (!map) return;
    // One period is 30 * 32 = 960 pixels; a content scale factor of 2 makes that 480 points.
    const float screen = kPeriod * kTilePixels / Director::getInstance()->getContentScaleFactor();
    if (auto* ground = createAutoreleased<ScrollingGround>(map, screen)) layer->addChild(ground, -5);
}

void addBoss(Node* layer) {
    // The files are loaded only if the armature isn't already registered.
    if (!ArmatureDataCache::getInstance()->hasArmature("boss0") &&
        !ArmatureDataCache::getInstance()->addArmatureFileInfo("monsters/boss0.png", "monsters/boss0.plist",
                                                               "monsters/boss0.xml")) {
        log("demo: no boss armature");
        return;
    }
    Armature* boss = Armature::create("boss0");
    if (!boss) return;
    boss->setPosition(250, 192);
    boss->setScale(0.34f);
    layer->addChild(boss, 2);
    // Idle, attack, hurt and idle again: each completion plays the next movement once.
    boss->getAnimation()->setMovementEventHandler([](Armature* a, MovementEventType type, const std::string&) {
        if (type != MovementEventType::Complete) return;
        // Indices run from 0 to 4, and 4 wraps to 0. The handler uses the armature it is passed,
        // so it captures no pointer.
        int next = (a->getAnimation()->getCurrentMovementIndex() + 1) % 5;
        a->getAnimation()->playByIndex(next, 10, 0);
    });
    // Started after the handler is set, so the first completion already leads on to movement 1.
    boss->getAnimation()->playByIndex(0, 0, 0);
}

}  // namespace

void addFxDemo(Node* layer) {
    addGround(layer);
    if (ParticleSystem* sun = ParticlePresets::sun()) {
        sun->setPosition(36, 290);
        layer->addChild(sun, 1);
    }
    if (ParticleSystem* galaxy = ParticlePresets::galaxy()) {
        galaxy->setPosition(444, 290);
        layer->addChild(galaxy, 1);
    }
    if (ParticleSystem* fire = ParticlePresets::fire()) {
        fire->setPosition(110, 96);
        fire->setScale(0.7f);
        layer->addChild(fire, 1);
    }
    addBoss(layer);
}

}  // namespace jb
