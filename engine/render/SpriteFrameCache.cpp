/*
 * Keeps a shared map from names to sprite frames and fills it from atlas property lists. The
 * loading overloads each settle on a texture and a parsed plist, then addFrames reads the entries
 * by format and hands the frames to addSpriteFrame. The map holds raw pointers with one reference
 * apiece, so code that replaces or erases an entry must release it. A second map records the names
 * each plist path brought in, which is what removal by file goes by.
 */
#include "render/SpriteFrameCache.h"

#include <cstdio>

#include "app/Director.h"
#include "base/Log.h"
#include "formats/Plist.h"
#include "render/TextureCache.h"

namespace jb {

namespace {
// "{x,y}" and "{{x,y},{w,h}}" as property lists write points and rectangles.
bool parseNumbers(const std::string& text, float* out, int count) {
    // Braces, commas and blanks are stepped over, so "{{2,3},{40,50}}" with count 4 gives 2, 3,
    // 40, 50. Numbers beyond count are ignored; with too few the result is false, though those
    // found are already in out.
    int found = 0;
    const char* p = text.c_str();
    while (*p && found < count) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            out[found++] = std::strtof(p, &end);
            // A lone sign or dot starts no number, and strtof then leaves end at p. Without this
            // exit the loop would stay on that character.
            if (end == p) return false;
            p = end;
        } else {
            ++p;
        }
    }
    return found == count;
}

// Keeps the trailing slash so a file name can be appended directly: "ui/a.plist" gives "ui/", and
// "a.plist" gives an empty string.
std::string directoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// A missing key reads as 0, which addFrames later treats as no rectangle for a width or height,
// and as untrimmed for an original size.
float number(const PlistValue& dict, const char* key) {
    const PlistValue* v = dict.find(key);
    return v ? float(v->asDouble()) : 0.f;
}
}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache* cache = new SpriteFrameCache();
    return cache;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    PlistValue root;
    if (!loadPlistFile(plist, root)) return false;
    std::string texturePath;
    if (const PlistValue* metadata = root.find("metadata")) {
        if (const PlistValue* name = metadata->find("textureFileName")) texturePath = directoryOf(plist) + name->asString();
    }
    // An empty textureFileName leaves just the directory here; clearing it lets the fallback name
    // apply.
    if (texturePath == directoryOf(plist)) texturePath.clear();
    if (texturePath.empty()) {
        // Swaps the extension: "ui/a.plist" becomes "ui/a.png". A path without a dot just gets
        // ".png" appended.
        size_t dot = plist.find_last_of('.');
        texturePath = (dot == std::string::npos ? plist : plist.substr(0, dot)) + ".png";
    }
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(texturePath);
    if (!texture) {
        log("sprite frames %s: no picture %s", plist.c_str(), texturePath.c_str());
        return false;
    }
    return addFrames(root, texture, plist);
}

// The given picture wins over whatever the metadata names, and its path is used as passed, not
// relative to the plist.
bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(textureFile);
    if (!texture) {
        log("sprite frames %s: no picture %s", plist.c_str(), textureFile.c_str());
        return false;
    }
    return addSpriteFramesWithFile(plist, texture);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    if (!texture) return false;
    PlistValue root;
    if (!loadPlistFile(plist, root)) return false;
    return addFrames(root, texture, plist);
}

