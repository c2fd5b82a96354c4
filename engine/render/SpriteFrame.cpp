/*
 * Builds the immutable-looking record that ties a texture to a rectangle, rotation and trimming
 * data. The file loader and the shorter maker fill in defaults and pass through the five-argument
 * maker, and init refuses a null texture.
 */
#include "render/SpriteFrame.h"

#include "app/Director.h"
#include "base/Log.h"
#include "render/TextureCache.h"

namespace jb {

SpriteFrame* SpriteFrame::create(const std::string& file, const Rect& rect) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(file);
    if (!texture) return nullptr;
    return createWithTexture(texture, rect);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    // An untrimmed frame: offset zero and original size equal to the rectangle, so a 40 by 30
    // rectangle also reports 40 by 30 as original.
    return createWithTexture(texture, rect, false, Vec2(), rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                            const Size& originalSize) {
    return createAutoreleased<SpriteFrame>(texture, rect, rotated, offset, originalSize);
}

bool SpriteFrame::init(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                       const Size& originalSize) {
    if (!texture) {
        log("sprite frame without a texture");
        return false;
    }
    texture_ = texture;
    rect_ = rect;
    rotated_ = rotated;
    offset_ = offset;
    originalSize_ = originalSize;
    return true;
}

}  // namespace jb
