#!/usr/bin/env bash
# A fault on a thread other than the UI thread ends the program as a crash: with a non-zero exit code (the
# fault's code), one log line naming the thread and the fault's address, no debugger, and the next start tells
# the user in a tip that the last run ended unexpectedly. The fault is raised on purpose through the program's
# test-only QUORV_TEST_FAULT switch, on the background pool. A crash of another program, in the same log, is
# not taken for the program's.
#   tests/e2e/crash_exit.sh path/to/quorv.exe
set -u
export WINEDEBUG=-all,warn+seh  # Wine 8 prints OutputDebugString text on this channel
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

exe=${1:?usage: crash_exit.sh path/to/quorv.exe}
e2e_setup
e2e_install "$exe"
data=$E2E_DIR/quorv-data
cat >"$data/config.json" <<'JSON'
{"general": {"first_run": false}}
JSON

crash_line="[Crash] unhandled exception C0000005 at 0x"
from=0
QUORV_TEST_FAULT=background e2e_start quorv.exe
pid=$E2E_LAST_PID
e2e_wait_for 60 e2e_exited "$pid" || e2e_fail "the program still runs after its fault"
wait "$pid"
rc=$?
e2e_log_has_since "$from" "a fault is raised on purpose" || e2e_fail "the fault was not raised"
# Wine hands the Unix process the exit code's low byte: 0xC0000005 ends it with 5.
[[ $rc == 5 ]] || e2e_fail "the crashed program ended with status $rc, not the fault's code (5)"
line=$(e2e_log_since "$from" | grep -F "$crash_line" | head -1)
[[ -n $line ]] || e2e_fail "no crash line in the log"
[[ $line == *"on thread "*"(pool background)"* ]] || e2e_fail "the crash line does not name the thread: $line"
e2e_quorv_crashed_since "$from" 2>/dev/null || e2e_fail "the scenarios' crash check missed this crash"
# (Wine shows each debug output line twice: as the call and as the exception that carries it.)
[[ $(e2e_log_since "$from" | grep -F "[Crash]" | grep -c OutputDebugString) == 1 ]] || e2e_fail "more than one crash line"
[[ -f $data/last_crash.txt ]] || e2e_fail "no crash record for the next start"
grep -qF "$crash_line" "$data/last_crash.txt" || e2e_fail "the crash record holds: $(head -c 200 "$data/last_crash.txt")"
! pgrep -f winedbg >/dev/null || e2e_fail "Wine's debugger was started"

# The next start tells the user, once.
e2e_start_quorv
e2e_wait_for 30 e2e_log_has_since "$E2E_QUORV_FROM" "[Startup] the last run ended in a crash: $crash_line" ||
  e2e_fail "the next start did not tell of the crash"
e2e_log_has_since "$E2E_QUORV_FROM" "could be shown neither as a tip nor as a balloon" && e2e_fail "the crash tip was not shown"
e2e_wait_for 30 e2e_log_has_since "$E2E_QUORV_FROM" "[TipsFrame] tip shown" || e2e_fail "no tip was shown"
[[ ! -e $data/last_crash.txt ]] || e2e_fail "the crash record is still there"

# Another program's crash in the log quorv writes to (a program quorv starts shares it) is not quorv's: quorv
# runs on, answers, and closes as Exit closes it.
e2e_install_tools "$exe" fault-program.exe window-query.exe
mark=$(e2e_log_mark)
e2e_start fault-program.exe
e2e_wait_for 60 e2e_exited "$E2E_LAST_PID" || e2e_fail "fault-program.exe still runs"
e2e_wait_for 10 e2e_log_has_since "$mark" "wine: Unhandled" || e2e_fail "Wine reported no fault of fault-program.exe"
e2e_quorv_crashed_since "$E2E_QUORV_FROM" && e2e_fail "another program's crash was taken for quorv's"
e2e_stop_quorv

e2e_log "crash exit: passed"
