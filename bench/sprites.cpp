// Engine overhead: 2000 sprites of four textures drawn through the scene graph against the same
// quads sent straight to SDL (one SDL_RenderGeometry call per texture), headless software
// rendering, measured alternately in one run. The "ratio" counter is engine time / raw time.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <vector>

#include "app/Director.h"
#include "base/Log.h"
#include "render/Renderer.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

using namespace jb;

namespace {
// Shared out by i % kTextures, this makes 500 sprites for each texture, which is also the capacity
// given to each batch.
constexpr int kSprites = 2000;
constexpr int kTextures = 4;

// A disc of radius just under 23 around (24, 24) on a clear ground. The shades for 0 to 3 are 120,
// 150, 180 and 210, and x * 5 reaches 235 at most, so each channel fits a byte. Pixels are either
// fully opaque or zero, which reads the same with straight and premultiplied alpha.
Texture2D* makeTexture(int which) {
    Image image;
    image.width = image.height = 48;
    image.pixels.resize(48 * 48);
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 48; ++x) {
            bool inside = (x - 24) * (x - 24) + (y - 24) * (y - 24) < 23 * 23;
            uint8_t shade = uint8_t(120 + which * 30);
            image.pixels[size_t(y) * 48 + x] = inside ? packArgb(shade, uint8_t(255 - shade), uint8_t(x * 5), 255) : 0;
        }
    }
    return Texture2D::createWithImage(image);
}

double seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

void BM_SceneGraphVersusRawQuads(benchmark::State& state) {
    setLogQuiet(true);
    Director* director = Director::getInstance();
    director->initHeadless(HeadlessBackend::Sdl);  // the raw side draws with SDL
    Renderer& renderer = *director->getRenderer();
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    director->mainLoopStep();

    std::vector<SpriteBatchNode*> batches;
    for (int t = 0; t < kTextures; ++t) {
        SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(makeTexture(t), kSprites / kTextures);
        scene->addChild(batch);
        batches.push_back(batch);
    }
    // A linear congruential generator with a fixed seed, so repeated calls lay the sprites out
    // alike. The unsigned product wraps by definition; the upper 24 bits divided by 2^24 give a
    // value from 0 up to but not including 1, and 24 bits fit a float exactly.
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1 << 24);
    };
    for (int i = 0; i < kSprites; ++i) {
        SpriteBatchNode* batch = batches[size_t(i % kTextures)];
        Sprite* sprite = Sprite::createWithTexture(batch->getTexture());
        sprite->setPosition(next() * 480, next() * 320);
        sprite->setRotation(next() * 360);
        // From 0.6 up to 1.2, so the 48 pixel picture is drawn about 29 to 58 pixels wide.
        sprite->setScale(0.6f + next() * 0.6f);
        batch->addChild(sprite);
    }
    director->mainLoopStep();

    // The same quads, computed once, for the raw path.
    std::vector<std::vector<Vertex>> vertices(kTextures);
    std::vector<std::vector<int>> indices(kTextures);
    for (int t = 0; t < kTextures; ++t) {
        for (Node* child : batches[size_t(t)]->getChildren()) {
            auto* sprite = static_cast<Sprite*>(child);
            // The projection is folded in here, so the raw loop has no transform left to do per
            // frame.
            AffineTransform m = renderer.projection().concat(sprite->nodeToWorldTransform());
            Vec2 lo, hi;
            float u[4], v[4];
            sprite->getQuad(lo, hi, u, v);
            // This order has to match that of u and v, which are read with the same k.
            Vec2 corners[4] = {{lo.x, lo.y}, {hi.x, lo.y}, {lo.x, hi.y}, {hi.x, hi.y}};
            int base = int(vertices[size_t(t)].size());
            for (int k = 0; k < 4; ++k) {
                Vec2 p = m.apply(corners[k]);
                vertices[size_t(t)].push_back({p.x, p.y, 255, 255, 255, 255, u[k], v[k]});
            }
            // Two triangles sharing the diagonal between corners 1 and 2. The second quad of a
            // texture has base 4 and adds 4, 5, 6, 6, 5, 7.
            for (int k : {0, 1, 2, 2, 1, 3}) indices[size_t(t)].push_back(base + k);
        }
    }
    SDL_Renderer* sdl = renderer.sdl();
    // With premultiplied pixels the source colour must be added as it is; the plain blend mode
    // would multiply it by its alpha a second time.
    const SDL_BlendMode mode = renderer.premultipliedPipeline()
                                   ? SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                                                SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                                                SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD)
                                   : SDL_BLENDMODE_BLEND;

    double engineTime = 0, rawTime = 0;
    int drawCalls = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        // The scene is visited directly, not through the main loop, so only drawing is timed. Both
        // sides open and close a frame of their own, so that cost is in both times.
        renderer.beginFrame(Color4B(0, 0, 0, 255));
        scene->visit(renderer, renderer.projection());
        renderer.endFrame();
        auto t1 = std::chrono::steady_clock::now();
        // Taken before the raw side begins its frame, so the number belongs to the engine's pass.
        drawCalls = renderer.lastFrameDrawCalls();

        renderer.beginFrame(Color4B(0, 0, 0, 255));
        for (int t = 0; t < kTextures; ++t) {
            SDL_Texture* texture = batches[size_t(t)]->getTexture()->sdlTexture();
            SDL_SetTextureBlendMode(texture, mode);
            // The cast needs Vertex to have the memory layout of SDL_Vertex: two position floats,
            // four colour bytes, two texture floats.
            SDL_RenderGeometry(sdl, texture, reinterpret_cast<const SDL_Vertex*>(vertices[size_t(t)].data()),
                               int(vertices[size_t(t)].size()), indices[size_t(t)].data(), int(indices[size_t(t)].size()));
        }
        renderer.endFrame();
        auto t2 = std::chrono::steady_clock::now();
        engineTime += seconds(t0, t1);
        rawTime += seconds(t1, t2);
    }
    const double n = double(state.iterations());
    state.counters["engine_ms"] = engineTime / n * 1000;
    state.counters["raw_ms"] = rawTime / n * 1000;
    // A ratio of the summed times, not a mean of per-frame ratios: 3 ms against 2 ms gives 1.5.
    state.counters["ratio"] = rawTime > 0 ? engineTime / rawTime : 0;
    state.counters["draw_calls"] = drawCalls;
    // Each call sets the director up anew, so each one also takes it down.
    director->purge();
}
}  // namespace

BENCHMARK(BM_SceneGraphVersusRawQuads)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
