#!/usr/bin/env bash
# The keyboard hook with real X input: inside a Wine virtual desktop, keys typed with xdotool reach the
# hub window as WM_USER+3 with their packing; the program's own injected keys and, while paused, typed
# keys are not reported. The checks run in input_tests.exe (InputHooksXInput); this script types.
#   tests/e2e/keyboard_hook.sh path/to/input_tests.exe
#   tests/e2e/keyboard_hook.sh path/to/quorv.exe      (as the suite runs it: input_tests.exe is taken
#                                                      from QUORV_BUILD_DIR or the exe's build folder)
set -u
export WINEDEBUG=-all
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

exe=${1:?usage: keyboard_hook.sh path/to/input_tests.exe}
if [[ $(basename "$exe") != input_tests.exe ]]; then
  exe=${QUORV_BUILD_DIR:-$(dirname "$exe")/..}/input_tests.exe
fi
[[ -f $exe ]] || { e2e_log "input_tests.exe not found at $exe"; exit 1; }
e2e_setup
signals=$E2E_DIR/signals
mkdir -p "$signals"
cp "$exe" "$E2E_DIR/" || e2e_fail "cannot copy $exe"
export QUORV_HOOK_E2E_DIR=$(winepath -w "$signals" 2>/dev/null)
e2e_start "$(basename "$exe")" --gtest_filter='InputHooksXInput.*'
test_pid=$E2E_LAST_PID

e2e_wait_for 60 test -f "$signals/ready" || e2e_fail "the hooks did not start"
# The desktop the test's window is in may be another than the one e2e_setup focused (Wine ends an idle
# one): keys go to the X focus, so the typing waits until the focus is there. A key that still comes to
# nothing is pressed again; the test takes the same key more than once.
e2e_focus_desktop || e2e_fail "the Wine desktop did not take the X focus"
e2e_log "typing k"
e2e_press_until_true 4 10 k test -f "$signals/paused" || e2e_fail "the typed key was not reported"
e2e_log "typing j"
e2e_press_until_true 4 10 j e2e_exited "$test_pid" || e2e_fail "the test did not end"
wait "$test_pid"
rc=$?
grep -E '^\[ +(OK|PASSED|FAILED|SKIPPED) +\]|Failure|Expected|Which is' "$E2E_DIR/wine.log" >&2
[[ $rc == 0 ]] || e2e_fail "input_tests.exe ended with $rc"
grep -q '\[  PASSED  \] 1 test' "$E2E_DIR/wine.log" || e2e_fail "the test did not run"
e2e_log "keyboard hook end to end: passed"
