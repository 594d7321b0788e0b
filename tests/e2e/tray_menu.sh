#!/usr/bin/env bash
# The tray icon and its menu as a user meets them in Wine's desktop, whose taskbar shows a notification
# area: a right click on the program's icon opens the menu at the pointer; "Pause Application" flips its
# switch, swaps the tray icon and saves the pause while the menu stays open, and a second click undoes
# all three; Escape hides the menu; a script hides notepad into a tray icon of its own, whose click
# brings it back; "Exit" in a new menu ends quorv.exe with exit code 0 through the stop order.
#   tests/e2e/tray_menu.sh path/to/quorv.exe
# With LUMO_DEMO_UPDATE_REFERENCE=1 the menu's reference image is written instead of compared.
set -u
export WINEDEBUG=-all,warn+seh  # Wine 8 prints OutputDebugString text on this channel
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

exe=${1:?usage: tray_menu.sh path/to/quorv.exe}
reference=$(dirname "${BASH_SOURCE[0]}")/tray_menu.png
e2e_setup
e2e_install "$exe"
log=$E2E_DIR/wine.log
config=$E2E_DIR/quorv-data/config.json
shot=$E2E_DIR/shot.png

# Light theme, no guide; Ctrl+Alt+H hides the window in front to the tray.
cat >"$config" <<'JSON'
{
    "general": {"first_run": false, "theme": "light"},
    "actions": [{"group": "test", "name": "hide_front_window", "script": "quorv.window.hide_to_tray()"}],
    "hotkey_list": [{"action": "hide_front_window", "enabled": true, "keys": "Ctrl+Alt+H"}]
}
JSON

# The taskbar strip of Wine's desktop (its notification area sits at the right end).
taskbar_geometry() {
  xwininfo -root -tree | awk '/"explorer.exe"\) +1280x[0-9]+\+0\+[0-9]+/ && $0 !~ /Wine desktop/ {print $(NF-1); exit}'
}
# tray_icon_x SHOT R G B -> the x of the rightmost taskbar pixel within 24 of that colour (nothing if none).
tray_icon_x() {
  convert "$1" -crop "1280x1+0+$tray_y" txt:- 2>/dev/null | awk -v r="$2" -v g="$3" -v b="$4" -F'[,:() ]+' '
    NR > 1 { d = ($3 - r) ^ 2 + ($4 - g) ^ 2 + ($5 - b) ^ 2; if (d < 24 * 24) x = $1 }
    END { if (x != "") print x }'
}
running_icon_x() { tray_icon_x "$1" 139 92 246; }
paused_icon_x() { tray_icon_x "$1" 100 116 139; }
config_paused_is() { grep -qE "\"paused\": $1\b" "$config"; }
shot_now() { e2e_screenshot "$shot"; }
# The menu window's bounds from its log line after a mark: "x y w h".
menu_bounds_since() {
  e2e_log_since "$1" | grep -oE '\[MenuFrame\] menu shown at -?[0-9]+,-?[0-9]+ \([0-9]+x[0-9]+\)' | tail -1 |
    sed -E 's/.*at (-?[0-9]+),(-?[0-9]+) \(([0-9]+)x([0-9]+)\)/\1 \2 \3 \4/'
}
pixel_is_near() {  # SHOT X Y R G B
  local p r g b
  p=$(e2e_pixel "$1" "$2" "$3"); IFS=, read -r r g b <<<"$p"
  (( (r - $4) ** 2 + (g - $5) ** 2 + (b - $6) ** 2 < 30 * 30 ))
}

