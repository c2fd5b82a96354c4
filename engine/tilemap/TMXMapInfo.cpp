/*
 * Turns the XML of a Tiled map into tilesets, layers and object groups. parse() checks the root
 * element, lets a Parser walk its children, and takes over the Parser's results only when the
 * whole walk succeeded; after a failure the map holds no tilesets or layers and error_ gives the
 * reason. Each layer's data is decoded into exactly one gid per tile, with sizes checked before
 * the tiles are stored. The lookups at the end answer from these stored lists and rely on the
 * tilesets being sorted by first gid.
 */
#include "tilemap/TMXMapInfo.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <tinyxml2.h>
#include <zlib.h>

#include "formats/Base64.h"
#include "base/Log.h"
#include "formats/XmlText.h"
#include "platform/FileUtils.h"

namespace jb {

namespace {

using tinyxml2::XMLElement;

constexpr int kMaxTileSide = 1 << 16;  // pixels of one tile, tiles of one map side
// 64 MiB. parse() refuses longer XML before the XML parser sees it.
constexpr size_t kMaxMapBytes = 64u << 20;

// folder + relative, with "." and "name/.." segments folded away so that one picture always
// gets one cache key. Absolute paths are kept.
std::string joinPath(const std::string& folder, const std::string& relative) {
    // An empty path stays empty, so a missing source does not turn into the folder itself.
    // Otherwise "maps/a" and "../img/t.png" give "maps/img/t.png".
    if (relative.empty() || relative[0] == '/') return relative;
    return (std::filesystem::path(folder) / relative).lexically_normal().generic_string();
}

// Never null, so the result can go straight into a std::string; a missing attribute and an empty
// one look the same.
const char* text(const XMLElement* e, const char* attribute) {
    const char* v = e->Attribute(attribute);
    return v ? v : "";
}

// tinyxml2 leaves v alone when the query fails, so an attribute that is not a number gives the
// fallback just as a missing one does.
int intAttribute(const XMLElement* e, const char* name, int fallback) {
    int v = fallback;
    e->QueryIntAttribute(name, &v);
    return v;
}

float floatAttribute(const XMLElement* e, const char* name, float fallback) {
    float v = fallback;
    e->QueryFloatAttribute(name, &v);
    return v;
}

// Replaces the value in place when the key exists, which keeps keys unique and entries in the
// order they first appeared.
void setValue(TMXDictionary& dict, const std::string& key, std::string value) {
    for (auto& entry : dict) {
        if (entry.first == key) {
            entry.second = std::move(value);
            return;
        }
    }
    dict.emplace_back(key, std::move(value));
}

// <properties> of e into dict: the value attribute, or the element text for multi-line values.
void readProperties(const XMLElement* e, TMXDictionary& dict) {
    for (auto* group = e->FirstChildElement("properties"); group;
         group = group->NextSiblingElement("properties")) {
        for (auto* p = group->FirstChildElement("property"); p; p = p->NextSiblingElement("property")) {
            // A property without a name is skipped; one with neither a value nor text is stored as
            // an empty string.
            const char* name = p->Attribute("name");
            if (!name) continue;
            const char* value = p->Attribute("value");
            if (!value) value = p->GetText();
            setValue(dict, name, value ? value : "");
        }
    }
}

// Holds the results of one walk over the map, apart from the TMXMapInfo, so a failure halfway
// leaves nothing half filled there. A method that returns false has set error first, and its
// callers pass the false straight up.
struct Parser {
    std::string folder;
    std::string error;
    int64_t totalTiles = 0;
    std::vector<TMXTilesetInfo> tilesets;
    std::vector<TMXLayerInfo> layers;
    std::vector<TMXObjectGroupInfo> objectGroups;

    // Always returns false, so a check can report and leave in one statement.
    bool fail(const std::string& why) {
        error = why;
        return false;
    }

