// Each monster picture lies within the hit circles of the monster table, and the circles are not
// much larger than the picture: at least 90 % of its opaque pixels (alpha 128 and up) are inside
// the union of the circles, and the opaque area is at least 55 % of the union's area.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "GameData/DataInitial.h"
#include "asset_files.h"

using namespace assets;

namespace {

constexpr double kMinInside = 0.90;
constexpr double kMinFill = 0.55;

struct Fit {
    double inside = 0, fill = 0;
};

// The sprite's anchor is its centre; a design point is two texture pixels; y points up.
Fit measure(const SDL_Surface* s, const MonsterData& m) {
    struct Circle {
        double x, y, r;
    };
    std::vector<Circle> circles;
    double pad = 0;
    for (const auto& b : m.bounds) {
        circles.push_back({s->w / 2.0 + b.offset.x * 2, s->h / 2.0 - b.offset.y * 2, b.radius * 2.0});
        pad = std::max(pad, b.radius * 2.0 + std::abs(b.offset.x * 2) + std::abs(b.offset.y * 2));
    }
    auto inCircles = [&](double x, double y) {
        for (const auto& c : circles)
            if ((x - c.x) * (x - c.x) + (y - c.y) * (y - c.y) <= c.r * c.r) return true;
        return false;
    };
    long opaque = 0, opaqueInside = 0, circleArea = 0;
    const int p = static_cast<int>(pad) + 2;
    for (int y = -p; y < s->h + p; ++y)
        for (int x = -p; x < s->w + p; ++x) {
            const bool in = inCircles(x + 0.5, y + 0.5);
            circleArea += in;
            if (x >= 0 && y >= 0 && x < s->w && y < s->h && alphaAt(s, x, y) >= 128) {
                ++opaque;
                opaqueInside += in;
            }
        }
    return {opaque ? double(opaqueInside) / opaque : 0, circleArea ? double(opaque) / circleArea : 0};
}

TEST(HitAreas, MonsterPicturesFitTheirCircles) {
    const DataInitial* data = DataInitial::initialDataSource();
    for (int id = 0; id <= 23; ++id) {
        const MonsterData* m = data->getMDataById(id);
        ASSERT_TRUE(m && !m->bounds.empty()) << id;
        // Bombs and fruit 9 are drawn with their second picture too (the turning overlay, and their
        // body in survival mode).
        std::vector<std::string> files = {"monsters/fruit" + std::to_string(id) + "_0.png"};
        if (id == 9 || id > 20) files.push_back("monsters/fruit" + std::to_string(id) + "_10.png");
        Fit worst{1e9, 1e9};
        for (const auto& f : files) {
            Surface s = loadRgba(f);
            ASSERT_TRUE(s) << f;
            const Fit fit = measure(s.get(), *m);
            EXPECT_GE(fit.inside, kMinInside) << f;
            EXPECT_GE(fit.fill, kMinFill) << f;
            worst.inside = std::min(worst.inside, fit.inside);
            worst.fill = std::min(worst.fill, fit.fill);
        }
        std::printf("monster %2d: %5.1f %% of opaque pixels inside, opaque / circles %5.1f %%\n", id,
                    worst.inside * 100, worst.fill * 100);
    }
}

}  // namespace
