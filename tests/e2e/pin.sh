#!/usr/bin/env bash
# A pinned image end to end: a window of ours paints a known pattern; a hotkey runs an action that calls
# quorv.screen.select({mode = 'pin'}) and xdotool drags a region: the pin appears over exactly that
# region, and after the pattern window is closed the region still shows the same pixels (away from the
# pin's rounded corners). Right moves it 1 pixel and Shift+Right 5; the wheel shows the percentage; a
# right click opens the pin menu, whose "Copy" puts the image on the X clipboard; a double click turns the
# pin into a thumbnail and a second one back; Escape closes the pin and the desktop shows again. A window
# clicked behind the pin does not cover it.
#   tests/e2e/pin.sh path/to/quorv.exe   (QUORV_BUILD_DIR: the build with the e2e tools)
set -u
export WINEDEBUG=-all,warn+seh  # Wine 8 prints OutputDebugString text on this channel
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

exe=${1:?usage: pin.sh path/to/quorv.exe}

e2e_setup
e2e_install "$exe"
e2e_install_tools "$exe" pattern-window.exe window-probe.exe window-query.exe
config=$E2E_DIR/quorv-data/config.json
touch "$E2E_DIR/wine.log"
cat >"$config" <<JSON
{
    "actions": [{"group": "test", "name": "pin_region", "script": "quorv.screen.select({mode = 'pin'})"}],
    "hotkey_list": [{"action": "pin_region", "enabled": true, "keys": "Ctrl+Alt+P"}]
}
JSON

# The pin's window rectangle in desktop pixels: "left top right bottom".
pin_rect() { e2e_window_query role 7 | grep -oE 'rect=-?[0-9]+,-?[0-9]+,-?[0-9]+,-?[0-9]+' | head -1 | sed -E 's/rect=//; s/,/ /g'; }
left=100 top=100 right=300 bottom=250
width=$((right - left)) height=$((bottom - top))

# The pattern under the region, and the program.
show_the_pattern_and_start() {
  e2e_pattern_region "$left" "$top" "$width" "$height"
}
show_the_pattern_and_start

# Hotkey, drag: the pin appears over the region.
pin_a_region_with_hotkey_and_drag() {
  from=$(e2e_log_mark)
  xdotool mousemove $((dx + 640)) $((dy + 700))
  xdotool windowfocus "$desk" 2>/dev/null || true
  xdotool key ctrl+alt+p
  e2e_wait_for 90 e2e_log_has_since "$from" "[Screenshot] overlay shown" || e2e_fail "the hotkey did not open the overlay"
  xdotool mousemove $((dx + left)) $((dy + top)) mousedown 1
  xdotool mousemove $((dx + (left + right) / 2)) $((dy + (top + bottom) / 2))
  xdotool mousemove $((dx + right)) $((dy + bottom)) mouseup 1
  e2e_wait_for 30 e2e_log_has_since "$from" "[Pin] shown ${width}x${height} at ${left},${top}" ||
    e2e_fail "no pin: $(e2e_log_since "$from" | grep -E '\[(Pin|Screenshot|Hub)\]' | tail -3)"
  read -r pl pt pr pb < <(pin_rect)
  [[ "$pl $pt $pr $pb" == "$((left - 16)) $((top - 16)) $((right + 16)) $((bottom + 16))" ]] ||
    e2e_fail "the pin's window is at $pl $pt $pr $pb"
}
pin_a_region_with_hotkey_and_drag

# The pattern window goes; the pin still shows the region. The pointer passes over the pin and leaves
# it, so its close button is hidden.
pin_shows_region_after_pattern_closes() {
  [[ $(e2e_window_query close QuorvE2EPattern) == closed ]] || e2e_fail "the pattern window could not be closed"
  pattern_gone() { e2e_screenshot "$E2E_DIR/pinned.png" && [[ $(e2e_pixel "$E2E_DIR/pinned.png" $((dx + 60)) $((dy + 80))) != "$(e2e_pixel "$E2E_DIR/screen.png" $((dx + 60)) $((dy + 80)))" ]]; }
  e2e_wait_for 20 pattern_gone || e2e_fail "the pattern window stayed on screen"
  xdotool mousemove $((dx + 200)) $((dy + 170))
  # A pace, not a wait: the pointer rests on the pin a moment as a passing hand's does (Wine merges moves that
  # come together, and the pin must get one inside it before the one that leaves it).
  sleep 0.3
  xdotool mousemove $((dx + 640)) $((dy + 700))
  # The screen shows the region inside the pin, away from its rounded corners.
  E2E_REGION_DIFF=""
  e2e_wait_for 10 e2e_region_shown_at "$left" "$top" || e2e_fail "the pin does not show the region: $E2E_REGION_DIFF"
}
pin_shows_region_after_pattern_closes

