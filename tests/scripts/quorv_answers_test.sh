#!/usr/bin/env bash
# The scenarios' e2e_quorv_answers (tests/e2e/lib.sh), with a stand-in for Wine's start of window-query.exe that
# plays each case: a start that prints nothing is named and made again, up to three times; an answer ("answers",
# "hung", "missing") is taken at once.
#   tests/scripts/quorv_answers_test.sh
set -u
source "$(dirname "${BASH_SOURCE[0]}")/stand_in_wine.sh"
fail() { echo "quorv_answers: FAILED: $*" >&2; exit 1; }

# The stand-in plays its line: "silent" ends with 1 and prints nothing, any other word is printed (with Windows'
# line end) as the tool's answer.
stand_in_wine answers '
[[ $2 == answers && $3 == Quorv_MainManager && $4 == 10 ]] || { echo "stand-in: asked $*" >&2; exit 2; }
[[ $line == silent ]] && exit 1
printf "%s\r\n" "$line"'

# case_of SCRIPT WANT STARTS: e2e_quorv_answers with the stand-in playing SCRIPT's lines answers WANT after
# STARTS starts, and names each start that printed nothing.
case_of() {
  local script=$1 want=$2 starts=$3 got said silent
  stand_in_script "$script"
  said=$(e2e_quorv_answers 10 2>&1 >"$E2E_DIR/answer")
  got=$(<"$E2E_DIR/answer")
  [[ $got == "$want" ]] || fail "[$script] answered '$got', not '$want'"
  [[ $(stand_in_starts) == "$starts" ]] || fail "[$script] started $(stand_in_starts) times, not $starts"
  silent=$(grep -o silent <<<"${script//;/ }" | wc -l)
  ((silent <= starts)) || silent=$starts
  [[ $(grep -c "gave no answer" <<<"$said") == "$silent" ]] ||
    fail "[$script] named $(grep -c "gave no answer" <<<"$said") starts that printed nothing, not $silent: $said"
}
case_of "answers" answers 1
case_of "hung" hung 1
case_of "missing" missing 1
case_of "silent;answers" answers 2
case_of "silent;silent;hung" hung 3
case_of "silent;silent;silent;answers" "" 3
echo "quorv_answers: passed"
