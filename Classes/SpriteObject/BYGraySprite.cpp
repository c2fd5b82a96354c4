#include "SpriteObject/BYGraySprite.h"

BYGraySprite* BYGraySprite::create(const char* file) {
    auto* sprite = new BYGraySprite();
    if (file && sprite->initWithFile(file)) {
        sprite->autorelease();
        return sprite;
    }
    sprite->release();
    return nullptr;
}

bool BYGraySprite::initWithTexture(jb::Texture2D* texture, const jb::Rect& rect, bool rotated) {
    const bool ok = Sprite::initWithTexture(texture, rect, rotated);
    setProgram(Program::Grey);
    // The grey picture is made now, while the screen is built, not in the frame of the first
    // press that shows it.
    if (ok && texture) texture->greyTexture();
    return ok;
}
