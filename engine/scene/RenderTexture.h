#pragma once
#include <string>

#include "render/Image.h"
#include "scene/Sprite.h"

namespace jb {

// Draws nodes into a texture: begin() (or beginWithClear), visit the nodes, end(). The texture
// is width x height points (times the content scale factor in pixels); inside, a design point
// lands where it would on the screen, from the bottom-left corner. Rows are stored bottom
// first, as in GL: getSprite() is flipped vertically for you, and a sprite you make from
// getTexture() needs setFlipY(true) to show the picture upright.
class RenderTexture : public Node {
public:
    static RenderTexture* create(float width, float height);
    bool init(float width, float height);

    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void end();
    // Clears to a colour (outside begin/end too).
    void clear(float r, float g, float b, float a);

    Sprite* getSprite() const { return sprite_.get(); }
    Texture2D* getTexture() const { return texture_.get(); }
    // The pixels as they appear on screen through getSprite(): rows top first (premultiplied).
    Image newImage();
    bool saveToFile(const std::string& path);

private:
    RefPtr<Texture2D> texture_;
    RefPtr<Sprite> sprite_;
    bool begun_ = false;
};

// Draws its children only inside a rectangle of the screen (design points): the scissor test.
class ClippingNode : public Node {
public:
    static ClippingNode* create(const Rect& clipRect);
    bool init(const Rect& clipRect);
    void setClipRect(const Rect& rect) { clip_ = rect; }
    const Rect& getClipRect() const { return clip_; }
    void setClippingEnabled(bool on) { enabled_ = on; }
    bool isClippingEnabled() const { return enabled_; }
    void visit(Renderer& renderer, const AffineTransform& parentToPixels) override;
    using Node::visit;

private:
    Rect clip_;
    bool enabled_ = true;
};

}  // namespace jb
