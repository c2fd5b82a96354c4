/*
 * Turns armature XML into bones, movements and keyframe tracks that refer to each other by index.
 * Bones are read first, because tracks look up their bone by name and movements size their track
 * table by the bone count. One Reader goes through the whole parse, carrying the warnings and the
 * table that gives each picture name its index. Only oversized input, malformed XML or a wrong
 * root element fails; other problems are reported as warnings, and the faulty value is replaced or
 * the item skipped.
 */
#include "fx/ArmatureData.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

namespace jb {

namespace {

// 8 shifted left by 20 bits is 8388608 bytes, tested before any parsing.
constexpr size_t kMaxXmlBytes = 8u << 20;
constexpr size_t kMaxWarnings = 20;
// Also keeps rounded values such as z well inside the range of int.
constexpr float kMaxMagnitude = 1e6f;

class Reader {
public:
    explicit Reader(std::vector<std::string>& warnings) : warnings_(warnings) {}

    void warn(const std::string& text) {
        if (warnings_.size() < kMaxWarnings) {
            warnings_.push_back(text);
        } else if (warnings_.size() == kMaxWarnings) {
            warnings_.push_back("(more problems not listed)");
        }
    }

    // The attribute as a finite number of sensible size; absent or faulty gives fallback.
    float number(const tinyxml2::XMLElement* e, const char* name, float fallback, const std::string& where) {
        const char* text = e->Attribute(name);
        if (!text) return fallback;
        char* end = nullptr;
        double v = std::strtod(text, &end);
        while (end && (*end == ' ' || *end == '\t')) ++end;
        // Trailing blanks are accepted, other trailing text is not: "12 " gives 12, while "12px"
        // gives the fallback. strtod also reads "nan" and "inf", which isfinite turns away.
        if (end == text || (end && *end) || !std::isfinite(v) || std::fabs(v) > kMaxMagnitude) {
            warn(where + ": " + name + "=\"" + std::string(text).substr(0, 32) + "\" is not a usable number");
            return fallback;
        }
        return float(v);
    }

