#pragma once

// The outcome of a fight as the result screen reads it from the fight layer.
struct FightResult {
    int stars = 0;    // 0..3; always 3 in survival
    int score = 0;
    int coins = 0;
    int stage = 0;    // survival only: the stage reached
};
