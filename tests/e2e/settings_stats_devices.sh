#!/usr/bin/env bash
# The statistics and device sharing pages of the settings window, used the way a user does. With
# statistics on and notepad in front, "aaa" is typed; the settings window opened on "Input Stats", brought
# back in front, shows a grown key total (the page refreshes while it is shown; its total card differs from a
# picture taken before typing), and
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
# 197 below its top), turned off lands in config.json. The page has come in once the window has changed and
# stopped changing, with the switch shown on (violet).
e2e_start_quorv
open_maximized
before=$(e2e_area_digest "$(window_area)")
xdotool mousemove $((desk_x + left + 100)) $((desk_y + top + 620)) click 1
e2e_wait_still 30 "$(window_area)" "$before" || e2e_fail "the sharing page did not come in"
switch_on() {
  python3 "$E2E_LIB_DIR/tools/x_area_colour.py" "16x8+$((desk_x + right - 99))+$((desk_y + top + 193))" 125-155 80-105 225-255
}
e2e_wait_for 10 switch_on || e2e_fail "the clipboard switch is not shown on"
xdotool mousemove $((desk_x + right - 91)) $((desk_y + top + 197)) click 1
clipboard_off() { [[ $(in_config rerevire_dozez clipboard_sync) == False ]]; }
e2e_wait_for 10 clipboard_off || e2e_fail "the clipboard switch did not reach config.json: $(in_config rerevire_dozez clipboard_sync)"
[[ $(in_config rerevire_dozez enabled) == True ]] || e2e_fail "the sharing switch changed too"

# The statistics page: "Input Stats": with the navigation scrolled to its end (ten wheel notches), the item is 651 below the
# window's top.
xdotool mousemove $((desk_x + left + 100)) $((desk_y + top + 400))
navigation="240x$(((bottom < 780 ? bottom : 780) - top - 48))+$((desk_x + left + 8))+$((desk_y + top + 48))"
before=$(e2e_area_digest "$navigation")
e2e_wheel 5 10
e2e_wait_still 10 "$navigation" "$before" || e2e_fail "the navigation did not scroll"
xdotool mousemove $((desk_x + left + 100)) $((desk_y + top + 651)) click 1
asked_at=$(date +%s%N)
# The page has come in once its "7 days" button (text-coloured: 24,24,27) shows, above its label 380
# right of the window's left edge and 619 below its top; its first picture can take seconds under Wine.
page_pixel() { convert "$1" -crop "1x1+$((desk_x + left + $2))+$((desk_y + top + $3))" -depth 8 txt:- 2>/dev/null | grep -oE '\([0-9]+,[0-9]+,[0-9]+' | head -1 | tr -d '('; }
stats_page_shown() { e2e_screenshot "$E2E_DIR/stats.png" && [[ $(page_pixel "$E2E_DIR/stats.png" 380 619) == 24,24,27 ]]; }
e2e_wait_for 30 stats_page_shown || e2e_fail "the statistics page did not come in"
e2e_log "the statistics page came in $(( ($(date +%s%N) - asked_at) / 1000000 )) ms after its navigation item was clicked"
# The "Total Keys" card: 174 x 79 at 316, 217 below the window's top-left corner.
card_area="174x79+$((desk_x + left + 316))+$((desk_y + top + 217))"
total_card() { convert "$1" -crop "$card_area" +repage "$2"; }

