/*
 * Poses, animates and draws a skeleton of picture-bearing bones. Each frame the animation advances
 * its clock, samples the current movement into the bones' local poses, has the armature chain
 * those into world transforms, and last of all hands queued events to the handler. Drawing then
 * reads only the poses, transforms and picture quads left by these steps. Bones point into the
 * shared armature data and into the armature's own bone vector, so both must stay in place after
 * init. Node space is the bones' space shifted so that the setup pose's bounding box starts at
 * zero.
 */
#include "fx/Armature.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "base/Log.h"
#include "fx/ArmatureDataCache.h"
#include "render/Renderer.h"
#include "render/SpriteFrameCache.h"

namespace jb {

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.f;
constexpr float kEngineFramesPerSecond = 60.f;
// A handler that keeps playing from its own events cannot stall a frame.
constexpr size_t kMaxEventsPerUpdate = 32;

float lerp(float a, float b, float f) { return a + (b - a) * f; }

// The movement's values for one bone at a frame position: keys interpolated linearly, the
// first key's values before it and the last key's after it; no track leaves the setup pose.
void sample(const MovementData& m, const BoneData& bone, int boneIndex, float frame, Bone::Pose& pose, int& picture) {
    pose = {bone.x, bone.y, bone.rotation, bone.scaleX, bone.scaleY, 255};
    picture = bone.picture;
    // A bone beyond the end of trackOfBone counts as having no track, the same as an entry of -1.
    int track = size_t(boneIndex) < m.trackOfBone.size() ? m.trackOfBone[size_t(boneIndex)] : -1;
    if (track < 0) return;
    const std::vector<KeyFrame>& keys = m.tracks[size_t(track)].keys;
    // Needs at least one key; the XML reader stores no track without keys.
    const KeyFrame* a = &keys.front();
    const KeyFrame* b = a;
    if (frame >= keys.back().frame) {
        a = b = &keys.back();
    } else if (frame > keys.front().frame) {
        // Finds the first key strictly after the frame. With keys at 0, 10 and 20, frame 10 gives
        // a = 10 and b = 20 with f = 0, and frame 15 gives f = 0.5. The branch conditions
        // guarantee a key on both sides.
        auto next = std::upper_bound(keys.begin(), keys.end(), frame,
                                     [](float f, const KeyFrame& k) { return f < k.frame; });
        b = &*next;
        a = &*(next - 1);
    }
    float span = b->frame - a->frame;
    // The span is zero when a and b are the same key, outside the keyed range; f = 0 then yields
    // that key's values without dividing by zero.
    float f = span > 0 ? (frame - a->frame) / span : 0.f;
    // Keys are relative to the setup pose: position and rotation are added, scale is multiplied,
    // but opacity replaces the setup value. A bone at x = 10 with keys 0 and 20 stands at x = 20
    // halfway between them.
    pose.x += lerp(a->x, b->x, f);
    pose.y += lerp(a->y, b->y, f);
    // Degrees are interpolated as plain numbers, not along the shorter way round, so keys 0 and
    // 720 make two full turns.
    pose.rotation += lerp(a->rotation, b->rotation, f);
    pose.scaleX *= lerp(a->scaleX, b->scaleX, f);
    pose.scaleY *= lerp(a->scaleY, b->scaleY, f);
    pose.opacity = lerp(a->opacity, b->opacity, f);
    // Pictures cannot be interpolated: the earlier key's picture holds until the next key's frame
    // is reached.
    picture = a->picture;
}

// The name getters return references, so their empty result needs a string that outlives the call.
const std::string kNoName;

}  // namespace

// ---- Bone

Vec2 Bone::getWorldPosition() const { return Vec2(world_.tx, world_.ty) - owner_->origin_; }

const std::string& Bone::getDisplayName() const {
    if (picture_ < 0) return kNoName;
    return owner_->data_->pictures[size_t(picture_)];
}

// ---- ArmatureAnimation

