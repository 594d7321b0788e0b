#!/usr/bin/env bash
# A long screenshot under a pin: a window of ours shows a 600 x 4000 page of rows that never repeat
# through a 600 x 400 view and scrolls it by 120 rows a wheel notch. A first hotkey pins a part of the view
# (quorv.screen.select({mode = 'pin'}) and an xdotool drag), so the pin lies over the view's middle. A second
# hotkey opens the screenshot overlay, xdotool drags over the whole view and the toolbar's Long Screenshot
# button starts the capture: the pin is left out of it and takes no wheel, the capture reaches the page's
# end with all 4000 rows ("Reached bottom"), and the pin shows again where it was afterwards.
#   tests/e2e/long_screenshot_under_pin.sh path/to/quorv.exe   (QUORV_BUILD_DIR: the build with the e2e tools)
set -u
export WINEDEBUG=-all,warn+seh  # Wine 8 prints OutputDebugString text on this channel
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

exe=${1:?usage: long_screenshot_under_pin.sh path/to/quorv.exe}

e2e_setup
e2e_install "$exe"
e2e_install_tools "$exe" scroll-window.exe window-probe.exe window-query.exe
config=$E2E_DIR/quorv-data/config.json
touch "$E2E_DIR/wine.log"
cat >"$config" <<JSON
{
    "general": {"first_run": false},
    "actions": [{"group": "test", "name": "pin_region", "script": "quorv.screen.select({mode = 'pin'})"},
                {"group": "test", "name": "take_screenshot", "script": "quorv.screen.select()"}],
    "hotkey_list": [{"action": "pin_region", "enabled": true, "keys": "Ctrl+Alt+P"},
                    {"action": "take_screenshot", "enabled": true, "keys": "Ctrl+Alt+L"}]
}
JSON

# The panel's title (its status), from the role-13 windows of the program.
panel_status() { e2e_window_query role 13 | grep -v 'title=Quorv long' | grep -oE 'title=[^=]*( foreground|$)' | head -1 | sed -E 's/^title=//; s/ foreground$//'; }
status_is() { [[ $(panel_status) == "$1" ]]; }

left=60 top=120 width=600 height=400 page_height=4000 notch=120
right=$((left + width)) bottom=$((top + height))
# The pinned part of the view, over its middle.
pin_left=$((left + 200)) pin_top=$((top + 120)) pin_width=200 pin_height=150
pin_right=$((pin_left + pin_width)) pin_bottom=$((pin_top + pin_height))

e2e_desktop_origin
dx=$desk_x dy=$desk_y
page=$E2E_DIR/page.bmp
e2e_start_window 30 QuorvE2EScroll scroll-window.exe "$left" "$top" "$width" "$height" "$page_height" "$notch" \
  "Z:${page//\//\\}" || e2e_fail "the scrolling window did not appear"
e2e_wait_for 10 test -s "$page" || e2e_fail "the scrolling window wrote no page"
e2e_start_quorv

# drag_over KEYS FROM LEFT TOP RIGHT BOTTOM [AREA]: drags over LEFT TOP RIGHT BOTTOM after the hotkey KEYS has
# opened the overlay. With AREA (WxH+X+Y, screen pixels), DRAG_AREA_BEFORE holds its digest from just before the
# button's release.
drag_over() {
  local keys=$1 from=$2
  xdotool mousemove $((dx + 900)) $((dy + 760))
  xdotool windowfocus "$desk" 2>/dev/null || true
  xdotool key "$keys"
  e2e_wait_for 90 e2e_log_has_since "$from" "[Screenshot] overlay shown" || e2e_fail "$keys did not open the overlay"
  xdotool mousemove $((dx + $3)) $((dy + $4)) mousedown 1
  xdotool mousemove $((dx + ($3 + $5) / 2)) $((dy + ($4 + $6) / 2))
  xdotool mousemove $((dx + $5)) $((dy + $6))
  [[ -z ${7:-} ]] || DRAG_AREA_BEFORE=$(e2e_area_digest "$7")
  xdotool mouseup 1
}

# The pin over the view's middle; it shows the page's rows there (the page's top).
from=$(e2e_log_mark)
drag_over ctrl+alt+p "$from" "$pin_left" "$pin_top" "$pin_right" "$pin_bottom"
e2e_wait_for 30 e2e_log_has_since "$from" "[Pin] shown ${pin_width}x${pin_height} at ${pin_left},${pin_top}" ||
  e2e_fail "no pin: $(e2e_log_since "$from" | grep -E '\[(Pin|Screenshot|Hub)\]' | tail -3)"
xdotool mousemove $((dx + 900)) $((dy + 760))
convert "$page" -crop "$((pin_width - 60))x$((pin_height - 20))+210+130" +repage "$E2E_DIR/pinned.png"
# pin_shows_its_rows: the screen shows the pinned rows at the pin's place, away from its rounded corners and
# from its right 50 pixels (where its close button shows while the pointer is or was last over the pin).
pin_shows_its_rows() {
  e2e_screenshot "$E2E_DIR/now.png" || return 1
  convert "$E2E_DIR/now.png" -crop "$((pin_width - 60))x$((pin_height - 20))+$((dx + pin_left + 10))+$((dy + pin_top + 10))" \
    +repage "$E2E_DIR/now-pin.png"
  pin_diff=$(compare -metric AE "$E2E_DIR/now-pin.png" "$E2E_DIR/pinned.png" null: 2>&1 | cut -d' ' -f1)
  [[ $pin_diff == 0 ]]
}
pin_diff=""
e2e_wait_for 20 pin_shows_its_rows || e2e_fail "the pin does not show the page's rows: $pin_diff pixels differ"

