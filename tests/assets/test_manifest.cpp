// Every path of the asset manifest exists and decodes: pictures through SDL_image, fonts as
// BMFont text with their page pictures, property lists and level maps through the engine's readers,
// XML documents through tinyxml2, sounds by their Ogg header.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cstdio>
#include <map>
#include <regex>
#include <set>

#include "asset_files.h"
#include "formats/Plist.h"
#include "formats/Utf8.h"
#include "tilemap/TMXMapInfo.h"

using namespace assets;

namespace {

bool isArmature(const std::string& p) {
    // Paths are compared without their extension, so the picture, plist and XML of one armature
    // all match, while "monsters/boss0_1.png" does not. A path without a dot never matches.
    static const std::set<std::string> bases = {"monsters/boss0", "monsters/boss1", "monsters/boss2",
                                                "monsters/boss3", "monsters/bomb0", "monsters/bomb1",
                                                "fight/starEffect/long", "main/girl"};
    const auto dot = p.rfind('.');
    return dot != std::string::npos && bases.count(p.substr(0, dot));
}

bool isLevelMap(const std::string& p) { return endsWith(p, ".tmx"); }

bool isArmatureOrMap(const std::string& p) { return isArmature(p) || isLevelMap(p); }

// Filters the manifest in its own order. The predicates used below leave no path out: armatures
// and maps have their own tests, and the rest is either a picture or goes to the mixed test.
std::vector<std::string> entries(bool (*pick)(const std::string&)) {
    std::vector<std::string> out;
    for (const auto& p : manifest())
        if (pick(p)) out.push_back(p);
    return out;
}

// Armature pictures are left out, so the picture test doesn't fail while they are not generated
// yet.
bool isPicture(const std::string& p) {
    return (endsWith(p, ".png") || endsWith(p, ".jpg")) && !isArmatureOrMap(p);
}

// Gives an empty string for a good file and otherwise the reason, which checkAll prints by
// comparing with "". The extension picks the check, and an unlisted one counts as an error.
std::string decodeError(const std::string& rel) {
    if (!exists(rel)) return "missing";
    const std::string bytes = readFile(rel);
    if (endsWith(rel, ".png") || endsWith(rel, ".jpg")) {
        Surface s = loadRgba(rel);
        if (!s) return std::string("does not decode: ") + IMG_GetError();
        if (s->w < 1 || s->h < 1) return "empty picture";
        return "";
    }
    if (endsWith(rel, ".plist")) {
        jb::PlistValue root;
        std::string error;
        if (!jb::parsePlist(bytes, root, error)) return "bad plist: " + error;
        return root.isDict() ? "" : "plist root is not a dict";
    }
    if (endsWith(rel, ".tmx")) {
        jb::TMXMapInfo map;
        // Passes the map's own folder, with its slash, as the base for relative references:
        // "a/b.tmx" gives "a/". Without a slash, npos + 1 wraps to 0 and the folder part is empty.
        if (!map.initWithXML(bytes, kResources + "/" + rel.substr(0, rel.rfind('/') + 1)))
            return "bad TMX: " + map.error();
        // A map that parses still fails without this group.
        return map.objectGroup("object1") ? "" : "no object group object1";
    }
    if (endsWith(rel, ".xml")) {
        tinyxml2::XMLDocument doc;
        return doc.Parse(bytes.data(), bytes.size()) == tinyxml2::XML_SUCCESS ? "" : "bad XML";
    }
    // Only the first four bytes are looked at; the sound isn't decoded. A file shorter than that
    // compares unequal and is reported.
    if (endsWith(rel, ".ogg")) return bytes.compare(0, 4, "OggS") == 0 ? "" : "no Ogg header";
    if (endsWith(rel, ".fnt")) return bytes.compare(0, 5, "info ") == 0 ? "" : "not a BMFont text file";
    return "unknown kind";
}

void checkAll(const std::vector<std::string>& paths) {
    // An empty list would pass the loop without checking anything, so it fails here.
    ASSERT_FALSE(paths.empty());
    // EXPECT rather than ASSERT, so one run reports every bad path.
    for (const auto& p : paths) EXPECT_EQ(decodeError(p), "") << p;
}

TEST(Manifest, IsSortedWithoutDuplicatesOrFormats) {
    const auto paths = manifest();
    // Guards against a manifest that was cut short, for which the loops below could pass.
    ASSERT_GT(paths.size(), 400u);
    // Strictly less between neighbours proves both the order and the absence of duplicates.
    for (size_t i = 1; i < paths.size(); ++i) EXPECT_LT(paths[i - 1], paths[i]);
    // A percent sign would mean a pattern such as "fruit%d.png" was listed instead of the real
    // file names.
    for (const auto& p : paths) EXPECT_EQ(p.find('%'), std::string::npos) << p;
}

TEST(Manifest, EveryPictureDecodes) { checkAll(entries(isPicture)); }

TEST(Manifest, EveryFontPlistXmlAndSoundLoads) {
    // Takes whatever is left, so a file of an unexpected kind ends up here and fails as "unknown
    // kind".
    checkAll(entries([](const std::string& p) { return !isPicture(p) && !isArmatureOrMap(p); }));
}

TEST(Manifest, EveryLevelMapReadsWithItsEventGroup) { checkAll(entries(isLevelMap)); }

// The armatures come from their own generator; until it has run, none of them exists. Once one
// exists, all must.
TEST(Manifest, ArmaturesAreCompleteOnceGenerated) {
    const auto paths = entries(isArmature);
    size_t present = 0;
    for (const auto& p : paths) present += exists(p);
    // With none present the test is skipped; with even one present, checkAll reports each other
    // one as missing.
    if (present == 0) GTEST_SKIP() << "the armatures are not generated yet";
    checkAll(paths);
}

// ---- bitmap fonts ----------------------------------------------------------------------------

struct Glyph {
    int x, y, w, h;
};

// Holds one page: a later page line would replace the name. Values that the file doesn't give stay
// 0 or empty and fail the checks in the font test.
struct Font {
    int scaleW = 0, scaleH = 0, lineHeight = 0;
    std::string page;
    std::map<int, Glyph> glyphs;
};

std::map<std::string, std::string> fields(const std::string& line) {
    std::map<std::string, std::string> out;
    // The quoted form is tried first, so a value with spaces stays whole; the other form would
    // stop at the first space.
    static const std::regex kv(R"((\w+)=(\"[^\"]*\"|\S+))");
    for (auto it = std::sregex_iterator(line.begin(), line.end(), kv); it != std::sregex_iterator(); ++it) {
        std::string v = (*it)[2];
        // Strips the quotes: file="page0.png" gives page0.png.
        if (v.size() >= 2 && v.front() == '"') v = v.substr(1, v.size() - 2);
        out[(*it)[1]] = v;
    }
    return out;
}

Font readFont(const std::string& rel) {
    Font f;
    std::istringstream in(readFile(rel));
    for (std::string line; std::getline(in, line);) {
        auto kv = fields(line);
        if (line.rfind("common ", 0) == 0) {
            // A missing key yields an empty string, on which stoi throws, so an incomplete line
            // fails the test rather than reading as 0.
            f.scaleW = std::stoi(kv["scaleW"]);
            f.scaleH = std::stoi(kv["scaleH"]);
            f.lineHeight = std::stoi(kv["lineHeight"]);
        } else if (line.rfind("page ", 0) == 0) {
            f.page = kv["file"];
        } else if (line.rfind("char ", 0) == 0) {
            f.glyphs[std::stoi(kv["id"])] = {std::stoi(kv["x"]), std::stoi(kv["y"]), std::stoi(kv["width"]),
                                             std::stoi(kv["height"])};
        }
    }
    return f;
}

// Code points of a UTF-8 string.
std::set<int> codePoints(const std::string& s) {
    std::set<int> out;
    for (char32_t code : jb::utf8::decodeAll(s)) out.insert(static_cast<int>(code));
    return out;
}

std::set<int> languageCodePoints() {
    std::set<int> out;
    for (const char* file : {"languageXml/langueChineseValue.xml", "languageXml/langueEnglishValue.xml"}) {
        tinyxml2::XMLDocument doc;
        const std::string bytes = readFile(file);
        // EXPECT because ASSERT can't be used in a function that returns a value; a document
        // without a root is skipped on the next line.
        EXPECT_EQ(doc.Parse(bytes.data(), bytes.size()), tinyxml2::XML_SUCCESS) << file;
        if (!doc.RootElement()) continue;
        for (auto* e = doc.RootElement()->FirstChildElement(); e; e = e->NextSiblingElement())
            if (e->GetText())
                for (int cp : codePoints(e->GetText())) out.insert(cp);
    }
    return out;
}

struct FontCase {
    const char* file;
    std::string mustHave;  // empty: the characters of both language files
};

class BitmapFont : public ::testing::TestWithParam<FontCase> {};

TEST_P(BitmapFont, HasItsGlyphsInsideADecodablePage) {
    const std::string rel = GetParam().file;
    const Font f = readFont(rel);
    // Checked before loading, since an empty name would leave just the folder as the path.
    ASSERT_FALSE(f.page.empty()) << rel;
    const std::string dir = rel.substr(0, rel.rfind('/') + 1);
    Surface page = loadRgba(dir + f.page);
    ASSERT_TRUE(page) << dir + f.page;
    // The glyph bounds below are tested against scaleW and scaleH, so these must equal the real
    // picture size for that test to mean anything.
    EXPECT_EQ(page->w, f.scaleW);
    EXPECT_EQ(page->h, f.scaleH);
    EXPECT_GT(f.lineHeight, 0);
    const std::set<int> need = GetParam().mustHave.empty() ? languageCodePoints() : codePoints(GetParam().mustHave);
    for (int cp : need) EXPECT_TRUE(f.glyphs.count(cp)) << rel << " lacks U+" << std::hex << cp;
    for (const auto& [cp, g] : f.glyphs) {
        // On a 512-pixel-wide page, x = 500 with width 12 just fits; width 13 does not.
        EXPECT_TRUE(g.x >= 0 && g.y >= 0 && g.x + g.w <= f.scaleW && g.y + g.h <= f.scaleH) << rel << " " << cp;
        // A space has nothing to draw, so it alone may be blank; any other glyph needs at least
        // one pixel with alpha above 128.
        if (cp != ' ') {
            int opaque = 0;
            for (int y = g.y; y < g.y + g.h; ++y)
                for (int x = g.x; x < g.x + g.w; ++x) opaque += alphaAt(page.get(), x, y) > 128;
            EXPECT_GT(opaque, 0) << rel << " glyph U+" << std::hex << cp << " is blank";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, BitmapFont,
                         ::testing::Values(FontCase{"fonts/coinfont.fnt", "0123456789-% "},
                                           FontCase{"fonts/shuzi.fnt", "0123456789xX"},
                                           FontCase{"fonts/page0.fnt", ""}, FontCase{"fonts/page1.fnt", ""},
                                           FontCase{"fonts/page2.fnt", ""}, FontCase{"fonts/page3.fnt", ""}));

// The lucky wheel takes its flash frames by name from this sheet.
TEST(SpriteSheet, LuckyUpgradeHasItsSixFramesInsideItsTexture) {
    jb::PlistValue root;
    std::string error;
    ASSERT_TRUE(jb::parsePlist(readFile("lucky/upgrade.plist"), root, error)) << error;
    const jb::PlistValue* frames = root.find("frames");
    const jb::PlistValue* meta = root.find("metadata");
    // Both are dereferenced below, so a sheet lacking either stops here.
    ASSERT_TRUE(frames && meta);
    Surface tex = loadRgba("lucky/" + meta->find("textureFileName")->asString());
    ASSERT_TRUE(tex);
    for (int i = 0; i < 6; ++i) {
        const std::string name = "upgrade_" + std::to_string(i) + ".png";
        const jb::PlistValue* f = frames->find(name);
        ASSERT_TRUE(f) << name;
        int x, y, w, h;
        // Requires all four numbers: "{{2,4},{30,40}}" gives x 2, y 4, w 30, h 40, and a broken
        // string stops the test before unset values are used.
        ASSERT_EQ(std::sscanf(f->find("frame")->asString().c_str(), "{{%d,%d},{%d,%d}}", &x, &y, &w, &h), 4);
        EXPECT_TRUE(x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= tex->w && y + h <= tex->h) << name;
    }
}

}  // namespace