    // A tileset is either written out in the map or names an external file. In the second case the
    // map supplies just firstgid and source; the sizes, image and properties come from the root
    // element of that file.
    bool tileset(const XMLElement* e) {
        TMXTilesetInfo info;
        int64_t firstGid = 0;
        // Read as 64 bits so that a value too large for a gid is seen and refused instead of
        // wrapping. The smallest is 1 because gid 0 stands for an empty cell.
        if (e->QueryInt64Attribute("firstgid", &firstGid) != tinyxml2::XML_SUCCESS || firstGid < 1 ||
            firstGid > TMXMapInfo::kGidMask)
            return fail("tileset without a valid firstgid");
        info.firstGid = uint32_t(firstGid);
        const XMLElement* body = e;
        std::string bodyFolder = folder;
        // Declared at this level because body may point into it until the end of the method.
        tinyxml2::XMLDocument external;
        if (const char* source = e->Attribute("source")) {
            info.source = source;
            const std::string path = joinPath(folder, source);
            std::string bytes;
            const XMLElement* root = nullptr;
            if (FileUtils::instance().getFileData(path, bytes) &&
                external.Parse(bytes.data(), bytes.size()) == tinyxml2::XML_SUCCESS)
                root = external.RootElement();
            if (!root || std::strcmp(root->Name(), "tileset") != 0) {
                // The map's objects and other layers are still worth having; tiles of this
                // tileset simply draw nothing.
                log("tmx: can not read tileset %s", path.c_str());
                // The entry is kept for its firstGid: without it, tilesetForGid() would give these
                // gids to the tileset before this one.
                tilesets.push_back(std::move(info));
                return true;
            }
            body = root;
            // An image path counts from the file that names it. For a map in "maps" and the source
            // "../sets/a.tsx", images are looked up from "sets".
            bodyFolder = std::filesystem::path(path).parent_path().generic_string();
        }
        info.name = text(body, "name");
        info.tileWidth = intAttribute(body, "tilewidth", 0);
        info.tileHeight = intAttribute(body, "tileheight", 0);
        info.spacing = intAttribute(body, "spacing", 0);
        info.margin = intAttribute(body, "margin", 0);
        info.tileCount = intAttribute(body, "tilecount", 0);
        info.columns = intAttribute(body, "columns", 0);
        // Past this check a positive tile width plus the spacing is at least 1, so the column
        // division below cannot divide by zero.
        if (info.tileWidth < 0 || info.tileHeight < 0 || info.tileWidth > kMaxTileSide ||
            info.tileHeight > kMaxTileSide || info.spacing < 0 || info.margin < 0 ||
            info.spacing > kMaxTileSide || info.margin > kMaxTileSide || info.tileCount < 0 ||
            info.columns < 0)
            return fail("tileset '" + info.name.substr(0, 40) + "' has bad sizes");
        if (const XMLElement* offset = body->FirstChildElement("tileoffset")) {
            info.offsetX = intAttribute(offset, "x", 0);
            info.offsetY = intAttribute(offset, "y", 0);
        }
        if (const XMLElement* image = body->FirstChildElement("image")) {
            info.imageSource = text(image, "source");
            info.imagePath = joinPath(bodyFolder, info.imageSource);
            info.imageWidth = std::max(0, intAttribute(image, "width", 0));
            info.imageHeight = std::max(0, intAttribute(image, "height", 0));
            // One spacing is added back because the last column has none after it. An image 136
            // wide with margin 1, spacing 2 and 32-pixel tiles gives (136 - 2 + 2) / 34 = 4
            // columns.
            if (info.columns == 0 && info.tileWidth > 0)
                info.columns = std::max(0, (info.imageWidth - 2 * info.margin + info.spacing) /
                                               (info.tileWidth + info.spacing));
        }
        readProperties(body, info.properties);
        tilesets.push_back(std::move(info));
        return true;
    }

    // Spaces and commas in any mix separate the numbers, so line breaks and a trailing comma do no
    // harm. Too few numbers are not noticed here; data() compares the count afterwards.
    bool csv(const char* data, TMXLayerInfo& layer, size_t expected) {
        const char* p = data;
        while (*p) {
            while (isXmlSpace(*p) || *p == ',') ++p;
            if (!*p) break;
            // Tested before strtoull, which would itself accept a sign and turn "-1" into a huge
            // number.
            if (*p < '0' || *p > '9') return fail("layer '" + layer.name.substr(0, 40) + "': bad CSV");
            // strtoull sets errno on overflow but never resets it, so an old value would look like
            // a failure of this number.
            errno = 0;
            char* end = nullptr;
            unsigned long long v = std::strtoull(p, &end, 10);
            if (errno != 0 || v > 0xFFFFFFFFull)
                return fail("layer '" + layer.name.substr(0, 40) + "': gid out of range");
            // Checked before the push, so gids never grows past the layer's size however long the
            // text is.
            if (layer.gids.size() == expected) return fail("layer '" + layer.name.substr(0, 40) + "': too many tiles");
            layer.gids.push_back(uint32_t(v));
            p = end;
            // The number must end at a separator or at the end of the text: "12x" is refused, not
            // read as 12.
            if (*p && !isXmlSpace(*p) && *p != ',') return fail("layer '" + layer.name.substr(0, 40) + "': bad CSV");
        }
        return true;
    }

