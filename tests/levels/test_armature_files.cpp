// The shipped armatures: each NAME.xml parses, lists its bones parents first, names the movements
// the game plays by number in the right order, moves something in every movement, and draws only
// frames that NAME.plist places inside NAME.png.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <SDL_image.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "formats/Plist.h"

namespace {

// A file that cannot be opened gives an empty string, not an error. The caller notices through the
// parser: tinyxml2 reports an empty document as a failure, so a missing XML file fails the first
// ASSERT. Binary mode keeps the bytes as they are on disk.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct Expect {
    const char* base;                       // under Resources/, without extension
    const char* name;                       // the armature's name attribute
    // The index in this list is the number of the movement. An empty string accepts any name at
    // that place, but the movement must still exist.
    std::vector<std::string> movements;     // the first movements, in order
    std::vector<std::string> bones;         // bones that must exist
};

// One test runs per entry. With {"", ""} an armature needs two or more movements of any name; with
// {"daiji", "daiji2", ...} the names must stand at exactly these positions, and further movements
// may follow.
const std::vector<Expect> kArmatures = {
    {"monsters/boss0", "boss0", {"daiji", "daiji2", "gongji1", "gongji2", "shoushang", "siwang"}, {}},
    {"monsters/boss1", "boss1", {"daiji", "daiji2", "gongji1", "gongji2", "shoushang", "siwang"}, {}},
    {"monsters/boss2", "boss2", {"daiji", "daiji2", "gongji1", "gongji2", "shoushang", "siwang"}, {}},
    {"monsters/boss3", "boss3", {"daiji", "daiji2", "gongji1", "gongji2", "shoushang", "siwang"}, {}},
    {"monsters/bomb0", "bomb0", {"", ""}, {}},     // at least two movements, the blast second
    {"monsters/bomb1", "bomb1", {""}, {}},
    {"fight/starEffect/long", "long", {"long0", "long1", "long2"}, {"long-longtou"}},
    {"main/girl", "girl", {""}, {}},
};

// Movements the fight waits to complete must not loop; the idles the game leaves running must.
const std::map<std::string, bool> kLoops = {{"daiji", true},    {"daiji2", false}, {"gongji1", false},
                                            {"gongji2", false}, {"shoushang", false}, {"siwang", false},
                                            {"long1", false},   {"long2", false}};

class ArmatureFile : public ::testing::TestWithParam<Expect> {};

