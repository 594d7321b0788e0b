#!/usr/bin/env bash
# The image surface as the screenshot overlay shows it, under Wine: `capture-demo.exe --mode overlay` on a
# fixed 640 x 400 picture with three nested hover candidates, in the light and the dark theme. Hovering
# the white block frames it and shows the magnifier with the ruler and the colour readout; a click selects
# the block (handles, size label, toolbar) and R chooses the rectangle tool (options bar). Each state
# matches its reference screenshot within a tolerance; Escape cancels and closes the demo.
#   tests/e2e/capture_demo_overlay.sh [path/to/quorv.exe or path/to/capture-demo.exe]
# capture-demo.exe is taken from the argument's folder, else from $QUORV_BUILD_DIR/bin.
# LUMO_DEMO_UPDATE_REFERENCE=1 writes new reference screenshots instead of comparing.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

demo=$(e2e_demo_exe "${1:-}" capture-demo.exe) || exit 1

e2e_setup
cp "$demo" "$E2E_DIR/" || e2e_fail "cannot copy $demo"

# Screenshots until two in a row agree, so a state is compared only once it is fully painted.
settled_screenshot() {  # settled_screenshot FILE
  local previous="$E2E_DIR/settle-a.png" attempt
  e2e_screenshot "$previous"
  for attempt in 1 2 3 4 5 6 7 8 9 10; do
    sleep 0.3
    e2e_screenshot "$1"
    [[ $(compare -metric AE "$1" "$previous" null: 2>&1 | cut -d' ' -f1) == 0 ]] && return 0
    cp "$1" "$previous"
  done
  return 0
}

# Hovering the white block (60, 60, 260, 200) of the picture: frame, size label, magnifier.
check_hover() {
  xdotool mousemove "$((cx + 150))" "$((cy + 130))"
  sleep 0.3
  xdotool mousemove "$((cx + 64))" "$((cy + 190))"
  settled_screenshot "$E2E_DIR/hover-$theme.png"
  e2e_match_reference "$E2E_DIR/hover-$theme.png" "$E2E_LIB_DIR/capture_demo_hover_$theme.png" 800 480 "$cx" "$cy" 3000
}

# A click selects the block; R chooses the rectangle tool: toolbar and options bar under the block.
check_selection_with_rectangle_tool() {
  xdotool click 1
  e2e_wait_for 10 e2e_has_log "flag=true" ||
    e2e_fail "$theme: the click selected nothing"
  xdotool key r
  xdotool mousemove "$((cx + 760))" "$((cy + 30))"
  settled_screenshot "$E2E_DIR/selection-$theme.png"
  e2e_match_reference "$E2E_DIR/selection-$theme.png" "$E2E_LIB_DIR/capture_demo_selection_$theme.png" 800 480 \
    "$cx" "$cy" 3000
}

for theme in light dark; do
  log=$E2E_DIR/demo-$theme.log
  e2e_start capture-demo.exe --mode overlay --theme "$theme" --log "demo-$theme.log"
  pid=$E2E_LAST_PID
  e2e_wait_for 60 e2e_has_log "[CaptureDemo] first frame" || e2e_fail "$theme: the demo presented no frame"
  read -r cx cy < <(e2e_client_origin "$log")
  grep -qF "size=800x480" "$log" || e2e_fail "$theme: the client area is not 800x480"
  check_hover
  check_selection_with_rectangle_tool

  xdotool key Escape
  e2e_wait_for 10 e2e_has_log "result kind=0" || e2e_fail "$theme: Escape did not cancel"
  e2e_wait_for 20 e2e_exited "$pid" || e2e_fail "$theme: the demo did not close after cancelling"
done
! grep -m1 "^wine: Unhandled" "$E2E_DIR/wine.log" >&2 || e2e_fail "the demo crashed"
e2e_log "capture demo overlay: passed"
