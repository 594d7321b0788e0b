#!/usr/bin/env bash
# The settings window of a running quorv.exe: a second start opens it (role 17, titled
# "Quorv — Settings"), a change of the trail switch by mouse lands in config.json, the export button
# writes the file typed into the save dialog, a third start leaves one such window in front, WM_CLOSE
# to its host closes it while the program keeps running, and closing the program with the window open
# keeps an edit of its last moment and ends with exit code 0 without a crash.
#   tests/e2e/settings_window.sh path/to/quorv.exe   (QUORV_BUILD_DIR: the build with window-query.exe)
set -u
export WINEDEBUG=-all,warn+seh  # Wine 8 prints OutputDebugString text on this channel
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

exe=${1:?usage: settings_window.sh path/to/quorv.exe}
query_exe=${QUORV_BUILD_DIR:-$(dirname "$exe")/..}/bin/window-query.exe
[[ -f $query_exe ]] || query_exe=$(dirname "$exe")/window-query.exe
[[ -f $query_exe ]] || { echo "[e2e] FAILED: no window-query.exe next to $exe or in \$QUORV_BUILD_DIR/bin" >&2; exit 1; }
e2e_setup
e2e_install "$exe"
cp "$query_exe" "$E2E_DIR/" || e2e_fail "cannot copy window-query.exe"
data=$E2E_DIR/quorv-data
title="Quorv — Settings"

# The first-run guide is skipped; the rest comes from the defaults.
cat >"$data/config.json" <<'JSON'
{"general": {"first_run": false}}
JSON

settings_windows() { (cd "$E2E_DIR" && "$WINE" "$E2E_DIR/window-query.exe" role 17 2>/dev/null | tr -d '\r'); }
one_settings_window() { [[ $(settings_windows | grep -cF "title=$title ") == 1 ]]; }
settings_in_front() { settings_windows | grep -F "title=$title " | grep -q "foreground=1"; }
no_settings_window() { [[ -z $(settings_windows) ]]; }
start_again() {
  (cd "$E2E_DIR" && "$WINE" "$E2E_DIR/quorv.exe" >>"$E2E_DIR/again.log" 2>&1)
}

e2e_start_quorv
no_settings_window || e2e_fail "a settings window is open before it was asked for"

# 1. A second start exits 0 and the first copy opens its settings window.
mark=$(e2e_log_mark)
start_again || e2e_fail "the second start exited with $?"
e2e_wait_for 30 one_settings_window || e2e_fail "no settings window titled \"$title\" (found: $(settings_windows))"
e2e_log_has_since "$mark" "[Settings] Creation failed" && e2e_fail "the settings window reported a failure"
e2e_wait_for 10 settings_in_front || e2e_fail "the settings window is not in front"
e2e_wait_for 10 e2e_log_has_since "$mark" "Settings layered rendering enabled" ||
  e2e_log_has_since "$mark" "Settings GPU rendering enabled" || e2e_fail "the settings window has no presenter"
sleep 1  # let the first frames reach the screen before the picture is taken
e2e_screenshot "$E2E_DIR/settings-open.png"

# 2. A click on the trail switch turns it off; the change is saved to config.json.
trail_saved_off() { python3 -c 'import json,sys; sys.exit(json.load(open(sys.argv[1]))["gesture"]["show_trail"] is not False)' "$data/config.json"; }
trail_saved_off && e2e_fail "the trail is off before the click"
rect=$(settings_windows | grep -oE 'rect=-?[0-9]+,-?[0-9]+,-?[0-9]+,-?[0-9]+' | head -1 | sed 's/rect=//')
IFS=, read -r left top right bottom <<<"$rect"
desk=$(e2e_desktop_window)
desk_x=$(xwininfo -id "$desk" | awk '/Absolute upper-left X/ {print $4}')
desk_y=$(xwininfo -id "$desk" | awk '/Absolute upper-left Y/ {print $4}')
# The switch sits at the right end of the first row: frame margin 16, card padding 32, caption 48,
# body padding 16; it is 40 x 24.
switch_x=$((desk_x + right - 16 - 32 - 20))
switch_y=$((desk_y + top + 16 + 48 + 16 + 12))
xdotool mousemove "$switch_x" "$switch_y" click 1
e2e_wait_for 10 trail_saved_off || e2e_fail "the switch change did not reach config.json"
sleep 1  # the switch slides for 150 ms and the notice follows the save
e2e_screenshot "$E2E_DIR/settings-saved.png"

