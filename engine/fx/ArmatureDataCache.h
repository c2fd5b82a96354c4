#pragma once
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "base/Ref.h"
#include "fx/ArmatureData.h"
#include "render/Texture2D.h"

namespace jb {

// Armature data by armature name, loaded from the three files of an armature (docs/armature-
// format.md): the atlas picture goes to the texture cache, its frames to the sprite-frame cache
// and the bones and movements here. An armature is registered under the name its XML gives
// (the XML file's base name when it gives none). A missing or broken picture or plist leaves an
// armature whose bones show nothing; an XML that is no armature registers nothing. Main thread
// only, except for the work the asynchronous loads do on the loaders' worker pool.
class ArmatureDataCache {
public:
    // loaded: the armature's data is in the cache and its pictures could be read.
    using Callback = std::function<void(bool loaded)>;

    static ArmatureDataCache* getInstance();

    // Synchronous: everything is read before it returns. False when something was missing.
    bool addArmatureFileInfo(const std::string& png, const std::string& plist, const std::string& xml);
    // The picture is decoded by the texture cache and the XML read on the loaders' pool (one file
    // after another, in the order asked for); the callback runs once, on the main thread, when all
    // three are in. keepAlive (may be null) is retained until then.
    void addArmatureFileInfoAsync(const std::string& png, const std::string& plist, const std::string& xml,
                                  Callback callback, Ref* keepAlive = nullptr);
    // Forgets what was loaded from those files (path of any of the three, or the common path
    // without extension, e.g. "main/girl"), or the armature of that name: its data, frames
    // and atlas texture. Living armatures keep what they use.
    void removeArmatureFileInfo(const std::string& path);
    void removeAll();

    // Registers data made in code (its name is the key).
    void addArmatureData(std::shared_ptr<const ArmatureData> data);
    std::shared_ptr<const ArmatureData> armatureData(const std::string& name) const;
    bool hasArmature(const std::string& name) const { return data_.count(name) != 0; }
    size_t armatureCount() const { return data_.size(); }
    // Asynchronous loads not completed yet.
    size_t pendingAsyncCount() const { return pending_.size(); }
    // Waits for the XML file being read; loads still waiting for theirs never complete (for the
    // end of the program).
    void shutdown();

private:
    struct Files {
        std::string png, plist, xml;
        std::string name;  // the armature registered from them
    };
    struct Pending {
        Files files;
        Callback callback;
        Ref* keepAlive = nullptr;
        bool textureDone = false;
        RefPtr<Texture2D> texture;
        bool xmlDone = false;
        std::shared_ptr<ArmatureData> data;
    };
    struct XmlJob {
        unsigned long id;
        std::string xml;
    };

    ArmatureDataCache() = default;
    bool registerFiles(const Files& files, std::shared_ptr<ArmatureData> data, Texture2D* texture);
    void finishIfReady(unsigned long id);
    void parseQueued();  // on a worker
    static std::string basePath(const std::string& path);

    std::map<std::string, std::shared_ptr<const ArmatureData>> data_;
    std::map<std::string, Files> files_;  // by base path
    std::map<unsigned long, Pending> pending_;
    unsigned long nextId_ = 0;

    std::mutex mutex_;
    std::deque<XmlJob> jobs_;  // waiting for the worker task
    bool parsing_ = false;     // a worker task is reading jobs_ (one at a time, in order)
};

// Reads an armature XML file through FileUtils and logs what was wrong with it (path first).
// Null when the file is unreadable or no armature.
std::shared_ptr<ArmatureData> loadArmatureXml(const std::string& path);

}  // namespace jb
