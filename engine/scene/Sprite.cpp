/*
 * Keeps a texture rectangle, its trimming and its flips, and derives from them a quad in node
 * space with texture coordinates. Whatever changes one of these inputs goes through updateQuad(),
 * so draw() only has to transform four stored corners and hand them to the renderer. The
 * initialisers funnel into the virtual three-argument initWithTexture(); sprite frames then add
 * their offset and untrimmed size. The batch node is a parent that checks its children's type and
 * texture.
 */
#include "scene/Sprite.h"

#include "app/Director.h"
#include "base/Log.h"
#include "render/SpriteFrameCache.h"
#include "render/TextureCache.h"

namespace jb {

namespace {
Rect wholeTexture(Texture2D* texture) {
    Size size = texture->getContentSize();
    return Rect(0, 0, size.width, size.height);
}
}  // namespace

Sprite* Sprite::create() { return createAutoreleased<Sprite>(); }

Sprite* Sprite::create(const std::string& file) {
    auto* sprite = new Sprite();
    // On success the pool takes over the creating reference, so the caller must retain the sprite
    // or add it to a parent to keep it. On failure that reference is dropped here and null is
    // returned. The factories below work alike.
    if (sprite->initWithFile(file)) return static_cast<Sprite*>(sprite->autorelease());
    sprite->release();
    return nullptr;
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    auto* sprite = new Sprite();
    if (sprite->initWithFile(file, rect)) return static_cast<Sprite*>(sprite->autorelease());
    sprite->release();
    return nullptr;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    auto* sprite = new Sprite();
    if (sprite->initWithTexture(texture)) return static_cast<Sprite*>(sprite->autorelease());
    sprite->release();
    return nullptr;
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    auto* sprite = new Sprite();
    if (sprite->initWithTexture(texture, rect)) return static_cast<Sprite*>(sprite->autorelease());
    sprite->release();
    return nullptr;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    auto* sprite = new Sprite();
    if (sprite->initWithSpriteFrame(frame)) return static_cast<Sprite*>(sprite->autorelease());
    sprite->release();
    return nullptr;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    auto* sprite = new Sprite();
    if (sprite->initWithSpriteFrameName(name)) return static_cast<Sprite*>(sprite->autorelease());
    sprite->release();
    return nullptr;
}

bool Sprite::init() {
    anchor_ = {0.5f, 0.5f};
    return true;
}

// Accepts a null texture: the size and quad are still set, and draw() then does nothing. The
// offset is cleared before setTextureRect(), because that call rebuilds the quad from it.
bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    anchor_ = {0.5f, 0.5f};
    texture_ = texture;
    frameOffset_ = Vec2();
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture) {
    // Must come before wholeTexture(), which dereferences the texture.
    if (!texture) {
        log("sprite: no texture");
        return false;
    }
    return initWithTexture(texture, wholeTexture(texture), false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    if (!texture) {
        log("sprite: no texture");
        return false;
    }
    return initWithTexture(texture, rect, false);
}

bool Sprite::initWithFile(const std::string& file) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(file);
    if (!texture) return false;
    return initWithTexture(texture, wholeTexture(texture), false);
}

bool Sprite::initWithFile(const std::string& file, const Rect& rect) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(file);
    if (!texture) return false;
    return initWithTexture(texture, rect, false);
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        log("sprite: no sprite frame");
        return false;
    }
    bool ok = initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated());
    // The step above set the content size to the trimmed rectangle and the offset to zero; this
    // one puts in the frame's original size and offset.
    if (ok) setDisplayFrame(frame);
    return ok;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->spriteFrameByName(name);
    if (!frame) return false;
    return initWithSpriteFrame(frame);
}

// Keeps the rectangle and content size. The coordinates are fractions of the texture's size, so
// they must be recomputed for the new one.
void Sprite::setTexture(Texture2D* texture) {
    texture_ = texture;
    updateQuad();
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    rect_ = rect;
    rotated_ = rotated;
    setContentSize(untrimmedSize);
    updateQuad();
}

// Offset and texture are stored first, and the single setTextureRect() at the end rebuilds the
// quad from the complete set. A null frame leaves the sprite as it was.
void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) return;
    frameOffset_ = frame->getOffset();
    if (frame->getTexture() != texture_.get()) texture_ = frame->getTexture();
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

// Compares texture and rectangle only; frames that differ just in offset, rotation or original
// size count as the same.
bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    return frame && frame->getTexture() == texture_.get() && frame->getRect() == rect_;
}

SpriteFrame* Sprite::displayFrame() const {
    if (!texture_) return nullptr;
    // size_ serves as the original size, so showing the returned frame again restores the
    // trimming.
    return SpriteFrame::createWithTexture(texture_.get(), rect_, rotated_, frameOffset_, size_);
}

void Sprite::setFlipX(bool flip) {
    if (flip == flipX_) return;
    flipX_ = flip;
    updateQuad();
}

void Sprite::setFlipY(bool flip) {
    if (flip == flipY_) return;
    flipY_ = flip;
    updateQuad();
}

