#pragma once

// How many stages a survival run has (its table is SurvivalLayer's); stages are 0 to
// kSurvivalStageCount - 1. The tip screen shows the best stage reached within them.
inline constexpr int kSurvivalStageCount = 21;