void ArmatureAnimation::playByIndex(int index, int blendFrames, int loop) {
    const ArmatureData& data = *armature_.data_;
    if (index < 0 || index >= int(data.movements.size())) {
        log("armature %s: no movement %d (it has %zu)", data.name.c_str(), index, data.movements.size());
        return;
    }
    const MovementData& m = data.movements[size_t(index)];
    current_ = index;
    loop_ = loop < 0 ? m.loop : loop > 0;
    playing_ = true;
    complete_ = false;
    time_ = 0;
    movementTime_ = 0;
    // 15 blend frames give 0.25 s. The blend runs on the same clock as the movement, so a speed
    // scale of 2 halves its real length too.
    blendTime_ = std::max(0, blendFrames) / kEngineFramesPerSecond;
    // Copies the pose as it is now, even halfway through an earlier blend, so a new movement
    // starts without a jump.
    for (Bone& bone : armature_.bones_) bone.blendFrom_ = bone.pose_;
    events_.push_back({MovementEventType::Start, index});
    // Without a blend the bones take the first pose at once, so positions asked for before the
    // next update already belong to the new movement. With one, the current pose is already the
    // right starting point.
    if (blendTime_ <= 0) {
        applyPose();
        armature_.updateWorldTransforms();
    }
}

void ArmatureAnimation::play(const std::string& name, int blendFrames, int loop) {
    int index = armature_.data_->movementIndex(name);
    if (index < 0) {
        log("armature %s: no movement named %s", armature_.data_->name.c_str(), name.c_str());
        return;
    }
    playByIndex(index, blendFrames, loop);
}

// Only another play sets the movement going again, from its start; resume() clears just the pause
// flag.
void ArmatureAnimation::stop() { playing_ = false; }

const std::string& ArmatureAnimation::getCurrentMovementID() const {
    if (current_ < 0) return kNoName;
    return armature_.data_->movements[size_t(current_)].name;
}

int ArmatureAnimation::getMovementCount() const { return int(armature_.data_->movements.size()); }

void ArmatureAnimation::applyPose() {
    if (current_ < 0) return;
    const ArmatureData& data = *armature_.data_;
    const MovementData& m = data.movements[size_t(current_)];
    // The movement waits at frame 0 for the whole blend, and f tells how far the bones have come
    // towards it: 0.1 s into a 0.25 s blend gives f = 0.4.
    const bool blending = time_ < blendTime_;
    const float frame = blending ? 0.f : movementTime_ * data.frameRate;
    const float f = blending ? time_ / blendTime_ : 1.f;
    for (Bone& bone : armature_.bones_) {
        Bone::Pose target;
        // Writes the picture straight into the bone, so pictures switch on the first blended
        // update while the other values are still moving.
        sample(m, *bone.data_, bone.index_, frame, target, bone.picture_);
        if (blending) {
            const Bone::Pose& from = bone.blendFrom_;
            target = {lerp(from.x, target.x, f),           lerp(from.y, target.y, f),
                      lerp(from.rotation, target.rotation, f), lerp(from.scaleX, target.scaleX, f),
                      lerp(from.scaleY, target.scaleY, f),   lerp(from.opacity, target.opacity, f)};
        }
        bone.pose_ = target;
    }
}

