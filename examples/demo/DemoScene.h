#pragma once

namespace jb {

class Scene;

// The engine's demo: a chapter background, fruit sprites of several textures and a grey one,
// sprite batches of juice droplets, bitmap-font labels (a page font, the coin font), a menu
// whose button counts taps (report section "demo"), an action sequence, a bar and a radial
// progress indicator, and the effects of demo/FxDemo.h (particles, an armature, a scrolling tiled
// map). It shows the game's pictures and fonts from the resource folder; each one that is
// missing is logged by its cache and replaced by a picture or font made in code, so the demo
// also runs without any asset.
Scene* createDemoScene();

}  // namespace jb
