#!/usr/bin/env bash
# How much quorv.exe wakes while nothing happens: starts it under Wine (Xvfb, the Wine desktop of the
# end-to-end scenarios), lets it settle, then counts over a window (30 s unless given) each thread's
# voluntary context switches (wake-ups) and the process's CPU time, with the same figures for the
# prefix's wineserver. Figures are printed, never asserted.
#   bench/idle_wakeups.sh path/to/quorv.exe [seconds]
set -u
export WINEDEBUG=-all,warn+seh
source "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/lib.sh"

exe=${1:?usage: idle_wakeups.sh path/to/quorv.exe [seconds]}
window=${2:-30}
settle=${IDLE_SETTLE_SECONDS:-10}

# The Unix process that runs the Windows program: the launcher's pid or one of its descendants
# whose command line names the exe.
program_pid() {
  local pid=$1 child
  if tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -q 'quorv\.exe' &&
     [[ $(readlink "/proc/$pid/exe" 2>/dev/null) == *wine*preloader* || -n $(ls "/proc/$pid/task" 2>/dev/null | sed -n 2p) ]]; then
    echo "$pid"; return 0
  fi
  for child in $(cat /proc/"$pid"/task/*/children 2>/dev/null); do
    program_pid "$child" && return 0
  done
  return 1
}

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

server_pid() {
  local pid
  for pid in $(pgrep -u "$(id -u)" -x wineserver); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" && { echo "$pid"; return; }
  done
  # A server started by wine itself inherits no WINEPREFIX variable; it keeps the prefix open.
  for pid in $(pgrep -u "$(id -u)" -x wineserver); do
    [[ $(readlink "/proc/$pid/cwd") == *"$(basename "$WINEPREFIX")"* ]] && { echo "$pid"; return; }
  done
}

e2e_setup
e2e_install "$exe"
e2e_start_quorv
pid=$(program_pid "$E2E_QUORV_PID") || e2e_fail "cannot find the process of quorv.exe"
sleep "$settle"
server=$(server_pid)
hz=$(getconf CLK_TCK)

before=$(thread_table "$pid")
cpu_before=$(cpu_ticks "$pid")
server_before=$([[ -n $server ]] && cpu_ticks "$server")
sleep "$window"
after=$(thread_table "$pid")
cpu_after=$(cpu_ticks "$pid")
server_after=$([[ -n $server ]] && cpu_ticks "$server")

echo "load: $(cut -d' ' -f1-3 /proc/loadavg); window ${window} s after ${settle} s of settling"
echo "quorv.exe CPU: $(awk -v a="$cpu_before" -v b="$cpu_after" -v hz="$hz" -v w="$window" \
  'BEGIN {printf "%.2f %% of a core", (b - a) * 100 / hz / w}')"
if [[ -n $server ]]; then
  echo "wineserver CPU: $(awk -v a="$server_before" -v b="$server_after" -v hz="$hz" -v w="$window" \
    'BEGIN {printf "%.2f %% of a core", (b - a) * 100 / hz / w}')"
fi
echo "wake-ups per thread (voluntary context switches per second):"
join <(sort <<<"$before") <(sort <<<"$after") |
  awk -v w="$window" '{rate = ($5 - $3) / w; printf "  %-8s %-24s %8.2f/s\n", $1, $2, rate}' | sort -k3 -rn

e2e_stop_quorv