# Opens the menu with a right click on the program's icon; sets menu_x menu_y menu_w menu_h.
open_menu() {
  local from=$(e2e_log_mark)
  xdotool mousemove "$icon_x" "$tray_y" click 3
  e2e_wait_for 15 e2e_log_has_since "$from" "[MenuFrame] menu shown at" ||
    e2e_fail "the right click opened no menu: $(e2e_log_since "$from" | grep -F "[MenuFrame]" | tail -3)"
  read -r menu_x menu_y menu_w menu_h < <(menu_bounds_since "$from")
  card_x=$((menu_x + 40)) card_y=$((menu_y + 30))
  # The menu's first frame with text is the first text the program draws, and DirectWrite's set-up under
  # Wine makes it slow: 12 to 25 s on a loaded machine (normally a second or two).
  e2e_wait_for 60 card_shown ||
    e2e_fail "the menu was not drawn (its X window: $(menu_x_window_state); at the card's corner $(e2e_pixel "$shot" "$card_x" "$card_y"); $(e2e_log_since "$from" | grep -F "[MenuFrame]" | tail -2 | tr '\n' '|'))"
  # The window's shadow margin may reach past the screen's right edge: the part on the 1280 x 800 screen.
  local seen_w=$((menu_x + menu_w > 1280 ? 1280 - menu_x : menu_w)) seen_h=$((menu_y + menu_h > 800 ? 800 - menu_y : menu_h))
  e2e_wait_still 10 "${seen_w}x${seen_h}+$menu_x+$menu_y" || e2e_fail "the menu did not come to rest after its fade-in"
}
# The X window of the menu's size and whether the X server shows it ("none" when there is no such window).
menu_x_window_state() {
  local id
  id=$(xwininfo -root -tree | grep -E " ${menu_w}x${menu_h}\+" | awk '{print $1; exit}')
  [[ -n $id ]] || { echo none; return; }
  echo "$id $(xwininfo -id "$id" | awk '/Map State/ {m = $3} /Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4} END {print m, "at " x "," y}')"
}
card_shown() { shot_now; pixel_is_near "$shot" "$card_x" "$card_y" 255 255 255; }
# The centre of a row of the open menu (0 settings ... 4 exit): card inset 24 + border 1 + padding 8.
row_centre_y() {
  local tops=(0 4224 8864 13760 18400)  # row tops in 1/100 px: rows 39.68, gaps 2.56, separators 9
  echo $(( menu_y + 33 + (tops[$1] + 1984) / 100 ))
}
click_row() { xdotool mousemove $((menu_x + menu_w / 2)) "$(row_centre_y "$1")" click 1; }
# Where the pause switch's thumb sits when on (the switch ends 14.08 inside the row's right end): amber
# there when on, the light off track when off.
switch_x() { echo $((menu_x + 229)); }

# The program's icon in the notification area.
e2e_start_quorv
read -r tray_y < <(taskbar_geometry | sed -E 's/.*\+([0-9]+)$/\1/')
[[ -n ${tray_y:-} ]] || e2e_fail "Wine's desktop shows no taskbar"
tray_y=$((tray_y + 10))
running_icon_shown() { shot_now; [[ -n $(running_icon_x "$shot") ]]; }
e2e_wait_for 20 running_icon_shown || e2e_fail "the program's icon is not in the notification area"
icon_x=$(( $(running_icon_x "$shot") - 6 ))
e2e_log "program icon at $icon_x,$tray_y"

# A script hides notepad into a tray icon of its own; a click on that icon brings it back.
"$WINE" notepad >/dev/null 2>&1 &
E2E_PIDS+=("$!")
notepad_id() { e2e_notepad_geometry | awk '{print $1; exit}'; }
# (xwininfo without a window id would wait for a click)
notepad_mapped() { local id=$(notepad_id); [[ -n $id ]] && xwininfo -id "$id" | grep -q "IsViewable"; }
notepad_unmapped() { local id=$(notepad_id); [[ -n $id ]] && ! xwininfo -id "$id" | grep -q "IsViewable"; }
e2e_wait_for 60 notepad_mapped || e2e_fail "the notepad window did not appear"
xdotool windowfocus "$(e2e_desktop_window)" || e2e_fail "cannot focus the Wine desktop"
shot_now
cp "$shot" "$E2E_DIR/before-hide.png"
from=$(e2e_log_mark)
taskbar_before=$(e2e_area_digest "$(taskbar_geometry)")
xdotool key ctrl+alt+h
e2e_wait_for 15 e2e_log_has_since "$from" "hidden to the tray as icon 1000" ||
  e2e_fail "the script did not hide notepad: $(e2e_log_since "$from" | grep -F "[Quorv]" | tail -3)"
e2e_wait_for 10 notepad_unmapped || e2e_fail "notepad is still shown"
e2e_wait_still 10 "$(taskbar_geometry)" "$taskbar_before" || e2e_fail "the taskbar did not come to rest after the hide"
shot_now
# Its icon is where the taskbar changed, left of ours.
notepad_icon_x=$(compare -metric AE -fuzz 10% "$E2E_DIR/before-hide.png" "$shot" -compose src \
  -highlight-color white -lowlight-color black png:- 2>/dev/null |
  convert - -crop "$((icon_x - 8))x1+0+$tray_y" txt:- | awk -F'[,:() ]+' 'NR > 1 && $3 > 128 {x = $1} END {print x}')
