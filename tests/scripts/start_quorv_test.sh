#!/usr/bin/env bash
# The scenarios' e2e_start_quorv (tests/e2e/lib.sh), with a stand-in for Wine's start of quorv.exe that plays
# each case: a start that ends before quorv wrote a line is named and made once more; a quorv that wrote a line
# and ended fails at once, with its status; two silent starts fail.
#   tests/scripts/start_quorv_test.sh
set -u
source "$(dirname "${BASH_SOURCE[0]}")/stand_in_wine.sh"
fail() { echo "start_quorv: FAILED: $*" >&2; exit 1; }
e2e_screenshot() { return 1; }

# The stand-in plays its line: "loop" writes quorv's lines of a start that reached its message loop and started
# its features, "silent N" ends with N and writes nothing, "wrote N" writes quorv's first line and ends with N.
stand_in_wine start-quorv '
[[ $1 == "$(dirname "$0")/quorv.exe" ]] || { echo "stand-in: started $*" >&2; exit 2; }
read -r what status <<<"$line"
say() { echo "0134:warn:seh:OutputDebugStringA \"[Quorv] $1\\n\"" >&2; }
case $what in
  loop) say "[Startup] starting"; say "[Startup] message loop running"; say "[Startup] deferred start-up finished" ;;
  wrote) say "[Startup] starting" ;;
esac
exit "${status:-0}"'

# case_of SCRIPT WANT STARTS SAID: e2e_start_quorv with the stand-in playing SCRIPT's lines ends with WANT after
# STARTS starts, and what it said holds SAID (nothing said when SAID is empty).
case_of() {
  local script=$1 want=$2 starts=$3 wanted=$4 got said
  stand_in_script "$script"
  rm -f "$E2E_DIR/wine.log"
  said=$( (e2e_start_quorv) 2>&1)
  got=$?
  [[ $got == "$want" ]] || fail "[$script] ended with $got, not $want: $said"
  [[ $(stand_in_starts) == "$starts" ]] || fail "[$script] started $(stand_in_starts) times, not $starts"
  if [[ -n $wanted ]]; then
    grep -qF "$wanted" <<<"$said" || fail "[$script] did not say '$wanted': $said"
  else
    [[ -z $said ]] || fail "[$script] said something: $said"
  fi
}
case_of "loop" 0 1 ""
case_of "silent 1;loop" 0 2 "quorv.exe ended with status 1 before it wrote a line"
case_of "silent 1;silent 1" 1 2 "it ended with status 1; its last lines"
case_of "wrote 3;loop" 1 1 "it ended with status 3; its last lines"
echo "start_quorv: passed"