# 3. Export through the save dialog: a typed path gets the configuration with 4-space indentation; a
#    cancelled dialog writes nothing. The button starts the third row (rows 24 and 32 high, 20 apart).
query() { (cd "$E2E_DIR" && "$WINE" "$E2E_DIR/window-query.exe" "$@" 2>/dev/null | tr -d '\r'); }
dialog_open() { query class '#32770' | grep -q found; }
dialog_closed() { ! dialog_open; }
export_x=$((desk_x + left + 16 + 32 + 40))
export_y=$((desk_y + top + 16 + 48 + 16 + 24 + 20 + 32 + 20 + 16))
exported=$E2E_DIR/exported-settings.json
xdotool mousemove "$export_x" "$export_y" click 1
e2e_wait_for 20 dialog_open || e2e_fail "no save dialog after a click on the export button"
sleep 1  # the dialog fills its folder view before it takes keys
e2e_screenshot "$E2E_DIR/export-dialog.png"
xdotool key ctrl+a
xdotool type --delay 20 "$(winepath -w "$exported" 2>/dev/null)"
xdotool key Return
e2e_wait_for 20 test -s "$exported" || e2e_fail "the export wrote no file"
head -c 6 "$exported" | grep -q '^{$' || e2e_fail "the export does not start with an object"
sed -n 2p "$exported" | grep -qE '^    "[a-z_]+": ' || e2e_fail "the export is not indented by 4 spaces"
python3 -c 'import json,sys; json.load(open(sys.argv[1]))' "$exported" || e2e_fail "the export is not JSON"
e2e_wait_for 10 dialog_closed || e2e_fail "the save dialog stayed open"
files_before=$(find "$E2E_DIR" -name '*.json' | wc -l)
xdotool mousemove "$export_x" "$export_y" click 1
e2e_wait_for 20 dialog_open || e2e_fail "no save dialog after the second click"
sleep 1
xdotool key Escape
e2e_wait_for 10 dialog_closed || e2e_fail "the save dialog did not close on Escape"
[[ $(find "$E2E_DIR" -name '*.json' | wc -l) == "$files_before" ]] || e2e_fail "a cancelled export wrote a file"

# 4. The title bar's middle button maximises the window over the desktop's work area and restores it.
#    The buttons are 40 wide at the right end of the strip, 8 from its end, inside the 16 margin that a
#    maximised window drops.
window_width() { settings_windows | grep -oE 'rect=-?[0-9]+,-?[0-9]+,-?[0-9]+,-?[0-9]+' | head -1 |
  sed 's/rect=//' | awk -F, '{print $3 - $1}'; }
restored_width=$(window_width)
xdotool mousemove $((desk_x + right - 16 - 8 - 60)) $((desk_y + top + 16 + 24)) click 1
maximized() { [[ $(window_width) == 1280 ]]; }
e2e_wait_for 10 maximized || e2e_fail "the window did not maximise (width $(window_width))"
sleep 1  # the frame without its margin reaches the screen
e2e_screenshot "$E2E_DIR/settings-maximized.png"
rect=$(settings_windows | grep -oE 'rect=-?[0-9]+,-?[0-9]+,-?[0-9]+,-?[0-9]+' | head -1 | sed 's/rect=//')
IFS=, read -r mleft mtop mright mbottom <<<"$rect"
xdotool mousemove $((desk_x + mright - 8 - 60)) $((desk_y + mtop + 24)) click 1
restored() { [[ $(window_width) == "$restored_width" ]]; }
e2e_wait_for 10 restored || e2e_fail "the window was not restored (width $(window_width))"

# 5. A third start leaves one settings window, in front.
start_again || e2e_fail "the third start exited with $?"
e2e_wait_for 10 e2e_log_has_since "$mark" "asked to open the settings window" || e2e_fail "no request to open"
one_settings_window || e2e_fail "the third start changed the number of settings windows: $(settings_windows)"
e2e_wait_for 10 settings_in_front || e2e_fail "the settings window is not in front after the third start"

# 6. WM_CLOSE to the host closes the window; the program keeps running.
(cd "$E2E_DIR" && "$WINE" "$E2E_DIR/window-query.exe" close Quorv_SettingsHost >/dev/null 2>&1) ||
  e2e_fail "no Quorv_SettingsHost window to close"
e2e_wait_for 20 no_settings_window || e2e_fail "the settings window stayed open after WM_CLOSE: $(settings_windows)"
e2e_exited "$E2E_QUORV_PID" && e2e_fail "the program ended with its settings window"

# 7. Opened again, a click on the width's "+" just before the program is closed is kept: the stop
#    writes the pending edit. The program ends with exit code 0 and no unhandled exception.
start_again || e2e_fail "the fourth start exited with $?"
e2e_wait_for 30 one_settings_window || e2e_fail "the settings window did not open again"
e2e_wait_for 10 settings_in_front || e2e_fail "the reopened settings window is not in front"
sleep 1  # the opening's version reply rebuilds the page once
width_before=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["gesture"]["width"])' "$data/config.json")
rect=$(settings_windows | grep -oE 'rect=-?[0-9]+,-?[0-9]+,-?[0-9]+,-?[0-9]+' | head -1 | sed 's/rect=//')
IFS=, read -r left top right bottom <<<"$rect"
# "+" is the last 32-wide button of the second row.
xdotool mousemove $((desk_x + right - 16 - 32 - 16)) $((desk_y + top + 16 + 48 + 16 + 24 + 20 + 16)) click 1
e2e_stop_quorv
width_after=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["gesture"]["width"])' "$data/config.json")
[[ $width_after == $((width_before + 1)) ]] || e2e_fail "the width went from $width_before to $width_after, not one up"
e2e_log "settings window: passed"
