#!/usr/bin/env bash
# A test lane is handed on with nothing of the last test running in it: a Windows program that a test
# started and left (here notepad) is ended when the test ends, and named in the test's output, while Wine's
# own services of the lane go on; a test that failed is named with its status (and signal). Run by the Windows
# suite, whose lanes scripts/windows-lane.sh hands out; skipped (77) outside them.
#   tests/scripts/lane_cleanup_test.sh
set -u
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
[[ -n ${QUORV_WINDOWS_LANES_DIR:-} && -z ${QUORV_WINDOWS_LANE:-} ]] || {
  echo "lane cleanup: not run by the suite's lanes; skipped"
  exit 77
}
fail() { echo "lane cleanup: FAILED: $*" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/quorv-lane-cleanup.XXXXXX")
trap 'rm -rf "$work"' EXIT

source "$root/scripts/wine-programs.sh"
# prefix_process PREFIX NAME -> the pid of a running Windows program NAME of the Wine prefix PREFIX.
prefix_process() { wine_prefix_programs "$1" | awk -v name="$2" '$2 == name && NF == 2 {print $1; found = 1; exit} END {exit !found}'; }
export -f wine_prefix_programs prefix_process

# The test in the lane: notepad started, and left once it runs. Its pid goes to $work/notepad, and the pid of the
# lane's services.exe, which runs while a program of the lane does, to $work/services.
"$root/scripts/windows-lane.sh" bash -c '
  source "$1/scripts/wine-env.sh"
  setsid "$WINE" notepad >/dev/null 2>&1 </dev/null &
  for ((i = 0; i < 600; i++)); do
    prefix_process "$WINEPREFIX" notepad.exe >"$2/notepad" && break
    sleep 0.1  # a poll pause: nothing tells when a process has started
  done
  [[ -s $2/notepad ]] || exit 1
  prefix_process "$WINEPREFIX" services.exe >"$2/services" || exit 2' _ "$root" "$work" 2>"$work/lane.err"
rc=$?
cat "$work/lane.err" >&2
((rc != 2)) || fail "no services.exe in the lane while notepad runs"
((rc == 0)) || fail "notepad did not start in the lane (status $rc)"
notepad=$(<"$work/notepad")
[[ -n $notepad ]] || fail "no notepad pid"

grep -qE '\] this test left running: .*notepad\.exe' "$work/lane.err" || fail "the lane did not name the notepad left running"
! kill -0 "$notepad" 2>/dev/null || fail "notepad ($notepad) still runs after its test ended"
services=$(<"$work/services")
kill -0 "$services" 2>/dev/null || fail "the lane's services.exe ($services) was ended too"

# A test whose shell is killed says nothing itself: the lane names its status and the signal.
"$root/scripts/windows-lane.sh" bash -c 'kill -KILL $$' 2>"$work/killed.err"
rc=$?
((rc == 137)) || fail "a killed test's lane ended with $rc, not 137"
grep -qF 'the test ended with status 137 (signal KILL)' "$work/killed.err" ||
  fail "the lane did not name the killed test's status: $(tr '\n' '|' <"$work/killed.err")"
echo "lane cleanup: passed"
