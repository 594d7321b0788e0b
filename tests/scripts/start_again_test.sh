#!/usr/bin/env bash
# The scenarios' start_again (tests/e2e/tools/settings_window.sh), with a stand-in for Wine that plays each
# case: a start that fails before quorv writes a line is started once more and named; a start that quorv
# answered keeps its status; Wine's 137 after the hand-over counts as 0; two silent failures fail.
#   tests/scripts/start_again_test.sh
set -u
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$root/tests/e2e/lib.sh"
source "$root/tests/e2e/tools/settings_window.sh"
trap - EXIT
fail() { echo "start_again: FAILED: $*" >&2; exit 1; }

E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/quorv-start-again.XXXXXX")
trap 'rm -rf "$E2E_DIR"' EXIT
# The stand-in plays the next line of $E2E_DIR/script at each start: "silent N" ends with N and says nothing
# (after a line of Wine's own), "handed N" writes quorv's hand-over line and ends with N.
WINE=$E2E_DIR/wine
cat >"$WINE" <<'PLAY'
#!/usr/bin/env bash
dir=$(dirname "$0")
n=$(($(cat "$dir/count" 2>/dev/null || echo 0) + 1))
echo "$n" >"$dir/count"
read -r what status < <(sed -n "${n}p" "$dir/script")
case $what in
  silent) echo "err:module:stand-in a start that went wrong" >&2 ;;
  handed) echo '0174:warn:seh:OutputDebugStringA "[Quorv] [Startup] another instance is running; handed over\n"' >&2 ;;
esac
exit "$status"
PLAY
chmod +x "$WINE"

# case SCRIPT WANT STARTS: start_again with the stand-in playing SCRIPT's lines ends with WANT after STARTS starts.
case_of() {
  local script=$1 want=$2 starts=$3 got said
  printf '%s\n' "$script" | tr ';' '\n' >"$E2E_DIR/script"
  rm -f "$E2E_DIR/count"
  said=$(start_again 2>&1)
  got=$?
  [[ $got == "$want" ]] || fail "[$script] ended with $got, not $want"
  [[ $(cat "$E2E_DIR/count") == "$starts" ]] || fail "[$script] started $(cat "$E2E_DIR/count") times, not $starts"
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
