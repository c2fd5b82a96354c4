#pragma once
#include <fstream>
#include <sstream>
#include <string>

#include "../fightscreens/ScreenTestSupport.h"
#include "Menus/ShopRules.h"
#include "scene/Menu.h"

// The shop screens on the headless director, with a few helpers to read and set the profile.
class ShopTest : public ScreenTest {
protected:
    // The bytes of the save file ("" when there is none).
    std::string savedBytes() const {
        jb::FileWriter::instance().flush();
        std::ifstream in(dir_ + "config.xml", std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    // Sets an owner's level in the profile (levels only go up through the profile, so a lower
    // level starts from a fresh profile).
    static void setLevel(OwnerKind kind, int id, int level) { shop::raise(kind, id, level); }

    // A scene holding only the layer, running.
    template <class L>
    L* show(L* layer) {
        EXPECT_NE(layer, nullptr);
        jb::Scene* scene = jb::Scene::create();
        scene->addChild(layer);
        director()->replaceScene(scene);
        step();
        return layer;
    }

    // Presses a button as a finger would (down and up on its centre), then one frame.
    void press(const jb::Node* button) { tap(button); }

    // A drag from one point to another in equal steps, each step one frame; the finger is lifted
    // at the end unless asked not to.
    void drag(jb::Vec2 from, jb::Vec2 to, int steps, bool lift = true) {
        auto& touches = director()->getTouchDispatcher();
        touches.injectTouchDown(0, from.x, from.y);
        step();
        for (int i = 1; i <= steps; ++i) {
            const jb::Vec2 at = from + (to - from) * (float(i) / steps);
            touches.injectTouchMove(0, at.x, at.y);
            step();
        }
        if (lift) this->lift(to);
    }
    void lift(jb::Vec2 at) {
        director()->getTouchDispatcher().injectTouchUp(0, at.x, at.y);
        step();
    }

    // The usage events whose "eventId" is the kind.
    std::vector<std::string> eventsOfKind(int kind) const {
        std::vector<std::string> out;
        const std::string id = "\"eventId\":\"" + std::to_string(kind) + "\"";
        for (const std::string& line : events()) {
            if (line.find(id) != std::string::npos) out.push_back(line);
        }
        return out;
    }

    static int countOf(const std::string& text, const std::string& part) {
        int n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }
};
