#pragma once
#include <string>
#include <vector>

namespace jb {

// One bone of an armature's setup pose (docs/armature-format.md).
struct BoneData {
    std::string name;
    int parent = -1;  // index of an earlier bone, -1 for a root bone
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    int z = 0;
    int picture = -1;  // index into ArmatureData::pictures, -1: nothing shown
    float pivotX = 0.5f, pivotY = 0.5f;
};

// One key of a track with every value filled in (left-out attributes already resolved).
struct KeyFrame {
    float frame = 0;
    float x = 0, y = 0, rotation = 0;  // added to the setup pose
    float scaleX = 1, scaleY = 1;      // multiplied with it
    float opacity = 255;               // absolute
    int picture = -1;                  // index into ArmatureData::pictures, -1: hidden
};

struct TrackData {
    int bone = -1;
    std::vector<KeyFrame> keys;  // ascending frame
};

struct MovementData {
    std::string name;
    int frames = 1;
    bool loop = false;
    std::vector<TrackData> tracks;
    std::vector<int> trackOfBone;  // per bone: index into tracks, -1 for none
};

struct ArmatureData {
    // Bounds far above any real armature; they keep hostile files small and fast.
    static constexpr int kMaxBones = 512;
    static constexpr int kMaxMovements = 256;
    static constexpr int kMaxKeysPerTrack = 4096;
    static constexpr int kMaxKeys = 1 << 18;
    static constexpr int kMaxFrames = 1000000;

    std::string name;
    float frameRate = 24;
    std::vector<BoneData> bones;  // parents before children
    std::vector<MovementData> movements;
    std::vector<std::string> pictures;  // sprite-frame names used by bones and keys

    int boneIndex(const std::string& bone) const;          // -1 when absent
    int movementIndex(const std::string& movement) const;  // -1 when absent
};

// Reads NAME.xml. Returns false (with the reason) only when the bytes are not an armature
// document at all; otherwise every faulty part (a bad number, an unknown parent or bone, a
// duplicate name, too many of something) is left at its default or skipped, and described in
// warnings. fallbackName names an armature whose root has no name. Safe on any thread.
bool parseArmatureXml(const std::string& bytes, const std::string& fallbackName, ArmatureData& out,
                      std::string& error, std::vector<std::string>& warnings);

}  // namespace jb
