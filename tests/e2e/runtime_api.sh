#!/usr/bin/env bash
# The scripts' screen and image calls end to end, on a screen painted with a known pattern by a window of
# ours. One hotkey's script captures a 200 x 150 region with quorv.screen.capture, puts "<width>x<height>"
# on the clipboard and pins the capture 300 pixels to the right with quorv.image.pin: xclip reads
# "200x150" and a screenshot shows the region's pixels inside the pin. A second hotkey calls
# quorv.mouse.highlight and the spotlight shows; a third calls quorv.screen.recognize_text, which has no
# system recognizer under Wine and fails with "operation_failed" without a crash.
#   tests/e2e/runtime_api.sh path/to/quorv.exe   (QUORV_BUILD_DIR: the build with the e2e tools)
set -u
export WINEDEBUG=-all,warn+seh  # Wine 8 prints OutputDebugString text on this channel
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

exe=${1:?usage: runtime_api.sh path/to/quorv.exe}

left=100 top=100 width=200 height=150
pin_left=$((left + 300))

e2e_setup
e2e_install "$exe"
e2e_install_tools "$exe" pattern-window.exe window-probe.exe
config=$E2E_DIR/quorv-data/config.json
touch "$E2E_DIR/wine.log"
region="{x = $left, y = $top, width = $width, height = $height}"
cat >"$config" <<JSON
{
    "actions": [
        {"group": "test", "name": "capture_and_pin", "script": "local image = quorv.screen.capture($region) quorv.clipboard.set_text(image.width .. 'x' .. image.height) quorv.image.pin(image.data_url, {x = $pin_left, y = $top})"},
        {"group": "test", "name": "highlight", "script": "quorv.mouse.highlight()"},
        {"group": "test", "name": "read_text", "script": "local ok, err = pcall(quorv.screen.recognize_text, $region) quorv.clipboard.set_text(tostring(ok) .. ':' .. tostring(err))"}
    ],
    "hotkey_list": [
        {"action": "capture_and_pin", "enabled": true, "keys": "Ctrl+Alt+P"},
        {"action": "highlight", "enabled": true, "keys": "Ctrl+Alt+H"},
        {"action": "read_text", "enabled": true, "keys": "Ctrl+Alt+O"}
    ]
}
JSON

# The pattern under the region, and the program.
show_the_pattern_and_start() {
  e2e_pattern_region "$left" "$top" "$width" "$height"
  e2e_keyboard_ready || e2e_fail "no key event reached the hub"
  press() {
    xdotool mousemove $((dx + 640)) $((dy + 700))
    xdotool windowfocus "$desk" 2>/dev/null || true
    xdotool key "$1"
  }
}
show_the_pattern_and_start

# Capture, clipboard and pin.
capture_clipboard_and_pin() {
  e2e_set_clipboard "before"
  from=$(e2e_log_mark)
  press ctrl+alt+p
  e2e_wait_for 30 e2e_log_has_since "$from" "[Pin] shown ${width}x${height} at ${pin_left},${top}" ||
    e2e_fail "no pin: $(e2e_log_since "$from" | grep -E '\[(Pin|RuntimeApi|Hub|LuaRuntime)\]' | tail -3)"
  [[ $(e2e_clipboard) == "${width}x${height}" ]] || e2e_fail "the clipboard holds '$(e2e_clipboard)'"
  e2e_log "the capture is ${width}x${height} (read by xclip)"
  # The pin shows the captured region, away from its rounded corners.
  E2E_REGION_DIFF=""
  e2e_wait_for 10 e2e_region_shown_at "$pin_left" "$top" ||
    e2e_fail "the pin does not show the captured region: $E2E_REGION_DIFF"
}
capture_clipboard_and_pin

# The spotlight.
spotlight_from_a_script() {
  from=$(e2e_log_mark)
  press ctrl+alt+h
  e2e_wait_for 20 e2e_log_has_since "$from" "[FindMouse] shown at" ||
    e2e_fail "no spotlight: $(e2e_log_since "$from" | grep -E '\[(FindMouse|RuntimeApi|Hub|LuaRuntime)\]' | tail -3)"
  e2e_log "the spotlight shows"
}
spotlight_from_a_script

# Text recognition fails with the runtime API's code, and the program stays up.
text_recognition_fails_with_its_code() {
  e2e_set_clipboard "before-ocr"
  from=$(e2e_log_mark)
  press ctrl+alt+o
  ocr_answered() { [[ $(e2e_clipboard) != "before-ocr" ]]; }
  e2e_wait_for 60 ocr_answered || e2e_fail "the recognition never answered"
  answer=$(e2e_clipboard)
  [[ $answer == "false:operation_failed" ]] || e2e_fail "the recognition answered '$answer'"
  e2e_log_has_since "$from" "[RuntimeApi] ocr.recognizeRegion failed" || e2e_fail "the failure was not logged"
  e2e_log "the recognition failed with '${answer#false:}'"
  ! grep -m1 "^wine: Unhandled" "$E2E_DIR/wine.log" >&2 || e2e_fail "quorv crashed"
}
text_recognition_fails_with_its_code

e2e_stop_quorv
e2e_log "runtime_api: passed"
