#pragma once
#include <vector>

#include "AutoPlay/BladePlanner.h"

class MonsterSprite;

// What a player sees of the monsters of a fight: where each one is, what it is (a fruit and
// what it is worth, a bomb, a boss, the pitaya) and how big, for those at least partly on the
// screen. Positions are those of the monster node, where the blade meets them.
void seeMonsters(const std::vector<MonsterSprite*>& monsters, std::vector<SeenMonster>& out);
