#!/usr/bin/env bash
# How much quorv.exe wakes while nothing happens: starts it under Wine (Xvfb, the Wine desktop of the
# end-to-end scenarios), lets it settle, then counts over a window (30 s unless given) each thread's
# voluntary context switches (wake-ups) and the process's CPU time. Figures are printed, never
# asserted.
#   bench/idle_wakeups.sh path/to/quorv.exe [seconds]
set -u
export WINEDEBUG=-all,warn+seh
source "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/lib.sh"

exe=${1:?usage: idle_wakeups.sh path/to/quorv.exe [seconds]}
window=${2:-30}
settle=${IDLE_SETTLE_SECONDS:-10}

# thread_table PID -> "tid name voluntary_switches" lines
thread_table() {
  local task
  for task in /proc/"$1"/task/*; do
    printf '%s %s %s\n' "${task##*/}" "$(tr ' ' '_' <"$task/comm" 2>/dev/null)" \
      "$(awk '/^voluntary_ctxt_switches/ {print $2}' "$task/status" 2>/dev/null)"
  done
}

# cpu_ticks PID -> utime + stime of the whole process, in clock ticks
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null; }

e2e_setup
e2e_install "$exe"
e2e_start_quorv
pid=$E2E_QUORV_PID  # Wine's loader runs the program in the process it was started as
sleep "$settle"
hz=$(getconf CLK_TCK)

before=$(thread_table "$pid")
cpu_before=$(cpu_ticks "$pid")
sleep "$window"
after=$(thread_table "$pid")
cpu_after=$(cpu_ticks "$pid")

echo "load: $(cut -d' ' -f1-3 /proc/loadavg); window ${window} s after ${settle} s of settling"
echo "quorv.exe CPU: $(awk -v a="$cpu_before" -v b="$cpu_after" -v hz="$hz" -v w="$window" \
  'BEGIN {printf "%.2f %% of a core", (b - a) * 100 / hz / w}')"
echo "threads: $(ls /proc/"$pid"/task | wc -l)"
echo "wake-ups per thread (voluntary context switches per second):"
join <(sort <<<"$before") <(sort <<<"$after") |
  awk -v w="$window" '{rate = ($5 - $3) / w; printf "  %-8s %-24s %8.2f/s  (%d since the start)\n", $1, $2, rate, $5}' | sort -k3 -rn

e2e_stop_quorv
