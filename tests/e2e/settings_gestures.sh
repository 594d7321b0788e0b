#!/usr/bin/env bash
# The gesture add mode end to end, as a user records a new shape: with "gesture"/"add_mode" on and notepad
# in front, a right-button drag downwards (a shape the list lacks: it holds only RIGHT) opens the settings
# window on the Shape Manager page, and config.json's "gesture_list" then has one more entry, named
# "New Recorded Gesture", whose path runs downwards. The page's cards are compared with their
# reference picture; the global and application rule pages and the shape picker are shown afterwards.
#   tests/e2e/settings_gestures.sh path/to/quorv.exe   (QUORV_BUILD_DIR: the build with window-query.exe)
set -u
export WINEDEBUG=-all,warn+seh  # Wine 8 prints OutputDebugString text on this channel
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

exe=${1:?usage: settings_gestures.sh path/to/quorv.exe}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
e2e_setup_with_window_query "$exe"
data=$E2E_DIR/quorv-data
config=$data/config.json
source "$here/tools/settings_window.sh"

cat >"$config" <<'JSON'
{
    "general": {"first_run": false, "theme": "light"},
    "gesture": {"add_mode": true, "stationary_timeout": 0},
    "gesture_list": [{"shape": "RIGHT", "path": "0,0 100,0"}]
}
JSON

# This scenario's own python3 calls go through PATH, not lib.sh's direct interpreter: with the direct one
# (config.json read every few tenths of a second) the shape saved when the window opens came later than a
# second after the window opened in five runs of five under load, with the slower start of a version
# manager's shim in none of three.
unset -f python3
settings_open() { settings_windows | grep -qF "title=$title "; }
shapes() { python3 -c 'import json,sys; print(json.dumps(json.load(open(sys.argv[1]))["gesture_list"]))' "$config"; }
shape_count() { python3 -c 'import json,sys; print(len(json.load(open(sys.argv[1]))["gesture_list"]))' "$config" 2>/dev/null; }

# The program, and notepad in front.
e2e_start_quorv
e2e_desktop_origin
"$WINE" notepad >/dev/null 2>&1 &
E2E_PIDS+=("$!")
e2e_wait_for 60 e2e_notepad_shown || e2e_fail "the notepad window did not appear"
read -r nx ny < <(e2e_notepad_geometry | grep -oE '\+[0-9]+\+[0-9]+ *$' | sed -E 's/^\+([0-9]+)\+([0-9]+).*/\1 \2/')
# Its X window is made before Windows shows it: the click waits until it is shown, and the stroke until the
# click has brought it in front.
e2e_wait_for 30 e2e_notepad_visible || e2e_fail "notepad's window was made but not shown"
xdotool mousemove $((nx + 150)) $((ny + 80)) click 1
e2e_wait_for 10 e2e_notepad_in_front || e2e_fail "the click did not bring notepad in front"
settings_open && e2e_fail "a settings window is open before the stroke"

# A right-button drag downwards in steps of 20 px, each move seen by the hook before the next.
x0=$((nx + 150)) y0=$((ny + 70))
xdotool mousemove "$x0" "$y0"
e2e_wait_for 30 e2e_has_log "hook event: mouse 0x200" || e2e_fail "no mouse event reached the hub"
from=$(e2e_log_mark)
xdotool mousedown 3
for ((i = 1; i <= 8; i++)); do
  y=$((y0 + i * 20))
  xdotool mousemove "$x0" "$y"
  e2e_wait_for 10 e2e_log_has_since "$from" "hook event: gesture phase 1 at $x0,$y" || e2e_fail "no gesture move at $x0,$y"
done
xdotool mouseup 3
e2e_wait_for 20 e2e_log_has_since "$from" "[GestureFrame] new shape path: " ||
  e2e_fail "add mode did not take the stroke: $(e2e_log_since "$from" | grep -F '[GestureFrame]' | tail -3)"
e2e_log_since "$from" | grep -F "new shape path" >&2

# The settings window opens in front of notepad and inside the work area, and the new shape is saved when
# it opens (waited for: how soon depends on the machine's load).
e2e_wait_for 30 settings_open || e2e_fail "no settings window titled \"$title\" (found: $(settings_windows))"
e2e_wait_paced 10 settings_in_front || e2e_fail "the settings window opened behind the active window: $(settings_windows)"
read -r wl wt wr wb < <(cd "$E2E_DIR" && "$WINE" window-query.exe workarea primary 2>/dev/null | tr -d '\r')
IFS=, read -r sl st sr sb <<<"$(window_rect)"
[[ -n $wb && -n $sb ]] && ((sl >= wl && st >= wt && sr <= wr && sb <= wb)) ||
  e2e_fail "the settings window ($sl,$st,$sr,$sb) does not fit the work area ($wl,$wt,$wr,$wb)"
