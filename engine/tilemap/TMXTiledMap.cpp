/*
 * Turns a parsed TMX map into a node tree. A map node first has its info object read the file or
 * XML text, then build() makes one child layer per tile layer. For an orthogonal map each layer
 * does the costly work once in init: it finds the tileset of each cell, loads the pictures in use
 * and stores finished quads grouped by tileset. draw() then only transforms and tints those quads,
 * so later changes to the source data do not show.
 */
#include "tilemap/TMXTiledMap.h"

#include <algorithm>
#include <utility>

#include "app/Director.h"
#include "base/Log.h"
#include "render/TextureCache.h"

namespace jb {

// ---- TMXLayer

TMXLayer* TMXLayer::create(const TMXMapInfo& map, const TMXLayerInfo& layer) {
    // On success the node goes to the autorelease pool, so the caller has to retain it or add it
    // to a parent to keep it.
    auto* node = new TMXLayer();
    if (node->init(map, layer)) return static_cast<TMXLayer*>(node->autorelease());
    node->release();
    return nullptr;
}

bool TMXLayer::init(const TMXMapInfo& map, const TMXLayerInfo& layer) {
    const float scale = Director::getInstance()->getContentScaleFactor();
    name_ = layer.name;
    width_ = layer.width;
    height_ = layer.height;
    gids_ = layer.gids;
    // A list of the wrong length becomes an all-empty grid, so the row * width + col index used
    // below and in tileGIDAt stays inside gids_.
    if (gids_.size() != size_t(width_) * size_t(height_)) gids_.assign(size_t(width_) * size_t(height_), 0);
    cell_ = Size(map.tileSize().width / scale, map.tileSize().height / scale);
    setContentSize(Size(width_ * cell_.width, height_ * cell_.height));
    setPosition(layer.offsetX / scale, -layer.offsetY / scale);
    setVisible(layer.visible);
    // Clamping keeps the cast within a byte and the added 0.5 rounds: opacity 0.5 gives 127.5 +
    // 0.5 = 128.
    setOpacity(uint8_t(std::clamp(layer.opacity, 0.f, 1.f) * 255 + 0.5f));
    // Other orientations keep their ids but get no quads, so tileGIDAt still answers and draw()
    // returns at once.
    if (map.orientation() != TMXMapInfo::Orientation::Orthogonal) return true;

    const auto& tilesets = map.tilesets();
    std::vector<std::vector<TileQuad>> byTileset(tilesets.size());
    std::vector<RefPtr<Texture2D>> textures(tilesets.size());
    // Kept apart from textures because a null there can also mean a failed load; this way each
    // tileset is tried once per layer.
    std::vector<bool> tried(tilesets.size(), false);
    for (int row = 0; row < height_; ++row) {
        for (int col = 0; col < width_; ++col) {
            uint32_t gid = gids_[size_t(row) * size_t(width_) + size_t(col)];
            const TMXTilesetInfo* tileset = map.tilesetForGid(gid);
            if (!tileset) continue;
            size_t t = size_t(tileset - tilesets.data());
            if (!tried[t]) {
                tried[t] = true;
                if (tileset->imagePath.empty()) {
                    log("tiled map: tileset %s has no picture", tileset->name.c_str());
                } else {
                    textures[t] = Director::getInstance()->getTextureCache()->addImage(tileset->imagePath);
                }
            }
            Texture2D* texture = textures[t].get();
            Rect rect;
            if (!texture || !tileset->rectForGid(gid, rect)) continue;
            const float tw = float(texture->pixelsWide()), th = float(texture->pixelsHigh());
            // Divided by the loaded texture's size, not the size the file states. A tile 32 pixels
            // wide at x 32 in a 256 pixel wide picture gets u 0.125 to 0.25.
            const float u0 = rect.minX() / tw, u1 = rect.maxX() / tw;
            const float vTop = rect.minY() / th, vBottom = rect.maxY() / th;
            TileQuad q;
            // With 10 rows of 16 points, row 0 starts at y 144 and row 9 at 0. The quad grows from
            // the cell's bottom left, so a tile larger than its cell extends up and right.
            q.min = {col * cell_.width + tileset->offsetX / scale,
                     (height_ - 1 - row) * cell_.height - tileset->offsetY / scale};
            q.max = q.min + Vec2(tileset->tileWidth / scale, tileset->tileHeight / scale);
            float u[4] = {u0, u1, u0, u1}, v[4] = {vBottom, vBottom, vTop, vTop};
            // Tiled's order: swap the axes first, then mirror horizontally, then vertically.
            if (gid & TMXMapInfo::kFlippedDiagonally) std::swap(u[0], u[3]), std::swap(v[0], v[3]);
            // After the diagonal swap of bottom left and top right, this mirroring gives a quarter
            // turn clockwise; in the reverse order it would turn the other way.
            if (gid & TMXMapInfo::kFlippedHorizontally) {
                std::swap(u[0], u[1]), std::swap(v[0], v[1]);
                std::swap(u[2], u[3]), std::swap(v[2], v[3]);
            }
            if (gid & TMXMapInfo::kFlippedVertically) {
                std::swap(u[0], u[2]), std::swap(v[0], v[2]);
                std::swap(u[1], u[3]), std::swap(v[1], v[3]);
            }
            std::copy(u, u + 4, q.u);
            std::copy(v, v + 4, q.v);
            byTileset[t].push_back(q);
        }
    }
    // A batch's first is the quad count before its own quads are appended, so the push must
    // precede the insert. Where tiles overlap, tileset order decides which is drawn later, not
    // cell order.
    for (size_t t = 0; t < tilesets.size(); ++t) {
        if (byTileset[t].empty()) continue;
        batches_.push_back({textures[t], quads_.size(), byTileset[t].size()});
        quads_.insert(quads_.end(), byTileset[t].begin(), byTileset[t].end());
    }
    return true;
}

uint32_t TMXLayer::tileGIDAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return gids_[size_t(y) * size_t(width_) + size_t(x)];
}

