#!/usr/bin/env bash
# How many frames the toolkit's render thread presents each second while something moves, against the
# monitor's refresh rate: `lumo-demo.exe --scene boxes --animate --frame-log` under Wine (Xvfb and the Wine
# desktop of the end-to-end scenarios) keeps one box moving and logs a "[FrameTiming]" line for every frame
# and the refresh rate its pacing follows. The frames of each whole second of the log are counted over the
# measured seconds (after the first second, which holds the start). The goal: paced at the refresh rate, at
# least half of it (a slow present under Wine may drop frames) and never more than a tenth above it. Figures
# are printed with that verdict, never asserted; `make test` does not run this. Then the CPU the same demo
# uses while idle, without the animation.
#   bench/lumo_frame_rate.sh [path/to/lumo-demo.exe or a file beside it] [seconds]   (seconds: 5 unless given)
# lumo-demo.exe is taken from the argument's folder, else from $QUORV_BUILD_DIR/bin.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/lib.sh"

demo=$(e2e_demo_exe "${1:-}") || exit 1
seconds=${2:-5}

e2e_setup
cp "$demo" "$E2E_DIR/" || e2e_fail "cannot copy $demo"
log=$E2E_DIR/animated.log

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
e2e_start lumo-demo.exe --scene boxes --animate --frame-log --log animated.log
pid=$E2E_LAST_PID
e2e_wait_for 60 e2e_has_log "[Demo] first frame" || e2e_fail "the animated demo presented no frame"
# The whole seconds of the log, from the one after the first frame's: the measured ones are complete once
# the log has reached the second after them.
first=$(grep -F "[FrameTiming]" "$log" | head -1 | cut -c2-20)
[[ -n $first ]] || first=$(date '+%Y-%m-%d %H:%M:%S')
wanted=()
for ((k = 1; k <= seconds; k++)); do wanted+=("$(date -d "$first $k seconds" '+%Y-%m-%d %H:%M:%S')"); done
after=$(date -d "$first $((seconds + 1)) seconds" '+%Y-%m-%d %H:%M:%S')
last_second() { grep -F "[FrameTiming]" "$log" | tail -1 | cut -c2-20; }
logged_after() { local last; last=$(last_second); [[ -n $last && ! $last < $after ]]; }
e2e_wait_for $((seconds + 30)) logged_after || e2e_log "the log did not reach $after: counting what is there"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null

rate=$(grep -oE 'refresh=[0-9]+Hz' "$log" | head -1 | grep -oE '[0-9]+')
[[ -n $rate ]] || e2e_fail "the render thread logged no refresh rate"
counts=()
for second in "${wanted[@]}"; do
  counts+=("$(grep -F "[FrameTiming]" "$log" | grep -cF "[$second")")
done
sorted=$(printf '%s\n' "${counts[@]}" | sort -n | tr '\n' ' ')
read -r -a ordered <<<"$sorted"
median=${ordered[$((${#ordered[@]} / 2))]}
low=${ordered[0]} high=${ordered[-1]}
echo "refresh ${rate} Hz; frames in each of ${seconds} seconds: ${counts[*]} (median $median, lowest $low, highest $high)"
grep -F "[FrameTiming]" "$log" | tail -1 | sed -E 's/.*(\[FrameTiming\])/last frame: \1/'
if ((low * 2 >= rate && high * 10 <= rate * 11)); then
  echo "goal (between half the refresh rate and a tenth above it, every second): met"
else
  echo "goal (between half the refresh rate and a tenth above it, every second): NOT met"
fi

# The same scene without the animation: the CPU of the whole demo process over the same number of seconds
# once its first frame is up.
log=$E2E_DIR/idle.log
e2e_start lumo-demo.exe --scene boxes --log idle.log
pid=$E2E_LAST_PID
e2e_wait_for 60 e2e_has_log "[Demo] first frame" || e2e_fail "the demo presented no frame"
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat" 2>/dev/null || echo 0; }
t0=$(ticks)
sleep "$seconds"
t1=$(ticks)
echo "idle CPU: $(((t1 - t0) * 1000 / $(getconf CLK_TCK) / seconds)) ms per second"
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
