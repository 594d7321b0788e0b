#!/usr/bin/env bash
# What quorv.exe costs while the user works, under Wine (Xvfb, the Wine desktop of the end-to-end
# scenarios, real X input from xdotool, the program as a user runs it: no input event log), each figure
# beside a reference measured in the same run. Figures are printed, never asserted.
#   bench/overlay_load.sh stroke path/to/quorv.exe
#     A right-button stroke of 300 points at 100 Hz over notepad (the gesture trail), then 300 plain moves
#     at 100 Hz; the same input with noop-hook-reference.exe (low-level hooks that only pass events on)
#     instead of quorv.exe. Per-thread CPU and wake-ups, CPU per point and per plain move (with the
#     wineserver's), and how long the program stays busy after the last point (its lag behind the pointer).
#     Then the window system's share: layered-present-reference.exe presents damaged rectangles alone at 60
#     frames a second for as long as the stroke took to send, in the popup's final place (from the program's
#     log): one window of its size; one growing to it as the trail's does (the program's pattern); a small pen
#     window over a growing one presented only when the pen window moves on; and the trail's own drawing with
#     as many frames at the same rate as the program logged it presented (Wine's floor for what the program
#     presented: the shape of an anti-aliased line, not of rectangles, is what the window system works on).
#   bench/overlay_load.sh typing path/to/quorv.exe
#     20 keys a second for 10 s into notepad with key echo on; the same keys with key echo off. After each,
#     nothing typed (with key echo on, nothing shown): wake-ups over 20 s, and the resident memory before the
#     keys, after them and then (what key echo keeps while it shows nothing is the difference on - off). Then the window system's share:
#     layered-present-reference.exe shows a layered window of the popup's last size and place and presents
#     what the popup presented while the keys were typed (the program logs it as the popup hides): as many
#     frames at the same average rate, as many of them whole, the others a part of the popup's average part
#     size; then the popup's own frames (the bench's keys drawn by the program's key echo drawing in a popup of
#     that size and place, each frame's damaged part presented alone) as many at the same rate: Wine's floor
#     for the very pixels the popup presented. The CPU of each run in milliseconds, and the program's beside
#     the references'.
#   bench/overlay_load.sh cycles path/to/quorv.exe [cycles]
#     The region screenshot hotkey -> overlay shown (time seen from outside: from just before xdotool starts
#     until the line is written, the log watched as it is written; xdotool's own start beside), Escape,
#     repeated (10 unless given), with the program's own times of the start's steps, then the settings
#     window opened and closed as often; the resident memory after each, beside the start and
#     `lumo-demo.exe --scene boxes` (no text). Then the window system's own part: screen-reference.exe's screen copy and full-screen layered
#     show (medians over as many rounds), on the same desktop.
#   bench/overlay_load.sh copy path/to/quorv.exe [runs]
#     The region screenshot hotkey -> overlay, a region of 200 x 150 and then of 1200 x 700 dragged, Enter ->
#     "copied" in the log (time seen from outside, as above), each size repeated (5 unless given); the
#     medians, the program's own times of the start's and the copy's steps, and screen-reference.exe's
#     clipboard placement of a 1200 x 700 block (the window system's part of a copy) beside them.
# noop-hook-reference.exe, screen-reference.exe, layered-present-reference.exe, window-query.exe and lumo-demo.exe
# are taken from beside quorv.exe, else from $QUORV_BUILD_DIR/bin.
set -u
export WINEDEBUG=-all,warn+seh
source "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/lib.sh"

mode=${1:?usage: overlay_load.sh stroke|typing|cycles|copy path/to/quorv.exe [cycles]}
exe=${2:?usage: overlay_load.sh stroke|typing|cycles|copy path/to/quorv.exe [cycles]}
cycles=${3:-10}
hz=$(getconf CLK_TCK)

now_ms() { echo $(($(date +%s%N) / 1000000)); }
# thread_table PID -> "tid name cpu-ticks voluntary-switches" lines
thread_table() {
  local task
  for task in /proc/"$1"/task/*; do
    printf '%s %s %s %s\n' "${task##*/}" "$(tr ' ' '_' <"$task/comm" 2>/dev/null)" \
      "$(awk '{print $14 + $15}' "$task/stat" 2>/dev/null)" \
      "$(awk '/^voluntary_ctxt_switches/ {print $2}' "$task/status" 2>/dev/null)"
  done
}
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
rss_mb() { awk '/^VmRSS/ {printf "%.1f", $2 / 1024}' "/proc/$1/status" 2>/dev/null; }
server_pid() {
  local p dir
  dir=$(printf 'server-%x-%x' $(stat -c '%d %i' "$WINEPREFIX"))
  for p in $(pgrep -f wineserver); do
    [[ $(readlink "/proc/$p/cwd" 2>/dev/null) == */"$dir" ]] && { echo "$p"; return; }
  done
}

