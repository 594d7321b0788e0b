#!/usr/bin/env bash
# The scenarios' start_again (tests/e2e/tools/settings_window.sh), with a stand-in for Wine that plays each
# case: a start that fails before quorv writes a line is started once more and named; a start that quorv
# answered keeps its status; Wine's 137 after the hand-over counts as 0; two silent failures fail.
#   tests/scripts/start_again_test.sh
set -u
source "$(dirname "${BASH_SOURCE[0]}")/stand_in_wine.sh"
source "$root/tests/e2e/tools/settings_window.sh"
fail() { echo "start_again: FAILED: $*" >&2; exit 1; }

# The stand-in plays its line: "silent N" ends with N and says nothing (after a line of Wine's own), "handed N"
# writes quorv's hand-over line and ends with N.
stand_in_wine start-again '
read -r what status <<<"$line"
case $what in
  silent) echo "err:module:stand-in a start that went wrong" >&2 ;;
  handed) echo "0174:warn:seh:OutputDebugStringA \"[Quorv] [Startup] another instance is running; handed over\\n\"" >&2 ;;
esac
exit "$status"'

# case SCRIPT WANT STARTS: start_again with the stand-in playing SCRIPT's lines ends with WANT after STARTS starts.
case_of() {
  local script=$1 want=$2 starts=$3 got said
  stand_in_script "$script"
  said=$(start_again 2>&1)
  got=$?
  [[ $got == "$want" ]] || fail "[$script] ended with $got, not $want"
  [[ $(stand_in_starts) == "$starts" ]] || fail "[$script] started $(stand_in_starts) times, not $starts"
  if [[ $script == silent* ]]; then
    grep -qF "before the program wrote a line" <<<"$said" || fail "[$script] the repeated start was not named: $said"
    grep -qF "a start that went wrong" <<<"$said" || fail "[$script] Wine's words were not shown: $said"
  else
    [[ -z $said ]] || fail "[$script] said something: $said"
  fi
}
case_of "handed 0" 0 1
case_of "silent 1;handed 0" 0 2
case_of "handed 1" 1 1
case_of "handed 137" 0 1
case_of "silent 137;silent 137" 137 2
case_of "silent 1;silent 1" 1 2
echo "start_again: passed"
