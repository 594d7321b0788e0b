#!/usr/bin/env bash
# How many wineserver requests one plain pointer move costs quorv.exe, thread by thread, beside
# noop-hook-reference.exe (low-level hooks that only pass events on) in the same run. Under Wine every
# window, message, hook and synchronisation call that leaves the process is such a request, so the count
# says what the hook and the UI thread still ask of the system per move.
#   bench/hook_round_trips.sh path/to/quorv.exe [moves]
# strace counts the requests (each is one write to the calling thread's request pipe). Notepad in front,
# the pointer moved `moves` times (300 unless given) at 100 Hz over it, the program as a user runs it (no
# input event log), then the same with the reference; also the requests of 3 s without input (timers,
# polls). Figures are printed, never asserted.
set -u
export WINEDEBUG=-all,warn+seh  # Wine 8 prints OutputDebugString text on this channel
source "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/lib.sh"

exe=${1:?usage: hook_round_trips.sh path/to/quorv.exe [moves]}
moves=${2:-300}

e2e_setup_with_window_query "$exe"
unset QUORV_LOG_INPUT_EVENTS  # as a user runs it
path=$(e2e_demo_exe "$exe" noop-hook-reference.exe) || e2e_fail "no noop-hook-reference.exe"
cp "$path" "$E2E_DIR/" || e2e_fail "cannot copy $path"

now_ms() { echo $(($(date +%s%N) / 1000000)); }
# quiet PID: waits until the process used no CPU for 150 ms.
quiet() {
  local last now calm=0 start
  start=$(now_ms)
  last=$(awk '{print $14 + $15}' "/proc/$1/stat")
  while ((calm < 3 && $(now_ms) - start < 20000)); do
    sleep 0.05
    now=$(awk '{print $14 + $15}' "/proc/$1/stat")
    if ((now == last)); then calm=$((calm + 1)); else calm=0; fi
    last=$now
  done
}
# count PID EVENTS LABEL: the wineserver requests in $E2E_DIR/calls (strace of the process: each request is
# one write to the thread's request pipe) per event, thread by thread (the UI thread is the process's first).
count() {
  awk -v pid="$1" -v n="$2" -v label="$3" '
    $2 ~ /^write(v)?\([0-9]+<pipe:/ { total++; per[$1]++ }
    END {
      printf "%s: %.2f requests per event\n", label, total / n
      for (t in per) printf "    %-8s %-10s %7.2f per event\n", t, (t == pid ? "UI thread" : ""), per[t] / n
    }' "$E2E_DIR/calls" | sort -k3 -rn
}
# traced PID COMMAND...: runs the command while strace records the process's writes.
traced() {
  local pid=$1 tracer
  shift
  strace -f -qq -y -e trace=write,writev -p "$pid" -o "$E2E_DIR/calls" &
  tracer=$!
  sleep 1
  "$@"
  kill -INT "$tracer"
  wait "$tracer" 2>/dev/null
}
moves_over() {
  awk -v x="$1" -v y="$2" -v n="$moves" 'BEGIN {
    for (i = 1; i <= n; i++) printf "mousemove %d %d sleep 0.01 ", x + (i % 150) * 1.5, y + 80 * sin(i / 20) }'
}
# measure PID LABEL: the moves, then 3 s without input.
measure() {
  local pid=$1 label=$2
  xdotool mousemove "$x" "$y"; sleep 1
  quiet "$pid"
  traced "$pid" eval 'xdotool $(moves_over "$x" "$y"); quiet "$pid"'
  count "$pid" "$moves" "$label, $moves plain moves"
  traced "$pid" sleep 3
  count "$pid" 3 "$label, no input: per second"
}

printf '%s\n' '{"general": {"first_run": false}}' >"$E2E_DIR/quorv-data/config.json"
"$WINE" notepad >/dev/null 2>&1 &
E2E_PIDS+=("$!")
e2e_wait_for 60 e2e_notepad_shown || e2e_fail "the notepad window did not appear"
read -r nx ny < <(e2e_notepad_geometry | grep -oE '\+[0-9]+\+[0-9]+ *$' | sed -E 's/^\+([0-9]+)\+([0-9]+).*/\1 \2/')
xdotool windowfocus "$(e2e_desktop_window)" 2>/dev/null || true
x=$((nx + 60)) y=$((ny + 150))
xdotool mousemove $((nx + 200)) $((ny + 150)) click 1

e2e_start_quorv
sleep 3
measure "$E2E_QUORV_PID" "quorv.exe"
e2e_stop_quorv

(cd "$E2E_DIR" && exec "$WINE" "$E2E_DIR/noop-hook-reference.exe" >>"$E2E_DIR/reference.log" 2>&1) &
ref=$!
E2E_PIDS+=("$ref")
e2e_wait_for 60 grep -qF "[Reference] hooks installed" "$E2E_DIR/reference.log" || e2e_fail "the reference did not start"
sleep 2
measure "$ref" "reference"
"$WINE" taskkill /im noop-hook-reference.exe >/dev/null 2>&1
e2e_wait_for 30 e2e_exited "$ref" || kill "$ref" 2>/dev/null
