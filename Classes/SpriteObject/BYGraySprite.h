#pragma once
#include <string>

#include "scene/Sprite.h"

// A sprite that shows its picture in shades of grey (NTSC luma, the picture's alpha kept); its
// colour tint and opacity change nothing. The main menu uses it as the pressed image of its main
// buttons.
class BYGraySprite : public jb::Sprite {
public:
    // Null when the picture cannot be loaded.
    static BYGraySprite* create(const char* file);

    bool initWithTexture(jb::Texture2D* texture, const jb::Rect& rect, bool rotated) override;
    using jb::Sprite::initWithTexture;
};
