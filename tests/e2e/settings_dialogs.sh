#!/usr/bin/env bash
# The dialogs and floating messages of the settings window in a running quorv.exe, used with the
# pointer: on "/find_mouse" the colour field's swatch opens the colour picker, "#00ff00" typed into its
# hexadecimal field and Confirm store the colour; the "Saved" toast that follows lets a click through
# to the colour's text field beneath it. On "/global" the excluded apps' "+" and a typed "game.exe" store
# a process rule. The picker and the delete confirmation of the actions page are compared with their
# light and dark reference pictures.
#   tests/e2e/settings_dialogs.sh path/to/quorv.exe   (QUORV_BUILD_DIR: the build with window-query.exe)
set -u
export WINEDEBUG=-all,warn+seh  # Wine 8 prints OutputDebugString text on this channel
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

exe=${1:?usage: settings_dialogs.sh path/to/quorv.exe}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
e2e_setup_with_window_query "$exe"
data=$E2E_DIR/quorv-data
config=$data/config.json
e2e_desktop_origin
source "$here/tools/settings_window.sh"

# The spotlight colour starts at #10b981 (found on the page by its colour); one action of its own; the
# first-run guide is skipped; the rest comes from the defaults.
cat >"$config" <<'JSON'
{"general": {"first_run": false, "theme": "light"},
 "find_mouse": {"color": "#10b981"},
 "actions": [{"group": "editing", "name": "copy", "script": "quorv.keyboard.send('Ctrl+C')"}]}
JSON

# show_page Y: a click on the navigation item Y below the window's top (title bar 48, padding 16,
# headings 35 and 3 below each but the first, items 42 apart), once the page's entrance has ended; the
# pointer then rests on the title bar, once the item's hover look has faded.
show_page() {
  local end=$((bottom < 800 - desk_y ? bottom : 800 - desk_y)) column before
  column="240x$((end - top - 48))+$((desk_x + left + 8))+$((desk_y + top + 48))"
  xdotool mousemove $((desk_x + left + 60)) $((desk_y + top + $1))
  # The navigation column (clear of a text field's caret on the page shown) has drawn the hover.
  e2e_wait_still 10 "$column" || e2e_fail "the navigation column did not come to rest under the pointer"
  before=$(e2e_area_digest "$(window_area)")
  xdotool click 1
  # A caret on the page shown before keeps the window changing until that page has gone.
  e2e_wait_still 15 "$(window_area)" "$before" || e2e_fail "navigation item at $1 showed no page that came to rest"
  xdotool mousemove $((desk_x + left + 700)) $((desk_y + top + 30))
  e2e_wait_still 10 "$(window_area)" || e2e_fail "the window did not come to rest with the pointer on the title bar"
}
find_mouse_item=$((48 + 16 + 35 * 3 + 3 * 2 + 42 * 7 + 20))
global_item=$((48 + 16 + 35 + 42 + 20))
actions_item=$((48 + 16 + 35 + 2 * 42 + 20))

# swatch_rows SHOT -> "first last": the rows in the window of the colour field's swatch (#10b981, within
# rounding) 90 left of the window's right edge; nothing when the page does not show it.
swatch_rows() {
  convert "$1" -crop "1x$((bottom - top))+$((desk_x + right - 90))+$((desk_y + top))" -depth 8 txt:- 2>/dev/null |
    awk -F'[ (),:]+' 'NR > 1 && $3 < 24 && $4 > 178 && $4 < 192 && $5 > 122 && $5 < 136 {
        if (n++ == 0) first = $2; last = $2 }
      END { if (n) print first, last }'
}

# matches SHOT NAME WIDTH HEIGHT: the WIDTH x HEIGHT dialog centred over the content below the title bar
# against tests/e2e/settings_dialogs_NAME.png, once the screen shows it (typed text or a dialog still coming in on a
# loaded machine is given up to 10 s).
matches() {
  e2e_settle_on_reference 10 "$1" "$here/settings_dialogs_$2.png" "$3" "$4" $((dialog_x - $3 / 2)) $((dialog_y - $4 / 2)) 400
}

# picker_lower_area / picker_upper_area: the picker's part below its middle (clear of a toast there) and the
# part above its hexadecimal field (clear of the field's caret).
picker_lower_area() { echo "384x180+$((dialog_x - 192))+$((dialog_y + 32))"; }
picker_upper_area() { echo "384x190+$((dialog_x - 192))+$((dialog_y - 212))"; }

# type_in_picker COLOUR: the swatch (its middle row in swatch) opens the picker, which takes COLOUR. The
# picker is there once its lower part has changed and come to rest (a picker still going away, from the
# try before, has come to rest first).
type_in_picker() {
  local before
  before=$(e2e_still_digest 10 "$(picker_lower_area)") || e2e_fail "the page did not come to rest before the swatch"
  xdotool mousemove $((desk_x + right - 90)) $((desk_y + top + swatch)) click 1
  e2e_wait_still 20 "$(picker_lower_area)" "$before" || e2e_fail "the swatch opened no picker"
  picker_type "$1"
}