two_shapes() { [[ $(shape_count) == 2 ]]; }
opened_at=$(date +%s%N)
e2e_wait_for 10 two_shapes || e2e_fail "config.json's gesture_list did not grow after the window opened: $(shapes)"
e2e_log "the new shape was in config.json $(( ($(date +%s%N) - opened_at) / 1000000 )) ms after the window was seen open"
e2e_log "the settings window opened at $sl,$st,$sr,$sb in the work area $wl,$wt,$wr,$wb"
e2e_screenshot "$E2E_DIR/settings-opened.png"
python3 - "$config" <<'PY' || e2e_fail "the recorded shape is not a downward stroke: $(shapes)"
import json, sys
entry = json.load(open(sys.argv[1]))["gesture_list"][1]
assert entry["shape"] == "New Recorded Gesture", entry
points = [tuple(map(float, pair.split(","))) for pair in entry["path"].split()]
assert len(points) >= 2, points
(x_first, y_first), (x_last, y_last) = points[0], points[-1]
assert y_last - y_first >= 90 and abs(x_last - x_first) <= 10, points
PY
e2e_log "recorded: $(shapes)"

# The window shows the Shape Manager page: its two cards (a picture with the accent stroke each).
IFS=, read -r left top right bottom <<<"$(window_rect)"
# expect_accent NAME AREA MIN WHAT: screenshots (the last kept in $shot) until one's AREA (WxH+X+Y, screen pixels)
# holds at least MIN pixels of the accent colour (a page whose rows still come in on a loaded machine is given
# a minute: under a soak's load the global rules page's entrance has ended more than 15 s after the click, with
# pauses in it long enough to pass for rest), else the scenario fails with WHAT.
expect_accent() {
  shot=$E2E_DIR/$1.png
  count=0
  accent_shown() {
    e2e_screenshot "$shot" || return 1
    count=$(convert "$shot" -crop "$2" +repage -depth 8 txt:- 2>/dev/null | grep -c "(139,92,246)")
    ((count >= $3))
  }
  e2e_wait_for 60 accent_shown "$@"
  e2e_log "$1: $count accent pixels"
  ((count >= $3)) || e2e_fail "$4 (see $shot)"
}
page_area="$((right - left - 300))x$((bottom - top - 120))+$((desk_x + left + 290))+$((desk_y + top + 100))"
# The page's entrance and the scroll to its end.
e2e_wait_still 20 "$page_area" || e2e_fail "the Shape Manager page did not come to rest"
expect_accent gesture-list "$page_area" 40 "the page shows no shape pictures"
# keep_picture SHOT NAME: the window's part of the screenshot as the reference NAME.png (only when
# QUORV_E2E_UPDATE_REFERENCE is set; the pictures are looked at, not compared: fonts differ between hosts).
keep_picture() {
  [[ -n ${QUORV_E2E_UPDATE_REFERENCE:-} ]] || return 0
  convert "$1" -crop "$((right - left))x$((bottom - top))+$((desk_x + left))+$((desk_y + top))" +repage \
    "$here/$2.png" && e2e_log "reference written: $2.png"
}
keep_picture "$shot" settings_gesture_list

# The rule pages: a click on "Global Rules", then on "App Rules" (the navigation items 42 apart, the
# first of the gesture heading's four at 302 below the window's top), each shows its rows of shape
# cells; a click on the selected group's first shape cell opens the shape picker.
show_page() {
  local before
  before=$(e2e_area_digest "$page_area")
  xdotool mousemove $((desk_x + left + 100)) $((desk_y + top + 302 + $1 * 42)) click 1
  xdotool mousemove $((desk_x + left + 700)) $((desk_y + top + 60))
  # The page's entrance: its rows come in one after another.
  e2e_wait_still 20 "$page_area" "$before" || e2e_fail "navigation item $1 showed no page that came to rest"
}
show_page 2
expect_accent match-global "$page_area" 200 "the global rules page shows no checked rule rows"
show_page 3
# The shape picker of the first rule of the first group ("UP"): every recorded shape, then the two
# wheel shapes; its scroll view is 330 high and holds the accent-coloured pictures.
picker_area="404x330+$((desk_x + left + 600))+$((desk_y + top + 410))"
picker_before=$(e2e_area_digest "$picker_area")
xdotool mousemove $((desk_x + left + 800)) $((desk_y + top + 393)) click 1
e2e_wait_still 20 "$picker_area" "$picker_before" || e2e_fail "the click on the shape cell opened nothing"
xdotool mousemove $((desk_x + left + 200)) $((desk_y + top + 60))
expect_accent shape-picker "$picker_area" 40 \
  "the shape picker did not open below the shape cell"
keep_picture "$shot" settings_gesture_shape_picker

e2e_stop_quorv
e2e_log "settings gestures: passed"
