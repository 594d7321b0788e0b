#!/usr/bin/env bash
# The scenarios' e2e_start_window (tests/e2e/lib.sh), with a stand-in for Wine's start of a window of the scenarios
# that plays each case: a start whose window comes is taken; a start that ended, or still ran at the deadline,
# without a window is named and made once more, the one that still ran ended first; two such starts fail.
#   tests/scripts/start_window_test.sh
set -u
source "$(dirname "${BASH_SOURCE[0]}")/stand_in_wine.sh"
fail() { echo "start_window: FAILED: $*" >&2; exit 1; }

# The stand-in plays its line: "shows" makes the window (a file window-CLASS that e2e_window_shown below looks
# for) and runs on, "ends N" ends with N and makes none, "hangs" runs on and makes none. What runs on is a sleep
# of its own process, as Wine's program is.
stand_in_wine start-window '
[[ $1 == "$(dirname "$0")/pattern-window.exe" && $2 == 40 ]] || { echo "stand-in: started $*" >&2; exit 2; }
read -r what status <<<"$line"
case $what in
  shows) touch "$(dirname "$0")/window-QuorvE2EPattern"; exec sleep 60 ;;
  ends) exit "$status" ;;
  hangs) exec sleep 60 ;;
esac'
e2e_window_shown() { [[ -f $E2E_DIR/window-$1 ]]; }

# case_of SCRIPT WANT STARTS SAID: e2e_start_window with the stand-in playing SCRIPT's lines returns WANT after
# STARTS starts and says SAID (nothing when SAID is empty); a window that came is the last start's, whose
# process runs, and no other start's process is left running. The wait is 5 s: a start that ends has ended by
# then even on a loaded machine, and is not taken for one that still runs.
case_of() {
  local script=$1 want=$2 starts=$3 wanted=$4 got said pid
  stand_in_script "$script"
  rm -f "$E2E_DIR"/window-*
  E2E_PIDS=()
  e2e_start_window 5 QuorvE2EPattern pattern-window.exe 40 60 520 360 2>"$E2E_DIR/said"
  got=$?
  said=$(cat "$E2E_DIR/said")
  [[ $got == "$want" ]] || fail "[$script] returned $got, not $want: $said"
  [[ $(stand_in_starts) == "$starts" ]] || fail "[$script] started $(stand_in_starts) times, not $starts"
  if [[ -n $wanted ]]; then
    grep -qF "$wanted" <<<"$said" || fail "[$script] did not say '$wanted': $said"
  else
    [[ -z $said ]] || fail "[$script] said something: $said"
  fi
  for pid in "${E2E_PIDS[@]}"; do
    if [[ $pid == "$E2E_LAST_PID" && $got == 0 ]]; then
      kill -0 "$pid" 2>/dev/null || fail "[$script] the shown window's process ended"
      kill "$pid" && wait "$pid" 2>/dev/null
    else
      kill -0 "$pid" 2>/dev/null && fail "[$script] a start without a window still runs"
    fi
  done
}
case_of "shows" 0 1 ""
case_of "ends 1;shows" 0 2 "pattern-window.exe showed no window of class QuorvE2EPattern (start 1; its process ended with status 1)"
case_of "hangs;shows" 0 2 "(start 1; its process still ran)"
case_of "ends 1;hangs" 1 2 "(start 2; its process still ran)"
echo "start_window: passed"
