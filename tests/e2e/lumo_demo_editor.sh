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
sleep 0.5

# "pr" opens the list under the caret line; the gutter shows line 1.
check_completion_list() {
  xdotool mousemove "$((ex + 120))" "$((ey + 40))" click 1
  sleep 0.3
  for c in p r; do
    xdotool type "$c"
    sleep 0.2
  done
  e2e_wait_for 10 editor_is '"pr"' || e2e_fail "typing logged $(last_editor_line)"
  xdotool mousemove 5 5
  e2e_settle_on_reference 20 "$E2E_DIR/completion.png" "$reference" "$ew" "$eh" "$ex" "$ey" 1500
}
check_completion_list

# Down wraps to the only candidate; Enter accepts it and its line break is swallowed.
check_completion_accepted() {
  xdotool key Down
  sleep 0.2
  xdotool key Return
  e2e_wait_for 10 editor_is '"print"' || e2e_fail "Enter logged $(last_editor_line)"
  sleep 1
  editor_is '"print"' || e2e_fail "a line break followed the accepted completion: $(last_editor_line)"
}
check_completion_accepted

# Chip-1 dragged onto the trash is dropped there.
check_chip_dropped_on_trash() {
  drag() {  # from x y to x y, in steps
    local x0=$1 y0=$2 x1=$3 y1=$4 i
    xdotool mousemove "$x0" "$y0"
    sleep 0.2
    xdotool mousedown 1
    sleep 0.2
    for i in 1 2 3 4 5 6 7 8; do
      xdotool mousemove "$((x0 + (x1 - x0) * i / 8))" "$((y0 + (y1 - y0) * i / 8))"
      sleep 0.1
    done
    sleep 0.3
    xdotool mouseup 1
  }
  drag "$((px + pw / 2))" "$((py + ph / 2))" "$((tx + tw / 2))" "$((ty + th / 2))"
  e2e_wait_for 10 e2e_has_log "[Demo] drop item=1" || e2e_fail "the drop on the trash was not logged"
  e2e_wait_for 10 e2e_has_log "[Demo] drag end accepted=1" || e2e_fail "the drag did not end accepted"
}
check_chip_dropped_on_trash

# Released over the editor (no target), the drag ends not accepted.
check_drag_without_target() {
  drag "$((px + pw / 2))" "$((py + ph / 2))" "$((ex + ew / 2))" "$((ey + eh / 2))"
  e2e_wait_for 10 e2e_has_log "[Demo] drag end accepted=0" || e2e_fail "the drag released elsewhere did not end unaccepted"
  (($(count_log "[Demo] drop item=") == 1)) || e2e_fail "a second drop was logged"
}
check_drag_without_target
e2e_log "lumo demo editor: passed"
