/*
 * Walks from the main menu into the hero, weapon and item shops by pressing real buttons, and back
 * out again. Each walk waits for the menu's intro, presses a button, then waits for the sweep and
 * the scene fade before it looks up the running screen. Leaving a shop must give a new menu and
 * one save; the back key in the item shop must bring up the exit dialog.
 */
#include "../menus/MenuTestSupport.h"
#include "Menus/HeroChoiceLayer.h"
#include "Menus/ItemLayer.h"
#include "Menus/MainMenu.h"
#include "Menus/OwnerChoiceLayer.h"
#include "Menus/WeaponLayer.h"
#include "scene/Menu.h"

namespace {

class ShopFromMenuTest : public MenuTest {
protected:
    MainMenu* menuAfterIntro() {
        MainMenu* menu = showMenu();
        run(0.2 + MainMenu::kIntroTime + 0.2);
        return menu;
    }
    // The main button's sweep, then the 1.2 s tile fade.
    void leaveMenu() { run(MainMenu::kSweepTime + MainMenu::kSceneFadeTime + 0.2); }
};

TEST_F(ShopFromMenuTest, TheMainButtonsOpenTheShopScreensAndEachReturnsToANewMainMenu) {
    struct Case {
        int tag;
        const char* name;
        jb::Node* (*screen)();
        // Casts the node back to its own screen type without a check, so it may be given only what
        // the same row's screen() returned.
        const jb::Node* (*exitButton)(jb::Node*);
    };
    const Case cases[] = {
        {MainMenu::kTagHero, "heroes", [] { return static_cast<jb::Node*>(running<HeroChoiceLayer>()); },
         [](jb::Node* s) { return static_cast<const jb::Node*>(static_cast<OwnerChoiceLayer*>(s)->getExitButton()); }},
        {MainMenu::kTagWeapon, "weapons", [] { return static_cast<jb::Node*>(running<WeaponLayer>()); },
         [](jb::Node* s) { return static_cast<const jb::Node*>(static_cast<OwnerChoiceLayer*>(s)->getExitButton()); }},
        {MainMenu::kTagItem, "items", [] { return static_cast<jb::Node*>(running<ItemLayer>()); },
         [](jb::Node* s) { return static_cast<const jb::Node*>(static_cast<ItemLayer*>(s)->getExitButton()); }},
    };
    for (const Case& c : cases) {
        // Kept alive, so that a new menu can not take its address.
        const jb::RefPtr<MainMenu> menu(menuAfterIntro());
        press(menuItem(menu.get(), c.tag));
        leaveMenu();
        jb::Node* screen = c.screen();
        ASSERT_NE(screen, nullptr) << c.name;
        // Counting starts once the shop is open, so that saves made on the way in are left out and
        // the one expected below belongs to leaving.
        SaveCounter saves(dir_);
        press(c.exitButton(screen));
        // One frame has to be enough: if the way back had a fade, the menu would not be running
        // yet and the check below would fail.
        step();
        MainMenu* back = running<MainMenu>();
        ASSERT_NE(back, nullptr) << c.name << ": no transition on the way back";
        EXPECT_NE(back, menu.get()) << c.name;
        EXPECT_EQ(saves.saves(), 1) << c.name;
    }
}

TEST_F(ShopFromMenuTest, BackInTheItemShopOpensTheExitDialogOnce) {
    MainMenu* menu = menuAfterIntro();
    press(menuItem(menu, MainMenu::kTagItem));
    leaveMenu();
    ItemLayer* shop = running<ItemLayer>();
    ASSERT_NE(shop, nullptr);
    shop->keyBackClicked();
    step();
    ExitLayer* dialog = layerOf<ExitLayer>(shop);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getTag(), ExitLayer::kOriginMainMenu);
    EXPECT_EQ(dialog->getZOrder(), ExitLayer::kZOrder);
    // With its keypad off the shop gets no more back keys, so a second press can not stack another
    // dialog.
    EXPECT_FALSE(shop->isKeypadEnabled());
}

}  // namespace
