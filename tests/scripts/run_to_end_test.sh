#!/usr/bin/env bash
# The scenarios' e2e_run_to_end (tests/e2e/lib.sh), with a stand-in for Wine's run of a tool that plays each case:
# a run that failed before it wrote anything is named and made once more; a run that wrote and failed, or
# succeeded, is taken at once, with its status and its output in the log.
#   tests/scripts/run_to_end_test.sh
set -u
source "$(dirname "${BASH_SOURCE[0]}")/stand_in_wine.sh"
fail() { echo "run_to_end: FAILED: $*" >&2; exit 1; }

# The stand-in plays its line: "silent" ends with 1 and writes nothing, "ok" writes a line and ends with 0, "failed"
# writes a line and ends with 3.
stand_in_wine run-to-end '
[[ $1 == tool.exe && $2 == --out && $3 == a.png ]] || { echo "stand-in: asked $*" >&2; exit 2; }
case $line in
  silent) exit 1 ;;
  ok) printf "[Shot] written a.png\r\n"; exit 0 ;;
  failed) echo "[Shot] cannot write a.png" >&2; exit 3 ;;
esac'

# case_of SCRIPT STATUS STARTS NAMED: e2e_run_to_end with the stand-in playing SCRIPT's lines returns STATUS after
# STARTS starts and names NAMED runs that wrote nothing; the log holds the last run's output.
case_of() {
  local script=$1 want=$2 starts=$3 named=$4 said status
  stand_in_script "$script"
  said=$(e2e_run_to_end tool.log 10 tool.exe --out a.png 2>&1)
  status=$?
  [[ $status == "$want" ]] || fail "[$script] returned $status, not $want"
  [[ $(stand_in_starts) == "$starts" ]] || fail "[$script] ran $(stand_in_starts) times, not $starts"
  [[ $(grep -c "before it wrote anything" <<<"$said") == "$named" ]] ||
    fail "[$script] named $(grep -c "before it wrote anything" <<<"$said") silent runs, not $named: $said"
  case ${script##*;} in
    ok) grep -qF "[Shot] written a.png" "$E2E_DIR/tool.log" || fail "[$script] the log lost the run's output" ;;
    failed) grep -qF "cannot write" "$E2E_DIR/tool.log" || fail "[$script] the log lost the run's error" ;;
    silent) [[ ! -s $E2E_DIR/tool.log ]] || fail "[$script] the log of a silent run is not empty" ;;
  esac
}
case_of "ok" 0 1 0
case_of "failed" 3 1 0
case_of "silent;ok" 0 2 1
case_of "silent;failed" 3 2 1
case_of "silent;silent" 1 2 1
echo "run_to_end: passed"