void ArmatureAnimation::update(float dt) {
    if (playing_ && !paused_ && dt > 0 && std::isfinite(dt)) {
        const ArmatureData& data = *armature_.data_;
        const MovementData& m = data.movements[size_t(current_)];
        // 48 frames at a frame rate of 24 last 2 s. playing_ is set only after a valid index was
        // stored, so current_ can be used here unchecked.
        const float duration = float(m.frames) / data.frameRate;
        time_ += dt * speed_;
        if (time_ >= blendTime_) {
            float t = time_ - blendTime_;
            if (loop_) {
                if (t >= duration) {
                    // Keeps the overshoot so that loops hold their rhythm. With a 2 s movement and
                    // a 0.25 s blend, time_ = 4.5 gives t = 4.25, which wraps to 0.25 and sets
                    // time_ to 0.5. Adding blendTime_ back keeps the blend from running again. One
                    // event is queued even if several loops passed in this step.
                    t = std::fmod(t, duration);
                    time_ = blendTime_ + t;
                    events_.push_back({MovementEventType::LoopComplete, current_});
                }
            } else if (t >= duration) {
                // Clamping to the duration makes the final pose exactly that of the last frame,
                // however far the step overshot.
                t = duration;
                playing_ = false;
                complete_ = true;
                events_.push_back({MovementEventType::Complete, current_});
            }
            movementTime_ = t;
        }
        applyPose();
        // Must follow applyPose, since it builds the world transforms from the local poses just
        // written.
        armature_.updateWorldTransforms();
    }
    // Stands outside the condition so that a paused or stopped armature still delivers what was
    // queued, such as its Start event.
    dispatchEvents();
}

void ArmatureAnimation::dispatchEvents() {
    if (events_.empty()) return;
    if (!handler_) {
        // Events that find no handler are dropped, so one set later does not hear about old
        // movements.
        events_.clear();
        return;
    }
    // The handler may remove the armature from its parent: keep it to the end of the frame.
    armature_.retain();
    armature_.autorelease();
    size_t handled = 0;
    // The size is read again on each pass, so events queued by the handler itself are delivered in
    // the same update until the limit is reached; the rest wait for the next one.
    for (; handled < events_.size() && handled < kMaxEventsPerUpdate; ++handled) {
        // A copy, because a play from inside the handler appends to events_ and may move its
        // storage.
        Event e = events_[handled];
        EventHandler handler = handler_;  // the handler may replace itself
        handler(&armature_, e.type, armature_.data_->movements[size_t(e.movement)].name);
    }
    // Erased only after the loop, so that indices stay valid while the handler appends.
    events_.erase(events_.begin(), events_.begin() + long(handled));
}

// ---- Armature

Armature* Armature::create(const std::string& name) {
    std::shared_ptr<const ArmatureData> data = ArmatureDataCache::getInstance()->armatureData(name);
    if (!data) {
        log("armature %s: not in the armature data cache", name.c_str());
        return nullptr;
    }
    return createWithData(std::move(data));
}

Armature* Armature::createWithData(std::shared_ptr<const ArmatureData> data) {
    return createAutoreleased<Armature>(std::move(data));
}

bool Armature::init(std::shared_ptr<const ArmatureData> data) {
    if (!data) return false;
    data_ = std::move(data);
    anchor_ = {0.5f, 0.5f};
    const size_t n = data_->bones.size();
    // Sized once, before any pointers are taken: parent_ points into this vector, and growing it
    // later would leave those pointers dangling.
    bones_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        Bone& bone = bones_[i];
        bone.data_ = &data_->bones[i];
        bone.owner_ = this;
        bone.index_ = int(i);
        int parent = bone.data_->parent;
        // Only an earlier bone is accepted as parent. This rules out cycles and lets
        // updateWorldTransforms finish in one forward pass; any other index makes the bone a root.
        bone.parent_ = parent >= 0 && size_t(parent) < i ? &bones_[size_t(parent)] : nullptr;
        bone.pose_ = {bone.data_->x, bone.data_->y, bone.data_->rotation, bone.data_->scaleX, bone.data_->scaleY, 255};
        bone.picture_ = bone.data_->picture;
    }
    drawOrder_.resize(n);
    std::iota(drawOrder_.begin(), drawOrder_.end(), 0);
    // Lower z is drawn first and equal z keeps the bones' order: z values 0, 1, 0 give the order
    // 0, 2, 1.
    std::stable_sort(drawOrder_.begin(), drawOrder_.end(),
                     [this](int a, int b) { return data_->bones[size_t(a)].z < data_->bones[size_t(b)].z; });
    animation_.events_.reserve(8);
    // The order matters: the bounds need both the picture quads and the world transforms of the
    // setup pose.
    setupPictures();
    updateWorldTransforms();
    computeBounds();
    return true;
}

