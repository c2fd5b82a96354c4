// The texts a player reads: what the report lists of the labels on screen.
#include "EngineFixture.h"
#include "scene/LabelBMFont.h"
#include "scene/RenderTexture.h"
#include "scene/Transition.h"
#include "scene/VisibleTexts.h"

using namespace jb;

class VisibleTextsTest : public EngineTest {
protected:
    LabelBMFont* label(const char* text, Node* parent, float x, float y, int z = 0) {
        LabelBMFont* l = LabelBMFont::create(text, "font.fnt");
        EXPECT_NE(l, nullptr);
        l->setPosition(x, y);
        parent->addChild(l, z);
        return l;
    }
    using Texts = std::vector<std::string>;
};

TEST_F(VisibleTextsTest, ShownLabelsInDrawingOrder) {
    Scene* scene = runScene();
    Node* page = Node::create();
    scene->addChild(page, 1);
    label("A", page, 100, 100, 5);
    label("B", page, 100, 120, -1);         // under its parent's own drawing, so first
    label("AB", scene, 200, 100, 0);        // before the page (z 1)
    label("BA", scene, 300, 100, 2);
    label("A A", scene, 520, 100);          // right of the window
    label("B B", page, 100, -30);           // below it
    label("", scene, 50, 50);               // nothing to read
    label("BB", scene, 60, 60)->setVisible(false);
    label("AA", scene, 70, 70)->setOpacity(0);
    Node* hidden = Node::create();
    hidden->setVisible(false);
    scene->addChild(hidden);
    label("AAA", hidden, 80, 80);
    step();
    EXPECT_EQ(visibleTexts(scene), (Texts{"AB", "B", "A", "BA"}));

    // A page moved onto the screen is read, one moved off is not.
    page->setPosition(-480, 0);
    step();
    EXPECT_EQ(visibleTexts(scene), (Texts{"AB", "BA"}));
}

TEST_F(VisibleTextsTest, ClippingAndTransitions) {
    Scene* scene = runScene();
    ClippingNode* list = ClippingNode::create(Rect(0, 0, 100, 100));
    scene->addChild(list);
    label("A", list, 50, 50);
    label("B", list, 150, 50);               // on screen, outside the clip
    step();
    EXPECT_EQ(visibleTexts(scene), (Texts{"A"}));
    list->setClippingEnabled(false);
    EXPECT_EQ(visibleTexts(scene), (Texts{"A", "B"}));

    Scene* next = Scene::create();
    label("BA", next, 240, 160);
    director()->replaceScene(TransitionFade::create(1.0f, next));
    step(2);
    ASSERT_NE(dynamic_cast<TransitionScene*>(director()->getRunningScene()), nullptr);
    EXPECT_EQ(visibleTexts(director()->getRunningScene()), (Texts{"BA"}));
}