# Typing counted: notepad in front gets "aaa".
"$WINE" notepad >/dev/null 2>&1 &
E2E_PIDS+=("$!")
e2e_wait_for 60 e2e_notepad_geometry || e2e_fail "the notepad window did not appear"
read -r nx ny < <(e2e_notepad_geometry | grep -oE '\+[0-9]+\+[0-9]+ *$' | sed -E 's/^\+([0-9]+)\+([0-9]+).*/\1 \2/')
e2e_wait_paced 30 e2e_notepad_in_front || e2e_fail "notepad did not come to the front: $(e2e_window_query front Notepad)"
# A click into notepad's text, where the settings window, were it still in front, shows only its heat map.
xdotool mousemove $((nx + 600)) $((ny + 480)) click 1
e2e_keyboard_ready || e2e_fail "typed keys do not reach the program"
# The Shift taps are counted too: the picture before typing is taken once the window is back in front and its
# total card has stopped changing.
xdotool mousemove $((desk_x + 150)) $((desk_y + 790)) click 1  # the settings window's taskbar button
e2e_wait_paced 30 settings_in_front || e2e_fail "the settings window did not come back to the front"
e2e_wait_still 10 "$card_area" || e2e_fail "the key total did not settle"
e2e_screenshot "$E2E_DIR/before-typing.png"
total_card "$E2E_DIR/before-typing.png" "$E2E_DIR/total-before.png"
xdotool mousemove $((desk_x + 330)) $((desk_y + 790)) click 1  # notepad's taskbar button
e2e_wait_paced 30 e2e_notepad_in_front || e2e_fail "notepad did not come back to the front"
from=$(e2e_log_mark)
xdotool type --delay 80 aaa
# Each key's release reaches the hub (Wine writes each debug line on two channels: one is counted), so all three
# are counted before the window comes back.
three_keys_seen() { (($(e2e_log_since "$from" | grep -F "hook event: key 0x101" | grep -cF OutputDebugString) >= 3)); }
e2e_wait_for 20 three_keys_seen || e2e_fail "the typed keys did not reach the program"
xdotool mousemove $((desk_x + 150)) $((desk_y + 790)) click 1
e2e_wait_paced 30 settings_in_front || e2e_fail "the settings window did not come back to the front after typing"
shown_at=$(date +%s%N)
# The page refreshes while it is shown (twice a second); how soon the card is drawn anew is a matter of load,
# not of this check.
total_grown() {
  e2e_screenshot "$E2E_DIR/after-typing.png" && total_card "$E2E_DIR/after-typing.png" "$E2E_DIR/total-after.png" &&
    [[ $(compare -metric AE "$E2E_DIR/total-before.png" "$E2E_DIR/total-after.png" null: 2>&1) != 0 ]]
}
e2e_wait_for 10 total_grown || e2e_fail "the key total shown did not change after the window came back"
e2e_log "the key total changed $(( ($(date +%s%N) - shown_at) / 1000000 )) ms after the settings window came back"

# Resetting today: "Reset Today" (the header's button, 112 left of the window's right edge, 105 below its top) asks
# first; Confirm (147 right of and 30 below the dialog's centre, in the middle of the content under the
# title bar; red, as a confirmation of what cannot be undone) writes an empty day for today. On a loaded
# machine the dialog can take seconds to come in and the statistics worker to write the file: each step
# waits on what it can see.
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
dialog_x=$((desk_x + (left + right) / 2))
dialog_y=$((desk_y + top + 48 + (bottom - top - 48) / 2))
confirm_shown() {
  python3 "$E2E_LIB_DIR/tools/x_area_colour.py" "16x8+$((dialog_x + 139))+$((dialog_y + 26))" 225-255 55-85 55-85
}
confirm_shown && e2e_fail "a red button is where Confirm comes before Reset Today was clicked"
xdotool mousemove $((desk_x + right - 112)) $((desk_y + top + 105))
e2e_click_until_true 3 20 confirm_shown || e2e_fail "Reset Today opened no confirmation"
today_empty && e2e_fail "the reset ran before the confirmation"
xdotool mousemove $((dialog_x + 147)) $((dialog_y + 30))
confirm_gone() { ! confirm_shown; }
e2e_click_until_true 3 10 confirm_gone || e2e_fail "the confirmation stayed after clicks on Confirm"
e2e_wait_for 20 today_empty || e2e_fail "Reset Today did not write an empty day: $(today_record)"
e2e_log "today after the reset: $(today_record)"
e2e_stop_quorv
e2e_log "settings statistics and device pages: passed"