# Right moves the pin 1 pixel, Shift+Right 5.
arrow_keys_move_the_pin() {
  xdotool key Right
  moved_to() { read -r pl pt pr pb < <(pin_rect); [[ $pl == "$1" && $pt == "$2" ]]; }
  e2e_wait_paced 10 moved_to $((left - 15)) $((top - 16)) || e2e_fail "Right did not move the pin: $(pin_rect)"
  xdotool key shift+Right
  e2e_wait_paced 10 moved_to $((left - 10)) $((top - 16)) || e2e_fail "Shift+Right did not move the pin by 5: $(pin_rect)"
}
arrow_keys_move_the_pin

# The wheel fades the pin and shows the percentage.
wheel_fades_the_pin() {
  local image_area before
  # The pin's image, away from its rounded corners (it sits 6 right of the region after the arrow keys).
  image_area="$((width - 20))x$((height - 20))+$((dx + left + 6 + 10))+$((dy + top + 10))"
  before=$(e2e_area_digest "$image_area")
  from=$(e2e_log_mark)
  xdotool mousemove $((dx + 205)) $((dy + 175)) click 5
  e2e_wait_for 10 e2e_log_has_since "$from" "[Pin] opacity 95%" || e2e_fail "the wheel did not fade the pin"
  # The faded image and the percentage drawn over it.
  e2e_wait_still 10 "$image_area" "$before" || e2e_fail "the pin was not drawn faded"
  e2e_screenshot "$E2E_DIR/percentage.png"
}
wheel_fades_the_pin

# A right click opens the pin menu; its Copy row puts the image on the clipboard.
menu_copy_puts_the_image_on_the_clipboard() {
  e2e_set_clipboard "before-copy"
  # Part of the menu's card (at least 238 x 240 from its point), below the pin's percentage label, which goes
  # by itself meanwhile.
  local menu_area="200x150+$((dx + 170))+$((dy + 200))" before
  before=$(e2e_area_digest "$menu_area")
  from=$(e2e_log_mark)
  xdotool mousemove $((dx + 150)) $((dy + 130)) click 3
  e2e_wait_for 20 e2e_log_has_since "$from" "[PinMenu] shown at 150,130" ||
    e2e_fail "no pin menu: $(e2e_log_since "$from" | grep -E '\[(Pin|PinMenu)\]' | tail -3)"
  e2e_wait_still 10 "$menu_area" "$before" || e2e_fail "the pin menu did not fade in"
  e2e_screenshot "$E2E_DIR/menu.png"
  xdotool mousemove $((dx + 150 + 60)) $((dy + 130 + 28)) click 1
  has_bitmap() { xclip -o -selection clipboard -t TARGETS 2>/dev/null | grep -q image/bmp; }
  e2e_wait_for 10 has_bitmap || e2e_fail "Copy put no image on the clipboard"
  xclip -o -selection clipboard -t image/bmp >"$E2E_DIR/clipboard.bmp" 2>/dev/null
  convert "$E2E_DIR/clipboard.bmp" -alpha off "$E2E_DIR/clipboard.png" || e2e_fail "the clipboard image does not read"
  diff=$(compare -metric AE "$E2E_DIR/clipboard.png" "$E2E_DIR/region.png" null: 2>&1 | cut -d' ' -f1)
  [[ $diff == 0 ]] || e2e_fail "the copied image differs from the region in $diff pixels"
  menu_gone() { [[ -z $(e2e_window_query role 8) ]]; }
  e2e_wait_paced 10 menu_gone || e2e_fail "the menu stayed after Copy"
}
menu_copy_puts_the_image_on_the_clipboard

