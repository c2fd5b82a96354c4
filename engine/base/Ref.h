#pragma once
#include <cassert>
#include <cstddef>
#include <vector>

namespace jb {

// Intrusive reference count. An object is born with one reference owned by its creator;
// autorelease() hands that reference to the pool, which drops it at the end of the frame.
class Ref {
public:
    Ref();
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    void release();
    Ref* autorelease();
    unsigned referenceCount() const { return refs_; }

    // Live objects derived from Ref; tests use it to prove that deferred release frees.
    static long liveCount();

private:
    unsigned refs_ = 1;
};

// Objects whose last reference is released at the next drain (once per frame).
class AutoreleasePool {
public:
    static AutoreleasePool& instance();
    void add(Ref* object);
    void drain();
    bool contains(const Ref* object) const;
    size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
    std::vector<Ref*> draining_;
};

// Runs T's init step; a failed step releases the half-built object and yields null.
template <class T, class... Args>
T* createAutoreleased(Args&&... args) {
    T* object = new T();
    if (object->init(static_cast<Args&&>(args)...)) {
        object->autorelease();
        return object;
    }
    object->release();
    return nullptr;
}

// Retaining smart handle for members that keep a Ref alive.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) { if (p_) p_->retain(); }
    RefPtr(const RefPtr& o) : p_(o.p_) { if (p_) p_->retain(); }
    RefPtr(RefPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    ~RefPtr() { if (p_) p_->release(); }
    RefPtr& operator=(RefPtr o) noexcept { T* t = p_; p_ = o.p_; o.p_ = t; return *this; }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    void reset() { if (p_) p_->release(); p_ = nullptr; }

private:
    T* p_ = nullptr;
};

}  // namespace jb
