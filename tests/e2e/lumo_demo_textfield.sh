#!/usr/bin/env bash
# The toolkit's text field under Wine: `lumo-demo.exe --scene textfield`. A click on "name" and typed text
# log exactly that text; Ctrl+A, Ctrl+C put it on the X clipboard; a right-click with the selection, Down and
# Enter (Copy) copy it again; text with characters outside the Basic Multilingual Plane pasted into "notes"
# arrives exactly and Ctrl+Z removes it; Enter in "name" submits. The selected text and the menu of an empty
# field (its disabled rows) are compared with reference screenshots.
#   tests/e2e/lumo_demo_textfield.sh [path/to/quorv.exe or path/to/lumo-demo.exe]
# lumo-demo.exe is taken from the argument's folder, else from $QUORV_BUILD_DIR/bin.
# LUMO_DEMO_UPDATE_REFERENCE=1 writes new reference screenshots instead of comparing.
set -u
export LC_ALL=C.UTF-8  # characters, not bytes, in ${text:i:1}
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

selection_reference=$E2E_LIB_DIR/lumo_demo_textfield_selection.png
menu_reference=$E2E_LIB_DIR/lumo_demo_textfield_menu.png
demo=$(e2e_demo_exe "${1:-}") || exit 1
width=480; height=360  # the scene's client size

e2e_setup
cp "$demo" "$E2E_DIR/" || e2e_fail "cannot copy $demo"
log=$E2E_DIR/demo.log
last_field_line() { grep -F "[Demo] field $1 text=" "$log" | tail -n 1 | tr -d '\r' | sed 's/.*\] field [a-z]* text=//'; }
field_is() { [[ $(last_field_line "$1") == "$2" ]]; }

e2e_start lumo-demo.exe --scene textfield --log demo.log
e2e_wait_for 60 e2e_has_log "[Demo] first frame" || e2e_fail "the demo presented no frame"
read -r cx cy < <(e2e_client_origin "$log")
grep -qF "size=${width}x${height}" "$log" || e2e_fail "the client area is not ${width}x${height}"
box() { e2e_logged_box "$log" "$1" "$cx" "$cy"; }
for name in name notes centred; do
  (( $(grep -cF "[Demo] widget $name box=" "$log") == 1 )) || e2e_fail "the box of $name was not logged once"
done
read -r nx ny nw nh < <(box name)
read -r tx ty tw th < <(box notes)
read -r kx ky kw kh < <(box centred)
((nw > 0 && tw > 0 && kw > 0)) || e2e_fail "the fields' boxes are empty"
e2e_wait_still 20 "${width}x${height}+$cx+$cy" || e2e_fail "the window did not come to rest"

# click_to_focus X Y BOX_X BOX_Y BOX_W BOX_H: a click at X Y on the field in that box, once its look under the
# pointer has settled; waits until the field shows the focus (its ring and caret change the box and a few
# pixels around it), so that keys typed next go to it.
click_to_focus() {
  local area="$(($5 + 8))x$(($6 + 8))+$(($3 - 4))+$(($4 - 4))" before
  xdotool mousemove "$1" "$2"
  before=$(e2e_still_digest 10 "$area") || e2e_fail "the field at $1,$2 did not come to rest under the pointer"
  xdotool click 1
  e2e_wait_for 10 e2e_area_differs "$area" "$before" || e2e_fail "the click at $1,$2 did not focus the field"
}
# The context menu's card has its top-left corner at the pointer. menu_area X Y TOP -> a part of the card opened
# at X Y that lies below TOP (under the field clicked, so no caret blinks there).
menu_area() { echo "200x$(($2 + 150 - $3))+$(($1 + 10))+$3"; }