# Another window under the pin, clicked away from the pin, comes to the front: the pin (faded to 95 %)
# stays above it. The new window's pattern starts at another origin, so it would show other pixels there.
pin_stays_above_a_clicked_window() {
  pattern_front() { [[ $(e2e_window_query front QuorvE2EPattern) == front ]]; }
  e2e_start_window 30 QuorvE2EPattern pattern-window.exe 0 0 640 520 || e2e_fail "the second pattern window did not appear"
  xdotool mousemove $((dx + 500)) $((dy + 420)) click 1
  e2e_wait_paced 10 pattern_front || e2e_fail "the clicked window did not come to the front: $(e2e_window_query front QuorvE2EPattern)"
  xdotool mousemove $((dx + 640)) $((dy + 700))
  # The pin's image, away from its rounded corners, matches the region but for the fading.
  pin_on_top() {
    local shot=$E2E_DIR/on-top.png
    e2e_screenshot "$shot" || return 1
    convert "$shot" -crop "$((width - 20))x$((height - 20))+$((dx + left + 6 + 10))+$((dy + top + 10))" +repage "$E2E_DIR/on-top-pin.png"
    convert "$E2E_DIR/region.png" -crop "$((width - 20))x$((height - 20))+10+10" +repage "$E2E_DIR/on-top-region.png"
    on_top_diff=$(compare -metric AE -fuzz 10% "$E2E_DIR/on-top-pin.png" "$E2E_DIR/on-top-region.png" null: 2>&1 | cut -d' ' -f1)
    [[ $on_top_diff =~ ^[0-9]+$ ]] && ((on_top_diff < (width - 20) * (height - 20) / 100))
  }
  e2e_wait_for 10 pin_on_top || e2e_fail "the pin fell behind the clicked window: $on_top_diff pixels differ"
  [[ $(e2e_window_query close QuorvE2EPattern) == closed ]] || e2e_fail "the second pattern window could not be closed"
}
pin_stays_above_a_clicked_window

# A double click turns the pin into an 80 x 80 thumbnail (48 + 2 x 16) with the clicked image point
# still under the pointer; a second double click brings back the full size at the same place.
double_click_toggles_the_thumbnail() {
  read -r fl ft fr fb < <(pin_rect)
  xdotool mousemove $((dx + 200)) $((dy + 170)) click --repeat 2 --delay 60 1
  is_rect() { read -r pl pt pr pb < <(pin_rect); [[ "$pl $pt $pr $pb" == "$1 $2 $3 $4" ]]; }
  # Each check starts window-query.exe, seconds each on a loaded machine: the limits leave room for a few.
  e2e_wait_paced 30 is_rect 160 130 240 210 || e2e_fail "a double click made no thumbnail at the pointer: $(pin_rect)"
  e2e_screenshot "$E2E_DIR/thumbnail.png"
  xdotool click --repeat 2 --delay 60 1
  e2e_wait_paced 30 is_rect "$fl" "$ft" "$fr" "$fb" || e2e_fail "a second double click did not restore the pin: $(pin_rect)"
}
double_click_toggles_the_thumbnail

# Escape closes the pin; the desktop shows again.
escape_closes_the_pin() {
  from=$(e2e_log_mark)
  xdotool key Escape
  e2e_wait_for 10 e2e_log_has_since "$from" "[Pin] closed" || e2e_fail "Escape did not close the pin"
  desktop_again() {
    e2e_screenshot "$E2E_DIR/closed.png" &&
      [[ $(e2e_pixel "$E2E_DIR/closed.png" $((dx + 200)) $((dy + 170))) == "$(e2e_pixel "$E2E_DIR/closed.png" $((dx + 60)) $((dy + 80)))" ]]
  }
  e2e_wait_for 10 desktop_again || e2e_fail "the pin's area does not show the desktop"
  [[ -z $(e2e_window_query role 7) ]] || e2e_fail "a pin window is still there"
}
escape_closes_the_pin

e2e_stop_quorv
e2e_log "pin: passed"
