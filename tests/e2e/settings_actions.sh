#!/usr/bin/env bash
# The action library and the hotkeys page of the settings window, used the way a user does: on the
# actions page the user adds an action, types its script in the action editor and runs it (the script
# puts a text on the X clipboard), then confirms it (config.json holds it). On the hotkeys page the user
# adds a hotkey, types its keys and picks the new action; with the window closed and notepad in front,
# the keys run the action again. Screenshots of the editor, the open action picker and the hotkeys page
# with a registration failure are compared with their reference pictures.
#   tests/e2e/settings_actions.sh path/to/quorv.exe   (QUORV_BUILD_DIR: the build with window-query.exe)
set -u
export WINEDEBUG=-all,warn+seh  # Wine 8 prints OutputDebugString text on this channel
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

exe=${1:?usage: settings_actions.sh path/to/quorv.exe}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
e2e_setup_with_window_query "$exe"
data=$E2E_DIR/quorv-data
config=$data/config.json
e2e_desktop_origin
source "$here/tools/settings_window.sh"

# The first-run guide is skipped; one action of its own, no hotkeys; the rest comes from the defaults.
cat >"$config" <<'JSON'
{
    "general": {"first_run": false, "theme": "light"},
    "actions": [{"group": "editing", "name": "copy", "script": "quorv.keyboard.send('Ctrl+C')"}],
    "hotkey_list": []
}
JSON
in_config() { python3 -c 'import json,sys; print(json.dumps(json.load(open(sys.argv[1]))[sys.argv[2]], sort_keys=True))' "$config" "$1"; }
# matches NAME LIMIT: the window against tests/e2e/settings_actions_NAME.png, once it shows it (a popup still
# coming in on a loaded machine is given up to 10 s).
matches() {
  e2e_settle_on_reference 10 "$E2E_DIR/$1.png" "$here/settings_actions_$1.png" 1280 "$((bottom - top))" \
    "$((desk_x + left))" "$((desk_y + top))" "$2"
}
# area X Y W H -> the part of the window W x H at (X, Y) of it as an area of the screen, for the waits.
area() { echo "${3}x${4}+$((desk_x + left + $1))+$((desk_y + top + $2))"; }
# The notice toast ("Saved") in the middle of the page area: while it shows, the empty page below the rows
# has dark pixels (its text, about 414 below the window's top).
notice_area() { area 540 400 470 30; }
notice_shown() { python3 "$E2E_LIB_DIR/tools/x_area_colour.py" "$(notice_area)" 0-100 0-100 0-100; }
notice_gone() { ! notice_shown; }
# key_with_notice KEY: presses KEY (it saves), once an earlier notice has gone, and fails unless a notice then
# shows; its text is looked for every 10 ms from before the press (it shows for 2 s, which a check started after
# the save has been seen to miss on a loaded machine).
key_with_notice() {
  local line=""
  e2e_wait_for 15 notice_gone || e2e_fail "an earlier notice did not go"
  coproc notice_watch { python3 "$E2E_LIB_DIR/tools/x_area_colour.py" "$(notice_area)" 0-100 0-100 0-100 --watch 20000 20; }
  read -r -t 30 line <&"${notice_watch[0]}"
  [[ $line == watching* ]] || e2e_fail "the notice's watcher did not start: ${line:-no answer}"
  xdotool key "$1"
  read -r -t 30 line <&"${notice_watch[0]}"
  wait "$notice_watch_PID" 2>/dev/null
  [[ $line == seen* ]] || e2e_fail "the save showed no notice: ${line:-no answer}"
}
new_action='{"group": "custom", "name": "new_action", "script": "quorv.clipboard.set_text(\"from-editor\")"}'

e2e_start_quorv
open_maximized

# The "Actions" item (the third of the first group: title bar 48, navigation padding 16, heading 35,
# items 42 apart), then the custom group's add button, which fills its empty grid.
open_the_actions_page() {
  click_and_settle 60 $((48 + 16 + 35 + 2 * 42 + 20))
  # The editor comes in over the page: its title row changes and comes to rest (the code editor below it,
  # whose caret blinks, is left out).
  local title before
  title=$(area 220 95 840 50)
  before=$(e2e_area_digest "$title")
  click_at 770 507
  e2e_wait_still 15 "$title" "$before" || e2e_fail "the add button opened no editor that came to rest"
}
open_the_actions_page

# The editor comes up with the code editor focused: the script replaces the proposed one.
editor_takes_the_script() {
  xdotool key ctrl+a
  xdotool type --delay 40 'quorv.clipboard.set_text("from-editor")'
  # The typed line is drawn: its numbered line up to the last quote reads as in the reference (the caret,
  # after the closing parenthesis, lies outside).
  local line=380x24+240+253
  line_drawn() {
    convert "$here/settings_actions_editor.png" -crop "$line" +repage "$E2E_DIR/line-reference.png" &&
      import -display "$DISPLAY" -window root -crop "${line%%+*}+$((desk_x + left + 240))+$((desk_y + top + 253))" \
        +repage "$E2E_DIR/line.png" &&
      (($(compare -metric AE -fuzz 8% "$E2E_DIR/line.png" "$E2E_DIR/line-reference.png" null: 2>&1 | cut -d' ' -f1) < 20))
  }
  e2e_wait_for 15 line_drawn || e2e_fail "the typed script is not drawn in the code editor (see $E2E_DIR/line.png)"
  matches editor 3000
}
editor_takes_the_script

