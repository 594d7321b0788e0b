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

# The demo's client area on the X screen (set per theme, from its log).
client_area() { echo "800x480+$cx+$cy"; }

# settled_screenshot FILE BEFORE: waits until the client area has changed from BEFORE (an e2e_area_digest
# taken before the input) and come to rest, so a state is compared only once it is fully painted; then
# screenshots into FILE.
settled_screenshot() {
  e2e_wait_still 10 "$(client_area)" "$2" || e2e_fail "$theme: the demo did not change and come to rest (for $1)"
  e2e_screenshot "$1"
}

# Hovering the white block (60, 60, 260, 200) of the picture: frame, size label, magnifier.
check_hover() {
  local before
  # The first frame drawn to its end, so that the change waited for next is the hover's.
  before=$(e2e_still_digest 10 "$(client_area)") || e2e_fail "$theme: the demo did not come to rest"
  xdotool mousemove "$((cx + 150))" "$((cy + 130))"
  # The magnifier follows the pointer: the block is hovered once the area has changed and come to rest.
  e2e_wait_still 10 "$(client_area)" "$before" || e2e_fail "$theme: the hover at 150,130 did not come to rest"
  before=$(e2e_area_digest "$(client_area)")
  xdotool mousemove "$((cx + 64))" "$((cy + 190))"
  settled_screenshot "$E2E_DIR/hover-$theme.png" "$before"
  e2e_match_reference "$E2E_DIR/hover-$theme.png" "$E2E_LIB_DIR/capture_demo_hover_$theme.png" 800 480 "$cx" "$cy" 3000
}

# A click selects the block; R chooses the rectangle tool: toolbar and options bar under the block.
check_selection_with_rectangle_tool() {
  local before
  before=$(e2e_area_digest "$(client_area)")
  xdotool click 1
  e2e_wait_for 10 e2e_has_log "flag=true" ||
    e2e_fail "$theme: the click selected nothing"
  # The selection drawn and at rest before R, so the change waited for next is the tool's.
  before=$(e2e_still_digest 10 "$(client_area)" "$before") || e2e_fail "$theme: the selection did not come to rest"
  xdotool key r
  xdotool mousemove "$((cx + 760))" "$((cy + 30))"
  settled_screenshot "$E2E_DIR/selection-$theme.png" "$before"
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
