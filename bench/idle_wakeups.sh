#!/usr/bin/env bash
# How much quorv.exe wakes while nothing happens: starts it under Wine (Xvfb, the Wine desktop of the
# end-to-end scenarios), lets it settle, then counts over a window (30 s unless given) each thread's
# voluntary context switches (wake-ups) and the CPU time of the process and of the prefix's wineserver.
# With --settings the settings window is opened first (a second start of the program, as a user opens
# it; window-query.exe from beside the exe or $QUORV_BUILD_DIR/bin) and left open and idle. Figures are
# printed, never asserted.
#   bench/idle_wakeups.sh [--settings] path/to/quorv.exe [seconds]
set -u
export WINEDEBUG=-all,warn+seh
source "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/lib.sh"

settings=0
if [[ ${1:-} == --settings ]]; then settings=1; shift; fi
exe=${1:?usage: idle_wakeups.sh [--settings] path/to/quorv.exe [seconds]}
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
# server_pid -> the wineserver of this prefix (it works in a folder named after the prefix's device and inode)
server_pid() {
  local p dir
  dir=$(printf 'server-%x-%x' $(stat -c '%d %i' "$WINEPREFIX"))
  for p in $(pgrep -f wineserver); do
    [[ $(readlink "/proc/$p/cwd" 2>/dev/null) == */"$dir" ]] && { echo "$p"; return; }
  done
}

if ((settings)); then
  e2e_setup_with_window_query "$exe"
  e2e_desktop_origin
  source "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/tools/settings_window.sh"
else
  e2e_setup
  e2e_install "$exe"
fi
# Idle as after the first run: the first-run guide (a shown window that follows the pointer) is not up.
[[ -s $E2E_DIR/quorv-data/config.json ]] || echo '{"general": {"first_run": false}}' >"$E2E_DIR/quorv-data/config.json"
e2e_start_quorv
pid=$E2E_QUORV_PID  # Wine's loader runs the program in the process it was started as
if ((settings)); then
  start_again || e2e_fail "the second start exited with $?"
  e2e_wait_paced 60 one_settings_window || e2e_fail "no settings window titled \"$title\""
fi
sleep "$settle"
hz=$(getconf CLK_TCK)
server=$(server_pid)

before=$(thread_table "$pid")
cpu_before=$(cpu_ticks "$pid")
server_before=$(cpu_ticks "$server")
sleep "$window"
after=$(thread_table "$pid")
cpu_after=$(cpu_ticks "$pid")
server_after=$(cpu_ticks "$server")

share() { awk -v a="$1" -v b="$2" -v hz="$hz" -v w="$window" 'BEGIN {printf "%.2f %% of a core", (b - a) * 100 / hz / w}'; }
echo "load: $(cut -d' ' -f1-3 /proc/loadavg); window ${window} s after ${settle} s of settling$( ((settings)) && echo ', settings window open')"
echo "quorv.exe CPU: $(share "$cpu_before" "$cpu_after")"
[[ -n $server ]] && echo "wineserver CPU: $(share "$server_before" "$server_after")"
echo "threads: $(ls /proc/"$pid"/task | wc -l)"
echo "wake-ups per thread (voluntary context switches per second):"
join <(sort <<<"$before") <(sort <<<"$after") |
  awk -v w="$window" '{rate = ($5 - $3) / w; printf "  %-8s %-24s %8.2f/s  (%d since the start)\n", $1, $2, rate, $5}' | sort -k3 -rn

e2e_stop_quorv
