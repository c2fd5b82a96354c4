/*
 * Keeps one retained Texture2D per full path and fills that map either at once or through worker
 * threads. An asynchronous request becomes a Job in a deque guarded by mutex_; a worker pops it,
 * reads and decodes the file, and posts the pixels to the main thread, where the texture is
 * created, stored and handed to the callback. The mutex covers just the deque: textures_ and
 * pending_ are used without it, so the public calls belong on the main thread. Shutdown must come
 * before the final release of textures, as the destructor does it.
 */
#include "render/TextureCache.h"

#include <algorithm>

#include "base/Log.h"
#include "base/MainThreadQueue.h"
#include "platform/FileUtils.h"
#include "platform/WorkerPool.h"
#include "render/Renderer.h"

namespace jb {

TextureCache::TextureCache() = default;

TextureCache::~TextureCache() {
    shutdown();
    removeAllTextures();
}

std::string TextureCache::cacheKey(const std::string& path) const {
    return FileUtils::instance().fullPathForFilename(path);
}

// The returned pointer is borrowed: the cache owns the one reference made here, so a caller that
// keeps the texture must retain it. Failures are not remembered, so a later call tries the file
// again.
Texture2D* TextureCache::addImage(const std::string& path) {
    if (path.empty()) {
        log("texture: empty path");
        return nullptr;
    }
    std::string key = cacheKey(path);
    if (Texture2D* cached = textureForKey(path)) return cached;
    std::string bytes, error;
    if (!FileUtils::instance().getFileData(path, bytes)) {
        log("can not load picture %s: file not readable", path.c_str());
        return nullptr;
    }
    Image image;
    if (!decodeImage(bytes, image, error)) {
        log("can not load picture %s: %s", path.c_str(), error.c_str());
        return nullptr;
    }
    auto* texture = new Texture2D();
    if (!texture->init(image, key)) {
        texture->release();
        log("can not load picture %s: no texture", path.c_str());
        return nullptr;
    }
    textures_[key] = texture;  // the cache keeps the creation reference
    return texture;
}

void TextureCache::addImageAsync(const std::string& path, Callback callback, Ref* keepAlive) {
    if (keepAlive) keepAlive->retain();
    ++pending_;
    Job job;
    job.path = path;
    job.fullPath = cacheKey(path);
    job.callback = std::move(callback);
    job.keepAlive = keepAlive;
    // Renderer and Texture2D settings are read here, on the calling thread, and travel in the job,
    // so the worker need not ask the renderer.
    job.premultiply = Renderer::active() && Renderer::active()->premultipliedPipeline();
    job.halve = Texture2D::picturesHalved();
    if (textureForKey(path) || path.empty()) {
        // Already there (or hopeless): still answered on the main thread, from the next frame.
        auto shared = std::make_shared<Job>(std::move(job));
        MainThreadQueue::instance().post([this, shared] {
            Image none;
            complete(*shared, none, false, shared->path.empty() ? "empty path" : "");
        });
        return;
    }
    // Paired with one jobFinished(), either at the end of decodeNext() or in shutdown() for a job
    // that was never popped.
    MainThreadQueue::instance().jobStarted();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    WorkerPool::loaders().post(this, [this] { decodeNext(); });
}

// One call is posted per queued job, but it takes whatever is at the front, which need not be the
// job it was posted for. An empty deque means shutdown() has already taken the jobs.
void TextureCache::decodeNext() {
    Job job;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (jobs_.empty()) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
    }
    auto image = std::make_shared<Image>();
    std::string bytes, error;
    bool decoded = false;
    if (!FileUtils::instance().getFileData(job.fullPath, bytes)) {
        error = "file not readable";
    } else {
        decoded = decodeImage(bytes, *image, error);
        // Alpha is multiplied in before halving, and halfSize() is told which kind of pixels it
        // gets.
        if (decoded && job.premultiply) premultiplyAlpha(*image);
        if (decoded && job.halve && Texture2D::canHalve(*image, job.fullPath)) {
            *image = halfSize(*image, job.premultiply);
            job.halved = true;
        }
    }
    const bool premultiply = job.premultiply, halve = job.halve;
    auto shared = std::make_shared<Job>(std::move(job));
    // Posted before jobFinished(), so that once the job counts as finished its completion is
    // already in the queue.
    MainThreadQueue::instance().post([this, shared, image, decoded, error, premultiply, halve] {
        // Pixels made for a pipeline that has changed since cannot be used.
        bool usable = decoded && Renderer::active() &&
                      Renderer::active()->premultipliedPipeline() == premultiply &&
                      Texture2D::picturesHalved() == halve;
        if (decoded && !usable) {
            Image none;
            complete(*shared, none, false, "renderer changed while loading");
            return;
        }
        complete(*shared, *image, usable, error);
    });
    MainThreadQueue::instance().jobFinished();
}

// Looks in the cache again first. If two requests for one path were both decoded, the first
// creates the texture and the second gets that same one, its own pixels being dropped.
void TextureCache::complete(Job& job, Image& image, bool decoded, const std::string& error) {
    Texture2D* texture = textureForKey(job.path);
    if (!texture && decoded) {
        auto* created = new Texture2D();
        // Renderer::active() is not null here: decoded arrives true only after the usable test in
        // decodeNext() has checked it.
        if (created->init(image, job.fullPath, Renderer::active()->premultipliedPipeline(), job.halved)) {
            textures_[job.fullPath] = created;
            texture = created;
        } else {
            created->release();
        }
    }
    if (!texture && !error.empty()) log("can not load picture %s: %s", job.path.c_str(), error.c_str());
    // Lowered before the callback, so a callback that reads pendingAsyncCount() no longer sees its
    // own request. keepAlive goes last because the callback may use it.
    --pending_;
    if (job.callback) job.callback(texture);
    if (job.keepAlive) job.keepAlive->release();
}

void TextureCache::shutdown() {
    WorkerPool::loaders().cancel(this);
    std::deque<Job> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Swapped out under the lock and released after it, so code run by a release does not hold
        // mutex_. The callbacks of these jobs are not run.
        dropped.swap(jobs_);
    }
    for (Job& job : dropped) {
        if (job.keepAlive) job.keepAlive->release();
        --pending_;
        MainThreadQueue::instance().jobFinished();
    }
}

void TextureCache::addTexture(const std::string& key, Texture2D* texture) {
    if (!texture) return;
    std::string k = cacheKey(key);
    auto it = textures_.find(k);
    if (it != textures_.end()) {
        // The same texture under the same key is already retained once; retaining again would
        // leave a reference that nothing gives back.
        if (it->second == texture) return;
        it->second->release();
    }
    texture->retain();
    textures_[k] = texture;
}

Texture2D* TextureCache::textureForKey(const std::string& path) const {
    auto it = textures_.find(cacheKey(path));
    return it == textures_.end() ? nullptr : it->second;
}

// Searches by pointer, so the cost grows with the size of the map, and stops at the first entry
// that matches.
void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second == texture) {
            it->second->release();
            textures_.erase(it);
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& path) {
    auto it = textures_.find(cacheKey(path));
    if (it == textures_.end()) return;
    it->second->release();
    textures_.erase(it);
}

void TextureCache::removeAllTextures() {
    for (auto& entry : textures_) entry.second->release();
    textures_.clear();
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 is the cache's own reference.
        if (it->second->referenceCount() == 1) {
            it->second->release();
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace jb
