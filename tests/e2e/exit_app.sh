#!/usr/bin/env bash
# quorv.app.exit() ends the program with exit code 0: a scheduled task fires an action whose script
# calls it; the internal command closes the main window, and the run ends through the usual stop
# order.
#   tests/e2e/exit_app.sh path/to/quorv.exe
set -u
export WINEDEBUG=-all,warn+seh  # Wine 8 prints OutputDebugString text on this channel
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

exe=${1:?usage: exit_app.sh path/to/quorv.exe}
e2e_setup
e2e_install "$exe"
log=$E2E_DIR/wine.log
data=$E2E_DIR/quorv-data

# The missing sections come from the defaults; the first-run guide is skipped.
cat >"$data/config.json" <<'JSON'
{
  "general": {"first_run": false},
  "actions": [{"group": "e2e", "name": "e2e_exit", "script": "quorv.app.exit()"}],
  "schedule": {
    "enabled": true,
    "tasks": [{"id": "e2e_exit_task", "name": "exit", "enabled": true, "trigger": "every 2s", "action": "e2e_exit"}]
  }
}
JSON

e2e_start quorv.exe
pid=$E2E_LAST_PID
e2e_wait_for 60 e2e_has_log "message loop running" || e2e_fail "the program did not reach its message loop"
e2e_wait_for 60 e2e_exited "$pid" || e2e_fail "the program did not end after the scheduled quorv.app.exit()"
wait "$pid"
rc=$(e2e_exit_code $? e2e_has_log "$E2E_QUORV_EXIT_LINE")
e2e_has_log "exitApp: closing the main window" || e2e_fail "the program ended without the exitApp command"
[[ $rc == 0 ]] || e2e_fail "the program ended with exit code $rc"
exit_line=$(grep -nF "exitApp: closing the main window" "$log" | head -1 | cut -d: -f1)
stop_line=$(grep -nF "stop: Lua runner" "$log" | head -1 | cut -d: -f1)
[[ -n $stop_line ]] || e2e_fail "no stop order in the log"
((stop_line > exit_line)) || e2e_fail "the stop order came before the exitApp command"
e2e_has_log "exiting" || e2e_fail "no 'exiting' line in the log"

e2e_log "exit app: passed"
