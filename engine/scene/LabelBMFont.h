#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "render/Renderer.h"
#include "render/Texture2D.h"
#include "scene/Node.h"

namespace jb {

// An AngelCode BMFont text description (.fnt) and its page pictures.
struct BMFontConfig {
    struct Glyph {
        float x = 0, y = 0, width = 0, height = 0;  // in the page, pixels
        float xOffset = 0, yOffset = 0, xAdvance = 0;
        int page = 0;
    };
    float lineHeight = 0;
    float base = 0;
    std::vector<std::string> pageFiles;   // paths as found (relative to the .fnt's folder)
    std::map<unsigned, Glyph> glyphs;
    std::map<std::pair<unsigned, unsigned>, float> kerning;

    // Parses the text format; false with a reason when it is not a usable font description.
    static bool parse(const std::string& text, const std::string& directory, BMFontConfig& out, std::string& error);
    // Cached by path; null (logged with the path) when the file is missing or broken.
    static std::shared_ptr<const BMFontConfig> load(const std::string& path);
    // Makes a font known under a name (a font built in code); its pages must be in the cache.
    static void add(const std::string& name, std::shared_ptr<const BMFontConfig> config);
    static void purgeCache();
};

// Text in a bitmap font. Glyph sizes in the font's pixels are divided by the content scale
// factor, like every picture. Colour and opacity tint the letters.
class LabelBMFont : public Node {
public:
    enum class Alignment { Left, Center, Right };

    // Null (logged) when the font or one of its pages cannot be loaded.
    static LabelBMFont* create(const std::string& text, const std::string& fntFile);
    static LabelBMFont* create(const std::string& text, const std::string& fntFile, float width,
                               Alignment alignment = Alignment::Left);
    using Node::init;
    bool init(const std::string& text, const std::string& fntFile, float width, Alignment alignment);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setAlignment(Alignment alignment);
    void setWidth(float width);  // 0: no wrapping
    // Nearest (alias) or linear filtering of the font's pictures.
    void setAliasTexParameters();
    void setAntiAliasTexParameters();
    void setBlendFunc(BlendFunc blend) { blend_ = blend; }

    void draw(Renderer& renderer, const AffineTransform& nodeToPixels) override;

private:
    struct Quad {
        Vec2 min, max;
        float u0, v0, u1, v1;
        int page;
    };
    void layout();

    std::shared_ptr<const BMFontConfig> config_;
    std::vector<RefPtr<Texture2D>> pages_;
    std::string text_;
    float width_ = 0;
    Alignment alignment_ = Alignment::Left;
    BlendFunc blend_ = BlendFunc::premultiplied();
    std::vector<Quad> quads_;
};

}  // namespace jb
