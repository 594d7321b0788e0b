#!/usr/bin/env bash
# A hand-edited config.json that does not parse, end to end: the program starts with the defaults, keeps the
# user's file as config.json.broken-<time>, says so in a tip that names the line and column where the file
# stops parsing and where it was kept, and does not replay the first-run guide, neither then nor at the
# next start.
#   tests/e2e/config_broken.sh path/to/quorv.exe   (QUORV_BUILD_DIR: the build with the probes)
set -u
export WINEDEBUG=-all,warn+seh  # Wine 8 prints OutputDebugString text on this channel
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

exe=${1:?usage: config_broken.sh path/to/quorv.exe}
bin=${QUORV_BUILD_DIR:-$(dirname "$exe")/..}/bin
probe=$bin/window-probe.exe
[[ -f $probe ]] || probe=$(dirname "$exe")/window-probe.exe
[[ -f $probe ]] || { echo "[e2e] FAILED: no window-probe.exe next to $exe or in \$QUORV_BUILD_DIR/bin" >&2; exit 1; }

e2e_setup
e2e_install "$exe"
cp "$probe" "$E2E_DIR/" || e2e_fail "cannot copy the window probe"
config=$E2E_DIR/quorv-data/config.json

# A trailing comma on line 3: the parser stops at the closing brace in column 3.
printf '{\n    "general": {"theme": "dark"},\n  }\n' >"$config"
broken_text=$(cat "$config")

# The bare desktop before the start, to tell the tip's pixels from it.
e2e_desktop_origin
bare=$E2E_DIR/bare.png
e2e_screenshot "$bare" || e2e_fail "no screenshot of the bare desktop"

# The start: the defaults, the file kept aside, and a tip that says where and why.
e2e_start_quorv
from=$E2E_QUORV_FROM
e2e_log_has_since "$from" "is not valid JSON at line 3, column 3; kept as" ||
  e2e_fail "the log does not name the place: $(e2e_log_since "$from" | grep -F '[Config]' | head -3)"
kept=$(ls "$E2E_DIR"/quorv-data/config.json.broken-* 2>/dev/null | head -1)
[[ -n $kept && $(cat "$kept") == "$broken_text" ]] || e2e_fail "the user's file was not kept as it was"
e2e_wait_for 20 e2e_log_has_since "$from" "[TipsFrame] tip shown" || e2e_fail "no tip about the unreadable file"
shot=$E2E_DIR/tip.png
# The tip's entrance animation ends: its place (desktop pixels, from its log line) differs from the bare
# desktop, then comes to rest.
read -r tx ty tw th < <(e2e_log_since "$from" | grep -oE 'tip shown at -?[0-9]+,-?[0-9]+ size [0-9]+x[0-9]+' | head -1 |
  sed -E 's/tip shown at (-?[0-9]+),(-?[0-9]+) size ([0-9]+)x([0-9]+)/\1 \2 \3 \4/')
[[ -n ${th:-} ]] || e2e_fail "the tip's log line gives no place"
tx=$((desk_x + tx)) ty=$((desk_y + ty))
((tx < 0)) && tw=$((tw + tx)) tx=0
((ty < 0)) && th=$((th + ty)) ty=0
((tx + tw > 1280)) && tw=$((1280 - tx))
((ty + th > 800)) && th=$((800 - ty))
tip_area="${tw}x$th+$tx+$ty"
tip_drawn() {
  e2e_screenshot "$E2E_DIR/tip-now.png" || return 1
  local n
  convert "$E2E_DIR/tip-now.png" -crop "$tip_area" +repage "$E2E_DIR/tip-now-area.png" || return 1
  convert "$bare" -crop "$tip_area" +repage "$E2E_DIR/bare-area.png" || return 1
  n=$(compare -metric AE -fuzz 2% "$E2E_DIR/tip-now-area.png" "$E2E_DIR/bare-area.png" null: 2>&1 | cut -d' ' -f1)
  [[ $n =~ ^[0-9]+$ ]] && ((n > 100))
}
e2e_wait_for 20 tip_drawn || e2e_fail "the tip did not appear at $tip_area"
e2e_wait_still 10 "$tip_area" || e2e_fail "the tip did not come to rest"
e2e_screenshot "$shot"
e2e_log "the tip: $shot"

# No guide, and the configuration now says the first run is over.
guide_started() { grep -qF "[GuideFrame]" "$E2E_DIR/wine.log"; }
e2e_wait_for 3 guide_started && e2e_fail "the guide was shown: $(grep -F '[GuideFrame]' "$E2E_DIR/wine.log" | head -2)"
[[ $(e2e_window_probe Quorv_GuideFrame) != found* ]] || e2e_fail "a guide window is open"
first_run_off() { grep -qE '"first_run": false' "$config"; }
e2e_wait_for 10 first_run_off || e2e_fail "config.json does not say the first run is over"

# The next start reads the rewritten file: no tip about it, no guide.
e2e_stop_quorv
e2e_start_quorv
from=$E2E_QUORV_FROM
e2e_log_has_since "$from" "[Config] loaded" || e2e_fail "the rewritten file did not load"
e2e_wait_for 3 guide_started && e2e_fail "the guide was shown at the second start"
e2e_stop_quorv
e2e_log "config broken: passed"
