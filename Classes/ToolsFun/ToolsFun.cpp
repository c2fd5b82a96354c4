/*
 * Gives the game one shared object for sounds, texts, random names and the local date. Sounds are
 * looked up by enum value and played only if the profile's switch for them is on. readXmlData
 * fills the language tables and name lists, and the text and name getters then read from these
 * without touching the files. Before that call, or when a file cannot be read, the getters still
 * answer, with a placeholder text or an empty name.
 */
#include "ToolsFun/ToolsFun.h"

#include <cassert>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include <tinyxml2.h>

#include "GameData/GameConfigData.h"
#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "platform/Clock.h"
#include "platform/FileUtils.h"

// Indexed by EFFECT_NAME, so the order must follow the enum: EFFECT_BUTTON is 5 and names
// "music/button.ogg". A name left out in the middle shifts the later sounds and leaves the last
// slot null.
const char* const gMusicEffectName[EFFECT_COUNT] = {
    "music/apple.ogg",    "music/banana.ogg",  "music/boluo.ogg",          "music/bombCut.ogg",
    "music/bombIn.ogg",   "music/button.ogg",  "music/caomei.ogg",         "music/coinGet.ogg",
    "music/combo.ogg",    "music/crazy.ogg",   "music/dragon.ogg",         "music/fruit0.ogg",
    "music/fruit1.ogg",   "music/fruit2.ogg",  "music/fruitIn.ogg",        "music/iceIn.ogg",
    "music/itemIn.ogg",   "music/lihua.ogg",   "music/login.ogg",          "music/luckSpinRotate.ogg",
    "music/orange.ogg",   "music/readyGo.ogg", "music/sword0.ogg",         "music/sword1.ogg",
    "music/timeless.ogg", "music/tipIn.ogg",   "music/tipOut.ogg",         "music/upHero.ogg",
    "music/upWeapon.ogg", "music/win.ogg",
};

const char* const gMusicBkgName[BKG_MUSIC_COUNT] = {
    "music/bkg0.ogg", "music/bkg1.ogg", "music/bkg2.ogg", "music/bkg3.ogg", "music/bkg4.ogg",
};

// Each name must equal an element name in the language files and stand at the index of its key.
// LEVEL0 is 6, so LEVEL0 + 3 reads index 9, "LEVEL3".
const char* const gLangueValueKey[kLanguageKeyCapacity] = {
    "OK",      "CRAZY",   "ICE",     "DOUBLE",  "PITAYA",  "BOMB",    "LEVEL0",
    "LEVEL1",  "LEVEL2",  "LEVEL3",  "LEVEL4",  "LEVEL5",  "LEVEL6",  "LEVEL7",
    "LEVEL8",  "LEVEL9",  "LEVEL10", "LEVEL11", "LEVEL12", "LEVEL13", "LEVEL14",
    "LEVEL15", "LEVEL16", "LEVEL17", "LEVEL18", "LEVEL19", "LEVEL20", "LEVEL21",
    "LEVEL22", "LEVEL23", "LEVEL24", "LEVEL25", "LEVEL26", "LEVEL27", "SWIPE",
    "GIFT_PROMPT", "GIFT_WAIT", "GIFT_GOT", "GIFT_INVALID", "GIFT_OFFLINE",
};

const char* const ToolsFun::kChineseFile = "languageXml/langueChineseValue.xml";
const char* const ToolsFun::kEnglishFile = "languageXml/langueEnglishValue.xml";
const char* const ToolsFun::kNameFile = "languageXml/nameConfig.xml";
// getLanguageValue compares the chosen language with exactly this text; any other spelling given
// to setLanguage selects the English lookup.
const char* const ToolsFun::kChineseLanguage = "CHINES";
const char* const ToolsFun::kEnglishLanguage = "ENGLISH";

ToolsFun* ToolsFun::m_singleObject = nullptr;