# Run script (the footer's first button) puts the text on the clipboard.
run_script_copies_the_text() {
  e2e_set_clipboard "before-run"
  click_at 281 704
  e2e_wait_for 15 e2e_clipboard_is "from-editor" || e2e_fail "Run: the X clipboard holds '$(e2e_clipboard)'"
}
run_script_copies_the_text

# Confirm (the third button) saves the action.
confirm_saves_the_action() {
  click_at 475 704
  has_new_action() { [[ $(in_config actions) == *'"name": "new_action"'* ]]; }
  e2e_wait_for 5 has_new_action || e2e_fail "config.json lacks the new action: $(in_config actions)"
  python3 -c 'import json,sys; a=json.load(open(sys.argv[1]))["actions"]; sys.exit(a[-1] != json.loads(sys.argv[2]))' \
    "$config" "$new_action" || e2e_fail "the saved action differs: $(in_config actions)"
}
confirm_saves_the_action

# The "Hotkeys" item (the fifth of the third group), "Add Hotkey", then its keys and Enter.
add_a_hotkey() {
  click_and_settle 60 663
  click_at 770 201
  row_added() { [[ $(in_config hotkey_list) == *'"keys": ""'* ]]; }
  e2e_wait_for 10 row_added || e2e_fail "Add Hotkey added no row: $(in_config hotkey_list)"
  click_field_at 500 213
  xdotool type --delay 60 'Ctrl+Alt+Y'
  key_with_notice Return
  keys_saved() { [[ $(in_config hotkey_list) == *'"keys": "Ctrl+Alt+Y"'* ]]; }
  e2e_wait_for 5 keys_saved || e2e_fail "the typed keys did not reach config.json: $(in_config hotkey_list)"
  e2e_wait_for 15 notice_gone || e2e_fail "the notice did not go"
}
add_a_hotkey

# The action picker of the row, its search and the new action picked.
pick_the_new_action() {
  # The picker's list below its search field (whose caret blinks) comes in, then filters what is typed.
  local list before
  list=$(area 797 290 330 260)
  before=$(e2e_area_digest "$list")
  click_at 987 213
  e2e_wait_still 15 "$list" "$before" || e2e_fail "the click opened no action picker that came to rest"
  matches picker 3000
  before=$(e2e_area_digest "$list")
  xdotool type --delay 60 'new'
  e2e_wait_still 15 "$list" "$before" || e2e_fail "the typed search changed nothing in the picker's list"
  click_at 846 340
  picked() { [[ $(in_config hotkey_list) == '[{"action": "new_action", "enabled": true, "keys": "Ctrl+Alt+Y"}]' ]]; }
  e2e_wait_for 5 picked || e2e_fail "the pick did not reach config.json: $(in_config hotkey_list)"
}
pick_the_new_action

# A second hotkey whose keys do not parse: its row reports it.
bad_keys_are_reported() {
  click_at 770 279
  second_row_added() { [[ $(in_config hotkey_list) == *'}, {'*'"keys": ""'* ]]; }
  e2e_wait_for 10 second_row_added || e2e_fail "Add Hotkey added no second row: $(in_config hotkey_list)"
  click_field_at 500 289
  xdotool type --delay 60 'Nope+Q'
  local status before
  status=$(area 330 308 450 28)
  before=$(e2e_area_digest "$status")
  key_with_notice Return
  # The row's status line under the field reports the keys.
  e2e_wait_still 15 "$status" "$before" || e2e_fail "the row reported nothing for keys that do not parse"
  bad_keys_saved() { [[ $(in_config hotkey_list) == *'"keys": "Nope+Q"'* ]]; }
  e2e_wait_for 5 bad_keys_saved || e2e_fail "the typed keys did not reach config.json: $(in_config hotkey_list)"
  e2e_wait_for 15 notice_gone || e2e_fail "the notice did not go"
  matches hotkeys 3000
}
bad_keys_are_reported

# The window closed (its close button) and notepad in front: Ctrl+Alt+Y runs the new action.
hotkey_runs_the_new_action() {
  click_at $((right - left - 28)) 24
  e2e_wait_paced 10 no_settings_window || e2e_fail "the settings window stayed open"
  "$WINE" notepad >/dev/null 2>&1 &
  E2E_PIDS+=("$!")
  e2e_wait_for 60 e2e_notepad_shown || e2e_fail "the notepad window did not appear"
  # Its X window is made before Windows shows it; a hotkey over the desktop is ignored (full screen).
  e2e_wait_for 30 e2e_notepad_in_front || e2e_fail "notepad did not come in front: $(e2e_window_query front Notepad)"
  e2e_focus_desktop || e2e_fail "the Wine desktop did not take the X focus"
  e2e_set_clipboard "before-hotkey"
  xdotool key ctrl+alt+y
  e2e_wait_for 15 e2e_clipboard_is "from-editor" || e2e_fail "Ctrl+Alt+Y: the X clipboard holds '$(e2e_clipboard)'"
}
hotkey_runs_the_new_action

e2e_stop_quorv
e2e_log "settings actions: passed"
