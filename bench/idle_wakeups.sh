#!/usr/bin/env bash
# How much quorv.exe wakes while nothing happens: starts it under Wine (Xvfb, the Wine desktop of the
# end-to-end scenarios), lets it settle, then counts over a window (120 s unless given) each thread's
# voluntary context switches (wake-ups) and CPU time, and the CPU time of the prefix's wineserver.
# With --settings the settings window is opened (a second start of the program, as a user opens it;
# window-query.exe from beside the exe or $QUORV_BUILD_DIR/bin) and measured twice, with the pointer
# resting outside it and over a plain part of it (the page's empty lower part), beside the same
# measurements of two yardsticks run afterwards: a bare toolkit window (lumo-demo.exe --scene boxes) and a
# bare Win32 window that asks for WM_MOUSELEAVE (leave-tracking-reference.exe; Wine polls the pointer for
# the leave while it is asked for, Windows does not). Figures are printed, never asserted. One clock tick
# (1/CLK_TCK s) of CPU over the window is the precision of each CPU figure; it is printed.
#   bench/idle_wakeups.sh [--settings] path/to/quorv.exe [seconds]
set -u
export WINEDEBUG=-all,warn+seh
source "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/lib.sh"

settings=0
if [[ ${1:-} == --settings ]]; then settings=1; shift; fi
exe=${1:?usage: idle_wakeups.sh [--settings] path/to/quorv.exe [seconds]}
window=${2:-120}
settle=${IDLE_SETTLE_SECONDS:-10}
hz=$(getconf CLK_TCK)

# thread_table PID -> "tid name voluntary_switches cpu_ticks" lines (cpu: utime + stime of the thread)
thread_table() {
  local task
  for task in /proc/"$1"/task/*; do
    printf '%s %s %s %s\n' "${task##*/}" "$(tr ' ' '_' <"$task/comm" 2>/dev/null)" \
      "$(awk '/^voluntary_ctxt_switches/ {print $2}' "$task/status" 2>/dev/null)" \
      "$(sed 's/.*) //' "$task/stat" 2>/dev/null | awk '{print $12 + $13}')"
  done
}

# cpu_ticks PID -> utime + stime of the whole process, in clock ticks
cpu_ticks() { sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | awk '{print $12 + $13}'; }
# server_pid -> the wineserver of this prefix (it works in a folder named after the prefix's device and inode)
server_pid() {
  local p dir
  dir=$(printf 'server-%x-%x' $(stat -c '%d %i' "$WINEPREFIX"))
  for p in $(pgrep -f wineserver); do
    [[ $(readlink "/proc/$p/cwd" 2>/dev/null) == */"$dir" ]] && { echo "$p"; return; }
  done
}

# x_window_box TITLE -> "left top width height" of the X window Wine shows for the Windows window TITLE
x_window_box() {
  xwininfo -root -tree 2>/dev/null | grep -F "\"$1\": (" | head -1 |
    sed -E 's/.* ([0-9]+)x([0-9]+)[+-]-?[0-9]+[+-]-?[0-9]+ +\+(-?[0-9]+)\+(-?[0-9]+).*/\3 \4 \1 \2/'
}
x_window_shown() { [[ -n $(x_window_box "$1") ]]; }

# rest_pointer WHERE TITLE: puts the pointer outside every window (the desktop's top left corner) or over
# the window TITLE at the fractions FX FY of its width and height ("over TITLE FX FY").
rest_pointer() {
  if [[ $1 == outside ]]; then
    xdotool mousemove "$((desk_x + 4))" "$((desk_y + 4))"
  else
    local left top width height
    read -r left top width height <<<"$(x_window_box "$2")"
    [[ -n ${height:-} ]] || e2e_fail "no window titled \"$2\" on the X screen"
    # Two steps: the window sees the pointer arrive and move, as a user's pointer does.
    xdotool mousemove "$(awk -v l="$left" -v w="$width" -v f="$3" 'BEGIN {printf "%d", l + w * f}')" \
      "$(awk -v t="$top" -v h="$height" -v f="$4" 'BEGIN {printf "%d", t + h * f - 3}')"
    sleep 0.2
    xdotool mousemove_relative 0 3
  fi
}

