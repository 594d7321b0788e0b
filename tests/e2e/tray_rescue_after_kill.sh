#!/usr/bin/env bash
# A window hidden to the tray outlives the program being killed: a script hides notepad into the tray,
# quorv.exe is ended from outside (taskkill /f, as Task Manager does: no crash filter, no stop order), and
# the next start shows notepad again from the record the first run left in its data folder.
#   tests/e2e/tray_rescue_after_kill.sh path/to/quorv.exe
set -u
export WINEDEBUG=-all,warn+seh  # Wine 8 prints OutputDebugString text on this channel
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

exe=${1:?usage: tray_rescue_after_kill.sh path/to/quorv.exe}
e2e_setup
e2e_install "$exe"
e2e_install_tools "$exe" window-query.exe
config=$E2E_DIR/quorv-data/config.json
record=$E2E_DIR/quorv-data/rescue.json

# No guide; Ctrl+Alt+H hides the window in front to the tray.
cat >"$config" <<'JSON'
{
    "general": {"first_run": false},
    "actions": [{"group": "test", "name": "hide_front_window", "script": "quorv.window.hide_to_tray()"}],
    "hotkey_list": [{"action": "hide_front_window", "enabled": true, "keys": "Ctrl+Alt+H"}]
}
JSON

e2e_start_quorv
"$WINE" notepad >/dev/null 2>&1 &
E2E_PIDS+=("$!")
notepad_id() { e2e_notepad_geometry | awk '{print $1; exit}'; }
notepad_mapped() { local id=$(notepad_id); [[ -n $id ]] && xwininfo -id "$id" | grep -q "IsViewable"; }
notepad_unmapped() { local id=$(notepad_id); [[ -n $id ]] && ! xwininfo -id "$id" | grep -q "IsViewable"; }
record_names_a_window() { grep -qE '"handle": *[1-9]' "$record" 2>/dev/null; }
e2e_wait_for 60 notepad_mapped || e2e_fail "the notepad window did not appear"
# The script hides the window in front: the keys wait until Windows has notepad there, and go to the
# desktop's X focus without taking it anew (a focus change just before the keys can reorder them in Wine).
e2e_wait_for 30 e2e_notepad_in_front || e2e_fail "notepad did not come in front: $(e2e_window_query front Notepad)"
e2e_focus_desktop || e2e_fail "the Wine desktop did not take the X focus"

# Hidden to the tray: the record names it.
from=$(e2e_log_mark)
xdotool key ctrl+alt+h
e2e_wait_for 15 e2e_log_has_since "$from" "hidden to the tray as icon 1000" ||
  e2e_fail "the script did not hide notepad: $(e2e_log_since "$from" | grep -F "[Quorv]" | tail -3)"
e2e_wait_for 10 notepad_unmapped || e2e_fail "notepad is still shown"
e2e_wait_for 10 record_names_a_window || e2e_fail "no rescue record names the hidden window"

# Killed from outside: nothing of the program runs to give notepad back.
"$WINE" taskkill /f /im quorv.exe >/dev/null 2>&1
e2e_wait_for 30 e2e_exited "$E2E_QUORV_PID" || e2e_fail "quorv was not ended"
notepad_unmapped || e2e_fail "notepad was shown again without the next start"

# The next start shows it again and clears the record.
e2e_start_quorv
e2e_log_has_since "$E2E_QUORV_FROM" "[Rescue] the last run ended without giving back 1 hidden window(s)" ||
  e2e_fail "the next start did not read the record: $(e2e_log_since "$E2E_QUORV_FROM" | grep -F "[Rescue]" | tail -2)"
e2e_wait_for 15 notepad_mapped || e2e_fail "notepad was not shown again"
e2e_wait_for 10 sh -c "! grep -qE '\"handle\"' '$record' 2>/dev/null" || e2e_fail "the record still names a window"
e2e_stop_quorv
e2e_log "notepad came back after the kill"
