#!/usr/bin/env bash
# The Windows tests as scripts/test.sh runs them (one Xvfb display, one wineserver, one at a time), each
# measured: its wall time and the CPU of everything it ran, the wineserver, Wine's services and the X
# server included (scripts/test_cost.py). Needs a built windows preset. Prints a table, costliest first,
# and the totals.
#   scripts/windows-test-costs.sh [ctest name regex]    (OUT=file keeps the table)
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
filter=${1:-.}
out=${OUT:-$(mktemp)}
python=$(command python3 -c 'import sys; print(sys.executable)')
source scripts/wine-env.sh
source tests/e2e/display.sh
windows_suite_start
export TEST_COST_PIDS=$XVFB_PID
logs=$(mktemp -d)
began=$(date +%s)
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
: >"$out"
for test in $(ctest --preset windows -N -R "$filter" | sed -nE 's/^ *Test +#[0-9]+: (.*)$/\1/p'); do
  cost=$("$python" scripts/test_cost.py ctest --preset windows -R "^$test\$" 2>&1 >"$logs/$test.log" | tail -1)
  printf '%s\t%s\n' "$test" "$cost" >>"$out"
  [[ $(cut -f5 <<<"$cost") == 0 ]] || echo "$test failed (log: $logs/$test.log)" >&2
done
wall=$(($(date +%s) - began))
printf '%-34s %7s %7s %7s %7s  %s\n' test wall cpu own shared "shared by process"
sort -t$'\t' -k3 -rn "$out" | awk -F'\t' '{ printf "%-34s %7.1f %7.1f %7.1f %7.1f  %s\n", $1, $2, $3, $4, $5, $7 }'
echo "load average at the start: $load_before; at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
awk -F'\t' -v wall="$wall" '{ w += $2; c += $3; f += ($6 != 0) }
  END { printf "%d tests, %d failed: %.0f s of test wall time (%d s in all), %.0f s of CPU\n", NR, f, w, wall, c }' "$out"
