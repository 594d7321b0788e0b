#!/usr/bin/env bash
# The toolkit's demo window under Wine: `lumo-demo.exe --scene boxes` shows an 800x600 captioned window of
# coloured rounded boxes that matches the reference screenshot within a tolerance; a click recolours a box;
# Tab moves a visible focus ring. (Its frame rate while animating and its CPU use while idle are figures of
# bench/lumo_frame_rate.sh.)
#   tests/e2e/lumo_demo_boxes.sh [path/to/quorv.exe or path/to/lumo-demo.exe]
# lumo-demo.exe is taken from the argument's folder, else from $QUORV_BUILD_DIR/bin.
# LUMO_DEMO_UPDATE_REFERENCE=1 writes a new reference screenshot instead of comparing.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

reference=$E2E_LIB_DIR/lumo_demo_boxes.png
demo=$(e2e_demo_exe "${1:-}") || exit 1

# Scene geometry, in client pixels at scale 1 (the scene's constants).
gap=40; box_w=150; box_h=120

e2e_setup
cp "$demo" "$E2E_DIR/" || e2e_fail "cannot copy $demo"
log=$E2E_DIR/demo.log

# The window with its first frame.
check_first_frame() {
  e2e_start lumo-demo.exe --scene boxes --log demo.log
  pid=$E2E_LAST_PID
  e2e_wait_for 60 e2e_has_log "[Demo] first frame" || e2e_fail "the demo presented no frame"
  read -r cx cy < <(e2e_client_origin "$log")
  grep -qF "size=800x600" "$log" || e2e_fail "the client area is not 800x600"
  box_centre() {  # box_centre INDEX -> "x y" on the X screen
    local r=$(($1 / 4)) c=$(($1 % 4))
    echo "$((cx + gap + c * (box_w + gap) + box_w / 2)) $((cy + gap + r * (box_h + gap) + box_h / 2))"
  }
  e2e_wait_still 20 "800x600+$cx+$cy" || e2e_fail "the window did not come to rest"
  e2e_screenshot "$E2E_DIR/full.png"
  convert "$E2E_DIR/full.png" -crop "800x600+$cx+$cy" +repage "$E2E_DIR/client.png"
  if [[ ${LUMO_DEMO_UPDATE_REFERENCE:-0} == 1 ]]; then
    cp "$E2E_DIR/client.png" "$reference"
    e2e_log "reference written: $reference"
  else
    diff_pixels=$(compare -metric AE -fuzz 8% "$E2E_DIR/client.png" "$reference" null: 2>&1 | cut -d' ' -f1)
    e2e_log "pixels differing from the reference: $diff_pixels"
    [[ $diff_pixels =~ ^[0-9]+$ ]] || e2e_fail "cannot compare with the reference: $diff_pixels"
    ((diff_pixels < 2400)) || e2e_fail "the window differs from the reference in $diff_pixels pixels"
  fi
}
check_first_frame

# A click recolours the first box (red to orange).
check_click_recolours_box() {
  read -r bx by < <(box_centre 0)
  before=$(e2e_pixel "$E2E_DIR/full.png" "$bx" "$by")
  xdotool mousemove "$bx" "$by" click 1
  recoloured() { e2e_screenshot "$E2E_DIR/click.png" && [[ $(e2e_pixel "$E2E_DIR/click.png" "$bx" "$by") != "$before" ]]; }
  e2e_wait_for 10 recoloured || e2e_fail "the clicked box kept its colour $before"
  e2e_log "box 1: $before -> $(e2e_pixel "$E2E_DIR/click.png" "$bx" "$by")"
}
check_click_recolours_box

# Tab moves the focus to the second box and shows its ring just outside the box's left edge.
check_tab_moves_focus_ring() {
  read -r b2x b2y < <(box_centre 1)
  ring_x=$((b2x - box_w / 2 - 1))
  ring_before=$(e2e_pixel "$E2E_DIR/click.png" "$ring_x" "$b2y")
  xdotool key Tab
  ring_shown() { e2e_screenshot "$E2E_DIR/tab.png" && [[ $(e2e_pixel "$E2E_DIR/tab.png" "$ring_x" "$b2y") != "$ring_before" ]]; }
  e2e_wait_for 10 e2e_has_log "[Demo] focus box=2" || e2e_fail "Tab did not move the focus to the second box"
  e2e_wait_for 10 ring_shown || e2e_fail "no focus ring appeared around the second box"
  xdotool key Tab
  e2e_wait_for 10 e2e_has_log "[Demo] focus box=3" || e2e_fail "a second Tab did not move the focus on"
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
}
check_tab_moves_focus_ring

e2e_log "lumo demo boxes: passed"
