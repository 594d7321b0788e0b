#!/usr/bin/env bash
# A region screenshot end to end, as a user takes one: a window of ours paints a known pattern; a hotkey
# runs an action that calls quorv.screen.select(); xdotool drags a region over the frozen desktop and
# presses Enter, and the X clipboard's image equals the same 200 x 150 region of the screen pixel for
# pixel; the copied tip shows. Again with Ctrl+S: through Wine's Save As dialog, a PNG of the region.
# Escape, and separately a right click, close the overlay with nothing copied. Every run logs the time
# from the key press to the overlay being shown.
#   tests/e2e/screenshot.sh path/to/quorv.exe   (QUORV_BUILD_DIR: the build with pattern-window.exe)
set -u
export WINEDEBUG=-all,warn+seh  # Wine 8 prints OutputDebugString text on this channel
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

exe=${1:?usage: screenshot.sh path/to/quorv.exe}

e2e_setup
e2e_install "$exe"
e2e_install_tools "$exe" pattern-window.exe window-probe.exe window-query.exe
config=$E2E_DIR/quorv-data/config.json
touch "$E2E_DIR/wine.log"
cat >"$config" <<JSON
{
    "general": {"first_run": false},
    "actions": [{"group": "test", "name": "take_screenshot", "script": "quorv.screen.select()"}],
    "hotkey_list": [{"action": "take_screenshot", "enabled": true, "keys": "Ctrl+Alt+P"}]
}
JSON

# The region, in Wine desktop pixels; the desktop's place on the X screen is added for xdotool and import.
left=100 top=100 right=300 bottom=250
width=$((right - left)) height=$((bottom - top))

# The pattern under the region, and the program.
show_the_pattern_and_start() {
  e2e_pattern_region "$left" "$top" "$width" "$height"

  # Presses the hotkey and waits for the overlay; logs how long it took.
  open_overlay() {
    local from=$(e2e_log_mark) pressed shown
    xdotool mousemove $((dx + 640)) $((dy + 700))
    xdotool windowfocus "$desk" 2>/dev/null || true
    pressed=$(date +%s%N)
    xdotool key ctrl+alt+p
    if ! e2e_wait_for 90 e2e_log_has_since "$from" "[Screenshot] overlay shown"; then
      e2e_log_since "$from" | grep -E '\[(Screenshot|Hotkey|NativeActions|LumoPopup)\]' | tail -5 >&2
      e2e_fail "the hotkey did not open the screenshot overlay"
    fi
    shown=$(date +%s%N)
    e2e_log "hotkey to overlay: $(((shown - pressed) / 1000000)) ms ($(e2e_log_since "$from" | grep -oE 'overlay shown .* after [0-9]+ ms' | head -1))"
    OVERLAY_FROM=$from
    e2e_screenshot "$E2E_DIR/overlay.png"
  }

  drag_region() {
    xdotool mousemove $((dx + left)) $((dy + top)) mousedown 1
    xdotool mousemove $((dx + (left + right) / 2)) $((dy + (top + bottom) / 2))
    xdotool mousemove $((dx + right)) $((dy + bottom)) mouseup 1
  }

  closed_since() { e2e_log_has_since "$1" "[Screenshot] capture closed"; }

  # Fails unless IMAGE equals the region (every pixel; the capture is exact).
  same_as_region() {
    local diff
    diff=$(compare -metric AE "$1" "$E2E_DIR/region.png" null: 2>&1 | cut -d' ' -f1)
    [[ $diff == 0 ]] || { e2e_log "$2 differs from the screen region in $diff pixels"; return 1; }
  }
}
show_the_pattern_and_start

