#pragma once

namespace jb {

class Scene;

// The engine's demo: sprites of several textures, a bitmap-font label, a menu whose button
// counts taps (report section "demo"), an action sequence, progress bars and a grey sprite,
// and the effects of fx/FxDemo.h (particles, an armature, a scrolling tiled map). Everything but
// the armature is made in code, so it runs without any asset.
Scene* createDemoScene();

}  // namespace jb