[[ -n $notepad_icon_x ]] || e2e_fail "no tray icon appeared for notepad"
notepad_icon_x=$((notepad_icon_x - 6))
e2e_log "notepad icon at $notepad_icon_x,$tray_y"
from=$(e2e_log_mark)
xdotool mousemove "$notepad_icon_x" "$tray_y" click 1
e2e_wait_for 15 e2e_log_has_since "$from" "restored from tray icon 1000" || e2e_fail "the click on notepad's icon restored nothing"
e2e_wait_for 10 notepad_mapped || e2e_fail "notepad did not come back"
shot_now
icon_x=$(( $(running_icon_x "$shot") - 6 ))

# The menu opens at the pointer; its look is the reference.
open_menu
e2e_log "menu at $menu_x,$menu_y ${menu_w}x$menu_h"
((menu_x <= icon_x && icon_x <= menu_x + menu_w && menu_y <= tray_y && tray_y <= menu_y + menu_h)) ||
  e2e_fail "the menu ($menu_x,$menu_y ${menu_w}x$menu_h) is not at the pointer ($icon_x,$tray_y)"
((menu_w == 286 && menu_h == 288)) || e2e_fail "the menu is ${menu_w}x$menu_h, not 286x288"
xdotool mousemove 5 5  # no hover highlight in the reference (screenshots until its fade-out has ended)
e2e_settle_on_reference 20 "$shot" "$reference" "$menu_w" "$menu_h" "$menu_x" "$menu_y" 400

# "Pause Application" twice: switch, tray icon and config.json follow; the menu stays open.
for state in true false; do
  from=$(e2e_log_mark)
  click_row 1
  expected=$([[ $state == true ]] && echo paused || echo resumed)
  e2e_wait_for 15 e2e_log_has_since "$from" "[MainFrame] $expected" || e2e_fail "the pause row did not run ($expected)"
  e2e_wait_for 10 config_paused_is "$state" || e2e_fail "config.json does not hold \"paused\": $state"
  xdotool mousemove 5 5
  # The switch slides and the tray icon changes: look until both show the new state.
  pause_state_shown() {
    shot_now
    if [[ $state == true ]]; then
      [[ -n $(paused_icon_x "$shot") ]] && pixel_is_near "$shot" "$(switch_x)" "$(row_centre_y 1)" 245 158 11
    else
      [[ -n $(running_icon_x "$shot") && -z $(paused_icon_x "$shot") ]] &&
        pixel_is_near "$shot" "$(switch_x)" "$(row_centre_y 1)" 225 229 235
    fi
  }
  e2e_wait_for 10 pause_state_shown
  if [[ $state == true ]]; then
    [[ -n $(paused_icon_x "$shot") ]] || e2e_fail "the tray icon did not change to the paused one"
    pixel_is_near "$shot" "$(switch_x)" "$(row_centre_y 1)" 245 158 11 || e2e_fail "the pause switch is not on ($(e2e_pixel "$shot" "$(switch_x)" "$(row_centre_y 1)"))"
  else
    [[ -n $(running_icon_x "$shot") && -z $(paused_icon_x "$shot") ]] || e2e_fail "the tray icon did not change back"
    pixel_is_near "$shot" "$(switch_x)" "$(row_centre_y 1)" 225 229 235 || e2e_fail "the pause switch is not off ($(e2e_pixel "$shot" "$(switch_x)" "$(row_centre_y 1)"))"
  fi
  pixel_is_near "$shot" "$card_x" "$card_y" 255 255 255 || e2e_fail "the menu closed after the pause row"
done
cp "$shot" "$E2E_DIR/after-pause.png"

# Escape hides the menu.
xdotool key Escape
e2e_wait_for 10 eval '! card_shown' || e2e_fail "Escape did not hide the menu"

# "Exit" in a new menu ends the program through the stop order.
open_menu
from=$(e2e_log_mark)
click_row 4
e2e_wait_for 30 e2e_exited "$E2E_QUORV_PID" ||
  e2e_fail "Exit did not end the program ($(e2e_log_has_since "$from" "[MainFrame] closing" && echo "it began closing" ||
    echo "the click reached no exit"); last lines: $(e2e_log_since "$from" | tail -5 | tr '\n' '|'))"
wait "$E2E_QUORV_PID"
rc=$(e2e_exit_code $? e2e_log_has_since "$from" "$E2E_QUORV_EXIT_LINE")
[[ $rc == 0 ]] || e2e_fail "the program ended with exit code $rc"
! grep -m1 "^wine: Unhandled" "$log" >&2 || e2e_fail "quorv crashed"
e2e_log_has_since "$from" "[MainFrame] closing" || e2e_fail "Exit did not close the main window"
e2e_log_has_since "$from" "stop: Lua runner" || e2e_log_has_since "$from" "teardown: Lua runner" || e2e_fail "no stop order in the log"
e2e_log "tray menu: passed"