# Typed text arrives exactly, its accented letters included (the display's keyboard map holds them, so
# xdotool remaps no key while typing). One character at a time, each waited for in the log: a key that
# does not arrive or arrives as another character fails with what the field holds. Only the first key
# may be typed again while the field has logged nothing: under Wine the first keys after the click that
# gives the field the focus can be lost.
check_typed_text() {
  type_checked() {
    local text=$1 typed="" c i attempt
    for ((i = 0; i < ${#text}; i++)); do
      c=${text:i:1}
      for attempt in 1 2 3; do
        xdotool type "$c"
        e2e_wait_for 10 field_is name "\"$typed$c\"" && break
        [[ -z $typed && -z $(last_field_line name) ]] || e2e_fail "typing '$c' after '$typed' logged $(last_field_line name)"
        e2e_log "the first key did not arrive (attempt $attempt)"
      done
      field_is name "\"$typed$c\"" || e2e_fail "typing '$c' logged nothing"
      typed+=$c
    done
  }
  click_to_focus "$((nx + 40))" "$((ny + nh / 2))" "$nx" "$ny" "$nw" "$nh"
  type_checked "héllo wörld"
  field_is name '"héllo wörld"' || e2e_fail "typing logged $(last_field_line name)"
}
check_typed_text

# Ctrl+A, Ctrl+C put it on the X clipboard; the selection as drawn.
check_copy_to_clipboard() {
  xdotool key ctrl+a
  xdotool key ctrl+c
  e2e_wait_for 10 e2e_clipboard_is "héllo wörld" || e2e_fail "Ctrl+C put '$(e2e_clipboard)' on the clipboard"
  xdotool mousemove 5 5
  e2e_settle_on_reference 20 "$E2E_DIR/selection.png" "$selection_reference" "$width" "$height" "$cx" "$cy" 1200
}
check_copy_to_clipboard

# Right-click with the selection, Down, Enter: Copy.
check_context_menu_copy() {
  e2e_set_clipboard "other"
  e2e_wait_for 10 e2e_clipboard_is "other" || e2e_fail "xclip did not take the clipboard"
  local area before
  area=$(menu_area "$((nx + 60))" "$((ny + nh / 2))" "$((ny + nh + 6))")
  before=$(e2e_area_digest "$area")
  xdotool mousemove "$((nx + 60))" "$((ny + nh / 2))" click 3
  e2e_wait_still 10 "$area" "$before" || e2e_fail "the right-click on the name showed no menu"
  xdotool key Down
  xdotool key Return
  e2e_wait_for 10 e2e_clipboard_is "héllo wörld" || e2e_fail "the menu's Copy put '$(e2e_clipboard)' on the clipboard"
}
check_context_menu_copy

# The menu of the empty centred field: Cut, Copy and Select all disabled, Paste enabled.
check_empty_field_menu() {
  mx=$((kx + 30)); my=$((ky + kh / 2))
  local area page
  area=$(menu_area "$mx" "$my" "$((ky + kh + 6))")
  page=$(e2e_area_digest "$area")
  xdotool mousemove "$mx" "$my" click 3
  e2e_wait_still 10 "$area" "$page" || e2e_fail "the right-click on the centred field showed no menu"
  xdotool mousemove "$mx" "$((ky - 4))"  # off the rows: none is hovered
  # The card's top-left corner is at the pointer.
  e2e_settle_on_reference 20 "$E2E_DIR/menu.png" "$menu_reference" 260 200 "$((mx - 10))" "$((my - 10))" 1500
  xdotool key Escape
  # The card has gone: the page shows there again.
  e2e_wait_for 10 eval '[[ $(e2e_area_digest "$area") == "$page" ]]' || e2e_fail "Escape did not close the menu"
}
check_empty_field_menu

# Text outside the Basic Multilingual Plane pasted into "notes"; Ctrl+Z removes it.
check_astral_paste_and_undo() {
  e2e_set_clipboard "Grüße 😀 ✓"
  click_to_focus "$((tx + 40))" "$((ty + 20))" "$tx" "$ty" "$tw" "$th"
  xdotool key ctrl+v
  e2e_wait_for 10 field_is notes '"Grüße 😀 ✓"' || e2e_fail "Ctrl+V logged $(last_field_line notes)"
  xdotool key ctrl+z
  e2e_wait_for 10 field_is notes '""' || e2e_fail "Ctrl+Z logged $(last_field_line notes)"
}
check_astral_paste_and_undo

# Enter in "name" submits its text.
check_enter_submits() {
  click_to_focus "$((nx + 40))" "$((ny + nh / 2))" "$nx" "$ny" "$nw" "$nh"
  xdotool key Return
  e2e_wait_for 10 e2e_has_log '[Demo] submitted name text="héllo wörld"' || e2e_fail "Enter did not submit the name"
}
check_enter_submits
e2e_log "lumo demo textfield: passed"