    // Inflates a zlib or gzip stream into exactly expected bytes.
    bool inflateExactly(const std::string& packed, std::string& out, size_t expected, const std::string& layerName) {
        // Deflate cannot expand more than about 1032:1; a claim beyond that is a lie.
        if (expected / 1100 > packed.size())
            return fail("layer '" + layerName + "': compressed data too short for its size");
        // Zeroed because inflateInit2 reads the allocator and input fields; null allocators select
        // zlib's own.
        z_stream stream{};
        // 15 is the largest window and the added 32 makes zlib detect a zlib or gzip header by
        // itself, so both compression names share this code.
        if (inflateInit2(&stream, 15 + 32) != Z_OK) return fail("zlib unavailable");
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
        stream.avail_in = uInt(packed.size());
        out.clear();
        char buffer[64 * 1024];
        int result = Z_OK;
        while (result == Z_OK) {  // Z_BUF_ERROR: the input ended before the stream did
            stream.next_out = reinterpret_cast<Bytef*>(buffer);
            stream.avail_out = sizeof buffer;
            result = inflate(&stream, Z_NO_FLUSH);
            size_t produced = sizeof buffer - stream.avail_out;
            // Tested before the append, so out never holds more than expected bytes, whatever the
            // stream would grow to.
            if (out.size() + produced > expected) {
                inflateEnd(&stream);
                return fail("layer '" + layerName + "': more tile data than its size");
            }
            out.append(buffer, produced);
        }
        inflateEnd(&stream);
        // Just a stream that reached its proper end passes. Output that is too short is still
        // accepted here and caught by the size check in base64().
        if (result != Z_STREAM_END) return fail("layer '" + layerName + "': corrupt compressed data");
        return true;
    }

    // Fills layer.gids from one of three forms: <tile> elements when no encoding is named, CSV
    // text, or base64 with optional compression. layer.width and layer.height must already be
    // checked, since their product sets how much data is expected.
    bool data(const XMLElement* d, TMXLayerInfo& layer) {
        const size_t expected = size_t(layer.width) * size_t(layer.height);
        const std::string name = layer.name.substr(0, 40);
        if (d->FirstChildElement("chunk")) return fail("infinite maps are not supported");
        const std::string encoding = text(d, "encoding");
        const std::string compression = text(d, "compression");
        if (encoding.empty()) {
            if (!compression.empty()) return fail("layer '" + name + "': compression without encoding");
            for (auto* t = d->FirstChildElement("tile"); t; t = t->NextSiblingElement("tile")) {
                if (layer.gids.size() == expected) return fail("layer '" + name + "': too many tiles");
                // A tile without a gid stays 0, an empty cell, and still takes its place in the
                // row.
                unsigned v = 0;
                t->QueryUnsignedAttribute("gid", &v);
                layer.gids.push_back(v);
            }
        } else {
            // GetText() is null for an empty element; an empty string lets a layer of 0 tiles
            // pass.
            const char* body = d->GetText() ? d->GetText() : "";
            // The length test for CSV, by numbers: "1,2,3,4" has 7 characters, and 7 / 2 + 1 = 4
            // tiles is the most it can hold.
            if (encoding == "csv") {
                if (!compression.empty()) return fail("layer '" + name + "': compressed CSV");
                // Every tile takes at least one digit and one separator.
                if (expected > std::strlen(body) / 2 + 1)
                    return fail("layer '" + name + "': too little tile data for its size");
                if (!csv(body, layer, expected)) return false;
            } else if (encoding == "base64") {
                if (!base64(body, compression, layer, expected)) return false;
            } else {
                return fail("layer '" + name + "': unknown encoding '" + encoding.substr(0, 20) + "'");
            }
        }
        // The one check for too few tiles in the element and CSV forms; both loops stop too many
        // by themselves.
        if (layer.gids.size() != expected)
            return fail("layer '" + name + "': " + std::to_string(layer.gids.size()) + " tiles for " +
                        std::to_string(layer.width) + " x " + std::to_string(layer.height) + " tiles");
        return true;
    }