# measure_begin PID / measure_end PID SECONDS LABEL EVENTS: process and wineserver CPU over the window,
# per event, and each busy thread's CPU and wake-ups.
measure_begin() {
  M_TABLE=$(thread_table "$1")
  M_CPU=$(cpu_ticks "$1")
  M_SERVER=$(cpu_ticks "$SERVER")
  M_START=$(now_ms)
}
measure_end() {
  local pid=$1 label=$2 events=$3 after cpu server elapsed
  after=$(thread_table "$pid")
  cpu=$(($(cpu_ticks "$pid") - M_CPU))
  server=$(($(cpu_ticks "$SERVER") - M_SERVER))
  elapsed=$(($(now_ms) - M_START))
  awk -v l="$label" -v c="$cpu" -v s="$server" -v hz="$hz" -v ms="$elapsed" -v n="$events" 'BEGIN {
    printf "%s: %.1f %% of a core (wineserver %.1f %%) over %d ms; per event %.0f us (wineserver %.0f us)\n",
      l, c * 100000 / hz / ms, s * 100000 / hz / ms, ms, c * 1e6 / hz / n, s * 1e6 / hz / n}'
  # Threads that began during the window count from zero.
  awk -v ms="$elapsed" -v hz="$hz" 'NR == FNR {c[$1] = $3; w[$1] = $4; next}
    {cpu = ($3 - c[$1]) * 100000 / hz / ms; wake = ($4 - w[$1]) * 1000 / ms
     if (cpu > 0 || wake >= 1) printf "    %-8s %-22s %6.1f %% CPU %8.1f wake-ups/s\n", $1, $2, cpu, wake}' \
    <(echo "$M_TABLE") <(echo "$after") | sort -k3 -rn
  # Threads that ended during the window (a popup's render thread stops when it hides) count in the total.
  awk -v ms="$elapsed" -v hz="$hz" -v total="$cpu" 'NR == FNR {c[$1] = $3; next}
    {sum += $3 - c[$1]} END {rest = total - sum; if (rest > 0) printf "    %-8s %-22s %6.1f %% CPU\n", "-", "(threads that ended)", rest * 100000 / hz / ms}' \
    <(echo "$M_TABLE") <(echo "$after")
  echo "$cpu $server $elapsed" >"$E2E_DIR/last-measure"
}
# busy_after PID -> milliseconds until the process used no CPU for 150 ms (3 samples of 50 ms)
busy_after() {
  local pid=$1 start last now quiet=0 t
  start=$(now_ms)
  last=$(cpu_ticks "$pid")
  while ((quiet < 3)); do
    sleep 0.05
    now=$(cpu_ticks "$pid")
    if ((now == last)); then quiet=$((quiet + 1)); else quiet=0; t=$(now_ms); fi
    last=$now
    (($(now_ms) - start > 20000)) && break
  done
  echo $(( ${t:-$start} - start ))
}

start_reference() {
  (cd "$E2E_DIR" && exec "$WINE" "$E2E_DIR/noop-hook-reference.exe" >>"$E2E_DIR/reference.log" 2>&1) &
  REF_PID=$!
  E2E_PIDS+=("$REF_PID")
  e2e_wait_for 60 grep -qF "[Reference] hooks installed" "$E2E_DIR/reference.log" || e2e_fail "the reference did not start"
}
stop_reference() {
  "$WINE" taskkill /im noop-hook-reference.exe >/dev/null 2>&1
  e2e_wait_for 30 e2e_exited "$REF_PID" || kill "$REF_PID" 2>/dev/null
}

