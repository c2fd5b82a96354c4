#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Ref.h"
#include "base/Types.h"
#include "fx/ArmatureData.h"
#include "render/SpriteFrame.h"
#include "scene/Node.h"

namespace jb {

class Armature;

enum class MovementEventType { Start, Complete, LoopComplete };

// A bone of a live armature: its current pose and where it is.
class Bone {
public:
    // Local values: position and rotation (degrees, clockwise) in the parent's space, opacity 0..255.
    struct Pose {
        float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, opacity = 255;
    };

    const std::string& getName() const { return data_->name; }
    int getIndex() const { return index_; }
    Bone* getParentBone() const { return parent_; }
    // The bone's origin in the armature's node space (the space its anchor point and content
    // size are in): armature->convertToWorldSpace(bone->getWorldPosition()) is on the screen.
    Vec2 getWorldPosition() const;
    // Sum of the rotations down the chain, degrees clockwise.
    float getWorldRotation() const { return worldRotation_; }
    // Current local pose (setup pose with the movement applied).
    Vec2 getPosition() const { return {pose_.x, pose_.y}; }
    float getRotation() const { return pose_.rotation; }
    float getScaleX() const { return pose_.scaleX; }
    float getScaleY() const { return pose_.scaleY; }
    float getOpacity() const { return pose_.opacity; }
    // Sprite-frame name shown now, empty when nothing is.
    const std::string& getDisplayName() const;

private:
    friend class Armature;
    friend class ArmatureAnimation;
    const BoneData* data_ = nullptr;
    const Armature* owner_ = nullptr;
    int index_ = 0;
    Bone* parent_ = nullptr;
    Pose pose_;
    Pose blendFrom_;  // the pose a blend starts from
    int picture_ = -1;
    AffineTransform world_;  // bone -> armature coordinates (the file's space)
    float worldRotation_ = 0;
};

// Plays an armature's movements: by index or name, with a blend from the current pose and a
// loop setting, reporting start / complete / loop-complete to one handler.
class ArmatureAnimation {
public:
    using EventHandler = std::function<void(Armature*, MovementEventType, const std::string& movementName)>;

    // blendFrames: engine frames (1/60 s each) over which every bone moves linearly from its
    // current pose to the movement's first pose. loop: 1 loops, 0 plays once, -1 as the file says.
    void playByIndex(int index, int blendFrames = 0, int loop = -1);
    void play(const std::string& name, int blendFrames = 0, int loop = -1);
    // Holds the current pose; nothing more is reported for the movement.
    void stop();
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }
    // A movement is running (blending, looping or on its way to the end).
    bool isPlaying() const { return playing_; }
    // The last non-looping movement played reached its end.
    bool isComplete() const { return complete_; }
    int getCurrentMovementIndex() const { return current_; }
    const std::string& getCurrentMovementID() const;
    int getMovementCount() const;
    // Speed of play: 2 runs twice as fast (the scheduler's time scale applies as well).
    void setSpeedScale(float scale) { speed_ = scale; }
    float getSpeedScale() const { return speed_; }

    // Events are delivered during the armature's next update (also the start of a play), so
    // a handler set right after playing still hears it; the handler may play again or remove
    // the armature.
    void setMovementEventHandler(EventHandler handler) { handler_ = std::move(handler); }

private:
    friend class Armature;
    struct Event {
        MovementEventType type;
        int movement;
    };
    explicit ArmatureAnimation(Armature& armature) : armature_(armature) {}
    void update(float dt);
    void dispatchEvents();
    void applyPose();

    Armature& armature_;
    EventHandler handler_;
    std::vector<Event> events_;
    int current_ = -1;
    bool loop_ = false;
    bool playing_ = false;
    bool complete_ = false;
    bool paused_ = false;
    float speed_ = 1;
    float blendTime_ = 0;     // seconds of blending asked
    float time_ = 0;          // seconds since the play
    float movementTime_ = 0;  // seconds into the movement itself
};

// A skeletal armature: bones drawn in their draw order with the pictures of its atlas, posed by
// the movement playing. Its content size is the setup pose's bounding box, and its anchor point
// (0.5, 0.5 at first) is a fraction of that box.
class Armature : public Node {
public:
    // The armature data of that name from the armature data cache; null (logged) if none.
    static Armature* create(const std::string& name);
    static Armature* createWithData(std::shared_ptr<const ArmatureData> data);
    bool init(std::shared_ptr<const ArmatureData> data);

    ArmatureAnimation* getAnimation() { return &animation_; }
    const ArmatureData& getArmatureData() const { return *data_; }
    Bone* getBone(const std::string& name);
    const std::vector<Bone>& getBones() const { return bones_; }

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToPixels) override;

private:
    friend class Bone;
    friend class ArmatureAnimation;
    struct Picture {
        RefPtr<SpriteFrame> frame;
        Vec2 quadMin, quadMax;  // the drawn rectangle inside the untrimmed picture (points)
        Size size;              // untrimmed size (points)
        float u[4] = {0, 0, 0, 0}, v[4] = {0, 0, 0, 0};
    };
    void setupPictures();
    void updateWorldTransforms();
    void computeBounds();

    std::shared_ptr<const ArmatureData> data_;
    std::vector<Bone> bones_;
    std::vector<int> drawOrder_;
    std::vector<Picture> pictures_;
    Vec2 origin_;  // armature coordinates of the node space's origin (the bounding box corner)
    ArmatureAnimation animation_{*this};
};

}  // namespace jb