    // Gives equal names the same index, so each picture is listed once however many bones and keys
    // use it. An empty name means no picture, -1.
    int picture(ArmatureData& data, const std::string& name) {
        if (name.empty()) return -1;
        auto it = pictureIndex_.find(name);
        if (it != pictureIndex_.end()) return it->second;
        int index = int(data.pictures.size());
        data.pictures.push_back(name);
        pictureIndex_.emplace(name, index);
        return index;
    }

private:
    std::vector<std::string>& warnings_;
    std::unordered_map<std::string, int> pictureIndex_;
};

// Turns a missing attribute into an empty string, since a std::string must not be built from a
// null pointer.
const char* attr(const tinyxml2::XMLElement* e, const char* name) {
    const char* v = e->Attribute(name);
    return v ? v : "";
}

void readBones(const tinyxml2::XMLElement* bones, ArmatureData& data, Reader& r) {
    std::unordered_map<std::string, int> index;
    for (const auto* e = bones->FirstChildElement("bone"); e; e = e->NextSiblingElement("bone")) {
        std::string name = attr(e, "name");
        std::string where = "bone \"" + name.substr(0, 40) + "\"";
        if (name.empty()) {
            r.warn("a bone without a name is skipped");
            continue;
        }
        if (index.count(name)) {
            r.warn(where + " is listed twice; the second is skipped");
            continue;
        }
        if (int(data.bones.size()) >= ArmatureData::kMaxBones) {
            r.warn("more than " + std::to_string(ArmatureData::kMaxBones) + " bones; the rest are skipped");
            break;
        }
        BoneData b;
        b.name = name;
        std::string parent = attr(e, "parent");
        if (!parent.empty()) {
            // The map holds only bones already accepted, so a parent's index is below its child's
            // and neither a cycle nor a bone that is its own parent can arise. Armature::init
            // relies on this order.
            auto it = index.find(parent);
            if (it == index.end()) {
                r.warn(where + ": parent \"" + parent.substr(0, 40) + "\" is not an earlier bone; made a root");
            } else {
                b.parent = it->second;
            }
        }
        b.x = r.number(e, "x", 0, where);
        b.y = r.number(e, "y", 0, where);
        b.rotation = r.number(e, "rotation", 0, where);
        b.scaleX = r.number(e, "scaleX", 1, where);
        b.scaleY = r.number(e, "scaleY", 1, where);
        b.z = int(std::lround(r.number(e, "z", 0, where)));
        b.pivotX = r.number(e, "pivotX", 0.5f, where);
        b.pivotY = r.number(e, "pivotY", 0.5f, where);
        b.picture = r.picture(data, attr(e, "frame"));
        // Taken before the push_back, when the size is still the new bone's index.
        index.emplace(name, int(data.bones.size()));
        data.bones.push_back(std::move(b));
    }
}

void readTrack(const tinyxml2::XMLElement* t, MovementData& m, ArmatureData& data, Reader& r, int& totalKeys,
               const std::string& where) {
    std::string boneName = attr(t, "bone");
    int bone = data.boneIndex(boneName);
    if (bone < 0) {
        r.warn(where + ": track of unknown bone \"" + boneName.substr(0, 40) + "\" is skipped");
        return;
    }
    if (m.trackOfBone[size_t(bone)] >= 0) {
        r.warn(where + ": a second track of bone \"" + boneName + "\" is skipped");
        return;
    }
    TrackData track;
    track.bone = bone;
    const BoneData& b = data.bones[size_t(bone)];
    KeyFrame previous;  // the setup values before the first key
    previous.picture = b.picture;
    std::string keyWhere = where + ", bone \"" + boneName + "\"";
    for (const auto* k = t->FirstChildElement("key"); k; k = k->NextSiblingElement("key")) {
        // Two limits apply: one for this track and one for the keys of all movements together.
        if (int(track.keys.size()) >= ArmatureData::kMaxKeysPerTrack || totalKeys >= ArmatureData::kMaxKeys) {
            r.warn(keyWhere + ": too many keys; the rest are skipped");
            break;
        }
        // Attributes left out carry over from the key before it in the file, not from the one
        // before it in time: the sort comes only after all keys are read.
        KeyFrame key = previous;
        // The frame number is not carried over; a key without one goes to frame 0. In a 48-frame
        // movement 47.6 rounds to 48 and 60 is clamped to 48.
        key.frame = std::clamp(std::round(r.number(k, "frame", 0, keyWhere)), 0.f, float(m.frames));
        key.x = r.number(k, "x", previous.x, keyWhere);
        key.y = r.number(k, "y", previous.y, keyWhere);
        key.rotation = r.number(k, "rotation", previous.rotation, keyWhere);
        key.scaleX = r.number(k, "scaleX", previous.scaleX, keyWhere);
        key.scaleY = r.number(k, "scaleY", previous.scaleY, keyWhere);
        key.opacity = std::clamp(r.number(k, "opacity", previous.opacity, keyWhere), 0.f, 255.f);
        // An absent attribute keeps the previous picture, while an empty one gives -1 and hides
        // the bone from this key on.
        if (const char* picture = k->Attribute("display")) key.picture = r.picture(data, picture);
        track.keys.push_back(key);
        previous = key;
        ++totalKeys;
    }
    // Leaves the bone's entry at -1, so it holds its setup pose and sampling does not meet an
    // empty key list.
    if (track.keys.empty()) return;
    // Keys may be written out of order; equal frames keep their file order.
    std::stable_sort(track.keys.begin(), track.keys.end(),
                     [](const KeyFrame& a, const KeyFrame& b) { return a.frame < b.frame; });
    // Stored only now, with the index the track is about to get, so a track without keys does not
    // block a later one for the same bone.
    m.trackOfBone[size_t(bone)] = int(m.tracks.size());
    m.tracks.push_back(std::move(track));
}

void readMovements(const tinyxml2::XMLElement* movements, ArmatureData& data, Reader& r) {
    std::unordered_map<std::string, int> index;
    // Counts across all movements, which is why readTrack takes it by reference.
    int totalKeys = 0;
    for (const auto* e = movements->FirstChildElement("movement"); e; e = e->NextSiblingElement("movement")) {
        std::string name = attr(e, "name");
        std::string where = "movement \"" + name.substr(0, 40) + "\"";
        if (int(data.movements.size()) >= ArmatureData::kMaxMovements) {
            r.warn("more than " + std::to_string(ArmatureData::kMaxMovements) + " movements; the rest are skipped");
            break;
        }
        if (name.empty()) r.warn("movement " + std::to_string(data.movements.size()) + " has no name");
        // The repeated movement is still kept, so the indices of those after it match the file.
        if (!name.empty() && index.count(name)) r.warn(where + " is listed twice; play by name finds the first");
        MovementData m;
        m.name = name;
        float frames = r.number(e, "frames", 1, where);
        if (frames < 1) {
            r.warn(where + ": frames must be 1 or more");
            frames = 1;
        }
        // Must be set before the tracks are read, because key frames are clamped to it.
        m.frames = int(std::min(std::round(frames), float(ArmatureData::kMaxFrames)));
        m.loop = r.number(e, "loop", 0, where) != 0;
        // One entry per bone, -1 for no track; readTrack indexes it without checking its size.
        m.trackOfBone.assign(data.bones.size(), -1);
        for (const auto* t = e->FirstChildElement("track"); t; t = t->NextSiblingElement("track")) {
            readTrack(t, m, data, r, totalKeys, where);
        }
        // Does nothing for a name already present; the map serves only to notice repeats.
        if (!name.empty()) index.emplace(name, int(data.movements.size()));
        data.movements.push_back(std::move(m));
    }
}

}  // namespace

// Searches in order and returns the first match, or -1 if there is none.
int ArmatureData::boneIndex(const std::string& bone) const {
    for (size_t i = 0; i < bones.size(); ++i) {
        if (bones[i].name == bone) return int(i);
    }
    return -1;
}

int ArmatureData::movementIndex(const std::string& movement) const {
    for (size_t i = 0; i < movements.size(); ++i) {
        if (movements[i].name == movement) return int(i);
    }
    return -1;
}

bool parseArmatureXml(const std::string& bytes, const std::string& fallbackName, ArmatureData& out,
                      std::string& error, std::vector<std::string>& warnings) {
    // Clears the result first, so after a failure the caller holds an empty armature with the
    // fallback name, not leftovers from an earlier parse.
    out = ArmatureData();
    out.name = fallbackName;
    warnings.clear();
    if (bytes.size() > kMaxXmlBytes) {
        error = "file too large";
        return false;
    }
    tinyxml2::XMLDocument doc;
    if (doc.Parse(bytes.data(), bytes.size()) != tinyxml2::XML_SUCCESS) {
        error = std::string("not XML: ") + (doc.ErrorStr() ? doc.ErrorStr() : "parse error");
        return false;
    }
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (!root || std::string(root->Name()) != "armature") {
        error = "the root element is not <armature>";
        return false;
    }
    Reader r(warnings);
    // An empty name attribute counts as absent and leaves the fallback name.
    if (const char* name = root->Attribute("name"); name && *name) out.name = name;
    float rate = r.number(root, "frameRate", 24, "armature");
    // The lower bound also matters for playback, which divides by the frame rate to get a
    // movement's duration.
    if (rate < 1 || rate > 1000) {
        r.warn("armature: frameRate must be 1..1000; 24 used");
        rate = 24;
    }
    out.frameRate = rate;
    if (const auto* bones = root->FirstChildElement("bones")) readBones(bones, out, r);
    if (out.bones.empty()) r.warn("the armature has no bones");
    if (const auto* movements = root->FirstChildElement("movements")) readMovements(movements, out, r);
    // Warnings do not make the parse fail: even an armature without bones is returned as a
    // success.
    return true;
}

}  // namespace jb
