/*
 * Feeds the profile saves with values that are out of range or contradict each other, and checks
 * what the game makes of them. loadEdited() writes a save, swaps chosen values in its text, and
 * drops the shared profile so that the edited file is what gets loaded. One test then reads the
 * loaded numbers directly, the other looks at them through the hero and weapon screens.
 */
#include <regex>

#include "Menus/ChargeLayer.h"
#include "Menus/HeroChoiceLayer.h"
#include "Menus/ItemLayer.h"
#include "Menus/WeaponLayer.h"
#include "ShopTestSupport.h"
#include "platform/FileUtils.h"
#include "scene/LabelBMFont.h"

namespace {

class ShopBadInputTest : public ShopTest {
protected:
    // Writes a fresh save with some elements' values replaced, then loads it as a restart would.
    void loadEdited(const std::vector<std::pair<std::string, std::string>>& values) {
        GameConfigData::purgeSharedGameConfigData();
        profile()->writeData();
        // savedBytes() flushes pending writes before it reads, so this is the save just written.
        std::string text = savedBytes();
        for (const auto& [name, value] : values) {
            // The space after the name keeps "coin" from matching a longer name that begins the
            // same way.
            const std::regex element("<" + name + " value=\"[^\"]*\"/>");
            // A name that is not in the save fails here; otherwise the text would stay unedited
            // and the case would test an ordinary value.
            ASSERT_TRUE(std::regex_search(text, element)) << name;
            // The new value is part of a regex format string, so a dollar sign in it would be read
            // as a group reference.
            text = std::regex_replace(text, element, "<" + name + " value=\"" + value + "\"/>");
        }
        ASSERT_TRUE(jb::FileUtils::instance().writeFileAtomically(dir_ + "config.xml", text));
        // The shared profile still holds the unedited values and has to go before the load.
        GameConfigData::purgeSharedGameConfigData();
        profile()->initData();
    }
    static std::string levelText(OwnerViewLayer* view, int i) {
        // No node under the tag, or one that is not a label, ends as "(none)", which equals no
        // expected level.
        auto* label = dynamic_cast<jb::LabelBMFont*>(view->getCard(i)->getChildByTag(OwnerViewLayer::kLevelLabelTag));
        return label ? label->getString() : "(none)";
    }
};

TEST_F(ShopBadInputTest, ValuesOutOfRangeLoadClamped) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> values;
        // Called after the load. The lambdas capture nothing, so they convert to a plain function
        // pointer.
        int (*read)();
        int expected;
    };
    // Levels are held between a floor and the owner's own top: hero 1 at 999 loads as 40, and the
    // first hero and weapon never go below 1. A current choice must also be owned: hero 2 falls
    // back to 0 while its level is 0, but stays once heroLevel2 is 3.
    const Case cases[] = {
        {"negative diamonds", {{"diamond", "-20"}}, [] { return profile()->getDiamond(); }, 0},
        {"negative dragons", {{"dragon", "-3"}}, [] { return profile()->getDragonNum(); }, 0},
        {"negative swords", {{"sword", "-1"}}, [] { return profile()->getSwordNum(); }, 0},
        {"hero level past the top", {{"heroLevel1", "999"}}, [] { return shop::level(OwnerKind::Hero, 1); }, 40},
        {"negative hero level", {{"heroLevel2", "-4"}}, [] { return shop::level(OwnerKind::Hero, 2); }, 0},
        {"the first hero is always owned", {{"heroLevel0", "0"}}, [] { return shop::level(OwnerKind::Hero, 0); }, 1},
        {"weapon level past the top", {{"weaponLevel4", "61"}}, [] { return shop::level(OwnerKind::Weapon, 4); }, 60},
        {"the first weapon is always owned", {{"weaponLevel0", "-9"}}, [] { return shop::level(OwnerKind::Weapon, 0); }, 1},
        {"a locked current hero", {{"curHeroId", "2"}}, [] { return profile()->getCurHeroId(); }, 0},
        {"an owned current hero stays", {{"curHeroId", "2"}, {"heroLevel2", "3"}}, [] { return profile()->getCurHeroId(); }, 2},
        {"a current weapon out of range", {{"curWeaponId", "9"}}, [] { return profile()->getCurWeaponId(); }, 0},
        {"a locked current weapon", {{"curWeaponId", "3"}}, [] { return profile()->getCurWeaponId(); }, 0},
        {"a current item out of range", {{"curItemId", "-1"}}, [] { return profile()->getCurItemId(); }, 0},
    };
    for (const Case& c : cases) {
        loadEdited(c.values);
        EXPECT_EQ(c.read(), c.expected) << c.what;
    }
}

TEST_F(ShopBadInputTest, AnEditedSaveShowsSaneScreens) {
    // Hero 0 comes down to its top of 20 and weapon 2 to 40. Weapon 4 has no level in this save,
    // so it can not stay the current one.
    loadEdited({{"heroLevel0", "500"}, {"heroLevel1", "-2"}, {"weaponLevel2", "77"}, {"curWeaponId", "4"},
                {"diamond", "-50"}, {"coin", "-7"}});
    HeroChoiceLayer* heroes = show(HeroChoiceLayer::create());
    EXPECT_EQ(levelText(heroes->getView(), 0), "20");
    EXPECT_EQ(levelText(heroes->getView(), 1), "0");
    EXPECT_EQ(heroes->getChargeLayer()->getDiamondLabel()->getString(), "0");
    EXPECT_EQ(heroes->getChargeLayer()->getCoinLabel()->getString(), "0");
    tap(heroes->getView()->getButton(0));
    ASSERT_NE(heroes->getDialog(), nullptr);
    EXPECT_FALSE(heroes->getDialog()->getUpButton()->isEnabled()) << "already at the top";
    // Twice the clamped level of 20, not twice the stored 500.
    EXPECT_EQ(heroes->getDialog()->getBonusLabel()->getString(), "40 %");

    WeaponLayer* weapons = show(WeaponLayer::create());
    EXPECT_EQ(levelText(weapons->getView(), 2), "40");
    EXPECT_EQ(profile()->getCurWeaponId(), 0) << "weapon 4 is not owned";
    EXPECT_TRUE(weapons->getView()->getHighlight(0)->isVisible());
    // The strip rests at its start because the screen follows the corrected choice, weapon 0, and
    // not the stored weapon 4.
    EXPECT_FLOAT_EQ(weapons->getView()->getStrip()->getPositionX(), 0);
}

}  // namespace