// Works in three passes that build on each other: the plist and the atlas size come first, then
// the bones with their frames, then the movements, whose tracks are looked up in the set of bones.
// ASSERT is used where later lines would follow a null pointer or a bad index, EXPECT where the
// test can go on and report more.
TEST_P(ArmatureFile, HasItsBonesMovementsAndFrames) {
    const Expect& e = GetParam();
    const std::string base = std::string(JB_RESOURCES) + "/" + e.base;

    tinyxml2::XMLDocument doc;
    const std::string xml = readFile(base + ".xml");
    ASSERT_EQ(doc.Parse(xml.data(), xml.size()), tinyxml2::XML_SUCCESS) << base << ".xml";
    const auto* root = doc.FirstChildElement("armature");
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->Attribute("name"), e.name);

    jb::PlistValue plist;
    std::string error;
    ASSERT_TRUE(jb::parsePlist(readFile(base + ".plist"), plist, error)) << error;
    const jb::PlistValue* frames = plist.find("frames");
    ASSERT_TRUE(frames && frames->isDict());
    // The picture is loaded just for its size. It is freed before the loops, so an ASSERT that
    // leaves the test early there cannot leak it.
    SDL_Surface* atlas = IMG_Load((base + ".png").c_str());
    ASSERT_NE(atlas, nullptr) << IMG_GetError();
    const int atlasW = atlas->w, atlasH = atlas->h;
    SDL_FreeSurface(atlas);

    std::set<std::string> bones;
    const auto* bonesEl = root->FirstChildElement("bones");
    ASSERT_NE(bonesEl, nullptr);
    // The set holds the bones read so far, so a parent that comes further down in the file is not
    // found and fails the check.
    for (const auto* b = bonesEl->FirstChildElement("bone"); b; b = b->NextSiblingElement("bone")) {
        const std::string name = b->Attribute("name") ? b->Attribute("name") : "";
        const std::string parent = b->Attribute("parent") ? b->Attribute("parent") : "";
        EXPECT_FALSE(name.empty());
        EXPECT_TRUE(bones.insert(name).second) << "bone listed twice: " << name;
        EXPECT_TRUE(parent.empty() || bones.count(parent)) << name << ": parent " << parent << " not listed before it";
        const char* frame = b->Attribute("frame");
        // A bone may go without a picture. Its name and parent have been checked by now, and there
        // is no frame to look up.
        if (!frame || !*frame) continue;
        const jb::PlistValue* f = frames->find(frame);
        ASSERT_NE(f, nullptr) << "frame " << frame << " not in the plist";
        int x, y, w, h;
        const std::string rect = f->find("frame")->asString();
        // sscanf returns the count of numbers it read, so 4 means the whole rectangle was found:
        // "{{2,4},{30,40}}" gives x 2, y 4, w 30, h 40.
        ASSERT_EQ(std::sscanf(rect.c_str(), "{{%d,%d},{%d,%d}}", &x, &y, &w, &h), 4) << rect;
        // The far edges may touch the border of the atlas: in one 64 wide, x 2 with w 62 ends at
        // 64 and passes, while w 63 fails.
        EXPECT_TRUE(x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= atlasW && y + h <= atlasH) << frame << " " << rect;
    }
    for (const auto& must : e.bones) EXPECT_TRUE(bones.count(must)) << "no bone " << must;

    std::vector<std::string> names;
    const auto* movesEl = root->FirstChildElement("movements");
    ASSERT_NE(movesEl, nullptr);
    for (const auto* m = movesEl->FirstChildElement("movement"); m; m = m->NextSiblingElement("movement")) {
        const std::string name = m->Attribute("name");
        names.push_back(name);
        EXPECT_GT(m->IntAttribute("frames"), 1) << name;
        // Movements missing from kLoops, such as "long0", are not judged. Without a loop attribute
        // IntAttribute gives 0, which counts as not looping.
        if (kLoops.count(name)) EXPECT_EQ(m->IntAttribute("loop") == 1, kLoops.at(name)) << name;
        // Something must move: some track has two keys that differ in a value.
        bool moves = false;
        for (const auto* t = m->FirstChildElement("track"); t; t = t->NextSiblingElement("track")) {
            EXPECT_TRUE(bones.count(t->Attribute("bone"))) << name << ": track of unknown bone " << t->Attribute("bone");
            // Collects the different texts of each attribute over the keys of one track. Two keys
            // with x="0" and x="5" make a set of two, so the track moves; an attribute that stays
            // the same, or stands in a single key, leaves a set of one. The key's own frame number
            // is left out, since it differs from key to key even when nothing moves.
            std::map<std::string, std::set<std::string>> values;
            // Starting at -1 lets the first key stand at frame 0. After that the frames must rise
            // strictly, and the last may equal the movement's frame count.
            int last = -1;
            for (const auto* k = t->FirstChildElement("key"); k; k = k->NextSiblingElement("key")) {
                EXPECT_GT(k->IntAttribute("frame"), last) << name << ": keys out of order";
                last = k->IntAttribute("frame");
                EXPECT_LE(last, m->IntAttribute("frames")) << name;
                for (const auto* a = k->FirstAttribute(); a; a = a->Next())
                    if (std::string(a->Name()) != "frame") values[a->Name()].insert(a->Value());
            }
            for (const auto& kv : values) moves |= kv.second.size() > 1;
        }
        EXPECT_TRUE(moves) << e.base << ": movement " << name << " does not move";
    }
    // Must stop the test when it fails, because the loop below indexes names by the position in
    // e.movements.
    ASSERT_GE(names.size(), e.movements.size()) << e.base;
    for (size_t i = 0; i < e.movements.size(); ++i)
        if (!e.movements[i].empty()) EXPECT_EQ(names[i], e.movements[i]) << e.base << " movement " << i;
}

INSTANTIATE_TEST_SUITE_P(Shipped, ArmatureFile, ::testing::ValuesIn(kArmatures),
                         [](const ::testing::TestParamInfo<Expect>& info) {
                             // gtest takes only letters, digits and underscores in these names, so
                             // the short name is used; the slash in base would be refused.
                             std::string n = info.param.name;
                             return n == "long" ? std::string("dragon") : n;
                         });

}  // namespace
