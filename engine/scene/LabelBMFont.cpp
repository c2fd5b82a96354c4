/*
 * Reads text font descriptions into shared BMFontConfig objects and turns strings into textured
 * quads. load() parses a file once and keeps it in a process-wide map; a label's init() takes the
 * config, fetches its page textures through the director's texture cache, and then lays out the
 * text. Changes to text, width or alignment rebuild all quads at once through layout(), while
 * draw() just transforms and submits them. Glyph::page indexes both pageFiles and pages_, which
 * therefore must keep the same order.
 */
#include "scene/LabelBMFont.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "app/Director.h"
#include "base/Log.h"
#include "formats/Utf8.h"
#include "platform/FileUtils.h"
#include "render/TextureCache.h"

namespace jb {

namespace {
// Built on first use and not locked, so fonts are to be loaded, added and purged from one thread.
std::map<std::string, std::shared_ptr<const BMFontConfig>>& configCache() {
    static std::map<std::string, std::shared_ptr<const BMFontConfig>> cache;
    return cache;
}

// key=value pairs of one line; values may be quoted.
std::map<std::string, std::string> fields(const std::string& line) {
    // For example, file="my font.png" id=0 gives file -> my font.png and id -> 0. If a key is
    // repeated, the last value wins.
    std::map<std::string, std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t keyStart = i;
        while (i < line.size() && line[i] != '=' && line[i] != ' ' && line[i] != '\t') ++i;
        std::string key = line.substr(keyStart, i - keyStart);
        // A word without '=' is skipped; i already stands behind it, so the loop moves on.
        if (i >= line.size() || line[i] != '=') continue;
        ++i;
        std::string value;
        if (i < line.size() && line[i] == '"') {
            size_t end = line.find('"', i + 1);
            // An unclosed quote takes the rest of the line. i then ends up past the size, which
            // ends the loop.
            if (end == std::string::npos) end = line.size();
            value = line.substr(i + 1, end - i - 1);
            i = end + 1;
        } else {
            size_t start = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
            value = line.substr(start, i - start);
        }
        out[key] = value;
    }
    return out;
}

// ok is lowered on failure but not raised again, so a caller can pass one flag through several
// calls and test it once. Text after the number is ignored, and strtof also accepts "inf" and
// "nan", which is why parse() tests for finite values.
float num(const std::map<std::string, std::string>& f, const char* key, bool& ok) {
    auto it = f.find(key);
    if (it == f.end()) {
        ok = false;
        return 0;
    }
    char* end = nullptr;
    float v = std::strtof(it->second.c_str(), &end);
    if (end == it->second.c_str()) ok = false;
    return v;
}

// A whole number 0..limit, or -1 (NaN, out of range, not whole).
long whole(float v, long limit) {
    // Written as !(v >= 0) because NaN fails every comparison and so lands here too. With limit
    // 255, 65 passes, while 3.5, -1 and 256 give -1.
    if (!(v >= 0) || v > float(limit) || v != std::floor(v)) return -1;
    return long(v);
}

// The fallback serves for a missing key and for a value that is not a number.
float numOr(const std::map<std::string, std::string>& f, const char* key, float fallback) {
    bool ok = true;
    float v = num(f, key, ok);
    return ok ? v : fallback;
}

}  // namespace