    bool base64(const char* body, const std::string& compression, TMXLayerInfo& layer, size_t expected) {
        const std::string name = layer.name.substr(0, 40);
        std::string decoded;
        if (!base64Decode(body, decoded)) return fail("layer '" + name + "': bad base64");
        std::string raw;
        if (compression.empty()) {
            raw = std::move(decoded);
        } else if (compression == "zlib" || compression == "gzip") {
            // Each gid takes four bytes, so a 10 x 10 layer must inflate to 400 bytes.
            if (!inflateExactly(decoded, raw, expected * 4, name)) return false;
        } else {
            return fail("layer '" + name + "': unsupported compression '" + compression.substr(0, 20) + "'");
        }
        // Covers uncompressed data of any wrong length and compressed data that ended early. The
        // loop below reads expected * 4 bytes without further tests, so this must come first.
        if (raw.size() != expected * 4)
            return fail("layer '" + name + "': " + std::to_string(raw.size()) + " bytes of tile data for " +
                        std::to_string(layer.width) + " x " + std::to_string(layer.height) + " tiles");
        layer.gids.resize(expected);
        const auto* bytes = reinterpret_cast<const unsigned char*>(raw.data());
        // Bytes are put together lowest first, whatever the byte order of the machine: 05 01 00 00
        // gives 5 + 256 = 261. They are read as unsigned char so that values from 128 up are not
        // sign-extended. All 32 bits are stored; the lookups apply kGidMask.
        for (size_t i = 0; i < expected; ++i, bytes += 4)
            layer.gids[i] = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                            uint32_t(bytes[3]) << 24;
        return true;
    }

    // Width and height default to the map's when the layer does not give its own. A bad layer
    // fails the whole map, unlike an external tileset that cannot be read.
    bool layer(const XMLElement* e, int mapWidth, int mapHeight) {
        TMXLayerInfo info;
        info.name = text(e, "name");
        info.width = intAttribute(e, "width", mapWidth);
        info.height = intAttribute(e, "height", mapHeight);
        if (info.width < 0 || info.height < 0 || info.width > kMaxTileSide || info.height > kMaxTileSide)
            return fail("layer '" + info.name.substr(0, 40) + "' has a bad size");
        // Multiplied as 64 bits: two sides at the limit give 65536 x 65536 = 4294967296, too much
        // for an int.
        const int64_t tiles = int64_t(info.width) * info.height;
        // The sum runs over all layers of the map, so many layers that each fit kMaxLayerTiles are
        // still bounded together. Both limits are tested before data() stores a tile.
        totalTiles += tiles;
        if (tiles > TMXMapInfo::kMaxLayerTiles || totalTiles > TMXMapInfo::kMaxTotalTiles)
            return fail("layer '" + info.name.substr(0, 40) + "' is too large");
        info.visible = intAttribute(e, "visible", 1) != 0;
        info.opacity = floatAttribute(e, "opacity", 1);
        info.offsetX = floatAttribute(e, "offsetx", 0);
        info.offsetY = floatAttribute(e, "offsety", 0);
        readProperties(e, info.properties);
        const XMLElement* d = e->FirstChildElement("data");
        if (!d) return fail("layer '" + info.name.substr(0, 40) + "' without <data>");
        if (!data(d, info)) return false;
        layers.push_back(std::move(info));
        return true;
    }