void Sprite::updateQuad() {
    // Trimmed frames sit inside the untrimmed content rectangle, moved by the frame offset.
    Vec2 offset = frameOffset_;
    // A flip mirrors the whole untrimmed picture, so the trimmed part moves to the opposite side
    // of the centre.
    if (flipX_) offset.x = -offset.x;
    if (flipY_) offset.y = -offset.y;
    // For content 100x80, a rectangle of 60x40 and offset (5, -10), the quad runs from (25, 10) to
    // (85, 50). With flipX the x range becomes 15..75, the mirror image of 25..85 within 100.
    quadMin_ = {offset.x + (size_.width - rect_.size.width) / 2, offset.y + (size_.height - rect_.size.height) / 2};
    quadMax_ = quadMin_ + Vec2(rect_.size.width, rect_.size.height);
    // The position part above is valid without a texture; only the coordinates need its size,
    // which also must not be zero as a divisor.
    if (!texture_) return;
    Size ts = texture_->getContentSize();
    if (ts.width <= 0 || ts.height <= 0) return;
    float left = rect_.minX() / ts.width, top = rect_.minY() / ts.height;
    float right, bottom;
    // Corner order: bottom-left, bottom-right, top-left, top-right.
    if (rotated_) {
        // A rotated rectangle keeps the upright size, but in the texture it takes up height across
        // and width down. A 60x40 frame at (100, 20) in a 200x200 texture ends at u = 140 / 200 =
        // 0.7 and v = 80 / 200 = 0.4.
        right = (rect_.minX() + rect_.size.height) / ts.width;
        bottom = (rect_.minY() + rect_.size.width) / ts.height;
        // The picture is stored turned clockwise: its left edge lies along the top of the texture
        // area and its top edge along the right.
        float u[4] = {left, left, right, right}, v[4] = {top, bottom, top, bottom};
        for (int i = 0; i < 4; ++i) u_[i] = u[i], v_[i] = v[i];
    } else {
        right = rect_.maxX() / ts.width;
        bottom = rect_.maxY() / ts.height;
        // v grows downwards in the texture while y grows upwards in the node, so the bottom
        // corners take the larger v.
        float u[4] = {left, right, left, right}, v[4] = {bottom, bottom, top, top};
        for (int i = 0; i < 4; ++i) u_[i] = u[i], v_[i] = v[i];
    }
    // Swapping u and v together between corners flips the picture as seen, for rotated frames too,
    // where left and right differ in v.
    if (flipX_) {
        std::swap(u_[0], u_[1]), std::swap(v_[0], v_[1]);
        std::swap(u_[2], u_[3]), std::swap(v_[2], v_[3]);
    }
    if (flipY_) {
        std::swap(u_[0], u_[2]), std::swap(v_[0], v_[2]);
        std::swap(u_[1], u_[3]), std::swap(v_[1], v_[3]);
    }
}

void Sprite::getQuad(Vec2& min, Vec2& max, float u[4], float v[4]) const {
    min = quadMin_;
    max = quadMax_;
    for (int i = 0; i < 4; ++i) {
        u[i] = u_[i];
        v[i] = v_[i];
    }
}

void Sprite::draw(Renderer& renderer, const AffineTransform& t) {
    if (!texture_) return;
    Texture2D* texture = texture_.get();
    Color4B c = Renderer::vertexColor(displayedColor_, displayedOpacity_);
    if (program_ == Program::Grey) {
        // Without a grey texture the ordinary one is drawn. White vertices cancel tint and opacity
        // either way.
        if (Texture2D* grey = texture->greyTexture()) texture = grey;
        c = Color4B(255, 255, 255, 255);
    } else if (c.a == 0 && blend_ == BlendFunc::premultiplied()) {
        // Limited to the premultiplied blend, since other blend factors can alter the target even
        // where the source alpha is zero.
        return;  // fully transparent: nothing to add
    }
    const float x0 = quadMin_.x, y0 = quadMin_.y, x1 = quadMax_.x, y1 = quadMax_.y;
    // Each corner is (a x + c y + tx, b x + d y + ty), in the same order as u_ and v_.
    Vertex quad[4] = {
        {t.a * x0 + t.c * y0 + t.tx, t.b * x0 + t.d * y0 + t.ty, c.r, c.g, c.b, c.a, u_[0], v_[0]},
        {t.a * x1 + t.c * y0 + t.tx, t.b * x1 + t.d * y0 + t.ty, c.r, c.g, c.b, c.a, u_[1], v_[1]},
        {t.a * x0 + t.c * y1 + t.tx, t.b * x0 + t.d * y1 + t.ty, c.r, c.g, c.b, c.a, u_[2], v_[2]},
        {t.a * x1 + t.c * y1 + t.tx, t.b * x1 + t.d * y1 + t.ty, c.r, c.g, c.b, c.a, u_[3], v_[3]},
    };
    renderer.drawQuad(texture, quad, blend_);
}

// ---- SpriteBatchNode

SpriteBatchNode* SpriteBatchNode::create(const std::string& file, unsigned capacity) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(file);
    if (!texture) return nullptr;
    return createWithTexture(texture, capacity);
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, unsigned capacity) {
    return createAutoreleased<SpriteBatchNode>(texture, capacity);
}

bool SpriteBatchNode::init(Texture2D* texture, unsigned capacity) {
    if (!texture) {
        log("sprite batch: no texture");
        return false;
    }
    texture_ = texture;
    // Only reserves room; the capacity does not limit the number of children.
    children_.reserve(capacity);
    return true;
}

void SpriteBatchNode::addChild(Node* child, int zOrder, int tag) {
    // A null child or one that is not a sprite stops at the assert in debug builds and is dropped
    // where asserts are compiled out.
    auto* sprite = dynamic_cast<Sprite*>(child);
    assert(sprite && "a sprite batch holds sprites only");
    if (!sprite) return;
    assert(sprite->getTexture() == texture_.get() && "a sprite batch holds sprites of its texture only");
    // Reached only with asserts compiled out: the sprite is still added and draws with its own
    // texture.
    if (sprite->getTexture() != texture_.get()) {
        log("sprite batch: child of another texture drawn on its own");
    }
    Node::addChild(child, zOrder, tag);
}

}  // namespace jb
