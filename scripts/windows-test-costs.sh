#!/usr/bin/env bash
# The Windows tests as scripts/test.sh runs them (Xvfb display, Wine prefix and wineserver per lane), each
# measured: its wall time and the CPU of everything it ran, its lane's wineserver, Wine's services and X
# server included (scripts/test_cost.py). Needs a built windows preset. Prints a table, costliest first,
# and the totals. One lane by default (each test alone: the cleanest figures); LANES=N runs N tests at once,
# each lane taking the next test of the list as the suite's lanes do.
#   [LANES=N] scripts/windows-test-costs.sh [ctest name regex]    (OUT=file keeps the table)
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
filter=${1:-.}
lanes=${LANES:-1}
out=${OUT:-$(mktemp)}
python=$(command python3 -c 'import sys; print(sys.executable)')
source scripts/wine-env.sh
source tests/e2e/display.sh
source scripts/windows-suite.sh
windows_suite_start "$lanes" || exit 1
logs=$(mktemp -d)
queue=$logs/queue
ctest --preset windows -N -R "$filter" | sed -nE 's/^ *Test +#[0-9]+: (.*)$/\1/p' >"$queue"
began=$(date +%s)
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
: >"$out"
# next_test -> the first test left in the queue, taken out of it (the lanes share the queue).
next_test() {
  local fd test
  exec {fd}>>"$queue.lock"
  flock "$fd"
  test=$(head -1 "$queue")
  sed -i 1d "$queue"
  exec {fd}>&-
  echo "$test"
}
run_lane() {
  local display prefix test cost
  read -r display prefix <"$QUORV_WINDOWS_LANES_DIR/$1"
  export DISPLAY=$display WINEPREFIX=$prefix QUORV_WINDOWS_LANE=$1 TEST_COST_PIDS=${WINDOWS_LANE_XVFB_PIDS[$1 - 1]}
  while test=$(next_test) && [[ -n $test ]]; do
    cost=$("$python" scripts/test_cost.py ctest --preset windows -R "^$test\$" 2>&1 >"$logs/$test.log" | tail -1)
    printf '%s\t%s\n' "$test" "$cost" >>"$out"
    [[ $(cut -f5 <<<"$cost") == 0 ]] || echo "$test failed (log: $logs/$test.log)" >&2
  done
}
workers=()
for ((lane = 1; lane <= lanes; lane++)); do run_lane "$lane" & workers+=("$!"); done
wait "${workers[@]}"
wall=$(($(date +%s) - began))
printf '%-34s %7s %7s %7s %7s  %s\n' test wall cpu own shared "shared by process"
sort -t$'\t' -k3 -rn "$out" | awk -F'\t' '{ printf "%-34s %7.1f %7.1f %7.1f %7.1f  %s\n", $1, $2, $3, $4, $5, $7 }'
echo "load average at the start: $load_before; at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
awk -F'\t' -v wall="$wall" -v lanes="$lanes" '{ w += $2; c += $3; f += ($6 != 0) }
  END { printf "%d tests in %d lane(s), %d failed: %.0f s of test wall time (%d s in all), %.0f s of CPU\n", NR, lanes, f, w, wall, c }' "$out"