    // Cannot fail: object values are kept as text and not checked, so whoever reads a position or
    // size has to convert it. A missing position or size becomes "0".
    void objectGroup(const XMLElement* e) {
        TMXObjectGroupInfo group;
        group.name = text(e, "name");
        group.visible = intAttribute(e, "visible", 1) != 0;
        group.opacity = floatAttribute(e, "opacity", 1);
        group.offsetX = floatAttribute(e, "offsetx", 0);
        group.offsetY = floatAttribute(e, "offsety", 0);
        readProperties(e, group.properties);
        for (auto* o = e->FirstChildElement("object"); o; o = o->NextSiblingElement("object")) {
            TMXDictionary object;
            auto attribute = [o](const char* name, const char* fallback) {
                const char* v = o->Attribute(name);
                return std::string(v ? v : fallback);
            };
            object.emplace_back("x", attribute("x", "0"));
            object.emplace_back("y", attribute("y", "0"));
            object.emplace_back("name", attribute("name", ""));
            // Tiled 1.9 and later call the type "class".
            object.emplace_back("type", o->Attribute("type") ? attribute("type", "") : attribute("class", ""));
            object.emplace_back("width", attribute("width", "0"));
            object.emplace_back("height", attribute("height", "0"));
            // id and gid are entered just when the file has them, so tmxValue() returning null
            // tells that the object has none.
            if (o->Attribute("id")) object.emplace_back("id", attribute("id", ""));
            if (o->Attribute("gid")) object.emplace_back("gid", attribute("gid", ""));
            // Read after the attributes, and setValue() replaces existing keys, so a custom
            // property named "type" or "x" takes the place of the attribute's value.
            readProperties(o, object);
            group.objects.push_back(std::move(object));
        }
        objectGroups.push_back(std::move(group));
    }

    // Children of the map or of a group layer, in file order.
    bool children(const XMLElement* parent, int mapWidth, int mapHeight) {
        // Elements with other names are passed over without an error.
        for (auto* e = parent->FirstChildElement(); e; e = e->NextSiblingElement()) {
            const char* name = e->Name();
            if (std::strcmp(name, "tileset") == 0) {
                // Tilesets count just as direct children of the map; one found inside a group is
                // ignored.
                if (parent->Name() != std::string("map")) continue;
                if (!tileset(e)) return false;
            } else if (std::strcmp(name, "layer") == 0) {
                if (!layer(e, mapWidth, mapHeight)) return false;
            } else if (std::strcmp(name, "objectgroup") == 0) {
                objectGroup(e);
            } else if (std::strcmp(name, "group") == 0) {
                // The recursion appends to the same flat lists, so a layer inside a group keeps
                // its place in file order among the others.
                if (!children(e, mapWidth, mapHeight)) return false;
            }
        }
        return true;
    }
};

}  // namespace

// Null means the key is absent, while a key without a value gives a pointer to an empty string.
// The pointer refers into dict and holds as long as that entry is neither moved nor removed.
const std::string* tmxValue(const TMXDictionary& dict, const std::string& key) {
    for (const auto& entry : dict)
        if (entry.first == key) return &entry.second;
    return nullptr;
}

// Finds the tile's pixels in the tileset image and leaves out untouched on failure. With firstGid
// 100, 4 columns, 32-pixel tiles, spacing 2 and margin 1, gid 106 is local tile 6, column 2 of row
// 1, at x = 1 + 2 * 34 = 69 and y = 1 + 34 = 35.
bool TMXTilesetInfo::rectForGid(uint32_t gid, Rect& out) const {
    gid &= TMXMapInfo::kGidMask;
    // Testing gid against firstGid keeps the unsigned subtraction from wrapping, and testing
    // columns keeps the division from dividing by zero.
    if (gid < firstGid || columns <= 0 || tileWidth <= 0 || tileHeight <= 0) return false;
    const uint32_t local = gid - firstGid;
    // A tileCount of 0 means the count is not known, and then no upper limit applies.
    if (tileCount > 0 && local >= uint32_t(tileCount)) return false;
    const int64_t column = local % uint32_t(columns);
    const int64_t row = local / uint32_t(columns);
    out = Rect(float(margin + column * (tileWidth + spacing)), float(margin + row * (tileHeight + spacing)),
               float(tileWidth), float(tileHeight));
    return true;
}

// Leaves error_ alone; parse() empties that itself.
void TMXMapInfo::clear() {
    ok_ = false;
    orientation_ = Orientation::Orthogonal;
    width_ = height_ = tileWidth_ = tileHeight_ = 0;
    renderOrder_.clear();
    properties_.clear();
    tilesets_.clear();
    layers_.clear();
    objectGroups_.clear();
}

// The previous contents are gone even when the new text fails to parse. The members for sizes,
// properties and lists are filled after the last check that can fail.
bool TMXMapInfo::parse(const std::string& xml, const std::string& folder) {
    clear();
    error_.clear();
    if (xml.size() > kMaxMapBytes) {
        error_ = "file too large";
        return false;
    }
    // Entities are decoded and whitespace is kept, so property values written as text over several
    // lines keep their line breaks.
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        error_ = std::string("bad XML: ") + doc.ErrorStr();
        return false;
    }
    const XMLElement* map = doc.RootElement();
    if (!map || std::strcmp(map->Name(), "map") != 0) {
        error_ = "not a TMX map";
        return false;
    }
    const std::string orientation = map->Attribute("orientation") ? map->Attribute("orientation") : "orthogonal";
    if (orientation == "orthogonal") {
        orientation_ = Orientation::Orthogonal;
    } else if (orientation == "isometric") {
        orientation_ = Orientation::Isometric;
    } else {
        error_ = "unsupported orientation '" + orientation.substr(0, 20) + "'";
        return false;
    }
    if (intAttribute(map, "infinite", 0) != 0) {
        error_ = "infinite maps are not supported";
        return false;
    }
    // The fallback of -1 makes a missing size fail the check below. A map may have 0 columns or
    // rows, but a tile side must be at least 1.
    int width = intAttribute(map, "width", -1), height = intAttribute(map, "height", -1);
    int tileWidth = intAttribute(map, "tilewidth", -1), tileHeight = intAttribute(map, "tileheight", -1);
    if (width < 0 || height < 0 || width > kMaxTileSide || height > kMaxTileSide || tileWidth <= 0 ||
        tileHeight <= 0 || tileWidth > kMaxTileSide || tileHeight > kMaxTileSide) {
        error_ = "bad map or tile size";
        return false;
    }
    Parser parser;
    parser.folder = folder;
    if (!parser.children(map, width, height)) {
        error_ = parser.error;
        return false;
    }
    // tilesetForGid() takes the last match and so needs ascending order. The sort is stable: of
    // two tilesets with the same firstGid, the later one in the file wins.
    std::stable_sort(parser.tilesets.begin(), parser.tilesets.end(),
                     [](const TMXTilesetInfo& a, const TMXTilesetInfo& b) { return a.firstGid < b.firstGid; });
    width_ = width;
    height_ = height;
    tileWidth_ = tileWidth;
    tileHeight_ = tileHeight;
    renderOrder_ = text(map, "renderorder");
    readProperties(map, properties_);
    tilesets_ = std::move(parser.tilesets);
    layers_ = std::move(parser.layers);
    objectGroups_ = std::move(parser.objectGroups);
    ok_ = true;
    return true;
}

