/*
 * Checks where parts of the result, survival and shop screens land, by comparing their boxes on
 * the screen. The first test walks a table whose entries each build a screen, let its opening
 * animation play out where there is one, and hand back pairs of boxes that a common loop tests for
 * overlap. The boxes are plain values, so they stay usable after a later entry has replaced the
 * screen. The second test measures a banner before a single frame has run.
 */
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "GameApp.h"
#include "Menus/HeroChoiceLayer.h"
#include "Menus/LuckySpinLayer.h"
#include "Menus/WeaponLayer.h"
#include "ShopTestSupport.h"
#include "Survival/GameOver.h"
#include "Survival/TipLayer.h"
#include "scene/LabelBMFont.h"

namespace {

// Two parts' boxes on the screen, taken while their screen runs (a later case replaces it).
using Parts = std::vector<std::pair<jb::Rect, jb::Rect>>;

class ScreenLayoutTest : public ShopTest {
protected:
    // The children of a node drawn with that picture.
    static std::vector<const jb::Node*> withPicture(const jb::Node* parent, const std::string& file) {
        // Sprites are matched by the texture object cached under this key. A picture that was
        // never loaded gives a null texture and so an empty list; callers that take at(0) from it
        // then fail with an exception.
        std::vector<const jb::Node*> out;
        const jb::Texture2D* texture = textures()->textureForKey(file);
        for (const jb::Node* child : parent->getChildren()) {
            auto* sprite = dynamic_cast<const jb::Sprite*>(child);
            if (texture && sprite && sprite->getTexture() == texture) out.push_back(sprite);
        }
        return out;
    }
    // A missing part fails the test here and yields two default boxes, so the case goes on without
    // dereferencing null.
    static std::pair<jb::Rect, jb::Rect> boxes(const jb::Node* a, const jb::Node* b) {
        EXPECT_NE(a, nullptr);
        EXPECT_NE(b, nullptr);
        if (!a || !b) return {};
        return {screenBox(a), screenBox(b)};
    }
    // Looks at direct children alone and keeps their order in the parent.
    static std::vector<const jb::Node*> labels(const jb::Node* parent) {
        std::vector<const jb::Node*> out;
        for (const jb::Node* child : parent->getChildren())
            if (dynamic_cast<const jb::LabelBMFont*>(child)) out.push_back(child);
        return out;
    }
};

std::string describe(const jb::Rect& r) {
    return "(" + std::to_string(r.minX()) + ", " + std::to_string(r.minY()) + ") - (" + std::to_string(r.maxX()) +
           ", " + std::to_string(r.maxY()) + ")";
}

// Parts of a screen that must not lie on one another, on the 480 x 320 screen.
TEST_F(ScreenLayoutTest, PartsThatMustStayApart) {
    struct Case {
        const char* what;
        std::function<Parts()> parts;   // builds the screen; the pairs that must not touch
    };
    // Making this table opens no screen. Each lambda runs in the loop below, after the entry
    // before it has been measured.
    const Case cases[] = {
        {"the record badge and the rows of the result",
         [this] {
             // Long numbers make the two labels wide, which is the tightest case for the badge.
             GameOver* over = GameOver::createWithResult({3, 9876543, 999999});
             director()->getRunningScene()->addChild(over, 100);
             run(2.5 + 2.0);   // banner, count-up, the badge's landing
             return Parts{boxes(over->getBadge(), over->getCoinLabel()), boxes(over->getBadge(), over->getScoreLabel())};
         }},
        {"the survival records and the hero",
         [this] {
             profile()->setGameKind(1);
             profile()->setSurvivalLevel(20);
             profile()->setSurvivalScore(987654);
             jb::Scene* scene = pushScene();
             TipLayer* tips = TipLayer::create();
             scene->addChild(tips, 1);
             run(1.0);   // the drop-in
             const jb::Node* hero = withPicture(tips->getPanel(), "hero/hero0.png").at(0);
             Parts parts;
             for (const char* caption : {"tip/maxL.png", "tip/maxS.png"})
                 parts.push_back(boxes(withPicture(tips->getPanel(), caption).at(0), hero));
             // The numbers have no picture of their own to search by, so they are found as bitmap
             // font labels and held to the same rule as their captions.
             for (const jb::Node* number : labels(tips->getPanel())) parts.push_back(boxes(number, hero));
             return parts;
         }},
        {"a locked card's price and its description",
         [this] {
             Parts parts;
             for (bool weapon : {false, true}) {
                 // The two layers are different types with a common base; the conditional needs
                 // both arms cast to that base to have one type.
                 OwnerChoiceLayer* screen = weapon ? static_cast<OwnerChoiceLayer*>(show(WeaponLayer::create()))
                                                   : static_cast<OwnerChoiceLayer*>(show(HeroChoiceLayer::create()));
                 // Card 1 is still locked in a fresh profile, while card 0 is owned from the start
                 // and has no price to pay.
                 const jb::Node* card = screen->getView()->getCard(1);
                 const char* text = weapon ? "weapon/introduce1.png" : "hero/introduce1.png";
                 // Two tags on each of two screens give four pairs.
                 for (int tag : {OwnerViewLayer::kLockPriceTag, OwnerViewLayer::kLockIconTag})
                     parts.push_back(boxes(card->getChildByTag(tag), withPicture(card, text).at(0)));
             }
             return parts;
         }},
        {"the wheel's speed-up toggle and its cells",
         [this] {
             LuckySpinLayer* wheel = show(LuckySpinLayer::create());
             Parts parts;
             for (const char* cell : {"lucky/button0.png", "lucky/button1.png"})
                 for (const jb::Node* background : withPicture(wheel, cell))
                     parts.push_back(boxes(wheel->getSpeedUpButton(), background));
             return parts;
         }},
    };
    for (const Case& c : cases) {
        // The trace is set before parts() runs, so a part that is missing while the screen is
        // built is reported under its case as well.
        SCOPED_TRACE(c.what);
        for (const auto& [boxA, boxB] : c.parts())
            EXPECT_FALSE(boxA.intersects(boxB)) << describe(boxA) << " and " << describe(boxB);
    }
}

// A banner drops in from above the screen: its first frame shows none of it cut at the top.
TEST_F(ScreenLayoutTest, TheResultBannerStartsWhollyAboveTheScreen) {
    for (int kind : {0, 1}) {
        profile()->setGameKind(kind);
        // No frame may run between adding the layer and measuring it, or the banner would already
        // be on its way down. With y growing upwards, a lower edge at or above the window's height
        // means that none of the banner shows.
        GameOver* over = GameOver::createWithResult({kind == 1 ? 3 : 1, 100, 10});
        director()->getRunningScene()->addChild(over, 100);
        EXPECT_GE(screenBox(over->getBanner()).minY(), director()->getWinSize().height) << kind;
        // Takes this result away so that the next game kind is measured without it in the scene.
        over->removeFromParent();
    }
}

}  // namespace