// Goes line by line, taking the text before the first space as the tag; tags not handled below are
// ignored. Bad common or page lines reject the font, whereas bad char and kerning lines are just
// dropped. On failure out may be partly filled and should not be used.
bool BMFontConfig::parse(const std::string& text, const std::string& directory, BMFontConfig& out,
                         std::string& error) {
    out = BMFontConfig();
    std::istringstream in(text);
    std::string line;
    bool common = false;
    while (std::getline(in, line)) {
        size_t space = line.find(' ');
        std::string tag = line.substr(0, space);
        auto f = fields(space == std::string::npos ? "" : line.substr(space + 1));
        bool ok = true;
        if (tag == "common") {
            out.lineHeight = num(f, "lineHeight", ok);
            out.base = numOr(f, "base", out.lineHeight);
            // !(lineHeight > 0) also catches NaN. layout() multiplies this value into the label's
            // height, so it must be positive and finite.
            if (!ok || !(out.lineHeight > 0) || !std::isfinite(out.lineHeight)) {
                error = "common line without lineHeight";
                return false;
            }
            common = true;
        } else if (tag == "page") {
            // The limit of 255 also bounds the resize below to 256 entries, whatever the file
            // says.
            long id = whole(num(f, "id", ok), 255);
            auto file = f.find("file");
            if (!ok || file == f.end() || id < 0) {
                error = "page line without id or file";
                return false;
            }
            // Pages may come in any order. A lone page with id=2 grows the list to 3 and leaves
            // entries 0 and 1 empty, which the check after the loop reports as a missing page.
            if (out.pageFiles.size() <= size_t(id)) out.pageFiles.resize(size_t(id) + 1);
            out.pageFiles[size_t(id)] = directory + file->second;
        } else if (tag == "char") {
            Glyph g;
            long id = whole(num(f, "id", ok), 0x10ffff);
            g.x = num(f, "x", ok);
            g.y = num(f, "y", ok);
            g.width = num(f, "width", ok);
            g.height = num(f, "height", ok);
            g.xOffset = numOr(f, "xoffset", 0);
            g.yOffset = numOr(f, "yoffset", 0);
            // Without xadvance the pen moves by the glyph's width.
            g.xAdvance = numOr(f, "xadvance", g.width);
            long page = whole(numOr(f, "page", 0), 255);
            g.page = int(page);
            bool finite = std::isfinite(g.x) && std::isfinite(g.y) && std::isfinite(g.width) && std::isfinite(g.height) &&
                          std::isfinite(g.xOffset) && std::isfinite(g.yOffset) && std::isfinite(g.xAdvance);
            // A broken glyph is left out.
            if (!ok || id < 0 || page < 0 || !finite || g.width < 0 || g.height < 0) continue;
            out.glyphs[unsigned(id)] = g;
        } else if (tag == "kerning") {
            long first = whole(num(f, "first", ok), 0x10ffff);
            long second = whole(num(f, "second", ok), 0x10ffff);
            float amount = num(f, "amount", ok);
            if (ok && first >= 0 && second >= 0 && std::isfinite(amount)) {
                out.kerning[{unsigned(first), unsigned(second)}] = amount;
            }
        }
    }
    if (!common) {
        error = "no common line";
        return false;
    }
    if (out.pageFiles.empty() || std::any_of(out.pageFiles.begin(), out.pageFiles.end(),
                                             [](const std::string& p) { return p.empty(); })) {
        error = "missing page";
        return false;
    }
    // Checked after the loop because a char line may come before its page line. layout() and
    // draw() index pages_ with this number without a check of their own.
    for (const auto& [id, g] : out.glyphs) {
        if (g.page < 0 || size_t(g.page) >= out.pageFiles.size()) {
            error = "glyph on a page that does not exist";
            return false;
        }
    }
    return true;
}

// Failures are not cached, so a missing or broken font is read and logged again on the next call.
std::shared_ptr<const BMFontConfig> BMFontConfig::load(const std::string& path) {
    auto& cache = configCache();
    auto it = cache.find(path);
    if (it != cache.end()) return it->second;
    std::string bytes, error;
    if (!FileUtils::instance().getFileData(path, bytes)) {
        log("can not load font %s: file not readable", path.c_str());
        return nullptr;
    }
    size_t slash = path.find_last_of('/');
    // The slash is kept so that file names can be appended: "fonts/a.fnt" gives "fonts/", and a
    // bare name gives an empty directory.
    std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    auto config = std::make_shared<BMFontConfig>();
    if (!parse(bytes, directory, *config, error)) {
        log("can not load font %s: %s", path.c_str(), error.c_str());
        return nullptr;
    }
    cache[path] = config;
    return config;
}

// Replaces an entry of the same name; labels made earlier keep the config they hold. The config
// does not pass through parse(), so the caller must see that each glyph's page is within
// pageFiles.
void BMFontConfig::add(const std::string& name, std::shared_ptr<const BMFontConfig> config) {
    configCache()[name] = std::move(config);
}

