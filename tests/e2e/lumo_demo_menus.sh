#!/usr/bin/env bash
# The toolkit's menus under Wine: `lumo-demo.exe --scene menus`. A right-click in the menu area shows the
# context menu with its card at the pointer; Down then Enter chooses the second entry exactly once; a second
# menu replaces the first without a choice; 20 menus opened and closed leave the process's handle and GDI
# object counts and the toolkit's window count where they were. A click on the drop-down, Down and Enter
# choose a new value. Hovering the top tooltip's button shows its bubble below the button; leaving hides it.
#   tests/e2e/lumo_demo_menus.sh [path/to/quorv.exe or path/to/lumo-demo.exe]
# lumo-demo.exe is taken from the argument's folder, else from $QUORV_BUILD_DIR/bin.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

demo=$(e2e_demo_exe "${1:-}") || exit 1
width=560; height=420  # the scene's client size

e2e_setup
cp "$demo" "$E2E_DIR/" || e2e_fail "cannot copy $demo"
log=$E2E_DIR/demo.log
count_log() { grep -cF "$1" "$log"; }
opens() { grep -c '\[Demo\] menu open ' "$log"; }

e2e_start lumo-demo.exe --scene menus --log demo.log
e2e_wait_for 60 e2e_has_log "[Demo] first frame" || e2e_fail "the demo presented no frame"
read -r cx cy < <(e2e_client_origin "$log")
grep -qF "size=${width}x${height}" "$log" || e2e_fail "the client area is not ${width}x${height}"
box() { e2e_logged_box "$log" "$1" "$cx" "$cy"; }
read -r ax ay aw ah < <(box menu-area)
read -r dx dy dw dh < <(box dropdown)
read -r tx ty tw th < <(box tooltip-top)
read -r rx ry rw rh < <(box tooltip-right)
((aw > 0 && dw > 0 && tw > 0 && rw > 0)) || e2e_fail "the widgets' boxes were not logged"
e2e_log "menu-area ${aw}x${ah}, dropdown ${dw}x${dh}, tooltip-top ${tw}x${th} at y $((ty - cy)), tooltip-right ends at $((rx + rw - cx))"
e2e_wait_still 20 "${width}x${height}+$cx+$cy" || e2e_fail "the window did not come to rest"
e2e_screenshot "$E2E_DIR/page.png"

# The menu card's top-left corner comes to the pointer: a pixel 30 right and 14 below the pointer turns to
# the card. menu_at X Y right-clicks there and waits for the card; menu_gone_at X Y waits for the page.
probe() { echo "$(($1 + 30)) $(($2 + 14))"; }
page_at() { read -r qx qy < <(probe "$1" "$2"); e2e_pixel "$E2E_DIR/page.png" "$qx" "$qy"; }
# page_pixel X Y: page_at X Y into page_px, read from page.png once for each place.
declare -A page_pixels=()
page_pixel() {
  [[ -n ${page_pixels["$1 $2"]:-} ]] || page_pixels["$1 $2"]=$(page_at "$1" "$2")
  page_px=${page_pixels["$1 $2"]}
}
card_at() { page_pixel "$1" "$2"; read -r qx qy < <(probe "$1" "$2"); [[ $(e2e_pixel_now "$qx" "$qy") != "$page_px" ]]; }
page_back_at() { page_pixel "$1" "$2"; read -r qx qy < <(probe "$1" "$2"); [[ $(e2e_pixel_now "$qx" "$qy") == "$page_px" ]]; }
menu_at() {
  local before
  before=$(opens)
  xdotool mousemove "$1" "$2" click 3
  e2e_wait_for 10 eval '(( $(opens) > before ))' || e2e_fail "the right-click at $1,$2 opened no menu"
  e2e_wait_for 10 card_at "$1" "$2" || e2e_fail "no menu card at the pointer $1,$2"
}
menu_gone_at() { e2e_wait_for 10 page_back_at "$1" "$2" || e2e_fail "the menu at $1,$2 stayed open"; }
p1x=$((ax + 30)); p1y=$((ay + 20))    # top left of the area
p2x=$((ax + 210)); p2y=$((ay + 115))  # bottom right of the area: a menu opened here leaves p1 free