Vec2 TMXLayer::positionAt(int x, int y) const { return {x * cell_.width, (height_ - 1 - y) * cell_.height}; }

void TMXLayer::draw(Renderer& renderer, const AffineTransform& t) {
    if (quads_.empty()) return;
    Color4B c = Renderer::vertexColor(displayedColor_, displayedOpacity_);
    if (c.a == 0) return;
    for (const Batch& batch : batches_) {
        for (size_t i = batch.first; i < batch.first + batch.count; ++i) {
            const TileQuad& q = quads_[i];
            const float x0 = q.min.x, y0 = q.min.y, x1 = q.max.x, y1 = q.max.y;
            Vertex quad[4] = {
                {t.a * x0 + t.c * y0 + t.tx, t.b * x0 + t.d * y0 + t.ty, c.r, c.g, c.b, c.a, q.u[0], q.v[0]},
                {t.a * x1 + t.c * y0 + t.tx, t.b * x1 + t.d * y0 + t.ty, c.r, c.g, c.b, c.a, q.u[1], q.v[1]},
                {t.a * x0 + t.c * y1 + t.tx, t.b * x0 + t.d * y1 + t.ty, c.r, c.g, c.b, c.a, q.u[2], q.v[2]},
                {t.a * x1 + t.c * y1 + t.tx, t.b * x1 + t.d * y1 + t.ty, c.r, c.g, c.b, c.a, q.u[3], q.v[3]},
            };
            renderer.drawQuad(batch.texture.get(), quad, BlendFunc::premultiplied());
        }
    }
}

// ---- TMXTiledMap

TMXTiledMap* TMXTiledMap::create(const std::string& tmxFile) {
    auto* map = new TMXTiledMap();
    if (map->initWithFile(tmxFile)) return static_cast<TMXTiledMap*>(map->autorelease());
    map->release();
    return nullptr;
}

TMXTiledMap* TMXTiledMap::createWithXML(const std::string& xml, const std::string& folder) {
    auto* map = new TMXTiledMap();
    if (map->initWithXML(xml, folder)) return static_cast<TMXTiledMap*>(map->autorelease());
    map->release();
    return nullptr;
}

bool TMXTiledMap::initWithFile(const std::string& tmxFile) {
    if (!info_.initWithFile(tmxFile)) {
        log("tiled map %s: %s", tmxFile.c_str(), info_.error().c_str());
        return false;
    }
    return build();
}

bool TMXTiledMap::initWithXML(const std::string& xml, const std::string& folder) {
    if (!info_.initWithXML(xml, folder)) {
        log("tiled map: %s", info_.error().c_str());
        return false;
    }
    return build();
}

// Needs info_ filled, and runs once per node, since it adds children without removing earlier
// ones. 20 x 10 tiles of 32 pixels at scale 2 give a content size of 320 x 160 points.
bool TMXTiledMap::build() {
    const float scale = Director::getInstance()->getContentScaleFactor();
    Size tiles = info_.mapSize(), tile = info_.tileSize();
    setContentSize(Size(tiles.width * tile.width / scale, tiles.height * tile.height / scale));
    if (info_.orientation() != TMXMapInfo::Orientation::Orthogonal) {
        log("tiled map: only orthogonal maps are drawn; this one's tiles are not shown");
    }
    int z = 0;
    for (const TMXLayerInfo& layer : info_.layers()) {
        if (TMXLayer* node = TMXLayer::create(info_, layer)) addChild(node, z++);
    }
    return true;
}

// The cast passes over children of other kinds; of several layers with one name, the first in
// child order is returned.
TMXLayer* TMXTiledMap::layerNamed(const std::string& name) const {
    for (Node* child : children_) {
        auto* layer = dynamic_cast<TMXLayer*>(child);
        if (layer && layer->getLayerName() == name) return layer;
    }
    return nullptr;
}

}  // namespace jb
