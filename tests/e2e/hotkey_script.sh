#!/usr/bin/env bash
# Global hotkeys and action scripts end to end, as a user meets them: a hotkey of config.json pressed
# (xdotool) while an ordinary window is in front runs its action's script, which puts a text on the
# clipboard that X reads back (xclip); the input hooks report the keys. The pause hotkey silences the
# hooks while hotkeys keep working, the pause is kept in config.json and still holds after a restart,
# and the same hotkey resumes.
#   tests/e2e/hotkey_script.sh path/to/quorv.exe
set -u
export WINEDEBUG=-all,warn+seh  # Wine 8 prints OutputDebugString text on this channel
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

exe=${1:?usage: hotkey_script.sh path/to/quorv.exe}
e2e_setup
e2e_install "$exe"
e2e_install_tools "$exe" window-query.exe
log=$E2E_DIR/wine.log
config=$E2E_DIR/quorv-data/config.json
touch "$log"
marker="quorv-e2e-$$-$(date +%s%N)"
action=put_marker_on_clipboard

# The user's configuration: one action whose script sets the clipboard, bound to Ctrl+Alt+K, and the
# pause action on its usual Ctrl+Alt+M. Everything else comes from the defaults.
cat >"$config" <<JSON
{
    "general": {"first_run": false},
    "actions": [
        {"group": "test", "name": "$action", "script": "quorv.clipboard.set_text('$marker-1')"},
        {"group": "quorv", "name": "toggle_pause", "script": "quorv.app.toggle_paused()"}
    ],
    "hotkey_list": [
        {"action": "$action", "enabled": true, "keys": "Ctrl+Alt+K"},
        {"action": "toggle_pause", "enabled": true, "keys": "Ctrl+Alt+M"}
    ]
}
JSON

# Log lines are counted from a mark, so each step only sees what it caused.
config_paused_is() { grep -qE "\"paused\": $1\b" "$config"; }
# Real X key presses reach the desktop window that has the X focus.
press() { xdotool key "$1"; }

ran_line="[Hotkey] hotkey 1000 runs action '$action'"
hook_key_line="[Debug] hook event: key"

start_program() {
  e2e_start_quorv
  local from=$E2E_QUORV_FROM
  ! e2e_log_has_since "$from" "cannot register hotkey" || e2e_fail "a hotkey did not register: $(e2e_log_since "$from" | grep -F "cannot register")"
}

# Presses Ctrl+Alt+K and waits until the action ran and the clipboard holds the text.
press_marker_hotkey() {
  local text=$1 from=$(e2e_log_mark)
  press ctrl+alt+k
  if ! e2e_wait_for 15 e2e_log_has_since "$from" "$ran_line"; then
    e2e_log_since "$from" | grep -F "[Hotkey]" >&2
    e2e_fail "Ctrl+Alt+K did not run its action"
  fi
  e2e_wait_for 15 e2e_clipboard_is "$text" || e2e_fail "the X clipboard holds '$(e2e_clipboard)', not '$text'"
}

# The program with the user's configuration, and an ordinary window in front: with nothing else
# open, Wine's desktop window is the foreground, which counts as full screen and stays excluded. Notepad's
# X window is made before Windows shows it, so the keys wait until Windows has it in front.
start_with_user_configuration() {
  start_program
  "$WINE" notepad >/dev/null 2>&1 &
  E2E_PIDS+=("$!")
  e2e_wait_for 60 e2e_notepad_shown || e2e_fail "the notepad window did not appear"
  e2e_wait_for 30 e2e_notepad_in_front || e2e_fail "notepad did not come in front: $(e2e_window_query front Notepad)"
  e2e_focus_desktop || e2e_fail "the Wine desktop did not take the X focus"
}
start_with_user_configuration

# The hotkey runs its script; the hooks see the keys.
check_hotkey_runs_its_script() {
  from=$(e2e_log_mark)
  press_marker_hotkey "$marker-1"
  e2e_wait_for 10 e2e_log_has_since "$from" "$hook_key_line" || e2e_fail "the keyboard hook reported no key"
}
check_hotkey_runs_its_script

# Pause with its hotkey: the state is saved, hotkeys still run, the hooks stay silent.
check_pause_hotkey() {
  from=$(e2e_log_mark)
  press ctrl+alt+m
  e2e_wait_for 15 e2e_log_has_since "$from" "[MainFrame] paused" ||
    e2e_fail "Ctrl+Alt+M did not pause: $(e2e_log_since "$from" | grep -F "[Quorv]" | tail -3)"
  e2e_wait_for 10 config_paused_is true || e2e_fail "the pause was not saved in config.json"
  paused_at=$(e2e_log_mark)
  press_marker_hotkey "$marker-1"
  # Key presses (WM_KEYDOWN, WM_SYSKEYDOWN): the releases of Ctrl+Alt+M itself, hooked before the pause took
  # effect, may still reach the log after it; the presses of Ctrl+Alt+K come only from a hook that is not
  # silent.
  e2e_log_since "$paused_at" | grep -qE '\[Debug\] hook event: key 0x10[04]' &&
    e2e_fail "the keyboard hook reported keys while paused: $(e2e_log_since "$paused_at" | grep -F "$hook_key_line" | head -3)"
}
check_pause_hotkey

# Restart: the pause still holds, hotkeys run the edited script, the hooks report nothing.
check_pause_holds_after_restart() {
  e2e_stop_quorv
  config_paused_is true || e2e_fail "config.json does not keep the pause"
  sed -i "s/$marker-1/$marker-2/" "$config"
  restarted=$(e2e_log_mark)
  start_program
  e2e_log_has_since "$restarted" "[MainFrame] starting paused" || e2e_fail "the restarted program did not start paused"
  press_marker_hotkey "$marker-2"
  e2e_log_has_since "$restarted" "$hook_key_line" && e2e_fail "the keyboard hook reported keys after a paused start"
}
check_pause_holds_after_restart

# Resume with the same hotkey: saved, and the hooks report keys again.
check_resume_hotkey() {
  from=$(e2e_log_mark)
  press ctrl+alt+m
  e2e_wait_for 15 e2e_log_has_since "$from" "[MainFrame] resumed" || e2e_fail "Ctrl+Alt+M did not resume"
  e2e_wait_for 10 config_paused_is false || e2e_fail "the resume was not saved in config.json"
  from=$(e2e_log_mark)
  press_marker_hotkey "$marker-2"
  e2e_wait_for 10 e2e_log_has_since "$from" "$hook_key_line" || e2e_fail "the keyboard hook stayed silent after the resume"
  e2e_stop_quorv
}
check_resume_hotkey
e2e_log "hotkey script: passed"