# open_picker THEME: on "/find_mouse", scrolled to its end (the colour field then lies just below the
# middle of the content, where a toast is drawn), the swatch opens the colour picker, which takes
# "#00ff00". Compared with its reference picture. Sets swatch_top and swatch_bottom.
open_picker() {
  show_page "$find_mouse_item"
  local before_scroll
  xdotool mousemove $((desk_x + left + 780)) $((desk_y + top + 400))
  e2e_wait_still 10 "$(window_area)" || e2e_fail "the page did not come to rest under the pointer"
  before_scroll=$(e2e_area_digest "$(window_area)")
  e2e_wheel 5 6
  e2e_wait_still 10 "$(window_area)" "$before_scroll" || e2e_fail "the wheel did not scroll the find-mouse page"
  # A loaded machine can pause the scroll long enough to look still: at the page's end more notches move
  # nothing (the content, without the scroll bar), so they are rolled until they do not.
  local content="$((right - left - 300))x$((bottom < 800 - desk_y ? bottom - top - 48 : 800 - desk_y - top - 48))+$((desk_x + left + 280))+$((desk_y + top + 48))"
  local try at_end=0
  for try in 1 2 3 4 5; do
    before_scroll=$(e2e_still_digest 10 "$content") || e2e_fail "the find-mouse page did not come to rest"
    e2e_wheel 5 6
    e2e_wait_still 2 "$content" "$before_scroll" && continue
    [[ $(e2e_area_digest "$content") == "$before_scroll" ]] && { at_end=1; break; }
  done
  ((at_end)) || e2e_fail "the find-mouse page did not come to rest at its end"
  xdotool mousemove $((desk_x + left + 700)) $((desk_y + top + 30))
  e2e_wait_still 10 "$(window_area)" || e2e_fail "the page did not come to rest with the pointer on the title bar"
  e2e_screenshot "$E2E_DIR/find-mouse.png"
  read -r swatch_top swatch_bottom <<<"$(swatch_rows "$E2E_DIR/find-mouse.png")"
  [[ -n ${swatch_bottom:-} ]] || e2e_fail "no colour swatch on the find-mouse page"
  e2e_log "the swatch covers rows $swatch_top to $swatch_bottom"
  swatch=$(((swatch_top + swatch_bottom) / 2))
  type_in_picker "#00ff00"
  e2e_screenshot "$E2E_DIR/picker-$1.png"
  matches "$E2E_DIR/picker-$1.png" "picker_$1" 384 424
}

# confirm_area: the confirmation (416 x 150), centred where the picker is.
confirm_area() { echo "416x150+$((dialog_x - 208))+$((dialog_y - 75))"; }

# open_confirm THEME: on the actions page, the delete button that the hovered "Copy" card shows opens
# the confirmation, compared with its reference picture.
open_confirm() {
  local before
  show_page "$actions_item"
  before=$(e2e_area_digest "$(window_area)")
  xdotool mousemove $((desk_x + left + 540)) $((desk_y + top + 340))
  e2e_wait_still 10 "$(window_area)" "$before" || e2e_fail "the hovered card showed no change"
  xdotool mousemove $((desk_x + left + 739)) $((desk_y + top + 319))
  e2e_wait_still 10 "$(window_area)" || e2e_fail "the window did not come to rest with the pointer on the delete button"
  before=$(e2e_area_digest "$(confirm_area)")
  xdotool click 1
  e2e_wait_still 20 "$(confirm_area)" "$before" || e2e_fail "the delete button opened no confirmation"
  e2e_screenshot "$E2E_DIR/confirm-$1.png"
  matches "$E2E_DIR/confirm-$1.png" "confirm_$1" 416 150
}

e2e_start_quorv
open_maximized
picker_centre  # dialogs are centred where the picker is
toast_y=$((48 + (bottom - top - 48) / 2))  # a toast's middle, in the window

# "/find_mouse": the picked colour and Confirm.
find_mouse_colour_confirmed() {
  open_picker light
  picker_confirm
  colour_is() { [[ $(config_at find_mouse/color) == "\"$1\"" ]]; }
  e2e_wait_for 10 colour_is "#00ff00" || e2e_fail "the picked colour did not reach config.json: $(config_at find_mouse/color)"
}
find_mouse_colour_confirmed