// Labels share ownership of their config, so those already made keep working; the next load()
// reads the file again.
void BMFontConfig::purgeCache() { configCache().clear(); }

// ---- LabelBMFont

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntFile) {
    return create(text, fntFile, 0, Alignment::Left);
}

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntFile, float width,
                                 Alignment alignment) {
    return createAutoreleased<LabelBMFont>(text, fntFile, width, alignment);
}

bool LabelBMFont::init(const std::string& text, const std::string& fntFile, float width, Alignment alignment) {
    config_ = BMFontConfig::load(fntFile);
    if (!config_) return false;
    for (const std::string& page : config_->pageFiles) {
        Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(page);
        if (!texture) {
            log("can not load font %s: page %s missing", fntFile.c_str(), page.c_str());
            return false;
        }
        // Appended in the order of pageFiles, so a glyph's page number is also the index here.
        pages_.emplace_back(texture);
    }
    anchor_ = {0.5f, 0.5f};
    cascadeColor_ = cascadeOpacity_ = true;
    width_ = width;
    alignment_ = alignment;
    // Comes last because it runs layout(), which needs the config, pages, width and alignment.
    setString(text);
    return true;
}

void LabelBMFont::setString(const std::string& text) {
    text_ = text;
    layout();
}

void LabelBMFont::setAlignment(Alignment alignment) {
    alignment_ = alignment;
    layout();
}

void LabelBMFont::setWidth(float width) {
    width_ = width;
    layout();
}

void LabelBMFont::setAliasTexParameters() {
    for (auto& page : pages_) page->setAliasTexParameters();
}

void LabelBMFont::setAntiAliasTexParameters() {
    for (auto& page : pages_) page->setAntiAliasTexParameters();
}