# The menu at the pointer; Down, Enter: the second entry, once.
check_menu_at_pointer() {
  menu_at "$p1x" "$p1y"
  e2e_screenshot "$E2E_DIR/menu.png"
  read -r qx qy < <(probe "$p1x" "$p1y")
  e2e_log "menu card pixel: $(page_at "$p1x" "$p1y") -> $(e2e_pixel "$E2E_DIR/menu.png" "$qx" "$qy")"
  xdotool key Down
  xdotool key Return
  e2e_wait_for 10 e2e_has_log "[Demo] menu choice=1" || e2e_fail "Down and Enter chose nothing"
  menu_gone_at "$p1x" "$p1y"
  # The menu's fade-out has ended and it is closed: a second report of the choice would have come by then.
  e2e_wait_still 10 "${width}x${height}+$cx+$cy" || e2e_fail "the window did not come to rest after the menu closed"
  (( $(count_log "[Demo] menu choice=") == 1 )) || e2e_fail "the choice was reported $(count_log "[Demo] menu choice=") times"
}
check_menu_at_pointer

# A second menu while one is open: the first closes without a choice (and is freed, as check_menus_are_freed shows).
check_second_menu_closes_first() {
  menu_at "$p2x" "$p2y"
  menu_at "$p1x" "$p1y"
  xdotool key Escape
  menu_gone_at "$p1x" "$p1y"
  menu_gone_at "$p2x" "$p2y"
  # Both menus have faded out and closed: a choice either reported would have come by then.
  e2e_wait_still 10 "${width}x${height}+$cx+$cy" || e2e_fail "the window did not come to rest after the menus closed"
  (( $(count_log "[Demo] menu choice=") == 1 )) || e2e_fail "a replaced or escaped menu reported a choice"
}
check_second_menu_closes_first

# Twenty menus opened and closed: the counts do not grow, and closed menus leave the window list.
check_menus_are_freed() {
  for i in $(seq 1 20); do
    menu_at "$p1x" "$p1y"
    xdotool key Escape
    menu_gone_at "$p1x" "$p1y"
  done
  menu_at "$p1x" "$p1y"
  xdotool key Escape
  menu_gone_at "$p1x" "$p1y"
  first=$(grep '\[Demo\] menu open ' "$log" | sed -n 4p)
  last=$(grep '\[Demo\] menu open ' "$log" | tail -1)
  e2e_log "4th menu:  ${first#*\[Demo\] }"
  e2e_log "25th menu: ${last#*\[Demo\] }"
  field() { grep -oE "$1=[0-9]+" <<<"$2" | sed 's/.*=//'; }
  for name in handles gdi user windows; do
    a=$(field "$name" "$first"); b=$(field "$name" "$last")
    ((b <= a)) || e2e_fail "$name grew from $a to $b over 20 menus"
  done
  (( $(field windows "$first") == 1 && $(field windows "$last") == 1 )) ||
    e2e_fail "closed menus stayed in the window list: $first / $last"
}
check_menus_are_freed

# The drop-down (at "Option 3"): a click opens it, Down moves to the next row, Enter chooses it.
check_drop_down() {
  local page_before
  page_before=$(e2e_area_digest "${width}x${height}+$cx+$cy")
  xdotool mousemove "$((dx + dw / 2))" "$((dy + dh / 2))" click 1
  # The list opens under the drop-down: the window changes and then comes to rest.
  e2e_wait_still 20 "${width}x${height}+$cx+$cy" "$page_before" || e2e_fail "the click did not open the drop-down"
  xdotool key Down
  xdotool key Return
  e2e_wait_for 10 e2e_has_log "[Demo] dropdown value=option-4" || e2e_fail "the drop-down reported no new value"
  e2e_log "drop-down: $(grep -oE '\[Demo\] dropdown value=[^ ]+' "$log" | tail -1)"
}
check_drop_down

# The top tooltip opens below its button and goes when the pointer leaves.
check_tooltip() {
  below_x=$((tx + tw / 2)); below_y=$((ty + th + 16))
  below_before=$(e2e_pixel_now "$below_x" "$below_y")
  xdotool mousemove "$((tx + tw / 2))" "$((ty + th / 2))"
  bubble_shown() { [[ $(e2e_pixel_now "$below_x" "$below_y") != "$below_before" ]]; }
  bubble_gone() { [[ $(e2e_pixel_now "$below_x" "$below_y") == "$below_before" ]]; }
  e2e_wait_for 10 bubble_shown || e2e_fail "no bubble below the top button"
  e2e_screenshot "$E2E_DIR/tooltip.png"
  xdotool mousemove "$((cx + width / 2))" "$((cy + height - 20))"
  e2e_wait_for 10 bubble_gone || e2e_fail "the bubble stayed after the pointer left"
}
check_tooltip
e2e_log "lumo demo menus: passed"
