#pragma once
#include <string>

#include "render/Renderer.h"
#include "render/SpriteFrame.h"
#include "render/Texture2D.h"
#include "scene/Node.h"

namespace jb {

// A textured quad: a whole picture, a rectangle of a texture or a sprite frame. Its content size
// is the shown picture's size in points; colour and opacity tint it (premultiplied blending).
class Sprite : public Node {
public:
    // How the picture is drawn: as it is, or in NTSC luma with its alpha kept (tint and opacity
    // then have no effect).
    enum class Program { Standard, Grey };

    static Sprite* create();
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& name);

    bool init() override;
    // The one initialisation every other one ends in (subclasses override it).
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    bool initWithTexture(Texture2D* texture);
    bool initWithTexture(Texture2D* texture, const Rect& rect);
    bool initWithFile(const std::string& file);
    bool initWithFile(const std::string& file, const Rect& rect);
    bool initWithSpriteFrame(SpriteFrame* frame);
    bool initWithSpriteFrameName(const std::string& name);

    Texture2D* getTexture() const { return texture_.get(); }
    virtual void setTexture(Texture2D* texture);
    // Rectangle of the texture in points; the content size becomes its size.
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rotated_; }

    void setDisplayFrame(SpriteFrame* frame);
    bool isFrameDisplayed(SpriteFrame* frame) const;
    // The frame shown now (a new autoreleased frame).
    SpriteFrame* displayFrame() const;

    void setFlipX(bool flip);
    void setFlipY(bool flip);
    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }

    void setBlendFunc(BlendFunc blend) { blend_ = blend; }
    BlendFunc getBlendFunc() const { return blend_; }
    void setProgram(Program program) { program_ = program; }
    Program getProgram() const { return program_; }

    void draw(Renderer& renderer, const AffineTransform& nodeToPixels) override;

    // The drawn quad in node space and its texture coordinates at the corners (bottom-left,
    // bottom-right, top-left, top-right); progress bars cut it up.
    void getQuad(Vec2& min, Vec2& max, float u[4], float v[4]) const;

protected:
    void updateQuad();

    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 frameOffset_;       // trimming offset of the frame (points)
    bool flipX_ = false, flipY_ = false;
    BlendFunc blend_ = BlendFunc::premultiplied();
    Program program_ = Program::Standard;
    // Quad in node space and its texture coordinates (bottom-left, bottom-right, top-left, top-right).
    Vec2 quadMin_, quadMax_;
    float u_[4] = {0, 0, 0, 0}, v_[4] = {0, 0, 0, 0};
};

// A parent for many sprites of one texture. Sprites of one texture drawn one after the other
// leave in one draw call anyway; the batch node keeps them together and checks the texture.
class SpriteBatchNode : public Node {
public:
    static SpriteBatchNode* create(const std::string& file, unsigned capacity = 29);
    static SpriteBatchNode* createWithTexture(Texture2D* texture, unsigned capacity = 29);
    bool init(Texture2D* texture, unsigned capacity);
    Texture2D* getTexture() const { return texture_.get(); }
    void setBlendFunc(BlendFunc blend) { blend_ = blend; }
    BlendFunc getBlendFunc() const { return blend_; }
    using Node::addChild;
    void addChild(Node* child, int zOrder, int tag) override;

private:
    RefPtr<Texture2D> texture_;
    BlendFunc blend_ = BlendFunc::premultiplied();
};

}  // namespace jb