bool TMXMapInfo::initWithXML(const std::string& xml, const std::string& folder) {
    if (parse(xml, folder)) return true;
    log("can not read tmx map: %s", error_.c_str());
    return false;
}

bool TMXMapInfo::initWithFile(const std::string& path) {
    // Needed besides the one in parse(), because a failed read returns before parse() is reached
    // and would otherwise leave the old map in place.
    clear();
    std::string bytes;
    if (!FileUtils::instance().getFileData(path, bytes)) {
        error_ = "can not read file: " + path;
        return false;
    }
    // The map's own folder goes along, so relative tileset and image paths count from the map
    // file.
    if (parse(bytes, std::filesystem::path(path).parent_path().generic_string())) return true;
    log("can not read tmx map %s: %s", path.c_str(), error_.c_str());
    return false;
}

// The first group of that name wins. The pointer refers into objectGroups_, so it ends with the
// next parse() or clear().
const TMXObjectGroupInfo* TMXMapInfo::objectGroup(const std::string& name) const {
    for (const auto& group : objectGroups_)
        if (group.name == name) return &group;
    return nullptr;
}

const TMXLayerInfo* TMXMapInfo::layer(const std::string& name) const {
    for (const auto& l : layers_)
        if (l.name == name) return &l;
    return nullptr;
}

// Picks the tileset with the highest firstGid not above gid: with 1, 101 and 301, gid 150 belongs
// to the one at 101. Null comes back for gid 0 and for a gid below the first tileset. The
// tileset's tile count is not looked at here; rectForGid() does that.
const TMXTilesetInfo* TMXMapInfo::tilesetForGid(uint32_t gid) const {
    gid &= kGidMask;
    if (gid == 0) return nullptr;
    const TMXTilesetInfo* found = nullptr;
    for (const auto& tileset : tilesets_)
        if (tileset.firstGid <= gid) found = &tileset;
    return found;
}

}  // namespace jb
