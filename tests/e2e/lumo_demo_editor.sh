#!/usr/bin/env bash
# The toolkit's code editor and drag and drop under Wine: `lumo-demo.exe --scene editor`. Typing "pr" in the
# editor opens the completion list (compared with a reference screenshot of the gutter and the list); Down and
# Enter accept "print" without a line break. Dragging chip-1 onto the trash drops item 1 and ends the drag
# accepted; released over no target, the drag ends not accepted.
#   tests/e2e/lumo_demo_editor.sh [path/to/quorv.exe or path/to/lumo-demo.exe]
# lumo-demo.exe is taken from the argument's folder, else from $QUORV_BUILD_DIR/bin.
# LUMO_DEMO_UPDATE_REFERENCE=1 writes a new reference screenshot instead of comparing.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

reference=$E2E_LIB_DIR/lumo_demo_editor_completion.png
demo=$(e2e_demo_exe "${1:-}") || exit 1
width=720; height=480  # the scene's client size

e2e_setup
cp "$demo" "$E2E_DIR/" || e2e_fail "cannot copy $demo"
log=$E2E_DIR/demo.log
count_log() { grep -cF "$1" "$log"; }
last_editor_line() { grep -F "[Demo] field editor text=" "$log" | tail -n 1 | tr -d '\r' | sed 's/.*\] field editor text=//'; }
editor_is() { [[ $(last_editor_line) == "$1" ]]; }

e2e_start lumo-demo.exe --scene editor --log demo.log
e2e_wait_for 60 e2e_has_log "[Demo] first frame" || e2e_fail "the demo presented no frame"
read -r cx cy < <(e2e_client_origin "$log")
grep -qF "size=${width}x${height}" "$log" || e2e_fail "the client area is not ${width}x${height}"
box() { e2e_logged_box "$log" "$1" "$cx" "$cy"; }
for name in editor chip-1 trash list; do
  (($(count_log "[Demo] widget $name box=") == 1)) || e2e_fail "the box of $name was not logged once"
done
read -r ex ey ew eh < <(box editor)
read -r px py pw ph < <(box chip-1)
read -r tx ty tw th < <(box trash)
((ew > 0 && pw > 0 && tw > 0)) || e2e_fail "the widgets' boxes are empty"
e2e_wait_still 20 "${width}x${height}+$cx+$cy" || e2e_fail "the window did not come to rest"

# "pr" opens the list under the caret line; the gutter shows line 1.
check_completion_list() {
  local editor_area="${ew}x${eh}+$ex+$ey" before
  xdotool mousemove "$((ex + 120))" "$((ey + 40))"
  before=$(e2e_still_digest 10 "$editor_area") || e2e_fail "the editor did not come to rest under the pointer"
  xdotool click 1
  # The editor shows the focus (its ring and caret) before keys are typed.
  e2e_wait_for 10 e2e_area_differs "$editor_area" "$before" || e2e_fail "the click did not focus the editor"
  xdotool type p
  e2e_wait_for 10 editor_is '"p"' || e2e_fail "typing p logged $(last_editor_line)"
  xdotool type r
  e2e_wait_for 10 editor_is '"pr"' || e2e_fail "typing logged $(last_editor_line)"
  xdotool mousemove 5 5
  e2e_settle_on_reference 20 "$E2E_DIR/completion.png" "$reference" "$ew" "$eh" "$ex" "$ey" 1500
}
check_completion_list

# Down wraps to the only candidate; Enter accepts it and its line break is swallowed.
# (Down changes nothing to see with one candidate; the editor reads the keys in order.)
check_completion_accepted() {
  # The completion list's rows, under the caret line (the caret stays out of it).
  local list_area="320x24+$((ex + 58))+$((ey + 24))" before
  before=$(e2e_area_digest "$list_area")
  xdotool key Down
  xdotool key Return
  e2e_wait_for 10 editor_is '"print"' || e2e_fail "Enter logged $(last_editor_line)"
  # The list has closed and the editor is drawn again: the keys' messages, Enter's character among them,
  # have all been read by then.
  e2e_wait_still 10 "$list_area" "$before" || e2e_fail "the completion list did not close"
  editor_is '"print"' || e2e_fail "a line break followed the accepted completion: $(last_editor_line)"
}
check_completion_accepted

# Chip-1 dragged onto the trash is dropped there.
check_chip_dropped_on_trash() {
  # drag X0 Y0 X1 Y1 ARRIVED...: from x y to x y, in steps; released once the command ARRIVED... succeeds (the
  # drag has come to the end point).
  drag() {
    local x0=$1 y0=$2 x1=$3 y1=$4 i
    shift 4
    xdotool mousemove "$x0" "$y0"
    sleep 0.2  # a pace, not a wait: the hand rests on the chip before it presses
    xdotool mousedown 1
    sleep 0.2  # a pace, not a wait: the button is held a moment before the hand moves
    for i in 1 2 3 4 5 6 7 8; do
      xdotool mousemove "$((x0 + (x1 - x0) * i / 8))" "$((y0 + (y1 - y0) * i / 8))"
      sleep 0.1  # a pace, not a wait: the drag's steps come apart as a hand's moves do
    done
    e2e_wait_for 10 "$@" || e2e_fail "the drag did not come to $x1,$y1"
    xdotool mouseup 1
  }
  near() {  # near R,G,B R G B: each channel within 24
    local r g b
    IFS=, read -r r g b <<<"$1"
    ((${r:-999} - $2 < 24 && $2 - ${r:-999} < 24 && ${g:-999} - $3 < 24 && $3 - ${g:-999} < 24 &&
      ${b:-999} - $4 < 24 && $4 - ${b:-999} < 24))
  }
  # The trash turns pink while a drag is over it (a pixel clear of its label and the chip's picture).
  trash_hovered() { near "$(e2e_pixel_now "$((tx + 12))" "$((ty + th / 2))")" 246 201 201; }
  drag "$((px + pw / 2))" "$((py + ph / 2))" "$((tx + tw / 2))" "$((ty + th / 2))" trash_hovered
  e2e_wait_for 10 e2e_has_log "[Demo] drop item=1" || e2e_fail "the drop on the trash was not logged"
  e2e_wait_for 10 e2e_has_log "[Demo] drag end accepted=1" || e2e_fail "the drag did not end accepted"
}
check_chip_dropped_on_trash

# Released over the editor (no target), the drag ends not accepted.
check_drag_without_target() {
  # The chip's picture follows the pointer, its corner 12 below and right of it: blue 22 below and right of
  # the end point (the step before leaves that pixel uncovered).
  end_x=$((ex + ew / 2)); end_y=$((ey + eh / 2))
  picture_at_end() { near "$(e2e_pixel_now "$((end_x + 22))" "$((end_y + 22))")" 59 111 216; }
  drag "$((px + pw / 2))" "$((py + ph / 2))" "$end_x" "$end_y" picture_at_end
  e2e_wait_for 10 e2e_has_log "[Demo] drag end accepted=0" || e2e_fail "the drag released elsewhere did not end unaccepted"
  (($(count_log "[Demo] drop item=") == 1)) || e2e_fail "a second drop was logged"
}
check_drag_without_target
e2e_log "lumo demo editor: passed"
