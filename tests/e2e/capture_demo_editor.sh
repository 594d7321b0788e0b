#!/usr/bin/env bash
# The image surface under Wine: `capture-demo.exe --mode editor` shows a fixed 640 x 400 picture as the
# image editor does: the card with its title and zoom badge, the title bar buttons and the toolbar match the
# reference screenshot within a tolerance. R chooses the rectangle tool, a drag over the picture draws a red rectangle into it,
# Enter hands over the whole annotated picture (kind 1) and Escape cancels (kind 0), which closes the demo.
#   tests/e2e/capture_demo_editor.sh [path/to/quorv.exe or path/to/capture-demo.exe]
# capture-demo.exe is taken from the argument's folder, else from $QUORV_BUILD_DIR/bin.
# LUMO_DEMO_UPDATE_REFERENCE=1 writes a new reference screenshot instead of comparing.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

demo=$(e2e_demo_exe "${1:-}" capture-demo.exe) || exit 1

e2e_setup
cp "$demo" "$E2E_DIR/" || e2e_fail "cannot copy $demo"
log=$E2E_DIR/demo.log

e2e_start capture-demo.exe --mode editor --log demo.log
pid=$E2E_LAST_PID
e2e_wait_for 60 e2e_has_log "[CaptureDemo] first frame" || e2e_fail "the demo presented no frame"
read -r cx cy < <(e2e_client_origin "$log")
grep -qF "size=900x600" "$log" || e2e_fail "the client area is not 900x600"
# The picture is centred in the space below the editor's bars (170 to 576): its origin is at (130, 173).
ix=$((cx + 130)); iy=$((cy + 173))
# Screenshots until the client area shows the reference (the desktop may still draw the caption).
e2e_settle_on_reference 20 "$E2E_DIR/editor.png" "$E2E_LIB_DIR/capture_demo_editor.png" 900 600 "$cx" "$cy" 3000
edge_x=$((ix + 100)); edge_y=$((iy + 150))
before=$(e2e_pixel "$E2E_DIR/editor.png" "$edge_x" "$edge_y")
e2e_log "picture pixel before: $before"

xdotool mousemove "$((ix + 300))" "$((iy + 20))" click 1  # focus the window
xdotool key r
xdotool mousemove "$((ix + 100))" "$((iy + 100))" mousedown 1
xdotool mousemove "$((ix + 160))" "$((iy + 150))"
xdotool mousemove "$((ix + 200))" "$((iy + 200))" mouseup 1
is_red() { IFS=, read -r r g b <<<"$(e2e_pixel_now "$edge_x" "$edge_y")"; ((r > 200 && g < 80 && b < 80)); }
e2e_wait_for 10 is_red || e2e_fail "no red rectangle edge at the drag's left side: $(e2e_pixel_now "$edge_x" "$edge_y")"
e2e_screenshot "$E2E_DIR/annotated.png"

xdotool key Return
e2e_wait_for 10 e2e_has_log "result kind=1 rect=0,0,640,400" || e2e_fail "Enter handed over no result"
xdotool key Escape
e2e_wait_for 10 e2e_has_log "result kind=0" || e2e_fail "Escape did not cancel"
e2e_wait_for 20 e2e_exited "$pid" || e2e_fail "the demo did not close after cancelling"
! grep -m1 "^wine: Unhandled" "$E2E_DIR/wine.log" >&2 || e2e_fail "the demo crashed"
e2e_log "capture demo editor: passed"
