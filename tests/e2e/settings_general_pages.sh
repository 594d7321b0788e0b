#!/usr/bin/env bash
# The General and Schedule pages of the settings window, used as a user does, offline: on
# "/general" a click on the "Alt+Drag Window" switch writes "alt_move_enabled": false to config.json; the "Export
# Settings" card asks for a file in the save dialog and writes the configuration there. On "/schedule"
# "Add Task" adds one task to config.json.
#   tests/e2e/settings_general_pages.sh path/to/quorv.exe   (QUORV_BUILD_DIR: the build with window-query.exe)
set -u
export WINEDEBUG=-all,warn+seh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

exe=${1:?usage: settings_general_pages.sh path/to/quorv.exe}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
e2e_setup_with_window_query "$exe"
data=$E2E_DIR/quorv-data
e2e_desktop_origin
source "$here/tools/settings_window.sh"

# runs SHOT X COLOURTEST MINLEN: "start end" of each vertical run at column X (desktop pixels) whose pixels
# pass the awk test on r g b, at least MINLEN long, top to bottom (screen y).
runs() {
  local x=$((desk_x + $2))
  convert "$1" -crop "1x$((bottom - top - 60))+$x+$((desk_y + top + 60))" -depth 8 txt:- 2>/dev/null |
    awk -v y0=$((desk_y + top + 60)) -v min="$4" -F'[ (),:]+' "
      BEGIN { start = -1 }
      NR > 1 { y = \$2; r = \$3; g = \$4; b = \$5
               if ($3) { if (start < 0) start = y; last = y }
               else if (start >= 0) { if (last - start >= min) print y0 + start, y0 + last; start = -1 } }"
}
# hruns SHOT Y COLOURTEST MINLEN: the same along row Y, "start end" in screen x.
hruns() {
  local y=$((desk_y + $2))
  convert "$1" -crop "$((right - left))x1+$((desk_x + left))+$y" -depth 8 txt:- 2>/dev/null |
    awk -v x0=$((desk_x + left)) -v min="$4" -F'[ (),:]+' "
      BEGIN { start = -1 }
      NR > 1 { x = \$1; r = \$3; g = \$4; b = \$5
               if ($3) { if (start < 0) start = x; last = x }
               else if (start >= 0) { if (last - start >= min) print x0 + start, x0 + last; start = -1 } }"
}
is_accent='r == 139 && g == 92 && b == 246'
is_file_card='r >= 245 && r <= 249 && g >= 245 && g <= 249 && b >= 245 && b <= 250'

scroll_page() {  # scroll_page NOTCHES (positive: down), over the page's middle; waits until it stops moving
  local before
  before=$(e2e_area_digest "$(window_area)")
  xdotool mousemove $((desk_x + right - 300)) $((desk_y + (top + bottom) / 2))
  local button=5 n=$1
  ((n < 0)) && { button=4; n=$((-n)); }
  e2e_wheel "$button" "$n"
  e2e_wait_still 3 "$(window_area)" "$before"
}

# nav_click INDEX HEADINGS: the INDEX-th navigation item (from 1) below HEADINGS group headings.
nav_click() {
  click_and_settle 60 $((48 + 16 + $2 * 35 + ($1 - 1) * 42 + 3 + 20))
}

cat >"$data/config.json" <<'JSON'
{"general": {"first_run": false, "theme": "light"}}
JSON
e2e_start_quorv
open_maximized

