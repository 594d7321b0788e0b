#!/usr/bin/env bash
# A pin floats above every window, the program's own settings window too: a window of ours paints a known
# pattern, a hotkey pins a region of it (quorv.screen.select({mode = 'pin'}) and an xdotool drag), the
# pattern window goes, and a second start opens the settings window, which covers the pin's place. A click
# on the settings window, away from the pin, brings it to the front: the screen still shows the pinned
# pixels at the pin's place (away from its rounded corners), also after a second click.
#   tests/e2e/pin_over_settings.sh path/to/quorv.exe   (QUORV_BUILD_DIR: the build with the e2e tools)
set -u
export WINEDEBUG=-all,warn+seh  # Wine 8 prints OutputDebugString text on this channel
here="$(dirname "${BASH_SOURCE[0]}")"
source "$here/lib.sh"

exe=${1:?usage: pin_over_settings.sh path/to/quorv.exe}

e2e_setup
e2e_install "$exe"
e2e_install_tools "$exe" pattern-window.exe window-probe.exe window-query.exe
data=$E2E_DIR/quorv-data
touch "$E2E_DIR/wine.log"
cat >"$data/config.json" <<JSON
{
    "general": {"first_run": false, "theme": "light"},
    "actions": [{"group": "test", "name": "pin_region", "script": "quorv.screen.select({mode = 'pin'})"}],
    "hotkey_list": [{"action": "pin_region", "enabled": true, "keys": "Ctrl+Alt+P"}]
}
JSON
source "$here/tools/settings_window.sh"

left=300 top=200 right=500 bottom=350
width=$((right - left)) height=$((bottom - top))
e2e_pattern_region "$left" "$top" "$width" "$height"
desk_x=$dx desk_y=$dy

# pin_on_top: the screen shows the pinned region at the pin's place, away from its rounded corners and from
# its right 50 pixels (where its close button shows while the pointer is or was last over the pin).
pin_on_top() {
  local part="$((width - 60))x$((height - 20))+10+10" diff
  e2e_screenshot "$E2E_DIR/now.png" || return 1
  convert "$E2E_DIR/now.png" -crop "${width}x${height}+$((dx + left))+$((dy + top))" +repage -crop "$part" +repage \
    "$E2E_DIR/now-pin.png"
  convert "$E2E_DIR/region.png" -crop "$part" +repage "$E2E_DIR/region-part.png"
  diff=$(compare -metric AE "$E2E_DIR/now-pin.png" "$E2E_DIR/region-part.png" null: 2>&1 | cut -d' ' -f1)
  E2E_REGION_DIFF="$diff pixels in $part"
  [[ $diff == 0 ]]
}

# Hotkey, drag: the pin appears over the region.
pin_the_region() {
  local from
  from=$(e2e_log_mark)
  xdotool mousemove $((dx + 1000)) $((dy + 700))
  xdotool windowfocus "$desk" 2>/dev/null || true
  xdotool key ctrl+alt+p
  e2e_wait_for 90 e2e_log_has_since "$from" "[Screenshot] overlay shown" || e2e_fail "the hotkey did not open the overlay"
  xdotool mousemove $((dx + left)) $((dy + top)) mousedown 1
  xdotool mousemove $((dx + (left + right) / 2)) $((dy + (top + bottom) / 2))
  xdotool mousemove $((dx + right)) $((dy + bottom)) mouseup 1
  e2e_wait_for 30 e2e_log_has_since "$from" "[Pin] shown ${width}x${height} at ${left},${top}" ||
    e2e_fail "no pin: $(e2e_log_since "$from" | grep -E '\[(Pin|Screenshot|Hub)\]' | tail -3)"
  xdotool mousemove $((dx + 1000)) $((dy + 700))
}
pin_the_region

# The pattern window goes: what the pin's place shows from now on is the pin.
[[ $(e2e_window_query close QuorvE2EPattern) == closed ]] || e2e_fail "the pattern window could not be closed"
e2e_wait_for 20 pin_on_top || e2e_fail "the pin does not show the region: $E2E_REGION_DIFF"

# A second start opens the settings window over the pin's place.
open_settings() {
  local mark
  mark=$(e2e_log_mark)
  start_again || e2e_fail "the second start exited with $?"
  e2e_wait_for 90 settings_x_window || e2e_fail "no settings window on the X screen"
  e2e_wait_paced 90 one_settings_window || e2e_fail "no settings window titled \"$title\" (found: $(settings_windows))"
  e2e_wait_for 20 e2e_log_has_since "$mark" "Settings layered rendering enabled" ||
    e2e_log_has_since "$mark" "Settings GPU rendering enabled" || e2e_fail "the settings window has no presenter"
  IFS=, read -r s_left s_top s_right s_bottom <<<"$(listed_rect)"
  ((s_left < left && s_top < top && s_right > right && s_bottom > bottom)) ||
    e2e_fail "the settings window ($(listed_rect)) does not cover the pin's place"
}
open_settings

# A click on the settings window away from the pin (the empty space beside the page's heading) brings it to
# the front; the pin stays above it.
click_settings() {
  local x=$((s_left + 700)) y=$((s_top + 90))
  ((y < 60)) && y=60
  xdotool mousemove $((dx + x)) $((dy + y)) click 1
  xdotool mousemove $((dx + x)) $((dy + y + 40))
  e2e_wait_paced 20 settings_in_front || e2e_fail "the click did not bring the settings window to the front"
  e2e_wait_for 20 pin_on_top || e2e_fail "after a click on the settings window the pin is behind it: $E2E_REGION_DIFF"
}
click_settings
e2e_screenshot "$E2E_DIR/pin-over-settings.png"
# The settings window, drawn after the click, has not come over the pin meanwhile.
e2e_wait_still 3 "${width}x${height}+$((dx + left))+$((dy + top))"
pin_on_top || e2e_fail "the settings window came over the pin after the click: $E2E_REGION_DIFF"
click_settings

e2e_stop_quorv
e2e_log "pin over settings: passed"