// Bad entries are skipped one by one, so true means that at least one frame was added or that the
// dictionary was empty.
bool SpriteFrameCache::addFrames(const PlistValue& root, Texture2D* texture, const std::string& plist) {
    const PlistValue* frames = root.find("frames");
    if (!frames || !frames->isDict()) {
        log("sprite frames %s: no frames dictionary", plist.c_str());
        return false;
    }
    // Without metadata or a format entry the list is read as format 0.
    int format = 0;
    if (const PlistValue* metadata = root.find("metadata")) {
        if (const PlistValue* f = metadata->find("format")) format = f->asInt();
    }
    const float scale = Director::getInstance()->getContentScaleFactor();
    int added = 0;
    for (const auto& [name, frame] : frames->members()) {
        if (!frame.isDict()) continue;
        float rect[4] = {0, 0, 0, 0}, offset[2] = {0, 0}, source[2] = {0, 0};
        bool rotated = false;
        bool ok = true;
        // Format 0 has separate numeric keys and no rotation flag, so rotated stays false.
        if (format == 0) {
            rect[0] = number(frame, "x");
            rect[1] = number(frame, "y");
            rect[2] = number(frame, "width");
            rect[3] = number(frame, "height");
            offset[0] = number(frame, "offsetX");
            offset[1] = number(frame, "offsetY");
            source[0] = number(frame, "originalWidth");
            source[1] = number(frame, "originalHeight");
        } else if (format == 1 || format == 2) {
            const PlistValue* f = frame.find("frame");
            ok = f && parseNumbers(f->asString(), rect, 4);
            // Only the rectangle is required. A missing offset stays at zero, and a missing source
            // size is filled in below.
            if (const PlistValue* o = frame.find("offset")) parseNumbers(o->asString(), offset, 2);
            if (const PlistValue* s = frame.find("sourceSize")) parseNumbers(s->asString(), source, 2);
            if (const PlistValue* r = frame.find("rotated")) rotated = r->asBool();
        } else if (format == 3) {
            const PlistValue* f = frame.find("textureRect");
            ok = f && parseNumbers(f->asString(), rect, 4);
            if (const PlistValue* o = frame.find("spriteOffset")) parseNumbers(o->asString(), offset, 2);
            if (const PlistValue* s = frame.find("spriteSourceSize")) parseNumbers(s->asString(), source, 2);
            if (const PlistValue* r = frame.find("textureRotated")) rotated = r->asBool();
        } else {
            log("sprite frames %s: unknown format %d", plist.c_str(), format);
            // The format holds for the whole list, so this is reached at the first dictionary
            // entry, before a frame has been added.
            return false;
        }
        if (!ok || rect[2] <= 0 || rect[3] <= 0) {
            log("sprite frames %s: frame %s has no rectangle", plist.c_str(), name.c_str());
            continue;
        }
        // Without a usable original size the frame counts as untrimmed and takes the size of its
        // rectangle.
        if (source[0] <= 0 || source[1] <= 0) {
            source[0] = rect[2];
            source[1] = rect[3];
        }
        // The list is in texture pixels and frames are in points: at a scale factor of 2, a 100 by
        // 50 pixel rectangle becomes 50 by 25 points.
        SpriteFrame* sf = SpriteFrame::createWithTexture(
            texture, Rect(rect[0] / scale, rect[1] / scale, rect[2] / scale, rect[3] / scale), rotated,
            Vec2(offset[0] / scale, offset[1] / scale), Size(source[0] / scale, source[1] / scale));
        if (!sf) continue;
        addSpriteFrame(sf, name);
        // Loading the same plist again lists its names twice; on removal the second occurrence
        // finds nothing and is passed over.
        namesByFile_[plist].push_back(name);
        ++added;
    }
    return added > 0 || frames->members().empty();
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    // Retained before the old entry is released, so adding the same frame again under its own name
    // can't destroy it in between.
    frame->retain();
    auto it = frames_.find(name);
    if (it != frames_.end()) {
        it->second->release();
        it->second = frame;
    } else {
        frames_[name] = frame;
    }
}

// The pointer is borrowed from the cache: a caller that needs the frame beyond its removal must
// retain it.
SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    if (it == frames_.end()) {
        log("sprite frame %s not found", name.c_str());
        return nullptr;
    }
    return it->second;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = frames_.find(name);
    if (it == frames_.end()) return;
    it->second->release();
    frames_.erase(it);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = namesByFile_.find(plist);
    if (it == namesByFile_.end()) return;
    for (const std::string& name : it->second) removeSpriteFrameByName(name);
    namesByFile_.erase(it);
}

void SpriteFrameCache::removeSpriteFrames() {
    for (auto& entry : frames_) entry.second->release();
    frames_.clear();
    namesByFile_.clear();
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = frames_.begin(); it != frames_.end();) {
        // A count of one is the cache's own reference, so nobody else holds the frame. The names
        // recorded per file stay, and later removal by file tolerates them.
        if (it->second->referenceCount() == 1) {
            it->second->release();
            // erase returns the next entry; stepping the erased iterator would be undefined.
            it = frames_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace jb
