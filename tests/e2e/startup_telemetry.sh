#!/usr/bin/env bash
# Two headless starts against the local collector: the first asks for a user id and keeps the
# answer under "tovaUserId", the second logs in with it. The second also goes to the background
# and back through --input, then ends: the play time grows by exactly the foreground seconds, and
# is saved both on the way to the background and at the end.
set -euo pipefail
out="$(mktemp -d)"
collector="$JB_COLLECTOR"
exec 3< <(exec "$collector" --port 0 --db "$out/collector.db" 2>"$out/collector.log")
collector_pid=$!
trap 'kill "$collector_pid" 2>/dev/null || true; rm -rf "$out"' EXIT
read -r listening <&3
url="http://${listening#listening on }"

"$JB_BIN" --headless --verbose --seed 7 --frames 60 --data-dir "$out/data" --analytics "$url" 2>"$out/first.log"
"$collector" --db "$out/collector.db" --dump > "$out/first.json"
jq -e -s 'length == 1 and .[0].path == "/datacenter/role.do" and .[0].kind == "user"
          and (.[0].data | keys_unsorted) == ["deviceId","appId","gameName","gameSp","gameVer","version","position","comm"]
          and .[0].data.appId == "10003" and .[0].data.deviceId == "pc"' "$out/first.json" >/dev/null \
  || { echo "first start did not ask for a user id:"; cat "$out/first.json"; exit 1; }
id="$(jq -r -s '.[0].answer' "$out/first.json")"
grep -q "tovaUserId" "$out/data/UserDefault.xml" && grep -q "$id" "$out/data/UserDefault.xml" \
  || { echo "user id $id not stored:"; cat "$out/data/UserDefault.xml"; exit 1; }
grep -q "pulmox: userId = $id" "$out/first.log" || { echo "no userId line"; exit 1; }

# Frame F sees the clock at (F - 1) / 60 s after launch, and the end of a run of N frames sees
# N / 60 s. The first start played 1 s; this one 1 s, then 3 s in the foreground, then 1 s from
# the last foreground to the end of frame 420.
cat > "$out/input.txt" <<'INPUT'
61 background
121 foreground
301 background
361 foreground
INPUT
"$JB_BIN" --headless --seed 7 --frames 420 --data-dir "$out/data" --analytics "$url" \
  --input "$out/input.txt" --report "$out/report.json" 2>"$out/second.log"
"$collector" --db "$out/collector.db" --dump > "$out/all.json"
jq -e -s --arg id "$id" 'length == 2 and .[1].path == "/datacenter/login.do" and .[1].kind == "login"
          and .[1].data == {"roleId": $id, "appId": "10003", "gameName": "pc", "gameSp": "pc", "gameVer": "pc"}' \
  "$out/all.json" >/dev/null || { echo "second start did not log in with $id:"; cat "$out/all.json"; exit 1; }

grep -q '<totalGameTime value="6"/>' "$out/data/config.xml" \
  || { echo "play time not saved as 6 s:"; grep totalGameTime "$out/data/config.xml"; exit 1; }
grep -q '<firstLogIn value="0"/>' "$out/data/config.xml" || { echo "first login not recorded"; exit 1; }
jq -e '.profile.totalGameTime == 6 and .sceneChildren == ["MainMenu"]' "$out/report.json" >/dev/null \
  || { echo "report:"; jq -c '.profile.totalGameTime, .sceneChildren' "$out/report.json"; exit 1; }
echo "startup telemetry ok (user id $id)"
