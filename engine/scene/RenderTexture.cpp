/*
 * Owns an off-screen texture and redirects drawing into it, and confines the drawing of a subtree
 * to a rectangle. begin() pushes the texture on the renderer's target stack and end() pops it,
 * with begun_ keeping the pair balanced. Clearing and reading back use an open pass, or open and
 * close one of their own. The clipping node brackets its subtree with a push and a pop in the same
 * way.
 */
#include "scene/RenderTexture.h"

#include <cmath>

#include "app/Director.h"
#include "base/Log.h"
#include "render/Renderer.h"

namespace jb {

RenderTexture* RenderTexture::create(float width, float height) {
    return createAutoreleased<RenderTexture>(width, height);
}

bool RenderTexture::init(float width, float height) {
    float scale = Director::getInstance()->getContentScaleFactor();
    int pw = int(std::lround(width * scale)), ph = int(std::lround(height * scale));
    Texture2D* texture = Texture2D::createRenderTarget(pw, ph);
    if (!texture) return false;
    texture_ = texture;
    sprite_ = Sprite::createWithTexture(texture);
    if (!sprite_) return false;
    sprite_->setFlipY(true);
    addChild(sprite_.get());
    clear(0, 0, 0, 0);
    return true;
}

void RenderTexture::begin() {
    Renderer* renderer = Director::getInstance()->getRenderer();
    // A second begin() must not push again, because end() pops only once.
    if (!renderer || begun_) return;
    renderer->pushTarget(texture_.get());
    begun_ = true;
}

// Without a renderer begin() leaves begun_ false, so the check after it also guards the clear.
// With r = 1 and a = 0.5 the red byte is lround(127.5) = 128.
void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    if (!begun_) return;
    auto byte = [](float f) { return uint8_t(std::lround(std::fmin(1.f, std::fmax(0.f, f)) * 255)); };
    // Stored premultiplied, as everything drawn into it will be.
    Director::getInstance()->getRenderer()->clear({byte(r * a), byte(g * a), byte(b * a), byte(a)});
}

void RenderTexture::end() {
    if (!begun_) return;
    Director::getInstance()->getRenderer()->popTarget();
    begun_ = false;
}

void RenderTexture::clear(float r, float g, float b, float a) {
    bool wasBegun = begun_;
    // Inside an open pass only the clear is issued, so the caller's target stays pushed.
    if (!wasBegun) {
        beginWithClear(r, g, b, a);
        end();
        return;
    }
    auto byte = [](float f) { return uint8_t(std::lround(std::fmin(1.f, std::fmax(0.f, f)) * 255)); };
    Director::getInstance()->getRenderer()->clear({byte(r * a), byte(g * a), byte(b * a), byte(a)});
}

Image RenderTexture::newImage() {
    Renderer* renderer = Director::getInstance()->getRenderer();
    Image image;
    if (!renderer) return image;
    bool wasBegun = begun_;
    if (!wasBegun) begin();
    image = renderer->readPixels();
    if (!wasBegun) end();
    // Stored bottom row first; shown (and returned) top row first.
    for (int y = 0; y < image.height / 2; ++y) {
        // Swaps row y with its mirror: of 5 rows, 0 and 4 then 1 and 3 change places, and row 2
        // stays.
        std::swap_ranges(image.pixels.begin() + long(y) * image.width, image.pixels.begin() + long(y + 1) * image.width,
                         image.pixels.begin() + long(image.height - 1 - y) * image.width);
    }
    return image;
}

bool RenderTexture::saveToFile(const std::string& path) {
    Image image = newImage();
    // The target holds premultiplied colour, while PNG stores straight alpha.
    unpremultiplyAlpha(image);
    return savePng(image, path);
}

ClippingNode* ClippingNode::create(const Rect& clipRect) { return createAutoreleased<ClippingNode>(clipRect); }

bool ClippingNode::init(const Rect& clipRect) {
    clip_ = clipRect;
    return true;
}

void ClippingNode::visit(Renderer& renderer, const AffineTransform& parentToPixels) {
    if (!visible_) return;
    if (!enabled_) {
        Node::visit(renderer, parentToPixels);
        return;
    }
    // The clip covers the node itself and its whole subtree, and must be popped before siblings
    // are drawn.
    renderer.pushClip(clip_);
    Node::visit(renderer, parentToPixels);
    renderer.popClip();
}

}  // namespace jb
