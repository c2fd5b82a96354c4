#!/usr/bin/env bash
# The two fight modes are in no circle of includes (docs/code-map.md): the screens around a fight
# talk to FightLayer, and only the loading screens (and the bot) include a mode.
set -euo pipefail
/usr/bin/python3 "$JB_SRC/tools/code/include_graph.py" --outside Fight/GameLayer Survival/SurvivalLayer >/dev/null \
    || { /usr/bin/python3 "$JB_SRC/tools/code/include_graph.py" --outside Fight/GameLayer Survival/SurvivalLayer; exit 1; }
echo "include circles ok"
