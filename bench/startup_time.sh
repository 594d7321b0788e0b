#!/usr/bin/env bash
# How long quorv.exe takes from its process's creation to its message loop, against the smallest GUI
# program (startup-reference.exe, bench/startup_reference_win.cpp) started the same way on the same
# Wine prefix and display (Xvfb and the Wine desktop of the end-to-end scenarios). Both log the time
# themselves ("message loop running N ms after the process started"); the runs alternate, and each
# program ends by WM_CLOSE before the next starts. One discarded start of each comes first (quorv.exe's
# first start creates its data folder and shows the first-run guide). Also shown: the time from the
# launch to the line appearing in the log, as seen from outside, and for quorv.exe the time at which
# the work it defers until the loop runs has finished. A third copy of the reference stays open
# throughout under another name: Wine ends its desktop process when the last program with windows
# ends, and a start that has to bring the desktop back up waits about a second for it. Figures are
# printed, never asserted.
#   bench/startup_time.sh path/to/quorv.exe [runs]   (runs: 9 unless given)
# startup-reference.exe is taken from beside quorv.exe, else from $QUORV_BUILD_DIR/bin.
set -u
export WINEDEBUG=-all,warn+seh  # Wine 8 prints OutputDebugString text on this channel
source "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/lib.sh"

exe=${1:?usage: startup_time.sh path/to/quorv.exe [runs]}
runs=${2:-9}
reference=$(e2e_demo_exe "$exe" startup-reference.exe) || exit 1

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# start_once NAME LOG -> "in-process-ms outside-ms [deferred-ms]", or "failed"; the program is closed again.
start_once() {
  local name=$1 log=$2 pid launched seen inner deferred=""
  : >"$log"
  launched=$(now_ms)
  (cd "$E2E_DIR" && exec "$WINE" "$E2E_DIR/$name" >>"$log" 2>&1) &
  pid=$!
  E2E_PIDS+=("$pid")
  local deadline=$((launched + 60000))
  until grep -qF "message loop running" "$log"; do
    (($(now_ms) > deadline)) && { echo failed; kill "$pid" 2>/dev/null; return; }
    sleep 0.01
  done
  seen=$(now_ms)
  inner=$(grep -oE 'message loop running -?[0-9]+ ms' "$log" | head -1 | grep -oE -- '-?[0-9]+')
  if [[ $name == quorv.exe ]] && grep -qaF "deferred start-up finished" "$E2E_DIR/$name"; then
    e2e_wait_for 30 grep -qF "deferred start-up finished" "$log"
    deferred=$(grep -oE 'deferred start-up finished -?[0-9]+ ms' "$log" | head -1 | grep -oE -- '-?[0-9]+')
  fi
  "$WINE" taskkill /im "$name" >/dev/null 2>&1
  e2e_wait_for 30 e2e_exited "$pid" || kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  echo "$inner $((seen - launched)) $deferred"
}

# median COLUMN FILE -> the median of that column's numbers
median() {
  awk -v c="$1" 'NF >= c {print $c}' "$2" | sort -n |
    awk '{v[NR] = $1} END {if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}

e2e_setup
e2e_install "$exe"
cp "$reference" "$E2E_DIR/" || e2e_fail "cannot copy $reference"
cp "$reference" "$E2E_DIR/desktop-keeper.exe" || e2e_fail "cannot copy $reference"
(cd "$E2E_DIR" && exec "$WINE" "$E2E_DIR/desktop-keeper.exe" >"$E2E_DIR/keeper.log" 2>&1) &
E2E_PIDS+=("$!")
e2e_wait_for 60 grep -qF "message loop running" "$E2E_DIR/keeper.log" || e2e_fail "the desktop keeper did not start"
results=$E2E_DIR/results
: >"$results.reference"
: >"$results.quorv"

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
start_once startup-reference.exe "$E2E_DIR/warmup-reference.log" >/dev/null
start_once quorv.exe "$E2E_DIR/warmup-quorv.log" >/dev/null
for ((run = 1; run <= runs; run++)); do
  r=$(start_once startup-reference.exe "$E2E_DIR/reference-$run.log")
  q=$(start_once quorv.exe "$E2E_DIR/quorv-$run.log")
  printf 'run %2d  reference: %-14s quorv: %s\n' "$run" "$r" "$q"
  [[ $r == failed ]] || echo "$r" >>"$results.reference"
  [[ $q == failed ]] || echo "$q" >>"$results.quorv"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
"$WINE" taskkill /im desktop-keeper.exe >/dev/null 2>&1

ref_inner=$(median 1 "$results.reference")
quorv_inner=$(median 1 "$results.quorv")
echo "median start -> message loop (logged by the program): reference $ref_inner ms, quorv $quorv_inner ms$(
  awk -v r="$ref_inner" -v q="$quorv_inner" 'BEGIN {if (r > 0) printf " (%.2fx)", q / r}')"
echo "median launch -> line in the log (seen from outside): reference $(median 2 "$results.reference") ms," \
  "quorv $(median 2 "$results.quorv") ms"
echo "median start -> deferred start-up finished (quorv): $(median 3 "$results.quorv") ms"
