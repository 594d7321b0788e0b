#!/usr/bin/env bash
# The statistics and device sharing pages of the settings window, used the way a user does. With
# statistics on and notepad in front, "aaa" is typed; the settings window opened on "Input Stats" shows a
# grown key total within a second (its total card differs from a picture taken before typing), and
# "Reset Today", once confirmed, writes an empty day to input_stats.json. On "Rerevire Dozez" a click on
# the clipboard switch writes "clipboard_sync": false to config.json.
#   tests/e2e/settings_stats_devices.sh path/to/quorv.exe   (QUORV_BUILD_DIR: the build with window-query.exe)
set -u
export WINEDEBUG=-all,warn+seh  # Wine 8 prints OutputDebugString text on this channel
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_private_network "$@"  # sharing on announces itself: keep that off the machine's network

exe=${1:?usage: settings_stats_devices.sh path/to/quorv.exe}
e2e_setup_with_window_query "$exe"
data=$E2E_DIR/quorv-data
# The Wine desktop's place on the X screen (window-query speaks desktop pixels, xdotool screen pixels); a
# desktop that Wine ended while it stood empty is started again.
e2e_desktop_origin

source "$(dirname "${BASH_SOURCE[0]}")/tools/settings_window.sh"

cat >"$data/config.json" <<'JSON'
{"general": {"first_run": false, "theme": "light"},
 "input_stats": {"enabled": true},
 "rerevire_dozez": {"enabled": true, "clipboard_sync": true}}
JSON
in_config() { python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))[sys.argv[2]][sys.argv[3]])' "$data/config.json" "$1" "$2"; }

# The sharing page: "Rerevire Dozez" (the eleventh item of the navigation, 620 below the window's top): the
# clipboard switch, on the right of the page's first card row (91 left of the window's right edge,
# 197 below its top), turned off lands in config.json.
e2e_start_quorv
open_maximized
xdotool mousemove $((desk_x + left + 100)) $((desk_y + top + 620)) click 1
sleep 2  # the page comes in
xdotool mousemove $((desk_x + right - 91)) $((desk_y + top + 197)) click 1
clipboard_off() { [[ $(in_config rerevire_dozez clipboard_sync) == False ]]; }
e2e_wait_for 2 clipboard_off || e2e_fail "the clipboard switch did not reach config.json: $(in_config rerevire_dozez clipboard_sync)"
[[ $(in_config rerevire_dozez enabled) == True ]] || e2e_fail "the sharing switch changed too"

# The statistics page: "Input Stats": with the navigation scrolled to its end (ten wheel notches), the item is 651 below the
# window's top.
xdotool mousemove $((desk_x + left + 100)) $((desk_y + top + 400))
e2e_wheel 5 10
sleep 1
xdotool mousemove $((desk_x + left + 100)) $((desk_y + top + 651)) click 1
asked_at=$(date +%s%N)
# The page has come in once its "7 days" button (text-coloured: 24,24,27) shows, above its label 380
# right of the window's left edge and 619 below its top; its first picture can take seconds under Wine.
page_pixel() { convert "$1" -crop "1x1+$((desk_x + left + $2))+$((desk_y + top + $3))" -depth 8 txt:- 2>/dev/null | grep -oE '\([0-9]+,[0-9]+,[0-9]+' | head -1 | tr -d '('; }
stats_page_shown() { e2e_screenshot "$E2E_DIR/stats.png" && [[ $(page_pixel "$E2E_DIR/stats.png" 380 619) == 24,24,27 ]]; }
e2e_wait_for 30 stats_page_shown || e2e_fail "the statistics page did not come in"
e2e_log "the statistics page came in $(( ($(date +%s%N) - asked_at) / 1000000 )) ms after its navigation item was clicked"
# The "Total Keys" card: 174 x 79 at 316, 217 below the window's top-left corner.
total_card() { convert "$1" -crop "174x79+$((desk_x + left + 316))+$((desk_y + top + 217))" +repage "$2"; }

# Typing counted: notepad in front gets "aaa".
"$WINE" notepad >/dev/null 2>&1 &
E2E_PIDS+=("$!")
e2e_wait_for 60 e2e_notepad_geometry || e2e_fail "the notepad window did not appear"
read -r nx ny < <(e2e_notepad_geometry | grep -oE '\+[0-9]+\+[0-9]+ *$' | sed -E 's/^\+([0-9]+)\+([0-9]+).*/\1 \2/')
sleep 2  # notepad takes the focus
# A click into notepad's text, where the settings window, were it still in front, shows only its heat map.
xdotool mousemove $((nx + 600)) $((ny + 480)) click 1
e2e_keyboard_ready || e2e_fail "typed keys do not reach the program"
sleep 1  # the Shift taps are counted too: the picture before typing is taken after them
xdotool mousemove $((desk_x + 150)) $((desk_y + 790)) click 1  # the settings window's taskbar button
sleep 3  # back in front, and the Shift taps shown
e2e_screenshot "$E2E_DIR/before-typing.png"
total_card "$E2E_DIR/before-typing.png" "$E2E_DIR/total-before.png"
xdotool mousemove $((desk_x + 330)) $((desk_y + 790)) click 1  # notepad's taskbar button
sleep 1
xdotool type --delay 80 aaa
sleep 0.3
xdotool mousemove $((desk_x + 150)) $((desk_y + 790)) click 1
shown_at=$(date +%s%N)
total_grown() {
  e2e_screenshot "$E2E_DIR/after-typing.png" && total_card "$E2E_DIR/after-typing.png" "$E2E_DIR/total-after.png" &&
    [[ $(compare -metric AE "$E2E_DIR/total-before.png" "$E2E_DIR/total-after.png" null: 2>&1) != 0 ]]
}
e2e_wait_for 1 total_grown || e2e_fail "the key total shown did not change within a second of the window coming back"
e2e_log "the key total changed $(( ($(date +%s%N) - shown_at) / 1000000 )) ms after the settings window came back"

# Resetting today: "Reset Today" (the header's button, 112 left of the window's right edge, 105 below its top) asks
# first; Confirm (147 right of and 30 below the dialog's centre, in the middle of the content under the
# title bar) writes an empty day for today.
today_record() {
  python3 - "$data/input_stats.json" <<'PY'
import datetime, json, sys
try:
    days = json.load(open(sys.argv[1])).get("days", {})
except Exception:
    days = {}
print(json.dumps(days.get(datetime.date.today().isoformat()), sort_keys=True))
PY
}
today_empty() {
  python3 -c 'import json,sys; d=json.loads(sys.argv[1]); sys.exit(0 if d and d["keys"] == {} and all(d[k] == 0 for k in ("key_total", "mouse_left", "mouse_right", "wheel")) else 1)' "$(today_record)"
}
today_empty && e2e_fail "today's statistics are empty before the reset: $(today_record)"
xdotool mousemove $((desk_x + right - 112)) $((desk_y + top + 105)) click 1
sleep 2
today_empty && e2e_fail "the reset ran before the confirmation"
dialog_x=$((desk_x + (left + right) / 2))
dialog_y=$((desk_y + top + 48 + (bottom - top - 48) / 2))
xdotool mousemove $((dialog_x + 147)) $((dialog_y + 30)) click 1
e2e_wait_for 3 today_empty || e2e_fail "Reset Today did not write an empty day: $(today_record)"
e2e_log "today after the reset: $(today_record)"
e2e_stop_quorv
e2e_log "settings statistics and device pages: passed"
