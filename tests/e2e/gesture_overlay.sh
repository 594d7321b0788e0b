#!/usr/bin/env bash
# The main road end to end: a right-button stroke (real X input) over an ordinary window draws its trail
# on the gesture overlay, and on release the action bound to the shape runs its Lua script, which puts a
# marker on the clipboard (read back with xclip); the window below gets no context menu. A stroke that
# matches no shape runs nothing, and in add mode its path is offered to the settings.
#   tests/e2e/gesture_overlay.sh path/to/quorv.exe   (QUORV_BUILD_DIR: the build with click-probe.exe)
set -u
export WINEDEBUG=-all,warn+seh  # Wine 8 prints OutputDebugString text on this channel
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

exe=${1:?usage: gesture_overlay.sh path/to/quorv.exe}
probe_exe=${QUORV_BUILD_DIR:-$(dirname "$exe")/..}/bin/click-probe.exe
[[ -f $probe_exe ]] || probe_exe=$(dirname "$exe")/click-probe.exe
[[ -f $probe_exe ]] || { echo "[e2e] FAILED: no click-probe.exe next to $exe or in \$QUORV_BUILD_DIR/bin" >&2; exit 1; }
reference=$(dirname "${BASH_SOURCE[0]}")/gesture_overlay_trail.png

e2e_setup
e2e_install "$exe"
cp "$probe_exe" "$E2E_DIR/" || e2e_fail "cannot copy $probe_exe"
log=$E2E_DIR/wine.log
probe_log=$E2E_DIR/probe.log
config=$E2E_DIR/quorv-data/config.json
touch "$log"
marker="quorv-gesture-$$-$(date +%s%N)"

write_config() {
  cat >"$config" <<JSON
{
    "general": {"first_run": false},
    "actions": [{"group": "test", "name": "mark_clipboard", "script": "quorv.clipboard.set_text('$marker')"}],
    "gesture": {"add_mode": $1, "stationary_timeout": 0},
    "gesture_list": [{"shape": "RIGHT", "path": "0,0 100,0"}],
    "match_global": [{"action": "mark_clipboard", "enabled": true, "shape": "RIGHT"}]
}
JSON
}

probe_lines() { tr -d '\r' <"$probe_log" 2>/dev/null; }
probe_has() { probe_lines | grep -q "$1"; }

# Drags with the right button from (x0,y0) by dx in steps of 20 px; waits for each move at the hub.
drag() {
  local dx=$1 step=20 x
  xdotool mousemove "$x0" "$y0"
  xdotool mousedown 3
  for ((i = 1; i <= ${dx#-} / step; i++)); do
    if ((dx > 0)); then x=$((x0 + i * step)); else x=$((x0 - i * step)); fi
    xdotool mousemove "$x" "$y0"
    e2e_wait_for 10 e2e_has_log "hook event: gesture phase 1 at $x,$y0" || e2e_fail "no gesture move at $x,$y0"
  done
  drag_end=$x
}

# Trail-coloured pixels (the colour, the match colour or the no-match red) on the stroke's row, every tenth
# from FROM to TO (the row read out of the screenshot once).
trail_pixels() {
  local shot=$1 from=$2 to=$3
  convert "$shot" -crop "$((to - from + 1))x1+$from+$y0" +repage -depth 8 txt:- 2>/dev/null |
    awk -F'[ (),:]+' 'NR > 1 && $1 % 10 == 0 { c = $3 "," $4 "," $5
      if (c == "16,185,129" || c == "139,92,246" || c == "244,63,94") n++ } END { print n + 0 }'
}

# The program and the probe window in front.
start_with_the_probe_in_front() {
  write_config false
  e2e_start_quorv
  e2e_start_click_probe probe.log
  read -r _ left top right bottom < <(probe_lines | grep '^ready ')
  x0=$((left + 200)); y0=$((top + 150))
  xdotool windowfocus "$(e2e_desktop_window)" || true
  xdotool mousemove "$x0" "$y0"
  e2e_wait_for 30 e2e_has_log "hook event: mouse 0x200" || e2e_fail "no mouse event reached the hub"
  e2e_set_clipboard before
  e2e_wait_for 10 e2e_clipboard_is before || e2e_fail "cannot set the X clipboard"
}
start_with_the_probe_in_front

# A stroke to the right: the trail shows mid-drag; the release runs the script.
stroke_right_runs_the_script() {
  drag 200
  shot=$E2E_DIR/mid-drag.png
  found=0
  for attempt in 1 2 3 4 5; do
    e2e_screenshot "$shot"
    found=$(trail_pixels "$shot" $((x0 + 20)) $((drag_end - 30)))
    ((found >= 5)) && break
    xdotool mousemove "$drag_end" $((y0 + 1)) mousemove "$drag_end" "$y0"
  done
  e2e_log "trail pixels on the stroke's row: $found"
  ((found >= 5)) || e2e_fail "no trail on the screen mid-drag (see $shot)"
  if [[ -n ${QUORV_E2E_UPDATE_REFERENCE:-} ]]; then
    # The stroke and the card, which sits in the middle of the 1280x800 desktop.
    convert "$shot" -crop "440x220+$((x0 - 30))+280" +repage "$reference" && e2e_log "reference written: $reference"
  fi
  xdotool mouseup 3
  e2e_wait_for 20 e2e_clipboard_is "$marker" ||
    e2e_fail "the action did not run: the clipboard holds '$(e2e_clipboard)'; the program's last lines: $(grep -F OutputDebugString "$log" |
      grep -vF 'hook event' | tail -5 | tr '\n' '|')"
  e2e_has_log "[GestureFrame]" && grep -F "[GestureFrame]" "$log" | grep -vF dispatch_exception >&2
  xdotool mousemove "$x0" $((y0 + 40))
  probe_has WM_CONTEXTMENU && e2e_fail "the stroke opened a context menu"
  probe_has WM_RBUTTON && e2e_fail "the window below the stroke received a right button"
}
stroke_right_runs_the_script

# A stroke to the left matches no shape: nothing runs and the overlay hides.
unmatched_stroke_runs_nothing() {
  e2e_set_clipboard before
  e2e_wait_for 10 e2e_clipboard_is before || e2e_fail "cannot reset the X clipboard"
  from=$(e2e_log_mark)
  x0=$((x0 + 300)); y0=$((y0 + 60))  # away from the first stroke's logged points
  drag -200
  xdotool mouseup 3
  e2e_wait_for 20 e2e_log_has_since "$from" "[GestureFrame] the stroke matches no shape" || e2e_fail "the left stroke was not finished"
  e2e_clipboard_is before || e2e_fail "a stroke without a shape changed the clipboard"
  shot=$E2E_DIR/after-left.png
  e2e_screenshot "$shot"
  (($(trail_pixels "$shot" $((drag_end + 20)) $((x0 - 30))) == 0)) || e2e_fail "the overlay stayed visible (see $shot)"
  e2e_stop_quorv
}
unmatched_stroke_runs_nothing

# In add mode the same stroke offers its path to the settings.
add_mode_offers_the_path() {
  write_config true
  e2e_start_quorv
  xdotool windowfocus "$(e2e_desktop_window)" || true
  from=$(e2e_log_mark)
  y0=$((y0 + 60))
  drag -200
  xdotool mouseup 3
  e2e_wait_for 20 e2e_log_has_since "$from" "[GestureFrame] new shape path: 100,0 " || e2e_fail "add mode did not log the stroke's path"
  e2e_log_since "$from" | grep -F "new shape path" >&2
  e2e_stop_quorv
}
add_mode_offers_the_path

e2e_log "gesture overlay: passed"
