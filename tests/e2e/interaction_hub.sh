#!/usr/bin/env bash
# The interaction hub end to end: quorv.exe creates its hidden hub window ("Quorv_InteractionView",
# role 1) and no stand-in receiver; typed keys, a click and a wheel turn (real X input) reach the hub,
# which counts them in the input statistics; after the pause hotkey the same input adds nothing.
#   tests/e2e/interaction_hub.sh path/to/quorv.exe   (QUORV_BUILD_DIR: the build with window-probe.exe)
set -u
export WINEDEBUG=-all,warn+seh  # Wine 8 prints OutputDebugString text on this channel
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

exe=${1:?usage: interaction_hub.sh path/to/quorv.exe}

e2e_setup
e2e_install "$exe"
e2e_install_tools "$exe" window-probe.exe
log=$E2E_DIR/wine.log
config=$E2E_DIR/quorv-data/config.json
stats=$E2E_DIR/quorv-data/input_stats.json
touch "$log"
cat >"$config" <<JSON
{
    "general": {"first_run": false},
    "actions": [{"group": "quorv", "name": "toggle_pause", "script": "quorv.app.toggle_paused()"}],
    "hotkey_list": [{"action": "toggle_pause", "enabled": true, "keys": "Ctrl+Alt+M"}],
    "input_stats": {"enabled": true}
}
JSON

probe() { (cd "$E2E_DIR" && "$WINE" window-probe.exe "$1" 2>/dev/null | tr -d '\r'); }

# Today's counts as "A B C mouse_left wheel" (0 for what is missing).
counts() {
  python3 - "$stats" <<'PY'
import json, sys, datetime
try:
    days = json.load(open(sys.argv[1])).get("days", {})
except Exception:
    days = {}
day = days.get(datetime.date.today().isoformat(), {})
keys = day.get("keys", {})
print(keys.get("A", 0), keys.get("B", 0), keys.get("C", 0), day.get("mouse_left", 0), day.get("wheel", 0))
PY
}

# Types abc, clicks and turns the wheel over notepad; waits until the hub saw the wheel when asked.
send_input() {
  local from=$(e2e_log_mark)
  xdotool type --delay 80 abc
  xdotool mousemove "$nx" "$ny" click 1
  xdotool click 4
  if [[ ${1:-} == expect ]]; then
    e2e_wait_for 15 e2e_log_has_since "$from" "[Debug] hook event: mouse 0x20A" || e2e_fail "the wheel turn did not reach the hub"
    e2e_wait_for 15 e2e_log_has_since "$from" "[Debug] hook event: key 0x100" || e2e_fail "the typed keys did not reach the hub"
  fi
}

# The program and an ordinary window in front (the Wine desktop alone counts as full screen).
start_with_a_window_in_front() {
  e2e_start_quorv
  "$WINE" notepad >/dev/null 2>&1 &
  E2E_PIDS+=("$!")
  e2e_wait_for 60 e2e_notepad_geometry || e2e_fail "the notepad window did not appear"
  read -r nx ny < <(e2e_notepad_geometry | grep -oE '\+[0-9]+\+[0-9]+ *$' | sed -E 's/^\+([0-9]+)\+([0-9]+).*/\1 \2/')
  nx=$((nx + 80)); ny=$((ny + 80))
  xdotool windowfocus "$(e2e_desktop_window)" || e2e_fail "cannot focus the Wine desktop"
}
start_with_a_window_in_front

# The hub window exists with role 1; the stand-in receiver does not.
check_hub_window_roles() {
  [[ $(probe Quorv_InteractionView) == "found 1" ]] || e2e_fail "no hub window with role 1: '$(probe Quorv_InteractionView)'"
  [[ $(probe Quorv_HookEventLog) == "missing" ]] || e2e_fail "the stand-in receiver window exists"
}
check_hub_window_roles

# Typed keys, a click and a wheel turn are counted once the program has saved them. Under Wine the
# first key after the desktop takes the focus can be lost, so a Shift tap must reach the hub first.
check_input_is_counted() {
  e2e_keyboard_ready || e2e_fail "no key event reached the hub"
  send_input expect
  e2e_stop_quorv
  read -r a b c left wheel < <(counts)
  e2e_log "counts after the first run: A=$a B=$b C=$c mouse_left=$left wheel=$wheel"
  ((a >= 1 && b >= 1 && c >= 1)) || e2e_fail "the keys were not counted (A=$a B=$b C=$c)"
  ((left >= 1)) || e2e_fail "the click was not counted"
  ((wheel >= 1)) || e2e_fail "the wheel turn was not counted"
}
check_input_is_counted

# Paused, the same input adds nothing.
check_paused_input_adds_nothing() {
  e2e_start_quorv
  xdotool windowfocus "$(e2e_desktop_window)" || e2e_fail "cannot focus the Wine desktop"
  from=$(e2e_log_mark)
  xdotool key ctrl+alt+m
  e2e_wait_for 15 e2e_log_has_since "$from" "[MainFrame] paused" || e2e_fail "the pause hotkey did not pause"
  send_input
  # Let the input settle: a move after it must not reach the hub either.
  xdotool mousemove $((nx + 5)) "$ny"
  sleep_until=$(e2e_log_mark)
  e2e_wait_for 3 e2e_log_has_since "$sleep_until" "[Debug] hook event:" && e2e_fail "the hooks reported input while paused"
  e2e_stop_quorv
  read -r a2 b2 c2 left2 wheel2 < <(counts)
  e2e_log "counts after the paused run: A=$a2 B=$b2 C=$c2 mouse_left=$left2 wheel=$wheel2"
  [[ "$a2 $b2 $c2 $left2 $wheel2" == "$a $b $c $left $wheel" ]] || e2e_fail "input was counted while paused"
}
check_paused_input_adds_nothing
e2e_log "interaction hub: passed"
