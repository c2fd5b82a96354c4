#pragma once
#include <string>
#include <vector>

#include "base/Ref.h"
#include "render/Renderer.h"
#include "render/Texture2D.h"
#include "scene/Node.h"
#include "tilemap/TMXMapInfo.h"

namespace jb {

// One tile layer of a map, drawn from the map's tilesets: tiles of one tileset in one batch.
// Its content size is the map's size in points (tile pixels / content scale factor), with the
// map's top row at the top.
class TMXLayer : public Node {
public:
    static TMXLayer* create(const TMXMapInfo& map, const TMXLayerInfo& layer);
    bool init(const TMXMapInfo& map, const TMXLayerInfo& layer);

    const std::string& getLayerName() const { return name_; }
    // Global tile id (flip bits kept) at column x, row y (row 0 at the top); 0 outside the layer.
    uint32_t tileGIDAt(int x, int y) const;
    // Where the tile's cell lies in the layer's space (bottom-left corner, points).
    Vec2 positionAt(int x, int y) const;
    // Tiles that have a picture to show.
    size_t drawnTileCount() const { return quads_.size(); }

    void draw(Renderer& renderer, const AffineTransform& nodeToPixels) override;

private:
    struct TileQuad {
        Vec2 min, max;                // node space
        float u[4] = {}, v[4] = {};   // bottom-left, bottom-right, top-left, top-right
    };
    struct Batch {
        RefPtr<Texture2D> texture;
        size_t first = 0, count = 0;  // range of quads_
    };

    std::string name_;
    int width_ = 0, height_ = 0;
    Size cell_;  // one map tile in points
    std::vector<uint32_t> gids_;
    std::vector<TileQuad> quads_;  // grouped by tileset
    std::vector<Batch> batches_;
};

// A tiled map made for drawing: a TMXLayer child for every tile layer (in file order, z 0, 1,
// ...), hidden where the file hides it. Orthogonal maps only; isometric ones load without tiles
// (logged). Object groups stay data, reachable through the map info.
class TMXTiledMap : public Node {
public:
    // Null (logged with the path) when the file cannot be read as a map.
    static TMXTiledMap* create(const std::string& tmxFile);
    // folder ("" for none, a final '/' optional) is where the map's tilesets and pictures are looked up.
    static TMXTiledMap* createWithXML(const std::string& xml, const std::string& folder);
    bool initWithFile(const std::string& tmxFile);
    bool initWithXML(const std::string& xml, const std::string& folder);

    const TMXMapInfo& getMapInfo() const { return info_; }
    Size getMapSize() const { return info_.mapSize(); }    // tiles
    Size getTileSize() const { return info_.tileSize(); }  // pixels, as the file says
    TMXLayer* layerNamed(const std::string& name) const;
    const TMXObjectGroupInfo* objectGroupNamed(const std::string& name) const { return info_.objectGroup(name); }
    const std::string* propertyNamed(const std::string& name) const { return tmxValue(info_.properties(), name); }

private:
    bool build();
    TMXMapInfo info_;
};

}  // namespace jb