# The "Saved" toast in the middle of the page covers the colour's text field: a click there while
# the toast is drawn (its check mark in the accent colour, left of the point, seen again right after
# the click) reaches the field, which takes a typed colour. The toast is 46 high; the field is as
# high as its swatch, in the same row. Each try picks a colour of its own with a watcher on the toast's
# area already running, and clicks as soon as the watcher sees the toast; a toast gone before the click
# (a loaded machine) is brought back by the next try's pick.
toast_lets_clicks_through() {
  toast_top=$((toast_y - 23)) toast_bottom=$((toast_y + 23))
  overlap_top=$((swatch_top > toast_top ? swatch_top : toast_top))
  overlap_bottom=$((swatch_bottom < toast_bottom ? swatch_bottom : toast_bottom))
  ((overlap_bottom - overlap_top >= 6)) || e2e_fail "the toast ($toast_top-$toast_bottom) does not cover the field"
  click_y=$(((overlap_top + overlap_bottom) / 2))
  # Read straight from the X server: the toast shows for a moment, which a screenshot tool's start can miss.
  toast_area="80x40+$((desk_x + left + 700))+$((desk_y + top + toast_y - 20))"
  toast_shown() { python3 "$E2E_LIB_DIR/tools/x_area_colour.py" "$toast_area" 130-149 85-99 230-259; }
  clicked_through=0
  for colour in "#00ee00" "#00dd00" "#00cc00"; do
    type_in_picker "$colour"
    if ! confirm_with_toast_watch; then
      e2e_log "no toast seen within 20 s of the pick of $colour"
      continue
    fi
    xdotool mousemove $((desk_x + left + 776)) $((desk_y + top + click_y)) click 1
    toast_shown && clicked_through=1 && break
    e2e_log "the toast was gone before the click; another pick brings it back"
  done
  ((clicked_through)) || e2e_fail "no click went where a toast was drawn"
  xdotool key ctrl+a
  xdotool type --delay 40 "#123456"
  e2e_wait_for 10 colour_is "#123456" || e2e_fail "the click under the toast did not reach the field: $(config_at find_mouse/color)"
}
# confirm_with_toast_watch: presses the picker's Confirm with a watcher on the toast's area running (it looks
# every 10 ms from one process); true once it has seen the toast, false when 20 s pass first.
confirm_with_toast_watch() {
  local line=""
  coproc toast_watch { python3 "$E2E_LIB_DIR/tools/x_area_colour.py" "$toast_area" 130-149 85-99 230-259 --watch 20000 1; }
  read -r -t 30 line <&"${toast_watch[0]}"
  [[ $line == watching* ]] || e2e_fail "the toast's watcher did not start: ${line:-no answer}"
  picker_confirm
  read -r -t 30 line <&"${toast_watch[0]}"
  wait "$toast_watch_PID" 2>/dev/null
  e2e_log "toast watcher: ${line:-no answer}"
  [[ $line == seen* ]]
}
toast_lets_clicks_through

# "/global": the excluded apps' "+" adds an empty process rule; its text field takes "game.exe".
excluded_app_rule_added() {
  show_page "$global_item"
  click_at 614 472
  rule_added() { [[ $(config_at global/exclude) == *'{"type": "process", "value": ""}'* ]]; }
  e2e_wait_for 10 rule_added || e2e_fail "the + added no rule: $(config_at global/exclude)"
  click_field_at 778 472
  xdotool type --delay 40 "game.exe"
  added() {
    [[ $(config_at global/exclude) == '[{"type": "process", "value": "cstrike.exe"}, {"type": "process", "value": "game.exe"}]' ]]
  }
  e2e_wait_for 10 added || e2e_fail "the rule did not reach config.json: $(config_at global/exclude)"
}
excluded_app_rule_added

# The delete confirmation of an action; Escape closes it with the action kept.
delete_confirmation_escape_keeps_the_action() {
  open_confirm light
  local before
  before=$(e2e_area_digest "$(confirm_area)")
  xdotool key Escape
  e2e_wait_still 10 "$(confirm_area)" "$before" || e2e_fail "Escape did not close the confirmation"
  e2e_stop_quorv
  [[ $(config_at actions) == *'"name": "copy"'* ]] || e2e_fail "the action was deleted: $(config_at actions)"
}
delete_confirmation_escape_keeps_the_action

# The dark theme's picker (cancelled with Escape) and confirmation.
dark_theme_picker_and_confirmation() {
  python3 -c 'import json,sys; c=json.load(open(sys.argv[1])); c["general"]["theme"]="dark"; c["find_mouse"]["color"]="#10b981"; json.dump(c, open(sys.argv[1], "w"))' \
    "$config"
  e2e_start_quorv
  open_maximized
  open_picker dark
  local before
  before=$(e2e_area_digest "$(picker_upper_area)")
  xdotool key Escape
  e2e_wait_still 10 "$(picker_upper_area)" "$before" || e2e_fail "Escape did not close the picker"
  open_confirm dark
  xdotool key Escape
  e2e_stop_quorv
  [[ $(config_at find_mouse/color) == '"#10b981"' ]] || e2e_fail "the cancelled picker changed the colour"
}
dark_theme_picker_and_confirmation

e2e_log "settings dialogs: passed"