notepad_geometry() { xwininfo -root -tree | grep -E '\("notepad.exe" "notepad.exe"\) +[0-9]{2,}x[0-9]{2,}' | head -1; }
start_notepad() {
  "$WINE" notepad >/dev/null 2>&1 &
  E2E_PIDS+=("$!")
  e2e_wait_for 60 notepad_geometry || e2e_fail "the notepad window did not appear"
  read -r NX NY < <(notepad_geometry | grep -oE '\+[0-9]+\+[0-9]+ *$' | sed -E 's/^\+([0-9]+)\+([0-9]+).*/\1 \2/')
  DESK=$(e2e_desktop_window)
  xdotool windowfocus "$DESK" 2>/dev/null || true
  xdotool mousemove $((NX + 200)) $((NY + 150)) click 1
  sleep 1
}

# stroke_args X Y BUTTON -> one xdotool command line: 300 moves 10 ms apart along a wave to the right
stroke_args() {
  awk -v x="$1" -v y="$2" -v b="$3" 'BEGIN {
    if (b) printf "mousemove %d %d mousedown %d ", x, y, b
    for (i = 1; i <= 300; i++) printf "mousemove %d %d sleep 0.01 ", x + i * 1.5, y + 80 * sin(i / 20)
    if (b) printf "mouseup %d", b }'
}
write_config() { printf '%s\n' "$1" >"$E2E_DIR/quorv-data/config.json"; }
median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
# key_until MARK TEXT KEY...: sends the keys with xdotool and prints the milliseconds (to a tenth) from just
# before xdotool starts until TEXT is written to the log after line MARK. A watcher follows the log as it is
# written (no polling), so the figure is the program's time plus xdotool's own start (xdotool_start_ms).
# Fails when TEXT does not come within 90 s.
key_until() {
  local mark=$1 text=$2 seen=$E2E_DIR/key-seen watcher sent
  shift 2
  rm -f "$seen"
  (grep -m1 -aqF "$text" < <(tail -n "+$((mark + 1))" -s 0.01 --pid=$BASHPID -f "$E2E_DIR/wine.log") &&
    echo "${EPOCHREALTIME/[.,]/}" >"$seen") &
  watcher=$!
  sent=${EPOCHREALTIME/[.,]/}
  xdotool key "$@"
  if ! e2e_wait_for 90 e2e_exited "$watcher"; then
    kill "$watcher" 2>/dev/null
    return 1
  fi
  [[ -s $seen ]] || return 1
  awk -v a="$sent" -v b="$(<"$seen")" 'BEGIN {printf "%.1f\n", (b - a) / 1000}'
}
# xdotool_start_ms ROUNDS -> the median milliseconds xdotool takes to start, reach the X server and end (a
# pointer query): the sender's part of each key_until figure.
xdotool_start_ms() {
  local i began times=()
  for ((i = 0; i < $1; i++)); do
    began=${EPOCHREALTIME/[.,]/}
    xdotool getmouselocation >/dev/null
    times+=("$(((${EPOCHREALTIME/[.,]/} - began) / 100))")
  done
  printf '%s\n' "${times[@]}" | median | awk '{printf "%.1f", $1 / 10}'
}
# steps_since MARK TAG -> the program's last "TAG steps:" line since the mark, without the tag
steps_since() { e2e_log_since "$1" | grep -aoE "$2 steps:.*[0-9]" | tail -1 | sed "s/$2 steps://"; }
# step_median NAME LINES... -> the median of the step's figure over the steps lines
step_median() {
  local name=$1; shift
  printf '%s\n' "$@" | awk -v n="$name" '{for (i = 1; i < NF; i++) if ($i == n) print $(i + 1)}' | median
}
# screen_reference ROUNDS: screen-reference.exe's rounds on the desktop of the run, then the medians of its
# screen copy, layered show and clipboard placement.
screen_reference() {
  local mark lines
  mark=$(e2e_log_mark)
  (cd "$E2E_DIR" && "$WINE" "$E2E_DIR/screen-reference.exe" "$1" >>"$E2E_DIR/wine.log" 2>&1)
  # (Wine's seh channel shows each debug line twice; the exception's copy is left out.)
  lines=$(e2e_log_since "$mark" | grep -aF '[Reference] screen copy' | grep -avF dispatch_exception)
  [[ -n $lines ]] || { echo "  screen-reference.exe logged nothing"; return; }
  echo "screen-reference.exe ($(wc -l <<<"$lines") rounds): screen copy median $(grep -oE 'copy [0-9]+' <<<"$lines" |
    awk '{print $2}' | median) ms, layered show median $(grep -oE 'show [0-9]+' <<<"$lines" | awk '{print $2}' |
    median) ms, clipboard (1200 x 700) median $(grep -oE 'clipboard [0-9]+' <<<"$lines" | awk '{print $2}' | median) ms"
}

