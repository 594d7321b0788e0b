#!/usr/bin/env bash
# Strangers on the network against the device page, in a network namespace of the scenario's own:
# quorv.exe with sharing on; a stranger (hello-flood.exe) asks to pair, which brings the settings
# window forward on the device page, and stays; then 40 strangers with fresh ids say hello with
# 900 KiB names and 40 with 16 KiB names while that page shows. quorv.exe stays up, refuses the
# 900 KiB names from their frame's length alone ("invalid frame": an unpaired device's frame is at
# most 16 KiB), the settings window is still there and the program still ends cleanly with its Exit.
#   tests/e2e/devices_stranger_flood.sh path/to/quorv.exe   (QUORV_BUILD_DIR: the build with hello-flood.exe)
set -u
export WINEDEBUG=-all,warn+seh  # Wine 8 prints OutputDebugString text on this channel
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_private_network "$@"

exe=${1:?usage: devices_stranger_flood.sh path/to/quorv.exe}
flood_exe=$(e2e_demo_exe "$exe" hello-flood.exe) || e2e_fail "no hello-flood.exe next to $exe or in \$QUORV_BUILD_DIR/bin"
e2e_setup_with_window_query "$exe"
cp "$flood_exe" "$E2E_DIR/" || e2e_fail "cannot copy hello-flood.exe"
source "$(dirname "${BASH_SOURCE[0]}")/tools/settings_window.sh"
data=$E2E_DIR/quorv-data
cat >"$data/config.json" <<'JSON'
{
  "general": {"first_run": false},
  "rerevire_dozez": {"enabled": true}
}
JSON

e2e_start_quorv
e2e_wait_for 30 e2e_log_has_since "$E2E_QUORV_FROM" "[Devices] network started" ||
  e2e_fail "device sharing did not start its network: $(grep -F "[Devices]" "$E2E_DIR/wine.log" | tail -3)"
session_port=$(grep -F "[Devices] network started" "$E2E_DIR/wine.log" | tail -1 |
  sed -E 's/.*sessions on port ([0-9]+),.*/\1/')
[[ $session_port =~ ^[0-9]+$ ]] || e2e_fail "no session port in the log"

flood() {  # COUNT NAME_BYTES -> hello-flood.exe's status, its output in $E2E_DIR/flood.out
  local status
  e2e_run_to_end flood.log 240 hello-flood.exe "$E2E_NET_ADDRESS" "$session_port" "$1" "$2"
  status=$?
  tr -d '\r' <"$E2E_DIR/flood.log" >"$E2E_DIR/flood.out"
  return "$status"
}
alive() { ! e2e_exited "$E2E_QUORV_PID"; }

flood 40 921600 || e2e_fail "hello-flood.exe failed: $(tail -3 "$E2E_DIR/flood.out")"
e2e_log "900 KiB names: $(tr '\n' ' ' <"$E2E_DIR/flood.out")"
grep -qE '^asked [0-9]{6}$' "$E2E_DIR/flood.out" || e2e_fail "the stranger saw no pairing code: $(cat "$E2E_DIR/flood.out")"
e2e_wait_for 30 settings_x_window || e2e_fail "the pairing request did not bring the settings window forward"
alive || e2e_fail "quorv.exe ended during the flood of 900 KiB names"
e2e_log_has_since "$E2E_QUORV_FROM" "closed: invalid frame" || e2e_fail "no hello was refused for its frame's length"

flood 40 16384 || e2e_fail "hello-flood.exe failed: $(tail -3 "$E2E_DIR/flood.out")"
e2e_log "16 KiB names: $(tr '\n' ' ' <"$E2E_DIR/flood.out")"
grep -qE '^hellos [1-9][0-9]*$' "$E2E_DIR/flood.out" || e2e_fail "no hello with a 16 KiB name was answered"
# The page lays out what the snapshots brought, below the part of it on the screen: nothing there changes
# (the window's pixels stay the same through the flood) and nothing is logged when it is done, so this is
# a time for it to have done so (or failed) before the checks, not a wait on something seen.
sleep 2
alive || e2e_fail "quorv.exe ended during the flood of 16 KiB names"
settings_x_window || e2e_fail "the settings window is gone"
e2e_stop_quorv
e2e_log "quorv.exe stayed up through both floods"
