/*
 * Counts references by hand and deletes an object when release takes its count to zero. Calling
 * autorelease changes no count: it lists the object in the pool, and drain makes the matching
 * release later.
 */
#include "base/Ref.h"

#include <algorithm>
#include <atomic>

namespace jb {

namespace {
// Atomic, unlike refs_ and the pool's lists, which need their callers to stay on one thread.
std::atomic<long> gLiveRefs{0};
}

Ref::Ref() { ++gLiveRefs; }
Ref::~Ref() { --gLiveRefs; }

long Ref::liveCount() { return gLiveRefs.load(); }

void Ref::retain() {
    assert(refs_ > 0 && "retain of a released object");
    ++refs_;
}

void Ref::release() {
    assert(refs_ > 0 && "release of a released object");
    if (--refs_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::instance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::add(Ref* object) { objects_.push_back(object); }

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

void AutoreleasePool::drain() {
    // Releases may autorelease new objects; those wait for the next drain.
    draining_.swap(objects_);
    for (Ref* object : draining_) object->release();
    draining_.clear();
}

}  // namespace jb