# present_reference MODE [RATE FRAMES [ARGUMENTS...]]: layered-present-reference.exe in the popup's place ($px, $py,
# $pw x $ph) presenting in MODE, RATE frames a second (60 unless given) for FRAMES frames ($frames unless given),
# measured from its start to its last frame (what it draws beforehand is left out) into last-measure; the label
# carries what the reference says it presents.
present_reference() {
  local present_pid log="$E2E_DIR/present-$1.log" mode=$1 rate=${2:-60} count=${3:-$frames} what
  shift $(($# < 3 ? $# : 3))
  (cd "$E2E_DIR" && exec "$WINE" "$E2E_DIR/layered-present-reference.exe" "$px" "$py" "$pw" "$ph" "$rate" "$count" \
    "$mode" "$@" >>"$log" 2>&1) &
  present_pid=$!
  E2E_PIDS+=("$present_pid")
  e2e_wait_for 120 grep -qF "[Reference] presenting" "$log" ||
    e2e_fail "the presenting reference ($mode) did not start"
  what=$(grep -aoE '\[Reference\] presenting [^"\\]*' "$log" | head -1 | sed 's/^\[Reference\] presenting //')
  measure_begin "$present_pid"
  e2e_wait_for 120 grep -qF "[Reference] presented" "$log" ||
    e2e_fail "the presenting reference ($mode) did not end"
  measure_end "$present_pid" "presenting reference ${what:-($mode)}, $count frames at $rate/s" "$count"
  "$WINE" taskkill /im layered-present-reference.exe >/dev/null 2>&1
  e2e_wait_for 30 e2e_exited "$present_pid" || kill "$present_pid" 2>/dev/null
}

e2e_setup_with_window_query "$exe"
unset QUORV_LOG_INPUT_EVENTS  # as a user runs it
for tool in noop-hook-reference.exe screen-reference.exe layered-present-reference.exe lumo-demo.exe; do
  path=$(e2e_demo_exe "$exe" "$tool") || e2e_fail "no $tool"
  cp "$path" "$E2E_DIR/" || e2e_fail "cannot copy $path"
done
SERVER=$(server_pid)
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"

case $mode in
  stroke)
    write_config '{"general": {"first_run": false}, "gesture": {"stationary_timeout": 0},
      "gesture_list": [{"shape": "RIGHT", "path": "0,0 100,0"}]}'
    start_notepad
    x=$((NX + 60)) y=$((NY + 150))
    e2e_start_quorv
    pid=$E2E_QUORV_PID
    sleep 3
    xdotool mousemove "$x" "$y"; sleep 1
    mark=$(e2e_log_mark)
    measure_begin "$pid"
    xdotool $(stroke_args "$x" "$y" 3)
    sent=$(($(now_ms) - M_START))
    echo "  the stroke's 300 moves took $sent ms to send (3000 ms unhindered)"
    lag=$(busy_after "$pid")
    measure_end "$pid" "quorv.exe, gesture stroke" 300
    read -r q_cpu q_server q_ms <"$E2E_DIR/last-measure"
    hidden=$(e2e_log_since "$mark" | grep -aoE 'overlay hidden: popup [0-9]+x[0-9]+ at -?[0-9]+,-?[0-9]+.*' | tail -1 |
      sed 's/\\n.*//' | tr -d '\r')
    popup=$(grep -oE 'popup [0-9]+x[0-9]+ at -?[0-9]+,-?[0-9]+' <<<"$hidden")
    echo "  the trail's $hidden"
    echo "  busy after the last point: $lag ms; the stroke ended: $(e2e_log_since "$mark" | grep -aF '[GestureFrame]' |
      tail -1 | sed 's/.*\[GestureFrame\] //; s/\\n.*//' | tr -d '\r')"
    xdotool key Escape; sleep 2
    xdotool mousemove "$x" "$y"; sleep 1
    measure_begin "$pid"
    xdotool $(stroke_args "$x" "$y" 0)
    plain_lag=$(busy_after "$pid")
    measure_end "$pid" "quorv.exe, plain moves" 300
    read -r p_cpu p_server p_ms <"$E2E_DIR/last-measure"
    echo "  busy after the last move: $plain_lag ms"
    e2e_stop_quorv

    start_reference
    sleep 2
    xdotool mousemove "$x" "$y"; sleep 1
    measure_begin "$REF_PID"
    xdotool $(stroke_args "$x" "$y" 3)
    echo "  the stroke's 300 moves took $(($(now_ms) - M_START)) ms to send"
    busy_after "$REF_PID" >/dev/null
    measure_end "$REF_PID" "reference, same stroke" 300
    read -r r_cpu r_server r_ms <"$E2E_DIR/last-measure"
    xdotool key Escape; sleep 1
    xdotool mousemove "$x" "$y"; sleep 1
    measure_begin "$REF_PID"
    xdotool $(stroke_args "$x" "$y" 0)
    busy_after "$REF_PID" >/dev/null
    measure_end "$REF_PID" "reference, plain moves" 300
    read -r rp_cpu rp_server rp_ms <"$E2E_DIR/last-measure"
    stop_reference

    # The window system's share of the trail: the popup's final size and place, 60 frames a second, the
    # stroke's time; one window of that size, one growing to it as the trail's does (the program's pattern),
    # and a small pen window over a growing one presented only when the pen window moves on.
    lp_cpu=0 lp_ms=0 lg_cpu=0 lg_ms=0 ls_cpu=0 ls_ms=0 lt_cpu=0 lt_ms=0
    if [[ $popup =~ popup\ ([0-9]+)x([0-9]+)\ at\ (-?[0-9]+),(-?[0-9]+) ]]; then
      pw=${BASH_REMATCH[1]} ph=${BASH_REMATCH[2]} px=${BASH_REMATCH[3]} py=${BASH_REMATCH[4]}
      frames=$((sent * 60 / 1000))
      present_reference fixed
      read -r lp_cpu _ lp_ms <"$E2E_DIR/last-measure"
      present_reference grow
      read -r lg_cpu _ lg_ms <"$E2E_DIR/last-measure"
      present_reference split
      read -r ls_cpu _ ls_ms <"$E2E_DIR/last-measure"
      # The trail's own drawing, frames and rate, as the program logged them: the window system's floor for
      # what the program presented.
      if [[ $hidden =~ presents:\ ([0-9]+)\ over\ ([0-9]+)\ ms ]] && ((BASH_REMATCH[2] > 0)); then
        tf=${BASH_REMATCH[1]}
        trate=$(awk -v n="$tf" -v t="${BASH_REMATCH[2]}" 'BEGIN {printf "%.2f", (n - 1) * 1000 / t}')
        e2e_desktop_origin
        present_reference trail "$trate" "$tf" $((x - desk_x)) $((y - desk_y))
        read -r lt_cpu _ lt_ms <"$E2E_DIR/last-measure"
      fi
    fi
    awk -v a="$q_cpu" -v am="$q_ms" -v b="$r_cpu" -v bm="$r_ms" -v c="$p_cpu" -v cs="$p_server" -v d="$rp_cpu" \
      -v ds="$rp_server" -v e="$lp_cpu" -v em="$lp_ms" -v g="$lg_cpu" -v gm="$lg_ms" -v f="$ls_cpu" -v fm="$ls_ms" \
      -v t="$lt_cpu" -v tm="$lt_ms" -v hz="$hz" 'BEGIN {
      qa = a * 100000 / hz / am; ra = b * 100000 / hz / bm; pa = em > 0 ? e * 100000 / hz / em : 0
      ga = gm > 0 ? g * 100000 / hz / gm : 0; sa = fm > 0 ? f * 100000 / hz / fm : 0
      ta = tm > 0 ? t * 100000 / hz / tm : 0
      printf "stroke: quorv %.1f %% of a core, reference %.1f %% (%.1fx); presenting alone: one window %.1f %%, growing as the trail %.1f %%, pen window over the rest %.1f %%\n",
        qa, ra, (ra > 0 ? qa / ra : 0), pa, ga, sa
      printf "stroke: the trail'"'"'s own drawing, frames and rate presented alone %.1f %%; quorv %.2fx that\n", ta, (ta > 0 ? qa / ta : 0)
      q = (c + cs) * 1e6 / hz / 300; r = (d + ds) * 1e6 / hz / 300
      printf "plain move (process + wineserver): quorv %.0f us, reference %.0f us (%.2fx)\n", q, r, (r > 0 ? q / r : 0) }'
    ;;
  typing)
    # The X focus goes to the Wine desktop in the same call: keys typed after a focus change can be lost.
    keys() { xdotool windowfocus --sync "$DESK" $(awk 'BEGIN {for (i = 0; i < 200; i++) printf "key %c sleep 0.05 ", 97 + i % 26}'); }
    start_notepad
    results=()
    for echo_on in true false; do
      write_config "{\"general\": {\"first_run\": false}, \"key_echo\": {\"enabled\": $echo_on, \"show_mouse_click\": false}}"
      e2e_start_quorv
      pid=$E2E_QUORV_PID
      sleep 3
      # The desktop's X window is read again: read while it was still being made it can come out empty, and
      # keys sent to no window are lost.
      DESK=$(e2e_desktop_window)
      e2e_focus_desktop || echo "  the Wine desktop does not take the focus"
      xdotool mousemove $((NX + 200)) $((NY + 150)) click 1; sleep 1
      # Under Wine the first keys after the desktop takes the X focus can be lost: Shift is tapped until
      # its echo shows (with key echo on; as often without), then the caps of the taps are let go.
      ready=$(e2e_log_mark)
      for attempt in 1 2 3 4 5; do
        xdotool windowfocus --sync "$DESK" key shift 2>/dev/null
        [[ $echo_on == true ]] && e2e_wait_for 3 e2e_log_has_since "$ready" "[KeyEcho] overlay shown" && break
      done
      [[ $echo_on == true ]] && ! e2e_log_has_since "$ready" "[KeyEcho] overlay shown" && echo "  typed keys do not arrive"
      [[ $echo_on == true ]] && e2e_wait_for 30 e2e_log_has_since "$ready" "[KeyEcho] overlay hidden"
      mark=$(e2e_log_mark)
      rss_before=$(rss_mb "$pid")
      measure_begin "$pid"
      keys
      busy_after "$pid" >/dev/null
      rss_typed=$(rss_mb "$pid")
      measure_end "$pid" "quorv.exe, 200 keys at 20/s, key echo $echo_on" 200
      # (Wine's seh channel shows each debug line twice; the exception's copy is left out.)
      echo "  the key echo overlay was shown $(e2e_log_since "$mark" | grep -aF '[KeyEcho] overlay shown' |
        grep -acvF dispatch_exception) times"
      read -r cpu server ms <"$E2E_DIR/last-measure"
      results+=("$cpu $ms")
      [[ $echo_on == true ]] && e2e_wait_for 30 e2e_log_has_since "$mark" "[KeyEcho] overlay hidden" &&
        popup=$(e2e_log_since "$mark" | grep -aoE 'overlay hidden: popup [0-9]+x[0-9]+ at -?[0-9]+,-?[0-9]+.*' |
          grep -avF dispatch_exception | tail -1)
      [[ $echo_on == true ]] &&
        monitor=$(e2e_log_since "$ready" | grep -aoE 'overlay shown at .* on the monitor at -?[0-9]+,-?[0-9]+ [0-9]+x[0-9]+' |
          grep -avF dispatch_exception | tail -1)
      [[ $echo_on == true ]] && echo "  ${popup:-the overlay did not hide}"
      # Then nothing typed for 20 s (with key echo on, once the caps have hidden after their display time):
      # the wake-ups key echo adds are those beyond the ones with key echo off.
      sleep 6
      measure_begin "$pid"
      sleep 20
      measure_end "$pid" "quorv.exe, key echo $echo_on, nothing shown (20 s)" 1
      echo "  resident memory: before the keys $rss_before MB, after them $rss_typed MB, nothing shown $(rss_mb "$pid") MB"
      [[ $echo_on == true ]] && xdotool key ctrl+a BackSpace
      e2e_stop_quorv
    done
    # The window system's share of the echo: a layered window of the popup's last size and place presenting
    # what the popup presented while the keys were typed (from the program's log): as many frames over the
    # same time, as many of them whole, the others a part of the popup's average part size.
    lp_cpu=0 lp_server=0 le_cpu=0 le_server=0
    if [[ ${popup:-} =~ popup\ ([0-9]+)x([0-9]+)\ at\ (-?[0-9]+),(-?[0-9]+)\;\ presents:\ ([0-9]+)\ over\ ([0-9]+)\ ms ]]; then
      pw=${BASH_REMATCH[1]} ph=${BASH_REMATCH[2]} px=${BASH_REMATCH[3]} py=${BASH_REMATCH[4]}
      pn=${BASH_REMATCH[5]} pms=${BASH_REMATCH[6]} parts=0 partw=0 parth=0
      [[ $popup =~ ([0-9]+)\ of\ them\ a\ part\ averaging\ ([0-9]+)x([0-9]+) ]] &&
        parts=${BASH_REMATCH[1]} partw=${BASH_REMATCH[2]} parth=${BASH_REMATCH[3]}
      rate=$(awk -v n="$pn" -v ms="$pms" 'BEGIN {printf "%.3f", (ms > 0 ? n * 1000 / ms : 20)}')
      part_args=()
      ((parts > 0)) && part_args=("$partw" "$parth" $((pn - parts)))
      present_reference fixed "$rate" "$pn" "${part_args[@]}"
      read -r lp_cpu lp_server _ <"$E2E_DIR/last-measure"
      # The popup's own frames, as many at the same rate, in its place on its monitor.
      if [[ ${monitor:-} =~ on\ the\ monitor\ at\ (-?[0-9]+),(-?[0-9]+)\ ([0-9]+)x([0-9]+) ]]; then
        present_reference keyecho "$rate" "$pn" "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}" "${BASH_REMATCH[3]}" \
          "${BASH_REMATCH[4]}"
        read -r le_cpu le_server _ <"$E2E_DIR/last-measure"
      else
        echo "  the program logged no monitor for its popup: no reference of its own frames"
      fi
    else
      echo "  the program logged no presents of its popup: no reference"
    fi
    # CPU over the whole of each run (the runs last as long as the keys take to send, which load stretches), in
    # milliseconds: the program with key echo on, with it off, and the reference presenting the popup's frames.
    read -r a _ <<<"${results[0]}"
    read -r b _ <<<"${results[1]}"
    awk -v a="$a" -v b="$b" -v lp="$lp_cpu" -v ls="$lp_server" -v le="$le_cpu" -v es="$le_server" -v hz="$hz" 'BEGIN {
      on = a * 1000 / hz; off = b * 1000 / hz; present = lp * 1000 / hz; own = le * 1000 / hz
      printf "typing: CPU key echo on %.0f ms, off %.0f ms; presenting its frames alone %.0f ms (wineserver %.0f ms)\n", on, off, present, ls * 1000 / hz
      if (present > 0)
        printf "  key echo on / (off + presenting alone) = %.2fx; the echo (on - off) / presenting alone = %.2fx\n",
          on / (off + present), (on - off) / present
      if (own > 0)
        printf "typing: presenting the popup'"'"'s own frames alone %.0f ms (wineserver %.0f ms); the echo (on - off) / that = %.2fx\n",
          own, es * 1000 / hz, (on - off) / own }'
    ;;
  cycles)
    write_config '{"general": {"first_run": false},
      "actions": [{"group": "test", "name": "take_screenshot", "script": "quorv.screen.select()"}],
      "hotkey_list": [{"action": "take_screenshot", "enabled": true, "keys": "Ctrl+Alt+P"}]}'
    (cd "$E2E_DIR" && exec "$WINE" "$E2E_DIR/lumo-demo.exe" --scene boxes >>"$E2E_DIR/demo.log" 2>&1) &
    demo=$!
    E2E_PIDS+=("$demo")
    e2e_start_quorv
    pid=$E2E_QUORV_PID
    sleep 5
    echo "memory at the start: quorv $(rss_mb "$pid") MB, lumo-demo --scene boxes $(rss_mb "$demo") MB"
    desk=$(e2e_desktop_window)
    times=()
    steps=()
    for ((c = 1; c <= cycles; c++)); do
      from=$(e2e_log_mark)
      xdotool windowfocus "$desk" 2>/dev/null || true
      shown=$(key_until "$from" "[Screenshot] overlay shown" ctrl+alt+p) || e2e_fail "no screenshot overlay"
      times+=("$shown")
      xdotool key Escape
      e2e_wait_for 20 e2e_log_has_since "$from" "[Screenshot] capture closed" || e2e_fail "the overlay stayed"
      steps+=("$(steps_since "$from" start)")
      sleep 1
      echo "  screenshot $c: hotkey -> overlay ${times[-1]} ms, memory $(rss_mb "$pid") MB; steps${steps[-1]}"
    done
    echo "hotkey -> overlay: first ${times[0]} ms, later median $(printf '%s\n' "${times[@]:1}" | median) ms (xdotool's own start: $(xdotool_start_ms "$cycles") ms)"
    echo "  the program's later steps (ms since the start request, medians): capture $(step_median capture "${steps[@]:1}"), shown $(step_median show "${steps[@]:1}")"
    screen_reference "$cycles"
    source "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/tools/settings_window.sh"
    for ((c = 1; c <= cycles; c++)); do
      start_again || e2e_fail "the second start exited with $?"
      e2e_wait_paced 60 one_settings_window || e2e_fail "no settings window"
      sleep 2
      (cd "$E2E_DIR" && "$WINE" "$E2E_DIR/window-query.exe" close Quorv_SettingsHost >/dev/null 2>&1)
      e2e_wait_paced 30 no_settings_window || e2e_fail "the settings window stayed"
      sleep 2
      echo "  settings $c: memory $(rss_mb "$pid") MB"
    done
    echo "memory at the end: quorv $(rss_mb "$pid") MB, lumo-demo --scene boxes $(rss_mb "$demo") MB"
    "$WINE" taskkill /im lumo-demo.exe >/dev/null 2>&1
    e2e_stop_quorv
    ;;
  copy)
    write_config '{"general": {"first_run": false},
      "actions": [{"group": "test", "name": "take_screenshot", "script": "quorv.screen.select()"}],
      "hotkey_list": [{"action": "take_screenshot", "enabled": true, "keys": "Ctrl+Alt+P"}]}'
    # An ordinary window in front, as a user has one (the bare desktop in front is excluded).
    (cd "$E2E_DIR" && exec "$WINE" "$E2E_DIR/lumo-demo.exe" --scene boxes >>"$E2E_DIR/demo.log" 2>&1) &
    E2E_PIDS+=("$!")
    e2e_start_quorv
    pid=$E2E_QUORV_PID
    sleep 5
    e2e_desktop_origin
    opened=()
    copy_steps=()
    for size in 200x150 1200x700; do
      w=${size%x*} h=${size#*x}
      copies=()
      for ((c = 1; c <= cycles; c++)); do
        from=$(e2e_log_mark)
        xdotool mousemove $((desk_x + 20)) $((desk_y + 20))
        xdotool windowfocus "$desk" 2>/dev/null || true
        shown=$(key_until "$from" "[Screenshot] overlay shown" ctrl+alt+p) || e2e_fail "no screenshot overlay"
        opened+=("$shown")
        xdotool mousemove $((desk_x + 40)) $((desk_y + 40)) mousedown 1
        xdotool mousemove $((desk_x + 40 + w / 2)) $((desk_y + 40 + h / 2))
        xdotool mousemove $((desk_x + 40 + w)) $((desk_y + 40 + h)) mouseup 1
        sleep 0.5
        copied=$(key_until "$from" "[Screenshot] copied $w x $h" Return) ||
          e2e_fail "nothing was copied: $(e2e_log_since "$from" | grep -aF '[Screenshot]' | tail -2 | tr '\n' ' ')"
        copies+=("$copied")
        e2e_wait_for 20 e2e_log_has_since "$from" "[Screenshot] capture closed" || e2e_fail "the overlay stayed"
        copy_steps+=("$(steps_since "$from" copy)")
        echo "  $size: hotkey -> overlay ${opened[-1]} ms, Enter -> copied ${copies[-1]} ms; steps$(steps_since "$from" start); copy steps${copy_steps[-1]}"
        sleep 1
      done
      echo "Enter -> copied, $size: median $(printf '%s\n' "${copies[@]}" | median) ms; the program's copy steps (medians): the region's export $(step_median export "${copy_steps[@]}") ms, then since the surface's result: UI thread $(step_median hop "${copy_steps[@]}"), placed on the clipboard $(step_median clipboard "${copy_steps[@]}")"
      copy_steps=()
    done
    echo "hotkey -> overlay: first ${opened[0]} ms, later median $(printf '%s\n' "${opened[@]:1}" | median) ms"
    echo "xdotool's own start (part of each figure above): median $(xdotool_start_ms "$cycles") ms"
    "$WINE" taskkill /im lumo-demo.exe >/dev/null 2>&1
    e2e_stop_quorv
    screen_reference "$cycles"
    ;;
  *) e2e_fail "unknown mode $mode" ;;
esac
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
