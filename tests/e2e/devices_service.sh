#!/usr/bin/env bash
# Device sharing's service as a user meets it: with its switch on, quorv.exe creates its identity
# file in the data folder (a 32-digit id, no readable private key) and listens on two TCP ports;
# a restart keeps the id; a hotkey script that turns the switch off closes both listeners and one
# that turns it on opens new ones; WM_CLOSE stops the service in the stop order and exits with 0.
#   tests/e2e/devices_service.sh path/to/quorv.exe
set -u
export WINEDEBUG=-all,warn+seh  # Wine 8 prints OutputDebugString text on this channel
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_private_network "$@"  # sharing on announces itself: keep that off the machine's network

exe=${1:?usage: devices_service.sh path/to/quorv.exe}
e2e_setup
e2e_install "$exe"
log=$E2E_DIR/wine.log
data=$E2E_DIR/quorv-data
identity=$data/rerevire_dozez.json
touch "$log"

cat >"$data/config.json" <<'JSON'
{
  "general": {"first_run": false},
  "rerevire_dozez": {"enabled": true},
  "actions": [
    {"group": "e2e", "name": "sharing_off", "script": "quorv.config.set(\"rerevire_dozez.enabled\", false)"},
    {"group": "e2e", "name": "sharing_on", "script": "quorv.config.set(\"rerevire_dozez.enabled\", true)"}
  ],
  "hotkey_list": [
    {"action": "sharing_off", "enabled": true, "keys": "Ctrl+Alt+K"},
    {"action": "sharing_on", "enabled": true, "keys": "Ctrl+Alt+L"}
  ]
}
JSON

listening() { ss -ltnH "sport = :$1" | grep -q LISTEN; }
# The two ports of the last "network started" line after a mark.
ports_since() {
  e2e_log_since "$1" | grep -F "[Devices] network started" | tail -1 |
    sed -E 's/.*sessions on port ([0-9]+), wallpaper on port ([0-9]+).*/\1 \2/'
}
device_id() { sed -nE 's/.*"device_id": *"([^"]*)".*/\1/p' "$identity" | head -1; }

start_program() {
  e2e_start_quorv
  local from=$E2E_QUORV_FROM
  e2e_wait_for 30 e2e_log_has_since "$from" "[Devices] network started" ||
    e2e_fail "device sharing did not start its network: $(e2e_log_since "$from" | grep -F "[Devices]" | tail -3)"
  read -r session_port http_port < <(ports_since "$from")
  [[ -n $session_port && -n $http_port ]] || e2e_fail "no listener ports in the log"
  e2e_wait_for 10 listening "$session_port" || e2e_fail "nothing listens on the session port $session_port"
  e2e_wait_for 10 listening "$http_port" || e2e_fail "nothing listens on the wallpaper port $http_port"
}

stop_program() {
  local from=$(e2e_log_mark)
  e2e_stop_quorv
  # The service stops inside the teardown step for it, before the UI dispatch window goes.
  local lines
  # (Wine writes each debug line twice: OutputDebugStringA and dispatch_exception.)
  lines=$(e2e_log_since "$from" | grep -F "OutputDebugString" |
    grep -oE "teardown: device sharing|\[Devices\] service stopped|teardown: UI dispatch window" |
    sed 's/\[Devices\] //' | tr '\n' '|')
  [[ $lines == "teardown: device sharing|service stopped|teardown: UI dispatch window|" ]] ||
    e2e_fail "unexpected stop order: $lines"
}

# press_until CHORD TEXT: each chord's action only sets the switch, so a second press is harmless.
press_until() { e2e_press_until 4 5 "$1" "$2"; }

# First start: identity file with a 32-digit id and a protected key; two listeners.
first_start_makes_identity_and_listeners() {
  start_program
  [[ -f $identity ]] || e2e_fail "no identity file in the data folder"
  first_id=$(device_id)
  [[ $first_id =~ ^[0-9a-f]{32}$ ]] || e2e_fail "device id '$first_id' is not 32 hex digits"
  grep -q '"private_key"' "$identity" && e2e_fail "the identity file holds a readable private key"
  grep -q '"protected_private_key"' "$identity" || e2e_fail "the identity file holds no protected key"
  first_ports="$session_port $http_port"
}
first_start_makes_identity_and_listeners

# The switch off (hotkey script): both listeners close. Hotkeys need an ordinary window in front
# (Wine's bare desktop counts as a full-screen window, where they stay off).
switch_off_closes_the_listeners() {
  "$WINE" notepad >/dev/null 2>&1 &
  E2E_PIDS+=("$!")
  e2e_wait_for 60 e2e_notepad_shown || e2e_fail "the notepad window did not appear"
  xdotool windowfocus "$(e2e_desktop_window)" || e2e_fail "cannot focus the Wine desktop"
  e2e_keyboard_ready || e2e_fail "no key event reached the hub"
  from=$(e2e_log_mark)
  press_until ctrl+alt+k "[Devices] network stopped" || e2e_fail "turning the switch off did not stop the network"
  read -r old_session old_http <<<"$first_ports"
  both_closed() { ! listening "$old_session" && ! listening "$old_http"; }
  e2e_wait_for 10 both_closed ||
    e2e_fail "the listeners stayed open after the switch went off"
}
switch_off_closes_the_listeners

# The switch on again: new listeners.
switch_on_opens_new_listeners() {
  from=$(e2e_log_mark)
  press_until ctrl+alt+l "[Devices] network started" || e2e_fail "turning the switch on did not start the network"
  read -r session_port http_port < <(ports_since "$from")
  e2e_wait_for 10 listening "$session_port" || e2e_fail "nothing listens on the new session port $session_port"
  e2e_wait_for 10 listening "$http_port" || e2e_fail "nothing listens on the new wallpaper port $http_port"
}
switch_on_opens_new_listeners

# WM_CLOSE ends the program in order; a restart keeps the identity.
close_and_restart_keep_the_identity() {
  stop_program
  start_program
  [[ $(device_id) == "$first_id" ]] || e2e_fail "the device id changed after a restart"
  stop_program
}
close_and_restart_keep_the_identity

e2e_log "devices service: passed"