void Armature::setupPictures() {
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    pictures_.resize(data_->pictures.size());
    for (size_t i = 0; i < pictures_.size(); ++i) {
        const std::string& name = data_->pictures[i];
        if (!cache->hasSpriteFrame(name)) {
            log("armature %s: no sprite frame %s (its bones show nothing)", data_->name.c_str(), name.c_str());
            // The entry stays in place with a null frame, because bones refer to pictures by
            // index.
            continue;
        }
        SpriteFrame* frame = cache->spriteFrameByName(name);
        Picture& p = pictures_[i];
        p.frame = frame;
        const Rect& rect = frame->getRect();
        p.size = frame->getOriginalSize();
        // A trimmed frame sits inside its untrimmed picture, moved by its offset (as sprites do).
        p.quadMin = {frame->getOffset().x + (p.size.width - rect.size.width) / 2,
                     frame->getOffset().y + (p.size.height - rect.size.height) / 2};
        // An untrimmed width of 100, a trimmed width of 60 and an x offset of 5 give a quad from
        // 25 to 85.
        p.quadMax = p.quadMin + Vec2(rect.size.width, rect.size.height);
        Size ts = frame->getTexture() ? frame->getTexture()->getContentSize() : Size();
        // Avoids dividing by an empty texture size; the texture coordinates then keep their zeros.
        if (ts.width <= 0 || ts.height <= 0) continue;
        float left = rect.minX() / ts.width, top = rect.minY() / ts.height;
        // Corner order: bottom-left, bottom-right, top-left, top-right.
        if (frame->isRotated()) {
            // A rotated frame lies on its side in the atlas, so width and height swap there: a 40
            // x 20 frame covers 20 across and 40 down. The picture's upward direction runs along u
            // and its rightward direction along v.
            float right = (rect.minX() + rect.size.height) / ts.width;
            float bottom = (rect.minY() + rect.size.width) / ts.height;
            float u[4] = {left, left, right, right}, v[4] = {top, bottom, top, bottom};
            std::copy(u, u + 4, p.u);
            std::copy(v, v + 4, p.v);
        } else {
            float right = rect.maxX() / ts.width, bottom = rect.maxY() / ts.height;
            float u[4] = {left, right, left, right}, v[4] = {bottom, bottom, top, top};
            std::copy(u, u + 4, p.u);
            std::copy(v, v + 4, p.v);
        }
    }
}

void Armature::updateWorldTransforms() {
    // Parents come before their children in bones_, so a parent's world transform is already this
    // frame's when it is used.
    for (Bone& bone : bones_) {
        const Bone::Pose& p = bone.pose_;
        float c = 1, s = 0;
        if (p.rotation != 0) {
            c = std::cos(p.rotation * kDegToRad);
            s = std::sin(p.rotation * kDegToRad);
        }
        // Translate, turn clockwise, scale: the node convention.
        AffineTransform local{c * p.scaleX, -s * p.scaleX, s * p.scaleY, c * p.scaleY, p.x, p.y};
        if (bone.parent_) {
            bone.world_ = bone.parent_->world_.concat(local);
            bone.worldRotation_ = bone.parent_->worldRotation_ + p.rotation;
        } else {
            bone.world_ = local;
            bone.worldRotation_ = p.rotation;
        }
        // Absurd scales down a long chain overflow: such a bone collapses to its parent's origin.
        const AffineTransform& w = bone.world_;
        // One infinite or NaN member makes the whole sum non-finite, so a single test covers all
        // six.
        if (!std::isfinite(w.a + w.b + w.c + w.d + w.tx + w.ty)) {
            Vec2 at = bone.parent_ ? Vec2(bone.parent_->world_.tx, bone.parent_->world_.ty) : Vec2();
            // The zero matrix drops the offsets of child bones as well, so they gather at the same
            // point.
            bone.world_ = {0, 0, 0, 0, at.x, at.y};
        }
    }
}

