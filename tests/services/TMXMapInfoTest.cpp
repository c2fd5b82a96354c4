/*
 * Checks how TMX maps turn into layers, tilesets and object groups, from saved fixture files and
 * from small XML strings built in place. The helpers nest: tile ids become little-endian bytes,
 * these may be compressed and base64 encoded, layer() wraps them in a <layer>, and map() puts that
 * inside a 2 x 2 map. Layers stating another size therefore disagree with their data, which
 * several failure cases rely on. Successful reads are compared value by value, while failures must
 * give a reason, one log line and an empty map.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "formats/Base64.h"
#include "tilemap/TMXMapInfo.h"
#include "ServiceTestSupport.h"

using jb::TMXDictionary;
using jb::TMXMapInfo;

namespace {

// Ends with a slash, because file names are appended to it directly, here and in the expected
// image paths.
const std::string kFolder = JB_TEST_DATA "/tmx/";

// Packs each id as four bytes, lowest first, the layout of base64 layer data: 0x40000002 becomes
// 02 00 00 40.
std::string littleEndian(const std::vector<uint32_t>& gids) {
    std::string raw;
    for (uint32_t g : gids)
        for (int i = 0; i < 4; ++i) raw += char((g >> (8 * i)) & 0xFF);
    return raw;
}

// zlib (or, with gzip set, gzip) stream of bytes.
std::string deflated(const std::string& bytes, bool gzip = false) {
    // Zero-filling matters: zlib reads the allocator fields in deflateInit2, and null there
    // selects its default allocator.
    z_stream s{};
    // Window bits of 15 give a zlib header and trailer. Adding 16, hence 31, asks for the gzip
    // wrapper instead.
    deflateInit2(&s, 9, Z_DEFLATED, gzip ? 31 : 15, 8, Z_DEFAULT_STRATEGY);
    // The whole stream is made by a single deflate() call with no loop to supply more room, so the
    // buffer must hold the worst case from the start.
    std::string out(deflateBound(&s, bytes.size()) + 32, '\0');
    // zlib may declare next_in without const, hence the cast. deflate() only reads from it.
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    s.avail_in = uInt(bytes.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = uInt(out.size());
    deflate(&s, Z_FINISH);
    // Cuts the oversized buffer to the bytes really produced, so no trailing zeros end up in the
    // base64 text.
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

// The extra attributes join the fixed ones in the same tag, so they must not repeat a name such as
// width: XML does not allow duplicate attributes.
std::string map(const std::string& body, const std::string& attributes = "") {
    return "<?xml version=\"1.0\"?><map version=\"1.8\" orientation=\"orthogonal\" width=\"2\" height=\"2\" "
           "tilewidth=\"8\" tileheight=\"8\" " + attributes + ">" + body + "</map>";
}

std::string oriented(std::string xml, const std::string& orientation) {
    // Swaps the first "orthogonal", the one in the map tag. The text must contain it: otherwise
    // find() gives npos and replace() throws std::out_of_range.
    xml.replace(xml.find("orthogonal"), 10, orientation);
    return xml;
}

// size is used for both width and height and does not alter data, so "500" states 250000 tiles
// whatever the data holds.
std::string layer(const std::string& dataAttributes, const std::string& data, const std::string& size = "2") {
    return "<layer name=\"l\" width=\"" + size + "\" height=\"" + size + "\"><data " + dataAttributes + ">" +
           data + "</data></layer>";
}

// Keys and values are listed in the dictionary's own iteration order, so comparing the lists
// checks the order as well as the content.
std::vector<std::string> keys(const TMXDictionary& d) {
    std::vector<std::string> out;
    for (const auto& entry : d) out.push_back(entry.first);
    return out;
}

std::vector<std::string> values(const TMXDictionary& d) {
    std::vector<std::string> out;
    for (const auto& entry : d) out.push_back(entry.second);
    return out;
}

}  // namespace

// Both fixtures were saved by Tiled 1.8 (tiled --export-map tmx), once with CSV layers and once
// with zlib-compressed base64 layers; they describe the same map.
TEST(TMXMapInfo, ReadsMapsSavedByTiled) {
    for (const char* file : {"events_csv.tmx", "events_zlib.tmx"}) {
        SCOPED_TRACE(file);
        TMXMapInfo info;
        ASSERT_TRUE(info.initWithFile(kFolder + file)) << info.error();
        EXPECT_TRUE(info.ok());
        EXPECT_EQ(info.orientation(), TMXMapInfo::Orientation::Orthogonal);
        EXPECT_EQ(info.mapSize(), jb::Size(6, 4));
        EXPECT_EQ(info.tileSize(), jb::Size(16, 16));
        EXPECT_EQ(info.renderOrder(), "right-down");
        ASSERT_NE(jb::tmxValue(info.properties(), "author"), nullptr);
        EXPECT_EQ(*jb::tmxValue(info.properties(), "author"), "juice blade tests");

        ASSERT_EQ(info.tilesets().size(), 2u);
        const auto& tiles = info.tilesets()[0];
        EXPECT_EQ(tiles.firstGid, 1u);
        EXPECT_EQ(tiles.name, "tiles");
        EXPECT_EQ(tiles.imageSource, "tiles.png");
        // The path is the map's folder joined with the source as written in the file, while
        // imageSource keeps the bare name.
        EXPECT_EQ(tiles.imagePath, kFolder + "tiles.png");
        EXPECT_EQ(tiles.imageWidth, 48);
        EXPECT_EQ(tiles.columns, 3);
        const auto& spaced = info.tilesets()[1];  // external .tsx
        EXPECT_EQ(spaced.firstGid, 4u);
        EXPECT_EQ(spaced.source, "spaced.tsx");
        EXPECT_EQ(spaced.name, "spaced");
        EXPECT_EQ(spaced.spacing, 2);
        EXPECT_EQ(spaced.margin, 1);
        EXPECT_EQ(spaced.imagePath, kFolder + "spaced.png");
        EXPECT_EQ(spaced.imageHeight, 18);
        jb::Rect rect;
        // gid 5 is the second tile of a tileset starting at 4. Its x is margin 1 plus one step of
        // 16 + 2, which is 19, and its y is just the margin, 1.
        ASSERT_TRUE(spaced.rectForGid(5, rect));
        EXPECT_EQ(rect, jb::Rect(19, 1, 16, 16));
        EXPECT_FALSE(spaced.rectForGid(6, rect));
        // The flip flag sits in the top bit of the gid and has to be masked off first, or the
        // number would be far above any tile id. Comparing addresses shows that the tileset held
        // by info is returned, not a copy.
        EXPECT_EQ(info.tilesetForGid(3 | TMXMapInfo::kFlippedHorizontally), &tiles);
        EXPECT_EQ(info.tilesetForGid(4), &spaced);
        // A gid of 0 means an empty cell, so it belongs to no tileset.
        EXPECT_EQ(info.tilesetForGid(0), nullptr);

        ASSERT_EQ(info.layers().size(), 2u);
        const auto* ground = info.layer("ground");
        ASSERT_NE(ground, nullptr);
        EXPECT_EQ(ground->width, 6);
        EXPECT_EQ(ground->height, 4);
        // Tiles run row by row, six to a row and 24 in all. In the last row 0x80000001 is tile 1
        // flipped horizontally: the flag stays in the stored gid.
        EXPECT_EQ(ground->gids, (std::vector<uint32_t>{1, 2, 3, 0, 0, 4, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 3,
                                                       2, 1, 0x80000001u, 0, 0}));
        EXPECT_FLOAT_EQ(info.layer("clouds")->opacity, 0.5f);
        // In a map six tiles wide, index 7 is the second column of the second row.
        EXPECT_EQ(info.layer("clouds")->gids[7], 4u);

        const auto* group = info.objectGroup("object1");
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(info.objectGroup("object2"), nullptr);
        ASSERT_EQ(group->objects.size(), 5u);
        const TMXDictionary& launch = group->objects[0];
        // The fixed keys come first, then id, then the custom properties, all in one flat
        // dictionary.
        EXPECT_EQ(keys(launch), (std::vector<std::string>{"x", "y", "name", "type", "width", "height", "id", "degree",
                                                           "initPosX", "initPosY", "monsterId", "velocity"}));
        EXPECT_EQ(values(launch),
                  (std::vector<std::string>{"120", "40", "cF", "3", "0", "0", "1", "80", "400", "-20", "3", "1.5"}));
        EXPECT_EQ(*jb::tmxValue(group->objects[1], "name"), "addTip");
        EXPECT_EQ(*jb::tmxValue(group->objects[1], "tipId"), "4");
        const TMXDictionary& bomb = group->objects[2];
        EXPECT_EQ(*jb::tmxValue(bomb, "y"), "12.25");
        EXPECT_EQ(*jb::tmxValue(bomb, "width"), "8");
        // Values are kept as text, so a fractional number such as 12.7 arrives unrounded and the
        // reader of the dictionary does the conversion.
        EXPECT_EQ(*jb::tmxValue(bomb, "velocity"), "12.7");
        EXPECT_EQ(*jb::tmxValue(bomb, "note"), "first line\nsecond line");
        // An empty type is still present as a key, while gid, checked below on the same object, is
        // absent and gives a null pointer. Callers can rely on the first but must test the second.
        EXPECT_EQ(*jb::tmxValue(group->objects[3], "type"), "");
        EXPECT_EQ(*jb::tmxValue(group->objects[4], "gid"), "2");
        EXPECT_EQ(jb::tmxValue(group->objects[3], "gid"), nullptr);
    }
}

TEST(TMXMapInfo, EveryTileEncodingGivesTheSameTiles) {
    // 0x40000002 is tile 2 with the vertical flip flag, written 1073741826 in the CSV and XML
    // cases. The 0 checks that empty cells keep their place, which the XML case writes as a
    // <tile/> without a gid.
    const std::vector<uint32_t> gids{1, 0, 0x40000002u, 7};
    const std::string raw = littleEndian(gids);
    const struct {
        const char* name;
        std::string xml;
    } cases[] = {
        {"csv", map(layer("encoding=\"csv\"", "\n1,0,\n1073741826,7\n"))},
        {"xml", map(layer("", "<tile gid=\"1\"/><tile/><tile gid=\"1073741826\"/><tile gid=\"7\"/>"))},
        {"base64", map(layer("encoding=\"base64\"", "\n   " + jb::base64Encode(raw) + "\n  "))},
        {"zlib", map(layer("encoding=\"base64\" compression=\"zlib\"", jb::base64Encode(deflated(raw))))},
        {"gzip", map(layer("encoding=\"base64\" compression=\"gzip\"", jb::base64Encode(deflated(raw, true))))},
        {"in a group", map("<group name=\"g\">" + layer("encoding=\"csv\"", "1,0,1073741826,7") + "</group>")},
        {"isometric", oriented(map(layer("encoding=\"csv\"", "1,0,1073741826,7")), "isometric")},
    };
    for (const auto& c : cases) {
        TMXMapInfo info;
        // None of these maps declares a tileset, so reading a layer does not require its gids to
        // belong to one.
        ASSERT_TRUE(info.initWithXML(c.xml, "")) << c.name << ": " << info.error();
        ASSERT_EQ(info.layers().size(), 1u) << c.name;
        EXPECT_EQ(info.layers()[0].gids, gids) << c.name;
    }
}

TEST(TMXMapInfo, ObjectsKeepTheirKeysAndNewerTiledNames) {
    const std::string xml = map(
        "<objectgroup name=\"object1\">"
        "<object id=\"9\" class=\"21\" x=\"5\" y=\"6\"><properties>"
        "<property name=\"x\" value=\"50\"/><property name=\"velocity\" type=\"float\" value=\"-0.25\"/>"
        "<property name=\"empty\"/></properties></object>"
        "<object/></objectgroup>");
    TMXMapInfo info;
    ASSERT_TRUE(info.initWithXML(xml, "")) << info.error();
    const auto& objects = info.objectGroup("object1")->objects;
    ASSERT_EQ(objects.size(), 2u);
    // The custom property x replaces the attribute's value, 5 by 50, but keeps the key's first
    // position, so no key appears twice. The class attribute fills type.
    EXPECT_EQ(keys(objects[0]), (std::vector<std::string>{"x", "y", "name", "type", "width", "height", "id",
                                                           "velocity", "empty"}));
    EXPECT_EQ(values(objects[0]), (std::vector<std::string>{"50", "6", "", "21", "0", "0", "9", "-0.25", ""}));
    // An object without attributes still gets the six fixed keys, with "0" for numbers and empty
    // text for name and type. No id is made up for it.
    EXPECT_EQ(values(objects[1]), (std::vector<std::string>{"0", "0", "", "", "0", "0"}));
}

TEST(TMXMapInfo, AMissingExternalTilesetIsLoggedAndSkipped) {
    jbtest::LogCapture logs;
    TMXMapInfo info;
    ASSERT_TRUE(info.initWithXML(map("<tileset firstgid=\"1\" source=\"gone.tsx\"/>" +
                                     layer("encoding=\"csv\"", "1,1,1,1")),
                                 kFolder));
    // The entry stays in the list although its file could not be read; only the details from that
    // file, such as the image path, are absent. The map as a whole still loads.
    ASSERT_EQ(info.tilesets().size(), 1u);
    EXPECT_EQ(info.tilesets()[0].imagePath, "");
    EXPECT_EQ(logs.countContaining("can not read file: " + kFolder + "gone.tsx"), 1);
}

TEST(TMXMapInfo, MapsItCannotUnderstandFailWithAReason) {
    const std::string fourTiles = littleEndian({1, 2, 3, 4});
    // The first byte is 11, but a zlib stream has 8 in the low four bits of its first byte, so
    // decompression fails at the header.
    std::string garbage;
    for (int i = 0; i < 64; ++i) garbage += char(i * 37 + 11);
    // Six bytes cover the two-byte zlib header and four bytes of compressed data, so the stream
    // breaks off before its end marker and checksum.
    const std::string truncated = deflated(fourTiles).substr(0, 6);
    // A 2 x 2 layer needs 4 tiles, or 16 bytes. That is why 12 decoded bytes are refused, as are
    // the 32 bytes that come from compressing fourTiles twice over. The 2000 x 2000 case states
    // 16000000 bytes, yet its data is a gzip stream made from only 16.
    const struct {
        const char* name;
        std::string xml;
        // Only a part of the message is compared, so the wording around it can change, but each
        // case must still fail for its own cause and not for an earlier check.
        const char* reason;
    } cases[] = {
        {"empty", "", "bad XML"},
        {"not xml", "\x89PNG\r\n", "bad XML"},
        {"not a map", "<tileset name=\"x\"/>", "not a TMX map"},
        {"staggered", oriented(map(""), "staggered"), "unsupported orientation"},
        {"hexagonal", oriented(map(""), "hexagonal"), "unsupported orientation"},
        {"infinite", map("", "infinite=\"1\""), "infinite maps"},
        {"chunks", map("<layer name=\"l\" width=\"2\" height=\"2\"><data encoding=\"csv\"><chunk/></data></layer>"),
         "infinite maps"},
        {"no tile size", "<map width=\"2\" height=\"2\"/>", "bad map or tile size"},
        {"huge map", "<map width=\"9000000\" height=\"2\" tilewidth=\"8\" tileheight=\"8\"/>", "bad map or tile size"},
        {"layer too large", map(layer("encoding=\"csv\"", "1", "4096")), "too large"},
        {"layer without data", map("<layer name=\"l\" width=\"2\" height=\"2\"/>"), "without <data>"},
        {"tileset without firstgid", map("<tileset name=\"t\" tilewidth=\"8\" tileheight=\"8\"/>"), "firstgid"},
        {"unknown encoding", map(layer("encoding=\"hex\"", "00")), "unknown encoding"},
        {"zstd", map(layer("encoding=\"base64\" compression=\"zstd\"", "KLUv/QBYAQ==")), "unsupported compression"},
        {"csv count", map(layer("encoding=\"csv\"", "\n1,2,3\n  ")), "3 tiles for 2 x 2"},
        {"csv too many", map(layer("encoding=\"csv\"", "1,2,3,4,5")), "too many tiles"},
        {"csv garbage", map(layer("encoding=\"csv\"", "1,x,3,4")), "bad CSV"},
        {"csv negative", map(layer("encoding=\"csv\"", "1,-2,3,4")), "bad CSV"},
        {"csv overflow", map(layer("encoding=\"csv\"", "1,99999999999,3,4")), "out of range"},
        {"csv too short for size", map(layer("encoding=\"csv\"", "1,2,3,4", "500")), "too little tile data"},
        {"bad base64", map(layer("encoding=\"base64\"", "!!!!")), "bad base64"},
        {"base64 length", map(layer("encoding=\"base64\"", jb::base64Encode(fourTiles.substr(0, 12)))),
         "12 bytes of tile data"},
        {"corrupt zlib", map(layer("encoding=\"base64\" compression=\"zlib\"", jb::base64Encode(garbage))),
         "corrupt compressed data"},
        {"truncated zlib", map(layer("encoding=\"base64\" compression=\"zlib\"", jb::base64Encode(truncated))),
         "corrupt compressed data"},
        {"zlib too long", map(layer("encoding=\"base64\" compression=\"zlib\"",
                                    jb::base64Encode(deflated(fourTiles + fourTiles)))),
         "more tile data"},
        {"zlib bomb claim", map(layer("encoding=\"base64\" compression=\"gzip\"",
                                      jb::base64Encode(deflated(fourTiles, true)), "2000")),
         "too short"},
    };
    for (const auto& c : cases) {
        // Created inside the loop so the count of log lines starts at zero for each case. The
        // capture's destructor removes the log sink altogether, so two captures must not be alive
        // at once.
        jbtest::LogCapture logs;
        TMXMapInfo info;
        EXPECT_FALSE(info.initWithXML(c.xml, "")) << c.name;
        EXPECT_FALSE(info.ok()) << c.name;
        EXPECT_NE(info.error().find(c.reason), std::string::npos) << c.name << ": " << info.error();
        // Some cases fail after part of the map has been accepted, so this checks that nothing
        // half-read stays behind for a caller who ignores the result.
        EXPECT_TRUE(info.layers().empty() && info.objectGroups().empty() && info.tilesets().empty()) << c.name;
        // Most of these maps state a valid 2 x 2 size before the faulty part, so the size too has
        // to return to zero.
        EXPECT_EQ(info.mapSize(), jb::Size(0, 0)) << c.name;
        EXPECT_EQ(logs.countContaining("can not read tmx map: "), 1) << c.name;
    }
}

TEST(TMXMapInfo, AMissingFileFailsWithItsPathLogged) {
    jbtest::LogCapture logs;
    TMXMapInfo info;
    EXPECT_FALSE(info.initWithFile("/nonexistent/levelData/level0.tmx"));
    // Exactly one line may name the path, so a failed read must not be logged again with the same
    // text further up.
    EXPECT_EQ(logs.countContaining("can not read file: /nonexistent/levelData/level0.tmx"), 1);
}
