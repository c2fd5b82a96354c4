#pragma once
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "base/Ref.h"
#include "render/Image.h"
#include "render/Texture2D.h"

namespace jb {

// Textures by path. Synchronous loads decode at once; asynchronous loads decode on the loaders'
// worker pool (several in parallel, platform/WorkerPool.h) and complete on the main thread, through
// the queue the director drains every frame. Every asynchronous request completes exactly once:
// with the texture, or with null when the file is missing or not a picture (logged with its path).
class TextureCache {
public:
    using Callback = std::function<void(Texture2D*)>;

    TextureCache();
    ~TextureCache();

    // Null (and a log line with the path) when the picture cannot be loaded.
    Texture2D* addImage(const std::string& path);
    // keepAlive (optional) is retained until the callback has run, so a layer that asked can
    // safely be its receiver.
    void addImageAsync(const std::string& path, Callback callback, Ref* keepAlive = nullptr);
    void addTexture(const std::string& key, Texture2D* texture);
    Texture2D* textureForKey(const std::string& path) const;
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& path);
    void removeAllTextures();
    // Drops the textures nothing else holds.
    void removeUnusedTextures();
    size_t textureCount() const { return textures_.size(); }
    // Requests not completed yet (decoding or waiting for the main thread).
    size_t pendingAsyncCount() const { return pending_; }
    // Waits for the pictures decoding now; requests not yet decoded never complete. Requests
    // made later are served again.
    void shutdown();

private:
    struct Job {
        std::string path;
        std::string fullPath;
        Callback callback;
        Ref* keepAlive = nullptr;
        bool premultiply = false;  // decided on the main thread by the renderer's pipeline
        bool halve = false;        // a half-size copy is made on the worker (see Texture2D)
        bool halved = false;       // the worker made it
    };
    void decodeNext();  // on a worker
    void complete(Job& job, Image& image, bool decoded, const std::string& error);
    std::string cacheKey(const std::string& path) const;

    std::map<std::string, Texture2D*> textures_;  // retained
    std::mutex mutex_;
    std::deque<Job> jobs_;  // waiting for a worker
    size_t pending_ = 0;
};

}  // namespace jb