namespace {

// Parses a resource file as XML with entities processed and whitespace kept; null when the file
// cannot be read or has no root element.
const tinyxml2::XMLElement* loadXmlRoot(const char* path, tinyxml2::XMLDocument& document) {
    std::string bytes;
    if (!jb::FileUtils::instance().getFileData(path, bytes)) {
        jb::log("can not read xml file");
        return nullptr;
    }
    // The parser works on its own copy, so bytes may go when this function returns. The root
    // belongs to the caller's document and is valid only as long as that lives.
    document.Parse(bytes.data(), bytes.size());
    return document.RootElement();
}

std::string randomEntry(const std::vector<std::string>& list) {
    // Without this test an empty list would mean a remainder by zero below. With 5 names, a draw
    // of 12 picks index 2.
    if (list.empty()) return std::string();
    return list[static_cast<size_t>(lrand48()) % list.size()];
}

std::tm localNow() {
    std::time_t now = static_cast<std::time_t>(jb::Clock::nowSeconds());
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

}  // namespace

ToolsFun* ToolsFun::sharedTools() {
    if (!m_singleObject) m_singleObject = new ToolsFun();
    return m_singleObject;
}

// Drops the object with its tables and its language. A later sharedTools call makes a new one with
// empty tables, the Chinese language set, and readXmlData still to be run.
void ToolsFun::releaseTools() {
    if (m_singleObject) m_singleObject->release();
    m_singleObject = nullptr;
}

// A bad index stops a build with asserts; without them it plays nothing and the name table is not
// read out of range.
void ToolsFun::playEffect(EFFECT_NAME effect, bool loop) {
    assert(effect >= 0 && effect < EFFECT_COUNT && "effect index out of range");
    if (effect < 0 || effect >= EFFECT_COUNT) return;
    if (GameConfigData::sharedGameConfigData()->getEffectEnable() != 1) return;
    jb::AudioEngine::instance().playEffect(gMusicEffectName[effect], loop);
}

// The switch is read only when a track is started; turning it off does not stop music here that is
// already playing.
void ToolsFun::playBkgMusic(BKG_MUSIC music, bool loop) {
    assert(music >= 0 && music < BKG_MUSIC_COUNT && "music index out of range");
    if (music < 0 || music >= BKG_MUSIC_COUNT) return;
    if (GameConfigData::sharedGameConfigData()->getMusicEnable() != 1) return;
    jb::AudioEngine::instance().playBackgroundMusic(gMusicBkgName[music], loop);
}

// Run this once per object: a repeat would append the names to the lists again, while the language
// tables would keep their first texts.
void ToolsFun::readXmlData() {
    loadLanguageFile(kChineseFile, chineseTable_);
    loadLanguageFile(kEnglishFile, englishTable_);
    loadNameList(kNameFile);
}

// An unreadable file leaves the table as it was. An element without text is stored as "default"
// and counts as found, so an English entry of that kind does not fall back to Chinese.
void ToolsFun::loadLanguageFile(const char* path, std::map<std::string, std::string>& table) {
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    const tinyxml2::XMLElement* root = loadXmlRoot(path, document);
    if (!root) return;
    for (const tinyxml2::XMLElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const char* text = e->GetText();
        table.emplace(e->Name(), text ? text : "default");   // the first occurrence of a key wins
    }
}

void ToolsFun::loadNameList(const char* path) {
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    const tinyxml2::XMLElement* root = loadXmlRoot(path, document);
    if (!root) return;
    for (const tinyxml2::XMLElement* group = root->FirstChildElement(); group;
         group = group->NextSiblingElement()) {
        // Only the group "xing" goes to the surnames; a group with any other name feeds the given
        // names. Entries without text are left out.
        std::vector<std::string>& list = std::string(group->Name()) == "xing" ? surnames_ : givenNames_;
        for (const tinyxml2::XMLElement* e = group->FirstChildElement(); e; e = e->NextSiblingElement()) {
            if (const char* text = e->GetText()) list.emplace_back(text);
        }
    }
}

std::string ToolsFun::getLanguageValue(SK::StringKey key) const {
    const int index = static_cast<int>(key);
    // The key may be in range and still have no name: KEY_COUNT is 40, a null slot, and gives
    // "defaultTest".
    const char* name = (index >= 0 && index < kLanguageKeyCapacity) ? gLangueValueKey[index] : nullptr;
    if (!name) return "defaultTest";
    if (language_ == kChineseLanguage) {
        auto found = chineseTable_.find(name);
        if (found != chineseTable_.end()) return found->second;
        return "defaultTest";
    }
    auto english = englishTable_.find(name);
    if (english != englishTable_.end()) return english->second;
    auto chinese = chineseTable_.find(name);
    if (chinese != chineseTable_.end()) return chinese->second;
    return "defaultTest";
}

const char* ToolsFun::languageOfTag(const std::string& tag) {
    // compare takes at most two characters, so an empty or one-letter tag is simply unequal. Case
    // counts: "ZH" gives English.
    return tag.compare(0, 2, "zh") == 0 ? kChineseLanguage : kEnglishLanguage;
}

std::string ToolsFun::getRandXing() const { return randomEntry(surnames_); }

std::string ToolsFun::getRandMing() const { return randomEntry(givenNames_); }

int ToolsFun::getSysTime() const { return static_cast<int>(jb::Clock::nowSeconds()); }

// tm_mon runs from 0 to 11, hence the 1 added; tm_mday already starts at 1.
std::string ToolsFun::getSystemMonth() const { return std::to_string(localNow().tm_mon + 1); }

std::string ToolsFun::getSystemData() const { return std::to_string(localNow().tm_mday); }

// The tolerance is absolute: 1.0 and 1.000005 are equal. From 128 upward neighbouring floats lie
// further apart than 0.00001, so there only identical values pass. A NaN equals nothing.
bool ToolsFun::floatEquals(float a, float b) const {
    double difference = std::fabs(static_cast<double>(a - b));
    return difference > -0.00001 && difference < 0.00001;
}

std::string gGetLanguageDesc(SK::StringKey key) { return ToolsFun::sharedTools()->getLanguageValue(key); }