void Armature::computeBounds() {
    bool any = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const Bone& bone : bones_) {
        if (bone.picture_ < 0 || !pictures_[size_t(bone.picture_)].frame) continue;
        const Picture& pic = pictures_[size_t(bone.picture_)];
        Vec2 pivot(pic.size.width * bone.data_->pivotX, pic.size.height * bone.data_->pivotY);
        Vec2 corners[4] = {pic.quadMin - pivot, Vec2(pic.quadMax.x, pic.quadMin.y) - pivot,
                           Vec2(pic.quadMin.x, pic.quadMax.y) - pivot, pic.quadMax - pivot};
        for (const Vec2& corner : corners) {
            Vec2 p = bone.world_.apply(corner);
            if (!any) {
                x0 = x1 = p.x;
                y0 = y1 = p.y;
                any = true;
            }
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
    }
    // With no visible picture, both origin and size are zero. Corners from -30 to 50 in x give an
    // origin of -30 and a width of 80. Only init calls this, so the box does not follow the
    // animation.
    origin_ = {x0, y0};
    setContentSize(Size(x1 - x0, y1 - y0));
}

Bone* Armature::getBone(const std::string& name) {
    int index = data_->boneIndex(name);
    return index < 0 ? nullptr : &bones_[size_t(index)];
}

void Armature::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void Armature::update(float dt) { animation_.update(dt); }

void Armature::draw(Renderer& renderer, const AffineTransform& nodeToPixels) {
    // Subtracting origin_ takes bone coordinates to node space, the same shift getWorldPosition
    // makes.
    const AffineTransform base = nodeToPixels.concat(AffineTransform{1, 0, 0, 1, -origin_.x, -origin_.y});
    for (int index : drawOrder_) {
        const Bone& bone = bones_[size_t(index)];
        if (bone.picture_ < 0) continue;
        const Picture& pic = pictures_[size_t(bone.picture_)];
        if (!pic.frame) continue;
        // Node and bone opacity multiply: 128 and 128 give 64. The clamp keeps the bone's share
        // within 0 to 255.
        int opacity = int(std::lround(displayedOpacity_ * std::clamp(bone.pose_.opacity, 0.f, 255.f) / 255.f));
        if (opacity <= 0) continue;
        Color4B c = Renderer::vertexColor(displayedColor_, uint8_t(opacity));
        const AffineTransform t = base.concat(bone.world_);
        // The pivot is a fraction of the untrimmed size, so pictures trimmed differently still sit
        // on the bone at the same point.
        Vec2 pivot(pic.size.width * bone.data_->pivotX, pic.size.height * bone.data_->pivotY);
        const float x0 = pic.quadMin.x - pivot.x, y0 = pic.quadMin.y - pivot.y;
        const float x1 = pic.quadMax.x - pivot.x, y1 = pic.quadMax.y - pivot.y;
        // Corners follow the order in which setupPictures filled u and v.
        Vertex quad[4] = {
            {t.a * x0 + t.c * y0 + t.tx, t.b * x0 + t.d * y0 + t.ty, c.r, c.g, c.b, c.a, pic.u[0], pic.v[0]},
            {t.a * x1 + t.c * y0 + t.tx, t.b * x1 + t.d * y0 + t.ty, c.r, c.g, c.b, c.a, pic.u[1], pic.v[1]},
            {t.a * x0 + t.c * y1 + t.tx, t.b * x0 + t.d * y1 + t.ty, c.r, c.g, c.b, c.a, pic.u[2], pic.v[2]},
            {t.a * x1 + t.c * y1 + t.tx, t.b * x1 + t.d * y1 + t.ty, c.r, c.g, c.b, c.a, pic.u[3], pic.v[3]},
        };
        renderer.drawQuad(pic.frame->getTexture(), quad, BlendFunc::premultiplied());
    }
}

}  // namespace jb
