#pragma once

// Positions are stated in an 800 x 480 reference frame; x * gScaleX and y * gScaleY place them
// on the 480 x 320 design area.
inline constexpr float gScaleX = 0.6f;
inline constexpr float gScaleY = 0.667f;
inline constexpr float PI = 3.141593f;