# Hotkey, drag, Enter: the image is on the clipboard and the copied tip shows.
enter_copies_the_region() {
  e2e_set_clipboard "before-capture"
  open_overlay
  from=$OVERLAY_FROM
  drag_region
  xdotool key Return
  e2e_wait_for 20 e2e_log_has_since "$from" "[Screenshot] copied ${width} x ${height}" ||
    e2e_fail "nothing was copied: $(e2e_log_since "$from" | grep -F '[Screenshot]' | tail -3)"
  e2e_wait_for 10 closed_since "$from" || e2e_fail "the overlay stayed after the copy"
  e2e_wait_for 10 e2e_log_has_since "$from" "[TipsFrame] tip shown at" || e2e_fail "the copied tip did not show"
  has_bitmap() { xclip -o -selection clipboard -t TARGETS 2>/dev/null | grep -q image/bmp; }
  e2e_wait_for 10 has_bitmap || e2e_fail "the X clipboard offers no image: $(xclip -o -selection clipboard -t TARGETS 2>&1 | tr '\n' ' ')"
  xclip -o -selection clipboard -t image/bmp >"$E2E_DIR/clipboard.bmp" 2>/dev/null
  convert "$E2E_DIR/clipboard.bmp" -alpha off "$E2E_DIR/clipboard.png" || e2e_fail "the clipboard image does not read"
  [[ $(identify -format '%wx%h' "$E2E_DIR/clipboard.png") == "${width}x${height}" ]] ||
    e2e_fail "the clipboard image is $(identify -format '%wx%h' "$E2E_DIR/clipboard.png"), not ${width}x${height}"
  same_as_region "$E2E_DIR/clipboard.png" "the clipboard image" || e2e_fail "the clipboard image is not the region"
}
enter_copies_the_region

# Hotkey, drag, Ctrl+S: Wine's Save As dialog writes the PNG.
ctrl_s_saves_a_png() {
  saved=$E2E_DIR/saved-region.png
  save_dialog_open() { [[ $(e2e_window_probe '#32770') == found* ]]; }
  open_overlay
  from=$OVERLAY_FROM
  drag_region
  xdotool key ctrl+s
  e2e_wait_paced 30 save_dialog_open || e2e_fail "the Save As dialog did not open"
  # The name goes into the dialog's name box as text set (and checked) by window-query.exe, not as typed
  # keys: the dialog fills in its suggested name some time after it appears, later than any fixed pause on
  # a loaded machine, and keys typed before that were overwritten or lost.
  e2e_save_as "$saved" || e2e_fail "no file was saved: $(e2e_log_since "$from" | grep -F '[Screenshot]' | tail -3)"
  e2e_wait_for 10 closed_since "$from" || e2e_fail "the overlay stayed after the save"
  [[ $(identify -format '%m %wx%h' "$saved") == "PNG ${width}x${height}" ]] ||
    e2e_fail "the saved file is $(identify -format '%m %wx%h' "$saved")"
  convert "$saved" -alpha off "$E2E_DIR/saved-opaque.png"
  same_as_region "$E2E_DIR/saved-opaque.png" "the saved image" || e2e_fail "the saved image is not the region"
}
ctrl_s_saves_a_png

# Escape closes the overlay with nothing copied.
escape_closes_with_nothing_copied() {
  e2e_set_clipboard "kept-after-escape"
  open_overlay
  from=$OVERLAY_FROM
  xdotool key Escape
  e2e_wait_for 10 closed_since "$from" || e2e_fail "Escape did not close the overlay"
  [[ $(e2e_clipboard) == "kept-after-escape" ]] || e2e_fail "Escape changed the clipboard"
  ! e2e_log_has_since "$from" "[Screenshot] copied" || e2e_fail "Escape copied the region"
}
escape_closes_with_nothing_copied

# A right click closes it too, with nothing copied.
right_click_closes_with_nothing_copied() {
  e2e_set_clipboard "kept-after-right-click"
  open_overlay
  from=$OVERLAY_FROM
  xdotool mousemove $((dx + 200)) $((dy + 200)) click 3
  e2e_wait_for 10 closed_since "$from" || e2e_fail "a right click did not close the overlay"
  [[ $(e2e_clipboard) == "kept-after-right-click" ]] || e2e_fail "the right click changed the clipboard"
  ! e2e_log_has_since "$from" "[Screenshot] copied" || e2e_fail "the right click copied the region"
}
right_click_closes_with_nothing_copied

e2e_stop_quorv
e2e_log "screenshot: passed"
