#!/usr/bin/env bash
# Mouse gestures with real X input inside the Wine virtual desktop: a right-button drag reaches the
# hub as gesture phases (begin, moves, end) with the stroke's points, and the window below gets no
# right button and no context-menu request; a plain right click arrives at that window as a right
# click (replayed after the release). The hub logs every hook message it receives.
#   tests/e2e/mouse_gesture.sh path/to/quorv.exe   (QUORV_BUILD_DIR: the build with click-probe.exe)
set -u
export WINEDEBUG=-all,warn+seh  # Wine 8 prints OutputDebugString text on this channel
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

exe=${1:?usage: mouse_gesture.sh path/to/quorv.exe}

e2e_setup
e2e_install "$exe"
e2e_install_tools "$exe" click-probe.exe
# The first-run guide is skipped; the rest comes from the defaults.
echo '{"general": {"first_run": false}}' >"$E2E_DIR/quorv-data/config.json"
log=$E2E_DIR/wine.log
probe_log=$E2E_DIR/probe.log
probe_lines() { tr -d '\r' <"$probe_log" 2>/dev/null; }  # the probe writes Windows line ends
probe_has() { probe_lines | grep -q "$1"; }
# Wine may print a debug line twice (also as the exception that carries it).
count_log() { grep -F "$1" "$log" | grep -cvF dispatch_exception; }

e2e_start quorv.exe
e2e_wait_for 60 e2e_has_log "message loop running" || e2e_fail "quorv.exe did not reach its message loop"

# The probe: a normal window in front (a window covering the screen would silence the features).
e2e_start_click_probe probe.log
read -r _ left top right bottom < <(probe_lines | grep '^ready ')
e2e_log "probe client area: $left,$top - $right,$bottom"
x0=$((left + 60)); y0=$((top + 60))

# The hooks are up once a plain move is reported.
xdotool mousemove "$x0" "$y0"
e2e_wait_for 30 e2e_has_log "hook event: mouse 0x200 at $x0,$y0" || {
  xdotool mousemove $((x0 + 1)) "$y0"
  e2e_wait_for 30 e2e_has_log "hook event: mouse 0x200" || e2e_fail "no mouse event reached the hub"
}
xdotool mousemove "$x0" "$y0"

# A right-button drag: begin at the press, moves along the stroke, end at the release.
check_right_drag_makes_a_gesture() {
  stroke=("$((x0 + 40)) $y0" "$((x0 + 80)) $((y0 + 10))" "$((x0 + 120)) $((y0 + 20))")
  xdotool mousedown 3
  for point in "${stroke[@]}"; do
    read -r px py <<<"$point"
    xdotool mousemove "$px" "$py"
    e2e_wait_for 10 e2e_has_log "hook event: gesture phase 1 at $px,$py" || e2e_fail "no gesture move at $px,$py"
  done
  read -r ex ey <<<"${stroke[-1]}"
  xdotool mouseup 3
  e2e_wait_for 20 e2e_has_log "hook event: gesture phase 2 at $ex,$ey" || e2e_fail "no gesture end at $ex,$ey"
  e2e_has_log "hook event: gesture phase 0 at $x0,$y0" || e2e_fail "no gesture begin at $x0,$y0"
  e2e_has_log "hook event: mouse 0x204 at $x0,$y0" || e2e_fail "the gesture's press was not reported"
  grep -F "hook event: gesture phase" "$log" | grep -vF dispatch_exception >&2
  begin_line=$(grep -nF "gesture phase 0 at $x0,$y0" "$log" | head -1 | cut -d: -f1)
  end_line=$(grep -nF "gesture phase 2 at $ex,$ey" "$log" | head -1 | cut -d: -f1)
  ((begin_line < end_line)) || e2e_fail "the gesture phases are out of order"
  # Give a context menu every chance to show up before looking for it.
  xdotool mousemove "$x0" "$((y0 + 1))"
  e2e_wait_for 10 e2e_has_log "hook event: mouse 0x200 at $x0,$((y0 + 1))" || true
  probe_has WM_RBUTTON && e2e_fail "the window below the stroke received a right button"
  probe_has WM_CONTEXTMENU && e2e_fail "the stroke opened a context menu"
}
check_right_drag_makes_a_gesture

# A plain right click: the press is swallowed, and after the release a right click is replayed.
check_right_click_is_replayed() {
  cx=$((x0 + 20)); cy=$((y0 + 100))
  xdotool mousemove "$cx" "$cy"
  e2e_wait_for 10 e2e_has_log "hook event: mouse 0x200 at $cx,$cy" || e2e_fail "the move to the click point was not reported"
  xdotool click 3
  e2e_wait_for 20 probe_has WM_RBUTTONUP || e2e_fail "the right click did not reach the window"
  probe_lines >&2
  probe_has "^WM_RBUTTONDOWN $((cx - left)) $((cy - top))\$" || e2e_fail "the replayed press is not at the pointer"
  probe_has "^WM_RBUTTONUP $((cx - left)) $((cy - top))\$" || e2e_fail "the replayed release is not at the pointer"
  [[ $(probe_lines | grep -c '^WM_RBUTTONDOWN') == 1 ]] || e2e_fail "the window received more than one right press"
  e2e_has_log "hook event: mouse 0x204 at $cx,$cy" || e2e_fail "the click's press was not reported"
  (($(count_log "hook event: mouse 0x205") == 0)) || e2e_fail "a right release was reported to the hub"
  (($(count_log "hook event: gesture phase 2") == 1)) || e2e_fail "the click ended a gesture"
}
check_right_click_is_replayed
e2e_log "mouse gestures end to end: passed"
