// The shipped language files and name list have the shape the text tables read.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "formats/Utf8.h"

namespace {

const std::string kResources = JB_RESOURCES;

// Parsed like the game parses them: entities processed, whitespace preserved.
bool loadXml(const std::string& name, tinyxml2::XMLDocument& doc) {
    return doc.LoadFile((kResources + "/languageXml/" + name).c_str()) == tinyxml2::XML_SUCCESS;
}

// The full list of expected keys: 6 + 28 levels + 1 + 5 gift texts = 40. It contains no key twice,
// which the final size comparison relies on.
std::vector<std::string> textKeys() {
    std::vector<std::string> keys = {"OK", "CRAZY", "ICE", "DOUBLE", "PITAYA", "BOMB"};
    for (int n = 0; n < 28; ++n) keys.push_back("LEVEL" + std::to_string(n));
    keys.push_back("SWIPE");
    for (const char* gift : {"GIFT_PROMPT", "GIFT_WAIT", "GIFT_GOT", "GIFT_INVALID", "GIFT_OFFLINE"}) keys.push_back(gift);
    return keys;
}

// Counts characters, not bytes: five Chinese characters usually take 15 bytes in UTF-8 but count
// as 5 against the limit.
size_t codePoints(const std::string& s) { return jb::utf8::decodeAll(s).size(); }

struct LanguageCase {
    const char* file;
    size_t maxLevelNameLength;  // in characters, to fit the level-select board
};

class LanguageFile : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(LanguageFile, HasEveryKeyOnceWithText) {
    // Whitespace is preserved, so the checks for leading and trailing spaces below see the text as
    // the file has it.
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    ASSERT_TRUE(loadXml(GetParam().file, doc)) << GetParam().file;
    const tinyxml2::XMLElement* root = doc.FirstChildElement();
    ASSERT_NE(root, nullptr);

    std::map<std::string, std::string> texts;
    for (const auto* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        // emplace reports false for a key already present. An element without text is stored as an
        // empty string and fails later if its key is expected.
        EXPECT_TRUE(texts.emplace(e->Name(), e->GetText() ? e->GetText() : "").second)
            << "duplicate key " << e->Name();
    }
    std::set<std::string> levelNames;
    for (const std::string& key : textKeys()) {
        auto it = texts.find(key);
        ASSERT_NE(it, texts.end()) << key;
        const std::string& text = it->second;
        // Must come before front() and back(), which need a non-empty string.
        ASSERT_FALSE(text.empty()) << key;
        // The cast is needed because bytes of UTF-8 text can be negative as char, which isspace
        // doesn't accept.
        EXPECT_FALSE(std::isspace(static_cast<unsigned char>(text.front()))) << key;
        EXPECT_FALSE(std::isspace(static_cast<unsigned char>(text.back()))) << key;
        if (key.rfind("LEVEL", 0) == 0) {
            EXPECT_LE(codePoints(text), GetParam().maxLevelNameLength) << key << " " << text;
            EXPECT_TRUE(levelNames.insert(text).second) << "two levels named " << text;
        }
    }
    // Every expected key was found above, so equal sizes mean the file holds no additional key.
    EXPECT_EQ(texts.size(), textKeys().size());
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageFile,
                         ::testing::Values(LanguageCase{"langueChineseValue.xml", 5},
                                           LanguageCase{"langueEnglishValue.xml", 14}),
                         [](const auto& info) { return info.index == 0 ? "Chinese" : "English"; });

TEST(NameList, HasSurnamesAndGivenNames) {
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    ASSERT_TRUE(loadXml("nameConfig.xml", doc));
    const tinyxml2::XMLElement* root = doc.FirstChildElement();
    ASSERT_NE(root, nullptr);
    size_t surnames = 0, givenNames = 0;
    for (const auto* group = root->FirstChildElement(); group; group = group->NextSiblingElement()) {
        // Entries of the "xing" group count as surnames; those of any other group count as given
        // names.
        const bool isSurnames = std::string(group->Name()) == "xing";
        for (const auto* e = group->FirstChildElement(); e; e = e->NextSiblingElement()) {
            // An entry without text stops the test, so the totals include only entries with text.
            ASSERT_NE(e->GetText(), nullptr) << "empty entry in group " << group->Name();
            (isSurnames ? surnames : givenNames) += 1;
        }
    }
    EXPECT_GE(surnames, 20u);
    EXPECT_GE(givenNames, 20u);
}

}  // namespace
