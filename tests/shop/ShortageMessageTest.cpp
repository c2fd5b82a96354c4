/*
 * Presses shop buttons that the player can not pay for, and checks that the shared shortage
 * message appears and nothing is taken. The first test saves a profile with too little money,
 * opens a screen, presses once, and compares the profile and the save with what they were. It then
 * waits for the message to fade. The second test presses one button repeatedly and counts the
 * messages in the running scene.
 */
#include <filesystem>
#include <functional>

#include "GameApp.h"
#include "Menus/CoinLayer.h"
#include "Menus/HeroChoiceLayer.h"
#include "Menus/ItemLayer.h"
#include "Menus/OwnerUpLayer.h"
#include "Menus/WeaponLayer.h"
#include "ShopTestSupport.h"

namespace {

class ShortageMessageTest : public ShopTest {};

// Every press that cannot be paid says why with the one shared message, which fades by itself,
// and leaves what the player owns, on screen and on disk, as it was.
TEST_F(ShortageMessageTest, APressThatCannotBePaidSaysWhyAndChangesNothing) {
    struct Case {
        const char* what;
        int coins, diamonds;
        shop::Shortage shortage;
        bool countersSaved;                       // the item shop saves its press counters anyway
        std::function<const jb::Node*()> button;  // opens the screen; the button that is pressed
    };
    // Opens the upgrade dialog through button 0, whose hero or weapon is owned from the start. The
    // table holds this lambda by reference, so its entries must not outlive the test function.
    const auto ownerDialog = [this](bool weapon) {
        OwnerChoiceLayer* screen = weapon ? static_cast<OwnerChoiceLayer*>(show(WeaponLayer::create()))
                                          : static_cast<OwnerChoiceLayer*>(show(HeroChoiceLayer::create()));
        press(screen->getView()->getButton(0));
        return screen->getDialog();
    };
    // Most amounts are one diamond under the price: 99 of 100 for hero 1, 79 of 80 for weapon 1,
    // 49 of 50 for the upgrade to the top, the pack and the exchange.
    const Case cases[] = {
        {"a locked hero", 0, 99, shop::Shortage::Diamonds, false,
         [this] { return show(HeroChoiceLayer::create())->getView()->getButton(1); }},
        {"a locked weapon", 0, 79, shop::Shortage::Diamonds, false,
         [this] { return show(WeaponLayer::create())->getView()->getButton(1); }},
        {"a hero to the top", 0, 49, shop::Shortage::Diamonds, false,
         [&] { return ownerDialog(false)->getFullButton(); }},
        {"a weapon to the top", 0, 10, shop::Shortage::Diamonds, false,
         [&] { return ownerDialog(true)->getFullButton(); }},
        {"a level for coins", 5, 0, shop::Shortage::Coins, false, [&] { return ownerDialog(false)->getUpButton(); }},
        {"a pack", 0, 49, shop::Shortage::Diamonds, true, [this] { return show(ItemLayer::create())->getBuyButton(); }},
        {"the coin exchange", 0, 49, shop::Shortage::Diamonds, false,
         [this] {
             // The dialog attaches itself to whatever scene is running, so an empty one is put up
             // first.
             show(jb::Layer::create());
             CoinLayer* dialog = CoinLayer::openOnRunningScene();
             run(0.5);   // it takes presses once it has turned in
             return dialog->getExchangeButton();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameConfigData::purgeSharedGameConfigData();
        // The file is deleted before initData(), or the save from the case before would be loaded
        // again.
        std::filesystem::remove(dir_ + "config.xml");
        profile()->initData();
        profile()->setCoin(c.coins);
        profile()->setDiamond(c.diamonds);
        profile()->writeData();
        const std::string before = savedBytes();
        // The screen is built only now, so it shows this case's money. The save was read before
        // that, so a write made while opening would also show up in the comparison.
        const jb::Node* button = c.button();
        ASSERT_NE(button, nullptr);
        // Without this, a message left over from an earlier moment could pass for the answer to
        // the press.
        EXPECT_FALSE(showsShortage(c.shortage));
        press(button);

        EXPECT_TRUE(showsShortage(c.shortage));
        EXPECT_EQ(profile()->getCoin(), c.coins);
        EXPECT_EQ(profile()->getDiamond(), c.diamonds);
        // The press counters change the file, so its bytes can not be compared. The profile is
        // dropped instead, so that the money checked here comes back from the save.
        if (c.countersSaved) {
            GameConfigData::purgeSharedGameConfigData();
            EXPECT_EQ(profile()->getCoin(), c.coins);
            EXPECT_EQ(profile()->getDiamond(), c.diamonds);
            EXPECT_EQ(profile()->getDragonNum() + profile()->getSwordNum(), 0);
        } else {
            EXPECT_EQ(savedBytes(), before);
        }
        run(shop::kShortageSeconds + 0.1);
        EXPECT_FALSE(showsShortage(c.shortage)) << "the message fades by itself";
    }
}

// A second press while the message is up shows one message, not two stacked.
TEST_F(ShortageMessageTest, ATapStormShowsOneMessage) {
    profile()->setDiamond(10);
    ItemLayer* screen = show(ItemLayer::create());
    for (int i = 0; i < 5; ++i) press(screen->getBuyButton());
    int messages = 0;
    // Each comparison adds 0 or 1, so the sum is the number of the scene's own children that carry
    // the message's tag.
    for (const jb::Node* child : director()->getRunningScene()->getChildren()) messages += child->getTag() == shop::kShortageTag;
    EXPECT_EQ(messages, 1);
}

}  // namespace