# measure LABEL PID: lets PID settle, then prints its CPU share and wake-ups per thread over the window.
measure() {
  local label=$1 pid=$2 before after cpu_before cpu_after server server_before server_after
  sleep "$settle"
  server=$(server_pid)
  before=$(thread_table "$pid")
  cpu_before=$(cpu_ticks "$pid")
  server_before=$(cpu_ticks "$server")
  sleep "$window"
  after=$(thread_table "$pid")
  cpu_after=$(cpu_ticks "$pid")
  server_after=$(cpu_ticks "$server")
  echo "== $label (load $(cut -d' ' -f1-3 /proc/loadavg))"
  echo "  process CPU: $(share "$cpu_before" "$cpu_after"); wake-ups: $(join <(sort <<<"$before") <(sort <<<"$after") |
    awk -v w="$window" '{n += $6 - $3} END {printf "%.2f/s", n / w}')"
  [[ -n $server ]] && echo "  wineserver CPU: $(share "$server_before" "$server_after")"
  echo "  per thread (wake-ups = voluntary context switches; CPU; those that woke or ran):"
  join <(sort <<<"$before") <(sort <<<"$after") |
    awk -v w="$window" -v hz="$hz" '$6 > $3 || $7 > $4 {
      printf "    %-8s %-24s %8.2f/s  %6.3f %%  (%d since the start)\n", $1, $2, ($6 - $3) / w, ($7 - $4) * 100 / hz / w, $6
    }' | sort -k3 -rn
}
share() { awk -v a="$1" -v b="$2" -v hz="$hz" -v w="$window" 'BEGIN {printf "%.3f %% of a core", (b - a) * 100 / hz / w}'; }

if ((settings)); then
  e2e_setup_with_window_query "$exe"
  e2e_install_tools "$exe" lumo-demo.exe leave-tracking-reference.exe
  source "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/tools/settings_window.sh"
else
  e2e_setup
  e2e_install "$exe"
fi
e2e_desktop_origin
# Idle as after the first run: the first-run guide (a shown window that follows the pointer) is not up.
[[ -s $E2E_DIR/quorv-data/config.json ]] || echo '{"general": {"first_run": false}}' >"$E2E_DIR/quorv-data/config.json"
echo "window ${window} s after ${settle} s of settling; one clock tick over it is $(share 0 1)"
e2e_start_quorv
pid=$E2E_QUORV_PID  # Wine's loader runs the program in the process it was started as
rest_pointer outside
measure "quorv.exe, settings closed" "$pid"
if ((settings)); then
  start_again || e2e_fail "the second start exited with $?"
  e2e_wait_paced 60 one_settings_window || e2e_fail "no settings window titled \"$title\""
  e2e_wait_for 30 x_window_shown "$title" || e2e_fail "the settings window is not on the X screen"
  rest_pointer outside
  measure "quorv.exe, settings open, pointer outside" "$pid"
  rest_pointer over "$title" 0.6 0.92
  measure "quorv.exe, settings open, pointer over a plain part" "$pid"
fi
e2e_stop_quorv
((settings)) || exit 0

e2e_start lumo-demo.exe --scene boxes
e2e_wait_for 60 x_window_shown "LUMO Demo - boxes" || e2e_fail "the toolkit's window did not appear"
rest_pointer outside
measure "bare toolkit window (lumo-demo boxes), pointer outside" "$E2E_LAST_PID"
rest_pointer over "LUMO Demo - boxes" 0.5 0.5
measure "bare toolkit window (lumo-demo boxes), pointer over it" "$E2E_LAST_PID"
kill "$E2E_LAST_PID"

e2e_start leave-tracking-reference.exe 300 200 480 360
e2e_wait_for 60 x_window_shown "Leave tracking reference" || e2e_fail "the reference window did not appear"
rest_pointer outside
measure "bare Win32 window asking for the leave, pointer outside" "$E2E_LAST_PID"
rest_pointer over "Leave tracking reference" 0.5 0.5
measure "bare Win32 window asking for the leave, pointer over it" "$E2E_LAST_PID"
kill "$E2E_LAST_PID"
