#!/usr/bin/env bash
# Runs a command in a free test lane (every Windows test goes through here: the emulator of the test
# programs and the command of the scenarios). The files 1..N in $QUORV_WINDOWS_LANES_DIR
# (scripts/windows-suite.sh) name each lane's display and Wine prefix; a lane is taken by locking its file
# for as long as the command runs, and handed on with no Windows program of the command's still running in
# it. ctest runs at most N tests at once (-j N), so one is always free when a test starts. With
# QUORV_WINDOWS_LANE set (a caller that picked the lane itself) or without lanes, the command runs with the
# display and prefix it was given.
#   scripts/windows-lane.sh COMMAND [ARGS...]
set -u
[[ -z ${QUORV_WINDOWS_LANES_DIR:-} || -n ${QUORV_WINDOWS_LANE:-} ]] && exec "$@"

lane=""
while [[ -z $lane ]]; do
  for ((k = 1; ; k++)); do
    [[ -f $QUORV_WINDOWS_LANES_DIR/$k ]] || break
    exec 9>>"$QUORV_WINDOWS_LANES_DIR/$k.lock"
    if flock -n 9; then
      lane=$k
      break
    fi
    exec 9>&-
  done
  [[ -n $lane ]] || sleep 0.1
done
read -r DISPLAY WINEPREFIX <"$QUORV_WINDOWS_LANES_DIR/$lane" || {
  echo "windows-lane.sh: no lane $lane in $QUORV_WINDOWS_LANES_DIR" >&2
  exit 1
}
export DISPLAY WINEPREFIX QUORV_WINDOWS_LANE=$lane
echo "[lane $lane] display $DISPLAY, Wine prefix $WINEPREFIX" >&2

source "$(dirname "${BASH_SOURCE[0]}")/wine-programs.sh"
# lane_programs -> "PID NAME" of each Windows program running in the lane's prefix, Wine's own services and
# its desktop aside. The lane's server outlives its tests, and so does a program a test started and left (a
# folder window the shell opened, a stray copy of quorv.exe): it would be on the next test's screen.
lane_programs() {
  wine_prefix_programs "$WINEPREFIX" |
    grep -viE '^[0-9]+ (services|winedevice|plugplay|svchost|rpcss)\.exe$|^[0-9]+ explorer\.exe /desktop$'
}
# end_lane_programs WHOSE: ends what lane_programs lists, saying whose they were, and waits until they are gone.
end_lane_programs() {
  local left pid _ deadline=$((SECONDS + 20))
  left=$(lane_programs)
  [[ -n $left ]] || return 0
  echo "[lane $lane] $1 left running: $(cut -d' ' -f2- <<<"$left" | tr '\n' ' ')- ended" >&2
  while read -r pid _; do kill -KILL "$pid" 2>/dev/null; done <<<"$left"
  while read -r pid _; do
    while kill -0 "$pid" 2>/dev/null && ((SECONDS < deadline)); do sleep 0.1; done
  done <<<"$left"
}
# A test ended by ctest's time limit leaves its programs to the next one.
end_lane_programs "an earlier test"
# The lock stays with this script: programs the command leaves behind (an X selection's owner, say) must
# not hold the lane after the test. A stop from ctest (its time limit) goes on to the command.
"$@" 9>&- &
child=$!
trap 'kill -TERM "$child" 2>/dev/null' TERM INT
while :; do
  wait "$child"
  rc=$?
  kill -0 "$child" 2>/dev/null || break
done
# A test that ended without a word of why (its shell killed, say) is still told apart by its status.
if ((rc > 128)); then
  echo "[lane $lane] the test ended with status $rc (signal $(kill -l $((rc - 128)) 2>/dev/null || echo $((rc - 128))))" >&2
elif ((rc != 0)); then
  echo "[lane $lane] the test ended with status $rc" >&2
fi
end_lane_programs "this test"
exit "$rc"
