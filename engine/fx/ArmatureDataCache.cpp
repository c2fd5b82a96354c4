/*
 * Loads armatures from a picture, a plist and an XML file, at once or in the background, and keeps
 * the bones and movements by armature name. Both ways end in registerFiles, which adds the frames
 * to the sprite-frame cache and records the data and its files. A background load waits in
 * pending_ under an id: the texture callback and the posted parse result each mark their half, and
 * finishIfReady completes the load once both are in. The mutex guards jobs_ and parsing_, which
 * the worker shares; the maps belong to the main thread.
 */
#include "fx/ArmatureDataCache.h"

#include "app/Director.h"
#include "base/Log.h"
#include "base/MainThreadQueue.h"
#include "platform/FileUtils.h"
#include "platform/WorkerPool.h"
#include "render/SpriteFrameCache.h"
#include "render/TextureCache.h"

namespace jb {

namespace {

// Carries the messages along with the data, so that a worker can parse without logging and the
// main thread can report later. A null data means failure, with the reason in error; warnings may
// accompany either outcome.
struct ParseResult {
    std::shared_ptr<ArmatureData> data;
    std::string error;
    std::vector<std::string> warnings;
};

// Drops the folder and the last extension: "main/girl.xml" gives "girl", and "a.b.xml" gives
// "a.b".
std::string fileStem(const std::string& path) {
    size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

ParseResult parseBytes(const std::string& bytes, const std::string& path) {
    ParseResult result;
    auto data = std::make_shared<ArmatureData>();
    // On failure the half-filled armature is dropped and result.data stays null, which is what
    // callers test.
    if (parseArmatureXml(bytes, fileStem(path), *data, result.error, result.warnings)) result.data = std::move(data);
    return result;
}

void report(const ParseResult& result, const std::string& path) {
    if (!result.data) log("can not read armature %s: %s", path.c_str(), result.error.c_str());
    for (const std::string& warning : result.warnings) log("armature %s: %s", path.c_str(), warning.c_str());
}

}  // namespace

std::shared_ptr<ArmatureData> loadArmatureXml(const std::string& path) {
    std::string bytes;
    if (!FileUtils::instance().getFileData(path, bytes)) return nullptr;
    ParseResult result = parseBytes(bytes, path);
    report(result, path);
    return result.data;
}

ArmatureDataCache* ArmatureDataCache::getInstance() {
    static ArmatureDataCache* cache = new ArmatureDataCache();
    return cache;
}

// Cuts one known extension, so files saved side by side share a key: "main/girl.plist" and
// "main/girl.png" both give "main/girl". Any other ending stays part of the path.
std::string ArmatureDataCache::basePath(const std::string& path) {
    for (const char* ext : {".xml", ".plist", ".png"}) {
        size_t n = std::char_traits<char>::length(ext);
        if (path.size() > n && path.compare(path.size() - n, n, ext) == 0) return path.substr(0, path.size() - n);
    }
    return path;
}

bool ArmatureDataCache::addArmatureFileInfo(const std::string& png, const std::string& plist, const std::string& xml) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(png);
    return registerFiles({png, plist, xml, ""}, loadArmatureXml(xml), texture);
}

// An armature without usable frames is still registered, but the result is then false; without
// data nothing is recorded.
bool ArmatureDataCache::registerFiles(const Files& files, std::shared_ptr<ArmatureData> data, Texture2D* texture) {
    bool framesOk = texture && SpriteFrameCache::getInstance()->addSpriteFramesWithFile(files.plist, texture);
    if (!data) return false;
    Files record = files;
    record.name = data->name;
    // std::move is only a cast here, so data->name is still readable for the key. An entry of the
    // same name is replaced, while holders of the old pointer keep their copy alive.
    data_[data->name] = std::move(data);
    files_[basePath(files.xml)] = record;
    return framesOk;
}

void ArmatureDataCache::addArmatureFileInfoAsync(const std::string& png, const std::string& plist,
                                                 const std::string& xml, Callback callback, Ref* keepAlive) {
    // The entry is filled in before the picture is asked for, because the texture callback finds
    // the load by this id and gives up when there is none.
    unsigned long id = ++nextId_;
    Pending& p = pending_[id];
    p.files = {png, plist, xml, ""};
    p.callback = std::move(callback);
    p.keepAlive = keepAlive;
    if (keepAlive) keepAlive->retain();

    Director::getInstance()->getTextureCache()->addImageAsync(png, [this, id](Texture2D* texture) {
        auto it = pending_.find(id);
        if (it == pending_.end()) return;
        it->second.textureDone = true;
        it->second.texture = texture;
        finishIfReady(id);
    });

    // Balanced by one jobFinished, called in parseQueued after the result is posted or in shutdown
    // for a job that is dropped.
    MainThreadQueue::instance().jobStarted();
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back({id, FileUtils::instance().fullPathForFilename(xml)});
    // parseQueued clears parsing_ under this same lock when it finds the queue empty. So either
    // the running task still sees the new job, or the flag is down and a new task is posted; no
    // job is left lying.
    if (!parsing_) {
        parsing_ = true;
        WorkerPool::loaders().post(this, [this] { parseQueued(); });
    }
}

void ArmatureDataCache::parseQueued() {
    for (;;) {
        XmlJob job;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (jobs_.empty()) {
                parsing_ = false;
                return;
            }
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        auto result = std::make_shared<ParseResult>();
        std::string bytes;
        if (FileUtils::instance().getFileData(job.xml, bytes)) {
            *result = parseBytes(bytes, job.xml);
        } else {
            result->error = "file not readable";
        }
        unsigned long id = job.id;
        // Only the id and the shared result cross to the main thread; pending_ is looked up there,
        // not on the worker.
        MainThreadQueue::instance().post([this, id, result] {
            auto it = pending_.find(id);
            if (it == pending_.end()) return;
            report(*result, it->second.files.xml);
            it->second.xmlDone = true;
            it->second.data = result->data;
            finishIfReady(id);
        });
        MainThreadQueue::instance().jobFinished();
    }
}

// The two halves may arrive in either order; the first call finds the other flag unset and
// returns.
void ArmatureDataCache::finishIfReady(unsigned long id) {
    auto it = pending_.find(id);
    if (it == pending_.end() || !it->second.textureDone || !it->second.xmlDone) return;
    // The load leaves pending_ before its callback runs, so the callback can start new loads and
    // pendingAsyncCount no longer counts this one. keepAlive is released after the callback, which
    // may still need that object.
    Pending p = std::move(it->second);
    pending_.erase(it);
    bool loaded = registerFiles(p.files, p.data, p.texture.get());
    if (p.callback) p.callback(loaded);
    if (p.keepAlive) p.keepAlive->release();
}

void ArmatureDataCache::removeArmatureFileInfo(const std::string& path) {
    auto forget = [](const Files& files) {
        SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(files.plist);
        Director::getInstance()->getTextureCache()->removeTextureForKey(files.png);
    };
    auto it = files_.find(basePath(path));
    if (it == files_.end()) {
        // An armature name rather than a path.
        for (auto f = files_.begin(); f != files_.end(); ++f) {
            if (f->second.name == path) {
                it = f;
                break;
            }
        }
    }
    if (it != files_.end()) {
        forget(it->second);
        data_.erase(it->second.name);
        files_.erase(it);
        return;
    }
    // Data registered through addArmatureData has no record in files_, so the name alone removes
    // it.
    data_.erase(path);
}

void ArmatureDataCache::removeAll() {
    for (const auto& entry : files_) {
        SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(entry.second.plist);
        Director::getInstance()->getTextureCache()->removeTextureForKey(entry.second.png);
    }
    files_.clear();
    data_.clear();
}

void ArmatureDataCache::addArmatureData(std::shared_ptr<const ArmatureData> data) {
    if (!data) return;
    data_[data->name] = std::move(data);
}

std::shared_ptr<const ArmatureData> ArmatureDataCache::armatureData(const std::string& name) const {
    auto it = data_.find(name);
    return it == data_.end() ? nullptr : it->second;
}

void ArmatureDataCache::shutdown() {
    {
        // The lock is given up before cancel: a parseQueued still at work needs it to find the
        // queue empty and end.
        std::lock_guard<std::mutex> lock(mutex_);
        for (size_t i = 0; i < jobs_.size(); ++i) MainThreadQueue::instance().jobFinished();
        jobs_.clear();
    }
    // The file being read now is still delivered; the task that was to read the others is dropped.
    WorkerPool::loaders().cancel(this);
    // A dropped task never gets to clear the flag itself, and with it set no later load would post
    // a task.
    std::lock_guard<std::mutex> lock(mutex_);
    parsing_ = false;
}

}  // namespace jb
