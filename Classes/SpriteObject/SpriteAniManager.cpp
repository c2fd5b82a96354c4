/*
 * Builds frame animations from numbered file or frame names and keeps them in one shared cache.
 * Both add methods pass through add, which returns a stored animation or makes one, using
 * formatName to number its frames from 0. The cache holds a reference to each animation until its
 * group, or the whole cache, is released.
 */
#include "SpriteObject/SpriteAniManager.h"

#include <cctype>

#include "render/SpriteFrameCache.h"

SpriteAniManager* SpriteAniManager::m_singleObject = nullptr;

SpriteAniManager* SpriteAniManager::sharedAniManager() {
    // Made on first use, and made afresh if asked for after releaseAniManager.
    if (!m_singleObject) m_singleObject = new SpriteAniManager();
    return m_singleObject;
}

void SpriteAniManager::releaseAniManager() {
    delete m_singleObject;
    m_singleObject = nullptr;
}

SpriteAniManager::~SpriteAniManager() { releaseAllAni(); }

// Fills in the first %d, with optional width and zero padding, and turns %% into %: "fire%02d.png"
// with 3 gives "fire03.png".
std::string SpriteAniManager::formatName(const std::string& format, int value) {
    std::string out;
    bool replaced = false;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%' || i + 1 >= format.size()) {
            out += format[i];
            continue;
        }
        if (format[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        size_t j = i + 1;
        bool zeroPad = j < format.size() && format[j] == '0';
        int width = 0;
        while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j])))
            width = width * 10 + (format[j++] - '0');
        // A second %d, a width over 16 or another conversion stays as text: "a%d_%d" with 7 gives
        // "a7_%d".
        if (replaced || j >= format.size() || format[j] != 'd' || width > 16) {
            out += format[i];
            continue;
        }
        std::string digits = std::to_string(value < 0 ? -static_cast<long long>(value) : value);
        std::string sign = value < 0 ? "-" : "";
        int pad = width - int(digits.size() + sign.size());
        if (pad > 0) {
            // Zeros go after the sign and spaces before it: -5 in width 3 becomes "-05" or " -5".
            if (zeroPad) digits.insert(0, size_t(pad), '0');
            else sign.insert(0, size_t(pad), ' ');
        }
        out += sign + digits;
        replaced = true;
        i = j;
    }
    return out;
}

template <class AddFrame>
jb::Animation* SpriteAniManager::add(const std::string& format, int count, float delay, bool group,
                                     AddFrame addFrame) {
    // The format alone is the key, so a repeated request gets the stored animation and its count,
    // delay and group are ignored, even if it asks for the other kind of source.
    auto found = m_animations.find(format);
    if (found != m_animations.end()) return found->second.animation;
    jb::Animation* animation = jb::Animation::create();
    if (!animation) return nullptr;
    for (int i = 0; i < count; ++i) addFrame(animation, formatName(format, i));
    animation->setDelayPerUnit(delay);
    animation->retain();
    m_animations[format] = {animation, group};
    return animation;
}

jb::Animation* SpriteAniManager::addSpriteEffectAniByFiles(const std::string& format, int count, float delay,
                                                           bool group) {
    return add(format, count, delay, group,
               [](jb::Animation* animation, const std::string& file) { animation->addSpriteFrameWithFileName(file); });
}

jb::Animation* SpriteAniManager::addSpriteEffectAniBypList(const std::string& format, int count, float delay,
                                                           bool group) {
    return add(format, count, delay, group, [](jb::Animation* animation, const std::string& name) {
        // A name without a frame in the cache is skipped, so the animation may hold fewer than
        // count frames.
        if (jb::SpriteFrame* frame = jb::SpriteFrameCache::getInstance()->spriteFrameByName(name))
            animation->addSpriteFrame(frame);
    });
}

// The name is the format string given when adding, not a finished frame name. The pointer is
// borrowed: a caller that keeps it past a release must retain it.
jb::Animation* SpriteAniManager::getSpriteAnimationByName(const std::string& name) const {
    auto found = m_animations.find(name);
    return found == m_animations.end() ? nullptr : found->second.animation;
}

void SpriteAniManager::releaseAllByInstande(bool group) {
    for (auto it = m_animations.begin(); it != m_animations.end();) {
        if (it->second.group == group) {
            it->second.animation->release();
            it = m_animations.erase(it);
        } else {
            ++it;
        }
    }
}

void SpriteAniManager::releaseAllAni() {
    for (auto& entry : m_animations) entry.second.animation->release();
    m_animations.clear();
}