# The Alt+Drag switch: in the right column of the wrapped rows, the third switch that is on (after Find
# Mouse and Input Stats), 101 left of the window's right edge.
# The page is drawn once its switches show (a loaded machine draws it late).
alt_drag_switch_is_saved() {
  switches_on() {
    e2e_screenshot "$E2E_DIR/general.png" || return 1
    mapfile -t on < <(runs "$E2E_DIR/general.png" $((right - 101)) "$is_accent" 10)
    ((${#on[@]} >= 3))
  }
  e2e_wait_for 30 switches_on
  e2e_log "switches on in the right column: ${on[*]}"
  ((${#on[@]} >= 3)) || e2e_fail "fewer than three switches on in the right column"
  read -r y0 y1 <<<"${on[2]}"
  xdotool mousemove $((desk_x + right - 101)) $(((y0 + y1) / 2)) click 1
  alt_move_off() { [[ $(config_at general/alt_move_enabled) == false ]]; }
  e2e_wait_for 20 alt_move_off || e2e_fail "alt_move_enabled did not become false: $(config_at general/alt_move_enabled)"
}
alt_drag_switch_is_saved

# Export: at the end of the page the open-folder card and, below it, the export and import cards share
# their grey face. The export card is the left one of the second row.
export_and_import_cards() {
  scroll_page 60
  e2e_screenshot "$E2E_DIR/general-end.png"
  mapfile -t cards < <(runs "$E2E_DIR/general-end.png" $((right - 130)) "$is_file_card" 40)
  e2e_log "file cards at the right: ${cards[*]}"
  ((${#cards[@]} >= 2)) || e2e_fail "no export and import cards at the end of the page"
  read -r y0 y1 <<<"${cards[1]}"
  cy=$(((y0 + y1) / 2))
  mapfile -t row < <(hruns "$E2E_DIR/general-end.png" $((cy - desk_y)) "$is_file_card" 60)
  e2e_log "file cards in that row: ${row[*]}"
  ((${#row[@]} >= 2)) || e2e_fail "the export card was not found left of the import card"
  read -r x0 x1 <<<"${row[0]}"
  xdotool mousemove $(((x0 + x1) / 2)) "$cy" click 1
  dx=$desk_x dy=$desk_y  # where e2e_save_as clicks a dialog's caption
  e2e_save_as "$E2E_DIR/exported.json" || e2e_fail "the export wrote no file"
  same_json() { python3 -c 'import json,sys; sys.exit(json.load(open(sys.argv[1])) != json.load(open(sys.argv[2])))' "$1" "$2"; }
  same_json "$E2E_DIR/exported.json" "$data/config.json" || e2e_fail "the exported file differs from config.json"
  e2e_log "the exported file equals config.json"
}
export_and_import_cards

# "/schedule" (the 13th item, below three headings): "Add Task", the full-width button 37 below the
# end of the last task row (the rows are the last white runs at least 50 high at the cards' left edge).
schedule_add_task() {
  before=$(config_at schedule/tasks | python3 -c 'import json,sys; print(len(json.load(sys.stdin)))')
  nav_click 13 3
  xdotool mousemove $((desk_x + right - 300)) $((desk_y + bottom - 20))
  # The page is drawn once it has ended its entrance (the rows slide in one after another) and its task rows
  # show: the same rows in two looks, each at a moment the window is at rest (under load one look caught the
  # entrance half done, and the click meant for "Add Task" opened a row's action list).
  local seen=""
  task_rows_shown() {
    e2e_wait_still 5 "$(window_area)" || return 1
    e2e_screenshot "$E2E_DIR/schedule.png" || return 1
    mapfile -t cards < <(runs "$E2E_DIR/schedule.png" $((left + 310)) 'r >= 253 && g >= 253 && b >= 253' 50)
    ((${#cards[@]} >= 2)) || return 1
    [[ ${cards[*]} == "$seen" ]] && return 0
    seen=${cards[*]}
    return 1
  }
  e2e_wait_for 30 task_rows_shown
  e2e_log "white cards at the left edge: ${cards[*]}"
  ((${#cards[@]} >= 2)) || e2e_fail "no task rows on the schedule page"
  read -r y0 y1 <<<"${cards[${#cards[@]} - 1]}"
  xdotool mousemove $((desk_x + right - 300)) $((y1 + 37)) click 1
  task_count() { config_at schedule/tasks | python3 -c 'import json,sys; print(len(json.load(sys.stdin)))'; }
  one_more() { [[ $(task_count) == $((before + 1)) ]]; }
  e2e_wait_for 20 one_more || e2e_fail "Add Task did not add one task to config.json ($(task_count) tasks)"
  [[ $(config_at schedule/tasks/-1/name) == '"New Task"' ]] || e2e_fail "the added task: $(config_at schedule/tasks/-1)"
  e2e_log "Add Task added \"New Task\""
}
schedule_add_task

e2e_stop_quorv
e2e_log "settings general pages: passed"
