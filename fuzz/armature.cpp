// Any bytes as an armature XML: the reader gives a consistent armature or fails with a reason,
// and an armature made from what it read plays every movement without harm.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Log.h"
#include "base/Ref.h"
#include "fx/Armature.h"
#include "fx/ArmatureData.h"

namespace {

// Feeds the input bytes to the armature reader and traps on a broken promise, so that the fuzzer
// sees a crash. Rejected input must leave an error text and no bones or movements. Accepted data
// goes through check() before an Armature is built on it, so a bad index is caught at its source
// and not somewhere in playback. Up to eight movements are then played on that one armature.
bool finite(float v) { return std::isfinite(v); }

void check(const jb::ArmatureData& data) {
    if (!(data.frameRate >= 1 && data.frameRate <= 1000)) __builtin_trap();
    if (data.bones.size() > size_t(jb::ArmatureData::kMaxBones)) __builtin_trap();
    for (size_t i = 0; i < data.bones.size(); ++i) {
        const jb::BoneData& b = data.bones[i];
        // A parent must stand before its child: bone 0 can only have -1, bone 3 anything from -1
        // to 2. This rules out cycles and lets one forward pass find each parent ready.
        if (b.parent >= int(i) || b.parent < -1) __builtin_trap();
        if (b.picture >= int(data.pictures.size())) __builtin_trap();
        if (!finite(b.x) || !finite(b.y) || !finite(b.rotation) || !finite(b.scaleX) || !finite(b.scaleY)) __builtin_trap();
    }
    for (const jb::MovementData& m : data.movements) {
        if (m.frames < 1 || m.trackOfBone.size() != data.bones.size()) __builtin_trap();
        for (const jb::TrackData& t : m.tracks) {
            if (t.bone < 0 || t.bone >= int(data.bones.size()) || t.keys.empty()) __builtin_trap();
            for (size_t k = 0; k < t.keys.size(); ++k) {
                const jb::KeyFrame& key = t.keys[k];
                if (key.frame < 0 || key.frame > float(m.frames)) __builtin_trap();
                if (k > 0 && key.frame < t.keys[k - 1].frame) __builtin_trap();
                if (key.opacity < 0 || key.opacity > 255 || key.picture >= int(data.pictures.size())) __builtin_trap();
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static const bool quiet = (jb::setLogQuiet(true), true);
    (void)quiet;
    auto data = std::make_shared<jb::ArmatureData>();
    std::string error;
    std::vector<std::string> warnings;
    bool ok = jb::parseArmatureXml(std::string(reinterpret_cast<const char*>(bytes), size), "fuzz", *data, error,
                                   warnings);
    if (!ok) {
        if (error.empty() || !data->bones.empty() || !data->movements.empty()) __builtin_trap();
        return 0;
    }
    check(*data);

    auto* armature = new jb::Armature();
    if (!armature->init(data)) __builtin_trap();
    int events = 0;
    armature->getAnimation()->setMovementEventHandler(
        [&events](jb::Armature*, jb::MovementEventType, const std::string&) { ++events; });
    for (int m = 0; m < armature->getAnimation()->getMovementCount() && m < 8; ++m) {
        // The arguments vary with the index: movement 0 gets 0 and -1, movement 1 gets 7 and 0,
        // movement 2 gets 14 and 1.
        armature->getAnimation()->playByIndex(m, m * 7, m % 3 - 1);
        for (int frame = 0; frame < 20; ++frame) armature->update(0.05f);
        for (const jb::Bone& bone : armature->getBones()) {
            jb::Vec2 p = bone.getWorldPosition();
            // Only NaN traps here. Infinity passes, since chained finite scales may still overflow
            // a float.
            if (std::isnan(p.x) || std::isnan(p.y)) __builtin_trap();
        }
    }
    armature->release();
    jb::AutoreleasePool::instance().drain();
    return 0;
}
