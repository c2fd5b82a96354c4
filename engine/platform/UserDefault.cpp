/*
 * Keeps text values in a map and mirrors them to an XML file. Getters and setters first pass
 * through ensureLoaded, which reads the file once; from then on values come from memory. A setter
 * that changes something hands the whole map, as text, to the FileWriter, whose callback notes in
 * unsaved_ whether the write failed. That flag makes the next store or flush write again.
 */
#include "platform/UserDefault.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include <tinyxml2.h>

#include "base/Log.h"
#include "platform/FileUtils.h"
#include "platform/FileWriter.h"

namespace jb {

// File shape:
//   <userDefaults>
//     <entry key="speedUp" value="true"/>
//   </userDefaults>
// Values are kept as text; integers in decimal, booleans as "true" / "false". The file is written
// with tinyxml2's printer.

namespace {
const char kRoot[] = "userDefaults";
const char kEntry[] = "entry";
}  // namespace

UserDefault& UserDefault::instance() {
    // Never destroyed, so the write callback, which holds this pointer, can not outlive the store.
    static UserDefault* store = new UserDefault();
    return *store;
}

bool UserDefault::parse(const std::string& bytes, Values& out, std::string& error) {
    out.clear();
    // With entities processed, a value holding '&' or '<', which the printer escapes, comes back
    // as it was.
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    if (doc.Parse(bytes.data(), bytes.size()) != tinyxml2::XML_SUCCESS) {
        error = std::string("bad XML: ") + doc.ErrorStr();
        return false;
    }
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (!root || std::string(root->Name()) != kRoot) {
        error = std::string("the root element is not <") + kRoot + ">";
        return false;
    }
    for (auto* e = root->FirstChildElement(kEntry); e; e = e->NextSiblingElement(kEntry)) {
        // A missing attribute gives null. When two entries have the same key, the later one wins.
        const char* key = e->Attribute("key");
        const char* value = e->Attribute("value");
        if (key && value) out[key] = value;  // a damaged entry costs only itself
    }
    return true;
}

std::string UserDefault::serialize(const Values& values) {
    tinyxml2::XMLPrinter printer;
    printer.PushDeclaration("xml version=\"1.0\" encoding=\"UTF-8\"");
    printer.OpenElement(kRoot);
    // The map is sorted by key, so equal contents give equal bytes.
    for (const auto& [key, value] : values) {
        printer.OpenElement(kEntry);
        printer.PushAttribute("key", key.c_str());
        printer.PushAttribute("value", value.c_str());
        printer.CloseElement();
    }
    printer.CloseElement();
    return printer.CStr();
}

std::string UserDefault::filePath() { return FileUtils::instance().getWritablePath() + fileName(); }

void UserDefault::ensureLoaded() {
    if (loaded_) return;
    // Set before the file is read: a missing or damaged file is not tried again at each access,
    // only after reload().
    loaded_ = true;
    values_.clear();
    FileUtils& files = FileUtils::instance();
    const std::string path = filePath();
    // The file read must be the newest one, and a write still running for an earlier folder must
    // not report into this one (once a process, at its start).
    FileWriter::instance().flush();
    unsaved_ = false;
    if (!files.isFileExist(path)) return;  // first start: nothing saved yet
    std::string bytes;
    if (!files.getFileData(path, bytes)) return;
    std::string error;
    if (!parse(bytes, values_, error))
        log("user defaults: can not read %s (%s); starting empty", path.c_str(), error.c_str());
}

void UserDefault::reload() {
    loaded_ = false;
    values_.clear();
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
    ensureLoaded();
    auto it = values_.find(key);
    // Empty text needs its own test, because strtoll would turn it into 0 without reporting an
    // error.
    if (it == values_.end() || it->second.empty()) return defaultValue;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(it->second.c_str(), &end, 10);
    // The whole text must be a number that fits an int: "12x" stops at the 'x' and "3000000000"
    // exceeds INT_MAX, so both give the default.
    if (errno != 0 || *end != '\0' || v < INT_MIN || v > INT_MAX) return defaultValue;
    return int(v);
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
    ensureLoaded();
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (it->second == "true") return true;
    if (it->second == "false") return false;
    // Only the two exact spellings count; "1" or "True" gives the default.
    return defaultValue;
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) {
    ensureLoaded();
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void UserDefault::store(const std::string& key, std::string value) {
    ensureLoaded();
    auto it = values_.find(key);
    // Setting the same value again costs no write, unless the last write failed; then it serves as
    // a retry.
    if (it != values_.end() && it->second == value && !unsaved_) return;
    values_[key] = std::move(value);
    save();
}

void UserDefault::save() {
    // Each write carries the whole map, so one that succeeds also makes up for an earlier one that
    // failed.
    FileWriter::instance().write(filePath(), serialize(values_), std::string(),
                                 [this](bool written) { unsaved_ = !written; });
}

void UserDefault::setIntegerForKey(const std::string& key, int value) { store(key, std::to_string(value)); }

void UserDefault::setBoolForKey(const std::string& key, bool value) { store(key, value ? "true" : "false"); }

void UserDefault::setStringForKey(const std::string& key, const std::string& value) { store(key, value); }

bool UserDefault::flush() {
    if (!loaded_) return true;
    // The retry must come before the writer's flush, and unsaved_ is read after it, since the
    // callback sets the flag.
    if (unsaved_) save();
    FileWriter::instance().flush();
    return !unsaved_;
}

}  // namespace jb
