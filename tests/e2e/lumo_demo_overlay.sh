#!/usr/bin/env bash
# The toolkit's floating layer under Wine: `lumo-demo.exe --scene overlay` shows a page under an Overlay.
# "Dialog" dims the page and shows a dialog card (compared with the reference screenshot); a click on the dimmed
# area closes it and the page comes back; "Popover" opens its card below the button and Escape closes it;
# "Popover low", at the bottom edge, opens its card above the button.
#   tests/e2e/lumo_demo_overlay.sh [path/to/quorv.exe or path/to/lumo-demo.exe]
# lumo-demo.exe is taken from the argument's folder, else from $QUORV_BUILD_DIR/bin.
# LUMO_DEMO_UPDATE_REFERENCE=1 writes a new reference screenshot instead of comparing.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

reference=$E2E_LIB_DIR/lumo_demo_overlay.png
demo=$(e2e_demo_exe "${1:-}") || exit 1
width=640; height=480  # the scene's client size

e2e_setup
cp "$demo" "$E2E_DIR/" || e2e_fail "cannot copy $demo"
log=$E2E_DIR/demo.log
entries_now() { grep -oE '\[Demo\] entries=[0-9]+' "$log" | tail -1 | sed 's/.*=//'; }
entries_are() { [[ $(entries_now) == "$1" ]]; }

e2e_start lumo-demo.exe --scene overlay --log demo.log
e2e_wait_for 60 e2e_has_log "[Demo] first frame" || e2e_fail "the demo presented no frame"
read -r cx cy < <(e2e_client_origin "$log")
grep -qF "size=${width}x${height}" "$log" || e2e_fail "the client area is not ${width}x${height}"
e2e_wait_for 10 entries_are 1 || e2e_fail "the page entry was not logged (entries=$(entries_now))"

box() { e2e_logged_box "$log" "$1" "$cx" "$cy"; }
read -r px py pw ph < <(box popover)
read -r dx dy dw dh < <(box dialog)
read -r lx ly lw lh < <(box popover-low)
((pw > 0 && dw > 0 && lw > 0)) || e2e_fail "the buttons' boxes were not logged"
e2e_wait_still 20 "${width}x${height}+$cx+$cy" || e2e_fail "the window did not come to rest"
e2e_screenshot "$E2E_DIR/page.png"
brightness() { IFS=, read -r r g b <<<"$1"; echo $((r + g + b)); }

# "Dialog" dims the page around the card.
check_dialog_dims_page() {
  page_x=$((cx + 600)); page_y=$((cy + 300))
  page_before=$(e2e_pixel "$E2E_DIR/page.png" "$page_x" "$page_y")
  xdotool mousemove "$((dx + dw / 2))" "$((dy + dh / 2))" click 1
  e2e_wait_for 10 entries_are 2 || e2e_fail "the dialog was not inserted (entries=$(entries_now))"
  dimmed() { (( $(brightness "$(e2e_pixel_now "$page_x" "$page_y")") < $(brightness "$page_before") - 60 )); }
  e2e_wait_for 10 dimmed || e2e_fail "the page was not dimmed: $(e2e_pixel_now "$page_x" "$page_y") (before $page_before)"
  # Screenshots until the scale-in transition (150 ms) has ended.
  e2e_settle_on_reference 20 "$E2E_DIR/dialog.png" "$reference" "$width" "$height" "$cx" "$cy" 3000
  e2e_log "page pixel: $page_before -> $(e2e_pixel "$E2E_DIR/dialog.png" "$page_x" "$page_y")"
}
check_dialog_dims_page

# A click on the dimmed area closes the dialog; the page comes back.
check_dimmed_click_closes_dialog() {
  xdotool mousemove "$page_x" "$page_y" click 1
  e2e_wait_for 10 entries_are 1 || e2e_fail "the dialog stayed (entries=$(entries_now))"
  restored() { [[ $(e2e_pixel_now "$page_x" "$page_y") == "$page_before" ]]; }
  e2e_wait_for 10 restored || e2e_fail "the page pixel did not come back: $(e2e_pixel_now "$page_x" "$page_y")"
}
check_dimmed_click_closes_dialog

# "Popover" opens its card below the button; Escape closes it.
check_popover_below() {
  below_x=$((px + 20)); below_y=$((py + ph + 14))
  below_before=$(e2e_pixel "$E2E_DIR/page.png" "$below_x" "$below_y")
  xdotool mousemove "$((px + pw / 2))" "$((py + ph / 2))" click 1
  e2e_wait_for 10 entries_are 2 || e2e_fail "the popover was not inserted (entries=$(entries_now))"
  card_below() { [[ $(e2e_pixel_now "$below_x" "$below_y") != "$below_before" ]]; }
  e2e_wait_for 10 card_below || e2e_fail "no card below the Popover button"
  xdotool key Escape
  e2e_wait_for 10 entries_are 1 || e2e_fail "Escape did not close the popover (entries=$(entries_now))"
}
check_popover_below

# "Popover low" opens its card above the button.
check_popover_above() {
  above_x=$((lx + 20)); above_y=$((ly - 14))
  above_before=$(e2e_pixel "$E2E_DIR/page.png" "$above_x" "$above_y")
  xdotool mousemove "$((lx + lw / 2))" "$((ly + lh / 2))" click 1
  e2e_wait_for 10 entries_are 2 || e2e_fail "the low popover was not inserted (entries=$(entries_now))"
  card_above() { [[ $(e2e_pixel_now "$above_x" "$above_y") != "$above_before" ]]; }
  e2e_wait_for 10 card_above || e2e_fail "no card above the Popover low button"
  xdotool key Escape
  e2e_wait_for 10 entries_are 1 || e2e_fail "Escape did not close the low popover (entries=$(entries_now))"
}
check_popover_above
e2e_log "lumo demo overlay: passed"