// Works in stages: split at newlines, wrap, measure, then place glyphs. Positions are in the
// node's units, that is font pixels divided by the content scale factor, with y pointing up from
// the label's bottom edge. Code points without a glyph take no width and draw nothing.
void LabelBMFont::layout() {
    quads_.clear();
    if (!config_) return;
    const float scale = Director::getInstance()->getContentScaleFactor();
    const BMFontConfig& font = *config_;
    const float lineHeight = font.lineHeight / scale;

    // Lines of code points, wrapped at width_ (between words when possible).
    std::vector<std::vector<unsigned>> lines(1);
    for (unsigned cp : utf8::decodeAll(text_)) {
        if (cp == '\n') {
            lines.emplace_back();
        } else {
            lines.back().push_back(cp);
        }
    }
    auto advanceOf = [&](unsigned cp) {
        auto it = font.glyphs.find(cp);
        return it == font.glyphs.end() ? 0.f : it->second.xAdvance / scale;
    };
    if (width_ > 0) {
        std::vector<std::vector<unsigned>> wrapped;
        for (auto& line : lines) {
            std::vector<unsigned> current;
            float x = 0;
            size_t lastSpace = std::string::npos;
            for (unsigned cp : line) {
                float adv = advanceOf(cp);
                // With width_ 50 and advances of 10, "ab cdef" overflows at 'e' while current is
                // "ab cd": "ab" is emitted, the space is dropped, "cd" is carried over with x =
                // 20, and the second line becomes "cdef". The !current.empty() test lets a glyph
                // wider than width_ stand on a line of its own instead of emitting empty lines.
                if (x + adv > width_ && !current.empty()) {
                    if (lastSpace != std::string::npos) {
                        std::vector<unsigned> rest(current.begin() + long(lastSpace) + 1, current.end());
                        current.resize(lastSpace);
                        wrapped.push_back(current);
                        current = rest;
                    } else {
                        wrapped.push_back(current);
                        current.clear();
                    }
                    x = 0;
                    for (unsigned c : current) x += advanceOf(c);
                    // The carried part starts after the last space, so it contains none.
                    lastSpace = std::string::npos;
                }
                // Taken before the push, so it is the index of the space itself.
                if (cp == ' ') lastSpace = current.size();
                current.push_back(cp);
                x += adv;
            }
            wrapped.push_back(current);
        }
        lines.swap(wrapped);
    }

    std::vector<float> lineWidths;
    float maxWidth = 0;
    for (auto& line : lines) {
        float x = 0;
        // Restarting at 0 on each line keeps a glyph from being kerned against the end of the line
        // before.
        unsigned previous = 0;
        for (unsigned cp : line) {
            auto k = font.kerning.find({previous, cp});
            if (k != font.kerning.end()) x += k->second / scale;
            x += advanceOf(cp);
            previous = cp;
        }
        lineWidths.push_back(x);
        maxWidth = std::max(maxWidth, x);
    }
    // A line can exceed width_, through one very wide glyph or through kerning, which the wrapping
    // above leaves out; the box then grows to hold it.
    const float totalWidth = width_ > 0 ? std::max(width_, maxWidth) : maxWidth;
    const float totalHeight = lineHeight * float(lines.size());

    for (size_t l = 0; l < lines.size(); ++l) {
        float x = 0;
        // In a box 200 wide, a line of 150 starts at x = 25 when centred and at 50 when
        // right-aligned.
        if (alignment_ == Alignment::Center) x = (totalWidth - lineWidths[l]) / 2;
        if (alignment_ == Alignment::Right) x = totalWidth - lineWidths[l];
        // Three lines of height 20 have their tops at 60, 40 and 20.
        float top = totalHeight - lineHeight * float(l);
        unsigned previous = 0;
        for (unsigned cp : lines[l]) {
            // Must advance the pen just as the measuring loop does, including kerning around code
            // points without a glyph; otherwise lineWidths would not match and aligned lines would
            // shift.
            auto k = font.kerning.find({previous, cp});
            if (k != font.kerning.end()) x += k->second / scale;
            previous = cp;
            auto it = font.glyphs.find(cp);
            if (it == font.glyphs.end()) continue;
            const BMFontConfig::Glyph& g = it->second;
            // Glyphs without area, such as a typical space, move the pen but need no quad.
            if (g.width > 0 && g.height > 0) {
                Texture2D* page = pages_[size_t(g.page)].get();
                float pw = float(page->pixelsWide()), ph = float(page->pixelsHigh());
                Quad q;
                // yOffset counts down from the top of the line. At scale 1 with top 60, yOffset 4
                // and height 10, the quad spans y 46 to 56.
                q.min = {x + g.xOffset / scale, top - (g.yOffset + g.height) / scale};
                q.max = {q.min.x + g.width / scale, q.min.y + g.height / scale};
                // Texture coordinates are fractions of the page in pixels, so the content scale
                // plays no part: x = 64 on a page 256 wide gives 0.25.
                q.u0 = g.x / pw;
                q.u1 = (g.x + g.width) / pw;
                q.v0 = g.y / ph;
                q.v1 = (g.y + g.height) / ph;
                q.page = g.page;
                quads_.push_back(q);
            }
            x += g.xAdvance / scale;
        }
    }
    setContentSize(Size(totalWidth, totalHeight));
}

void LabelBMFont::draw(Renderer& renderer, const AffineTransform& t) {
    Color4B c = Renderer::vertexColor(displayedColor_, displayedOpacity_);
    // Under premultiplied blending zero alpha leaves nothing to see. Other blend functions may
    // still change the target, so they are drawn.
    if (c.a == 0 && blend_ == BlendFunc::premultiplied()) return;
    for (const Quad& q : quads_) {
        // Corners are transformed one by one, so rotation and skew carry over. The order is bottom
        // left, bottom right, top left, top right; v1 goes with the bottom because glyph rows
        // count downwards in the page.
        Vec2 p[4] = {t.apply(q.min), t.apply({q.max.x, q.min.y}), t.apply({q.min.x, q.max.y}), t.apply(q.max)};
        Vertex quad[4] = {{p[0].x, p[0].y, c.r, c.g, c.b, c.a, q.u0, q.v1},
                          {p[1].x, p[1].y, c.r, c.g, c.b, c.a, q.u1, q.v1},
                          {p[2].x, p[2].y, c.r, c.g, c.b, c.a, q.u0, q.v0},
                          {p[3].x, p[3].y, c.r, c.g, c.b, c.a, q.u1, q.v0}};
        renderer.drawQuad(pages_[size_t(q.page)].get(), quad, blend_);
    }
}

}  // namespace jb
