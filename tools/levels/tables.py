"""Fixed game values the level tool works with: the monster table, the level records, the star
scores, the tips that introduce monsters and the bosses each loading screen preloads.

These mirror the game's compiled-in tables (GameData); the level tool keeps its own copy so that it
runs without building the game.
"""

LEVEL_COUNT = 28
LEVEL_TIME = 30.0            # seconds on the level clock (35 with hero 1, never counted on)
UPDATE_DT = 1.0 / 45.0       # the fight's update step: at most one event is released per update

# Screen geometry. Launches are given in the 800 x 480 reference frame; the design screen is 480 x 320.
REF_W, REF_H = 800.0, 480.0
SCENE_W, SCENE_H = 480.0, 320.0
MAP_SPEED = 90.0             # design points per second, before the map's own catch-up term
PI = 3.141593                # the game's constant, used by its flight code
LAUNCH_SCALE = 0.4           # map launch speed -> reference units per second

# Monster table: id -> (role, hit points, score). Ids 0..23.
ROLE_FRUIT, ROLE_SPECIAL, ROLE_PITAYA, ROLE_BOSS, ROLE_BOMB = "fruit", "special", "pitaya", "boss", "bomb"
MONSTERS = {
    0: (ROLE_FRUIT, 1, 1), 1: (ROLE_FRUIT, 1, 1), 2: (ROLE_FRUIT, 1, 1), 3: (ROLE_FRUIT, 1, 1),
    4: (ROLE_FRUIT, 1, 1), 5: (ROLE_FRUIT, 1, 1), 6: (ROLE_FRUIT, 1, 1), 7: (ROLE_FRUIT, 1, 1),
    8: (ROLE_FRUIT, 1, 1), 9: (ROLE_FRUIT, 1, 3), 10: (ROLE_SPECIAL, 1, 3), 11: (ROLE_FRUIT, 1, 5),
    12: (ROLE_FRUIT, 1, 10), 13: (ROLE_SPECIAL, 1, 1), 14: (ROLE_SPECIAL, 1, 1),
    15: (ROLE_SPECIAL, 1, 1), 16: (ROLE_PITAYA, 99999, 1),
    17: (ROLE_BOSS, 15, 50), 18: (ROLE_BOSS, 30, 50), 19: (ROLE_BOSS, 45, 50), 20: (ROLE_BOSS, 60, 50),
    21: (ROLE_BOMB, 1, 1), 22: (ROLE_BOMB, 1, 1), 23: (ROLE_BOMB, 1, 1),
}
NAMES = {
    0: "fruit 0", 1: "fruit 1", 2: "fruit 2", 3: "fruit 3", 4: "fruit 4", 5: "fruit 5",
    6: "fruit 6", 7: "fruit 7", 8: "fruit 8", 9: "bomb-weapon fruit", 10: "time fruit",
    11: "5-point fruit", 12: "10-point fruit", 13: "crazy fruit", 14: "freeze fruit",
    15: "double-score fruit", 16: "pitaya", 17: "boss 0", 18: "boss 1", 19: "boss 2", 20: "boss 3",
    21: "time bomb", 22: "score bomb", 23: "deadly bomb",
}
# Largest hit circle of a kind (reference units): used to decide when a monster has left the world.
HALF_SIZE = 60.0


def role(mid):
    return MONSTERS[mid][0]


def is_boss(mid):
    return role(mid) == ROLE_BOSS


def is_bomb(mid):
    return role(mid) == ROLE_BOMB


def gravity(level):
    """Vertical acceleration of thrown monsters, reference units per second squared."""
    return 0.0 if level == 5 or 21 <= level <= 27 else -450.0


# One-, two- and three-star scores per level.
STARS = [
    (100, 200, 230), (110, 250, 300), (110, 250, 300), (130, 350, 400), (260, 400, 500),
    (200, 450, 550), (400, 550, 600), (350, 400, 500), (400, 450, 550), (500, 550, 600),
    (500, 550, 600), (550, 600, 650), (550, 600, 650), (600, 650, 700), (350, 450, 550),
    (400, 450, 550), (500, 550, 600), (500, 550, 600), (500, 550, 600), (550, 600, 650),
    (600, 700, 800), (350, 400, 500), (350, 400, 500), (350, 400, 500), (400, 450, 500),
    (500, 530, 600), (600, 700, 800), (700, 800, 1000),
]

# Tips shown before a level and the monster each tip picture shows: a monster the tips explain
# first appears on that level and never earlier.
TIPS = {0: [18, 8, 14], 1: [12], 2: [4], 3: [5], 4: [6, 11], 5: [7, 16], 7: [9], 8: [10], 9: [13]}
TIP_MONSTER = {5: 10, 6: 11, 7: 12, 8: 13, 9: 14, 10: 15, 11: 21, 12: 22, 13: 23}
INTRO_LEVEL = {TIP_MONSTER[t]: lv for lv, tips in TIPS.items() for t in tips if t in TIP_MONSTER}

# The boss whose armature a level's loading screen preloads (level 0's boss0 is the guide boss,
# which the fight creates itself).
BOSS_LEVELS = {1: 17, 6: 17, 13: 18, 20: 19, 26: 20}

# Things the fight adds itself at fixed moments of the level clock (elapsed seconds): the level must
# still be running then, or they never show.
PITAYA_LEVEL, PITAYA_AT = 2, LEVEL_TIME - 3.0   # the pitaya, once 3 s or less are left
GUIDE_LEVEL, GUIDE_AT = 0, LEVEL_TIME - 4.6     # the guide boss of a first play, at 4.6 s left

# Boss rectangle of the wandering rule (reference units).
BOSS_RECT = (100.0, 40.0, 700.0, 440.0)
