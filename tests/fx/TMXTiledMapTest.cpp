// The tiled-map node: tile layers drawn from their tileset, flipped tiles, hidden layers,
// scrolling, and the game's level maps.
#include "FxFixture.h"
#include "scene/Layer.h"
#include "tilemap/TMXTiledMap.h"

namespace {

using jb::TMXTiledMap;

class TiledMapTest : public FxTest {
protected:
    // The fixture map at (100, 100), scaled so that one tile is 32 x 32 points.
    TMXTiledMap* showMap() {
        scene_ = runScene();
        scene_->addChild(jb::LayerColor::create(jb::Color4B(0, 0, 0, 255)), -1);
        TMXTiledMap* map = TMXTiledMap::create("tiles.tmx");
        EXPECT_NE(map, nullptr);
        map->setPosition(100, 100);
        map->setScale(4);
        scene_->addChild(map);
        step();
        return map;
    }
    // Pixel at (dx, dy) points inside tile (col, row) of the shown map (row 0 at the top).
    uint32_t tilePixel(int col, int row, int dx = 16, int dy = 16) {
        return pixelAt(100 + 32 * col + dx, 100 + 32 * (1 - row) + dy);
    }
    jb::Scene* scene_ = nullptr;
};

TEST_F(TiledMapTest, DrawsEachTileFromItsTileset) {
    TMXTiledMap* map = showMap();
    EXPECT_EQ(map->getContentSize(), jb::Size(32, 16)) << "16 px tiles are 8 points";
    EXPECT_EQ(map->getMapSize(), jb::Size(4, 2));
    ASSERT_NE(map->layerNamed("ground"), nullptr);
    EXPECT_EQ(map->layerNamed("ground")->tileGIDAt(1, 0), 2u);
    EXPECT_EQ(map->layerNamed("ground")->drawnTileCount(), 6u);
    const struct {
        int col, row;
        uint32_t colour;
    } cells[] = {{0, 0, 0xffff0000}, {1, 0, 0xff0000ff}, {2, 0, 0xff000000}, {0, 1, 0xff0000ff},
                 {1, 1, 0xffff0000}, {2, 1, 0xffffffff}, {3, 1, 0xff000000}};
    for (const auto& cell : cells) {
        EXPECT_EQ(tilePixel(cell.col, cell.row, 8, 16), cell.colour) << cell.col << "," << cell.row;
    }
    // Tile 3 as it is (green left, white right) and mirrored (white left, green right).
    EXPECT_EQ(tilePixel(3, 0, 6), 0xff00ff00u);
    EXPECT_EQ(tilePixel(3, 0, 26), 0xffffffffu);
    EXPECT_EQ(tilePixel(2, 1, 26), 0xff00ff00u);
    EXPECT_EQ(director()->lastFrameDrawCalls(), 2) << "the fill and one batch for the layer";
}

TEST_F(TiledMapTest, HiddenLayersStayHiddenAndTheMapScrolls) {
    TMXTiledMap* map = showMap();
    ASSERT_NE(map->layerNamed("sky"), nullptr);
    EXPECT_FALSE(map->layerNamed("sky")->isVisible());
    EXPECT_EQ(tilePixel(2, 0), 0xff000000u) << "the hidden layer's red does not show";
    map->setPosition(100 - 32, 100);
    step();
    EXPECT_EQ(tilePixel(0, 0), 0xff0000ffu) << "the blue tile moved one cell left";
    map->layerNamed("ground")->setOpacity(0);
    step();
    EXPECT_EQ(tilePixel(0, 0), 0xff000000u);
}

TEST_F(TiledMapTest, LevelMapsLoadAsTransparentTimelines) {
    jb::FileUtils::instance().setResourceRoot(JB_RESOURCES);
    scene_ = runScene();
    TMXTiledMap* map = TMXTiledMap::create("levelData/level0.tmx");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getMapSize(), jb::Size(120, 10));
    EXPECT_EQ(map->getContentSize(), jb::Size(1920, 160));
    ASSERT_NE(map->objectGroupNamed("object1"), nullptr);
    EXPECT_FALSE(map->objectGroupNamed("object1")->objects.empty());
    scene_->addChild(map);
    step();
    EXPECT_EQ(director()->lastFrameDrawCalls(), 0) << "its one layer has no tile";
}

TEST_F(TiledMapTest, AnUnreadableMapIsLogged) {
    EXPECT_EQ(TMXTiledMap::create("missing.tmx"), nullptr);
    EXPECT_TRUE(logged("missing.tmx"));
    EXPECT_EQ(TMXTiledMap::createWithXML("<map", ""), nullptr);
}

}  // namespace
