#include "LogoLayer.h"
#include "MenuTestSupport.h"
#include "StartLoading.h"
#include "scene/Sprite.h"

class LogoLayerTest : public MenuTest {};

// The real start-up builds the profile's tables itself (the level select may be the first menu
// after a level), shows the title for two seconds and then hands over to the loading screen.
TEST_F(LogoLayerTest, TheStartUpPreparesTheTablesShowsTheTitleAndHandsOver) {
    GameConfigData::purgeSharedGameConfigData();
    ASSERT_EQ(profile()->getCurLevelInf(), nullptr) << "a profile just loaded has no tables yet";
    jb::Scene* scene = LogoLayer::scene();
    ASSERT_NE(scene, nullptr);
    EXPECT_NE(profile()->getCurLevelInf(), nullptr);
    EXPECT_NE(profile()->getHeroInfById(0), nullptr);
    EXPECT_NE(profile()->getWeaponInfById(0), nullptr);
    director()->replaceScene(scene);
    step();
    const LogoLayer* logo = layerOf<LogoLayer>(director()->getRunningScene());
    ASSERT_NE(logo, nullptr);
    int titles = 0;
    for (const jb::Node* child : logo->getChildren()) {
        const auto* sprite = dynamic_cast<const jb::Sprite*>(child);
        if (sprite && (sprite->getTexture() == textures()->addImage("main/title0.png") ||
                       sprite->getTexture() == textures()->addImage("main/title1.png")))
            ++titles;
    }
    EXPECT_EQ(titles, 2);
    run(1.9);
    EXPECT_NE(layerOf<LogoLayer>(director()->getRunningScene()), nullptr);
    run(0.2);
    EXPECT_EQ(layerOf<LogoLayer>(director()->getRunningScene()), nullptr);
    for (int frame = 0; frame < 600 && !running<MainMenu>(); ++frame) step();
    EXPECT_NE(running<MainMenu>(), nullptr) << "the loading screen opens the main menu";
}
