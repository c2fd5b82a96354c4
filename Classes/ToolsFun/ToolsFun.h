#pragma once
#include <map>
#include <string>
#include <vector>

#include "base/Ref.h"
#include "base/Types.h"

enum EFFECT_NAME {
    EFFECT_APPLE = 0,
    EFFECT_BANANA,
    EFFECT_BOLUO,
    EFFECT_BOMB_CUT,
    EFFECT_BOMB_IN,
    EFFECT_BUTTON,
    EFFECT_CAOMEI,
    EFFECT_COIN_GET,
    EFFECT_COMBO,
    EFFECT_CRAZY,
    EFFECT_DRAGON,
    EFFECT_FRUIT0,
    EFFECT_FRUIT1,
    EFFECT_FRUIT2,
    EFFECT_FRUIT_IN,
    EFFECT_ICE_IN,
    EFFECT_ITEM_IN,
    EFFECT_LIHUA,
    EFFECT_LOGIN,
    EFFECT_LUCK_SPIN_ROTATE,
    EFFECT_ORANGE,
    EFFECT_READY_GO,
    EFFECT_SWORD0,
    EFFECT_SWORD1,
    EFFECT_TIMELESS,
    EFFECT_TIP_IN,
    EFFECT_TIP_OUT,
    EFFECT_UP_HERO,
    EFFECT_UP_WEAPON,
    EFFECT_WIN,
    EFFECT_COUNT
};

enum BKG_MUSIC { BKG_MUSIC0 = 0, BKG_MUSIC1, BKG_MUSIC2, BKG_MUSIC3, BKG_MUSIC4, BKG_MUSIC_COUNT };

extern const char* const gMusicEffectName[EFFECT_COUNT];
extern const char* const gMusicBkgName[BKG_MUSIC_COUNT];

// Scope of the language keys.
class SK {
public:
    enum StringKey {
        OK = 0,
        CRAZY,
        ICE,
        DOUBLE,
        PITAYA,
        BOMB,
        // The names of levels 0..27: LEVEL0 + n is level n.
        LEVEL0,
        LEVEL1,
        LEVEL2,
        LEVEL3,
        LEVEL4,
        LEVEL5,
        LEVEL6,
        LEVEL7,
        LEVEL8,
        LEVEL9,
        LEVEL10,
        LEVEL11,
        LEVEL12,
        LEVEL13,
        LEVEL14,
        LEVEL15,
        LEVEL16,
        LEVEL17,
        LEVEL18,
        LEVEL19,
        LEVEL20,
        LEVEL21,
        LEVEL22,
        LEVEL23,
        LEVEL24,
        LEVEL25,
        LEVEL26,
        LEVEL27,
        // The words beside the hand that shows a new player how to cut.
        SWIPE,
        // The gift code dialog of the desktop.
        GIFT_PROMPT,
        GIFT_WAIT,
        GIFT_GOT,
        GIFT_INVALID,
        GIFT_OFFLINE,
        KEY_COUNT
    };
};

// Element names in the language files, indexed by SK::StringKey; unused slots are null.
constexpr int kLanguageKeyCapacity = 1000;
extern const char* const gLangueValueKey[kLanguageKeyCapacity];

// Sounds under the profile's switches, language texts, random names and the clock.
class ToolsFun : public jb::Ref {
public:
    static ToolsFun* sharedTools();
    static void releaseTools();

    void playEffect(EFFECT_NAME effect, bool loop = false);
    void playBkgMusic(BKG_MUSIC music, bool loop = true);

    // The Chinese file, the English file, then the name list.
    void readXmlData();
    // The Chinese language looks in the Chinese table only; any other looks in the English
    // table first, then in the Chinese one.
    std::string getLanguageValue(SK::StringKey key) const;
    void setLanguage(const std::string& language) { language_ = language; }
    const std::string& getLanguage() const { return language_; }
    // kChineseLanguage for a language tag or locale that starts with "zh" ("zh", "zh_CN.UTF-8",
    // "zh-TW"), kEnglishLanguage for any other, the empty one included.
    static const char* languageOfTag(const std::string& tag);

    std::string getRandXing() const;   // "" while the surname list is empty
    std::string getRandMing() const;   // "" while the given-name list is empty

    int getSysTime() const;            // whole seconds since the epoch
    std::string getSystemMonth() const;  // local month "1".."12"
    std::string getSystemData() const;   // local day of the month "1".."31"

    jb::Size getSceneSize() const { return sceneSize_; }
    bool floatEquals(float a, float b) const;

    static const char* const kChineseFile;
    static const char* const kEnglishFile;
    static const char* const kNameFile;
    static const char* const kChineseLanguage;   // "CHINES"
    static const char* const kEnglishLanguage;   // "ENGLISH"

private:
    ToolsFun() = default;
    ~ToolsFun() override = default;
    void loadLanguageFile(const char* path, std::map<std::string, std::string>& table);
    void loadNameList(const char* path);

    jb::Size sceneSize_{480, 320};
    std::string language_ = kChineseLanguage;   // until the launch chooses
    std::map<std::string, std::string> englishTable_;
    std::map<std::string, std::string> chineseTable_;
    std::vector<std::string> surnames_;
    std::vector<std::string> givenNames_;

    static ToolsFun* m_singleObject;
};

std::string gGetLanguageDesc(SK::StringKey key);
