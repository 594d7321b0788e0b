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
new_action='{"group": "custom", "name": "new_action", "script": "quorv.clipboard.set_text(\"from-editor\")"}'

e2e_start_quorv
open_maximized

# The "Actions" item (the third of the first group: title bar 48, navigation padding 16, heading 35,
# items 42 apart), then the custom group's add button, which fills its empty grid.
open_the_actions_page() {
  click_at 60 $((48 + 16 + 35 + 2 * 42 + 20))
  sleep 1.5
  click_at 770 507
  sleep 1.5
}
open_the_actions_page

# The editor comes up with the code editor focused: the script replaces the proposed one.
editor_takes_the_script() {
  xdotool key ctrl+a
  xdotool type --delay 40 'quorv.clipboard.set_text("from-editor")'
  sleep 1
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
  click_at 60 663
  sleep 1.5
  click_at 770 201
  row_added() { [[ $(in_config hotkey_list) == *'"keys": ""'* ]]; }
  e2e_wait_for 10 row_added || e2e_fail "Add Hotkey added no row: $(in_config hotkey_list)"
  click_field_at 500 213
  xdotool type --delay 60 'Ctrl+Alt+Y'
  xdotool key Return
  keys_saved() { [[ $(in_config hotkey_list) == *'"keys": "Ctrl+Alt+Y"'* ]]; }
  e2e_wait_for 5 keys_saved || e2e_fail "the typed keys did not reach config.json: $(in_config hotkey_list)"
  sleep 2.5  # the "Saved" notice goes
}
add_a_hotkey

# The action picker of the row, its search and the new action picked.
pick_the_new_action() {
  click_at 987 213
  sleep 1
  matches picker 3000
  xdotool type --delay 60 'new'
  sleep 0.5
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
  xdotool key Return
  sleep 3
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
  xdotool windowfocus "$(e2e_desktop_window)" || e2e_fail "cannot focus the Wine desktop"
  e2e_set_clipboard "before-hotkey"
  xdotool key ctrl+alt+y
  e2e_wait_for 15 e2e_clipboard_is "from-editor" || e2e_fail "Ctrl+Alt+Y: the X clipboard holds '$(e2e_clipboard)'"
}
hotkey_runs_the_new_action

e2e_stop_quorv
e2e_log "settings actions: passed"