# The long screenshot over the whole view, under the pin. The long screenshot waits 80 ms for the page to take
# each wheel step; a loaded Wine can take longer to hand a message to another process (error 1460): such a
# run is logged and tried once more from the page's top.
start_long_screenshot() {
  local from=$(e2e_log_mark) try before
  # The toolbar (671 wide, 44 high) lies under the selection, right-aligned but at least 8 from the
  # screen's left; its Long Screenshot button is centred 523 from its left and 22 below its top.
  local bar_left=$((right - 671 < 8 ? 8 : right - 671))
  local bar_area="671x44+$((dx + bar_left))+$((dy + bottom + 8))"
  local button_area="30x30+$((dx + bar_left + 523 - 15))+$((dy + bottom + 8 + 22 - 15))"
  drag_over ctrl+alt+l "$from" "$left" "$top" "$right" "$bottom" "$bar_area"
  # The toolbar shows once the drag has ended.
  e2e_wait_still 20 "$bar_area" "$DRAG_AREA_BEFORE" || e2e_fail "no toolbar came to rest under the selection"
  # The button lights up under the pointer once the toolbar takes it.
  before=$(e2e_area_digest "$button_area")
  xdotool mousemove $((dx + bar_left + 523)) $((dy + bottom + 8 + 22))
  e2e_wait_still 20 "$button_area" "$before" || e2e_fail "the Long Screenshot button did not light up under the pointer"
  # A click can still be lost on a loaded machine: it is repeated until the capture starts.
  for try in 1 2 3 4; do
    xdotool mousedown 1
    sleep 0.15  # input pace: the button is held as a hand holds it, not released in the same instant
    xdotool mouseup 1
    e2e_wait_for 10 e2e_log_has_since "$from" "[LongScreenshot] started on ${width}x${height}" && break
  done
  e2e_log_has_since "$from" "[LongScreenshot] started on ${width}x${height}" ||
    e2e_fail "no long screenshot: $(e2e_log_since "$from" | grep -E '\[(LongScreenshot|Screenshot)\]' | tail -3)"
  START_FROM=$from
}
# The panel's close button, 32 from the card's right and 34 below its top (the card: the window less its
# 16-pixel margin).
close_panel() {
  local l t r b
  read -r l t r b < <(e2e_window_query role 13 | grep -v 'title=Quorv long' |
    grep -oE 'rect=-?[0-9]+,-?[0-9]+,-?[0-9]+,-?[0-9]+' | head -1 | sed -E 's/rect=//; s/,/ /g' |
    awk '{print $1 + 16, $2 + 16, $3 - 16, $4 - 16}')
  [[ -n $b ]] || e2e_fail "no panel to close"
  xdotool mousemove $((dx + r - 32)) $((dy + t + 34)) click 1
  panel_gone() { [[ -z $(panel_status) ]]; }
  e2e_wait_paced 20 panel_gone || e2e_fail "the close button left the panel"
}
for attempt in 1 2; do
  start_long_screenshot
  e2e_wait_for 180 e2e_log_has_since "$START_FROM" "[LongScreenshot] capture ends" ||
    e2e_fail "the capture did not end: $(e2e_log_since "$START_FROM" | grep -F '[LongScreenshot]' | tail -3)"
  ((attempt == 1)) && e2e_log_has_since "$START_FROM" "[LongScreenshot] the wheel step failed: 1460" || break
  e2e_log "try $attempt: the page took a wheel step later than 80 ms (loaded Wine); again from the page's top"
  close_panel
  xdotool mousemove $((dx + left + 100)) $((dy + top + 50))
  e2e_wheel 4 $((page_height / notch + 5))
  xdotool mousemove $((dx + 900)) $((dy + 760))
done
summary=$(e2e_log_since "$START_FROM" | grep -oE 'capture ends .*' | head -1)
rows=$(sed -E 's/.* ([0-9]+) rows.*/\1/' <<<"$summary")
e2e_log_since "$START_FROM" | grep -F "[Pin] opacity" && e2e_fail "the pin took the long screenshot's wheel"
[[ $rows == "$page_height" ]] || e2e_fail "the long screenshot under the pin has $rows rows, not $page_height ($summary; $(e2e_log_since "$START_FROM" | grep -F '[LongScreenshot] stopped' | tail -1))"
e2e_wait_for 30 status_is "Reached bottom" || e2e_fail "the panel does not show the end of the page: '$(panel_status)'"
# The pin is back where it was, over the view (the page's end now shows beneath it), with its rows.
e2e_wait_for 20 pin_shows_its_rows || e2e_fail "the pin did not come back after the capture: $pin_diff pixels differ"
e2e_screenshot "$E2E_DIR/reached-bottom.png"
close_panel

e2e_stop_quorv
e2e_log "long screenshot under a pin: passed"
