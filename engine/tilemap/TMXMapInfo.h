#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/Types.h"

namespace jb {

// Key-value pairs in the order the reader lists them; values are the text as written in the file.
using TMXDictionary = std::vector<std::pair<std::string, std::string>>;
// The value of key in dict, or null.
const std::string* tmxValue(const TMXDictionary& dict, const std::string& key);

struct TMXTilesetInfo {
    uint32_t firstGid = 1;
    std::string name;
    int tileWidth = 0, tileHeight = 0;
    int spacing = 0, margin = 0;
    int tileCount = 0, columns = 0;
    int offsetX = 0, offsetY = 0;  // <tileoffset>
    std::string source;            // the .tsx file of an external tileset as written; else empty
    std::string imageSource;       // as written in the file
    std::string imagePath;         // resolved against the folder of the file that names it
    int imageWidth = 0, imageHeight = 0;
    TMXDictionary properties;

    // Source rectangle of gid's tile in the tileset picture (pixels, origin top left, y down);
    // false when the gid is not in this tileset or the tileset has no picture.
    bool rectForGid(uint32_t gid, Rect& out) const;
};

struct TMXLayerInfo {
    std::string name;
    int width = 0, height = 0;
    std::vector<uint32_t> gids;  // width * height, row by row from the top left; flip bits kept
    bool visible = true;
    float opacity = 1;
    float offsetX = 0, offsetY = 0;
    TMXDictionary properties;
};

struct TMXObjectGroupInfo {
    std::string name;
    bool visible = true;
    float opacity = 1;
    float offsetX = 0, offsetY = 0;
    TMXDictionary properties;
    // One dictionary per object, in file order. Keys: "x", "y", "name", "type", "width",
    // "height" (always; "0" or empty when the file leaves them out), then "id" and "gid" when
    // present, then the object's custom properties in file order. A property whose name is
    // already a key replaces that value in place.
    std::vector<TMXDictionary> objects;
};

// A tiled map in the TMX format, as the Tiled editor saves it: orthogonal or isometric, finite,
// tile data as XML, CSV or base64 (uncompressed, zlib or gzip), embedded or external (.tsx)
// tilesets. Layers inside group layers are listed flat in file order. Anything else fails with
// a reason (logged), leaving an empty info; no input can crash or hang the reader.
class TMXMapInfo {
public:
    enum class Orientation { Orthogonal, Isometric };
    static constexpr uint32_t kFlippedHorizontally = 0x80000000u;
    static constexpr uint32_t kFlippedVertically = 0x40000000u;
    static constexpr uint32_t kFlippedDiagonally = 0x20000000u;
    static constexpr uint32_t kGidMask = 0x1FFFFFFFu;
    // Limits far above any real map; they bound memory for hostile files.
    static constexpr int64_t kMaxLayerTiles = 1 << 22;
    static constexpr int64_t kMaxTotalTiles = 1 << 24;

    // path is resolved through FileUtils; tilesets and pictures are relative to its folder.
    bool initWithFile(const std::string& path);
    // Parses map text from a buffer; folder ("" for none, a final '/' optional) is where relative tileset and
    // picture paths start.
    bool initWithXML(const std::string& xml, const std::string& folder);

    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }

    Orientation orientation() const { return orientation_; }
    Size mapSize() const { return Size(float(width_), float(height_)); }    // in tiles
    Size tileSize() const { return Size(float(tileWidth_), float(tileHeight_)); }  // in pixels
    const std::string& renderOrder() const { return renderOrder_; }
    const TMXDictionary& properties() const { return properties_; }
    const std::vector<TMXTilesetInfo>& tilesets() const { return tilesets_; }
    const std::vector<TMXLayerInfo>& layers() const { return layers_; }
    const std::vector<TMXObjectGroupInfo>& objectGroups() const { return objectGroups_; }

    const TMXObjectGroupInfo* objectGroup(const std::string& name) const;  // first of that name
    const TMXLayerInfo* layer(const std::string& name) const;
    const TMXTilesetInfo* tilesetForGid(uint32_t gid) const;  // flip bits ignored; null for 0

private:
    bool parse(const std::string& xml, const std::string& folder);
    void clear();

    bool ok_ = false;
    std::string error_;
    Orientation orientation_ = Orientation::Orthogonal;
    int width_ = 0, height_ = 0, tileWidth_ = 0, tileHeight_ = 0;
    std::string renderOrder_;
    TMXDictionary properties_;
    std::vector<TMXTilesetInfo> tilesets_;
    std::vector<TMXLayerInfo> layers_;
    std::vector<TMXObjectGroupInfo> objectGroups_;
};

}  // namespace jb
