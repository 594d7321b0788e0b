#!/usr/bin/env bash
# A crop-lock end to end, as a user makes one: the settings window is open and notepad, in front of it,
# holds a line of text; a hotkey runs an action that calls quorv.window.crop_lock(); xdotool drags a
# region over notepad and presses Enter. Notepad, not the settings window beneath it, is taken into a
# "Quorv_CropLockFrame" window whose client area covers the region (and nothing was copied). Closing the
# crop-lock window gives notepad back at its old rectangle, looking as it did, and it takes typing; the
# settings window stays a window of its own that a second start brings to the front.
#   tests/e2e/crop_lock.sh path/to/quorv.exe   (QUORV_BUILD_DIR: the build with window-query.exe)
set -u
export WINEDEBUG=-all,warn+seh  # Wine 8 prints OutputDebugString text on this channel
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

exe=${1:?usage: crop_lock.sh path/to/quorv.exe}

e2e_setup
e2e_install "$exe"
e2e_install_tools "$exe" window-query.exe
touch "$E2E_DIR/wine.log"
cat >"$E2E_DIR/quorv-data/config.json" <<JSON
{
    "general": {"first_run": false},
    "actions": [{"group": "test", "name": "crop_lock", "script": "quorv.window.crop_lock()"}],
    "hotkey_list": [{"action": "crop_lock", "enabled": true, "keys": "Ctrl+Alt+P"}]
}
JSON

# Pixels of SHOT that differ from REFERENCE within the region (X screen pixels); fuzz for anti-aliasing.
region_diff() {
  convert "$1" -crop "${width}x${height}+${left}+${top}" +repage "$E2E_DIR/region-now.png"
  compare -metric AE -fuzz 6% "$E2E_DIR/region-now.png" "$2" null: 2>&1 | cut -d' ' -f1
}

# The program with its settings window open, and notepad in front of it with a line of text.
start_with_settings_and_notepad() {
  e2e_start_quorv
  source "$(dirname "${BASH_SOURCE[0]}")/tools/settings_window.sh"
  start_again || e2e_fail "the second start exited with $?"
  e2e_wait_paced 60 one_settings_window || e2e_fail "no settings window (found: $(settings_windows))"
  # The settings window comes to the front when it opens; notepad starts once it has, so that notepad opens
  # above it rather than the settings window coming up over notepad on a loaded machine.
  listed_in_front || e2e_wait_paced 30 settings_in_front || e2e_fail "the settings window did not come to the front"
  settings_rect_before=$(window_rect)
  # Where the Wine desktop sits on the X screen (window-query speaks desktop pixels, xdotool screen pixels).
  e2e_desktop_origin
  dx=$desk_x dy=$desk_y
  [[ $dx =~ ^-?[0-9]+$ && $dy =~ ^-?[0-9]+$ ]] || e2e_fail "the Wine desktop's place on the screen is unknown"
  "$WINE" notepad >/dev/null 2>&1 &
  E2E_PIDS+=("$!")
  # "WIDTHxHEIGHT+X+Y +SCREENX+SCREENY" of notepad's X window.
  notepad_place() { e2e_notepad_geometry | grep -oE '[0-9]+x[0-9]+[-+][0-9]+[-+][0-9]+ +[-+][0-9]+[-+][0-9]+'; }
  e2e_wait_for 60 e2e_notepad_shown || e2e_fail "the notepad window did not appear"
  # Its X window is made before Windows shows it: a click before then lands on the settings window and
  # brings that one in front.
  e2e_wait_for 30 e2e_notepad_visible || e2e_fail "notepad's window was made but not shown"
  read -r nx ny < <(e2e_notepad_geometry | grep -oE '\+[0-9]+\+[0-9]+ *$' | sed -E 's/^\+([0-9]+)\+([0-9]+).*/\1 \2/')
  place_before=$(notepad_place)
  e2e_log "notepad at $place_before"
  # Notepad is clicked in its text area until it is the window in front and takes the typing.
  for attempt in 1 2 3 4 5; do
    xdotool mousemove $((nx + 200)) $((ny + 150)) click 1
    e2e_wait_for 5 e2e_notepad_in_front && break
  done
  e2e_notepad_in_front || e2e_fail "notepad did not come in front of the settings window"
  # The region (X screen pixels): from above the menu bar's words into the text; the caret ends the typed
  # line to the right of it, so the region stops changing once the typing is drawn.
  left=$((nx + 12)) top=$((ny + 30)) width=240 height=90
  local empty
  empty=$(e2e_area_digest "${width}x${height}+${left}+${top}")
  xdotool type --delay 20 "Crop-lock keeps this part of the window."
  e2e_wait_still 20 "${width}x${height}+${left}+${top}" "$empty" || e2e_fail "the typing did not settle in notepad"
  e2e_screenshot "$E2E_DIR/before.png"
  convert "$E2E_DIR/before.png" -crop "${width}x${height}+${left}+${top}" +repage "$E2E_DIR/region.png"
}
start_with_settings_and_notepad

# Hotkey, drag over notepad, Enter: notepad shows in a crop-lock window over the region.
lock_a_region_of_notepad() {
  e2e_set_clipboard "kept-by-crop-lock"
  from=$(e2e_log_mark)
  xdotool key ctrl+alt+p
  e2e_wait_for 90 e2e_log_has_since "$from" "[Screenshot] overlay shown" ||
    e2e_fail "the hotkey did not open the overlay: $(e2e_log_since "$from" | grep -E '\[(Screenshot|Hotkey)\]' | tail -3)"
  xdotool mousemove "$left" "$top" mousedown 1
  xdotool mousemove $((left + width / 2)) $((top + height / 2))
  xdotool mousemove $((left + width)) $((top + height)) mouseup 1
  xdotool key Return
  lock_shown() { [[ $(e2e_window_query role 16) == *"title=Quorv crop lock - "* ]]; }
  lock_of_notepad() { [[ $(e2e_window_query role 16) == *"title=Quorv crop lock - "*Notepad* ]]; }
  e2e_wait_paced 20 lock_shown ||
    e2e_fail "no crop-lock window: $(e2e_log_since "$from" | grep -E '\[(Screenshot|Hub|CropLock)\]' | tail -3)"
  e2e_wait_for 10 e2e_log_has_since "$from" "[Screenshot] capture closed" || e2e_fail "the overlay stayed"
  [[ $(e2e_window_query class Quorv_CropLockFrame) == found ]] || e2e_fail "the crop-lock window's class is not Quorv_CropLockFrame"
  e2e_log "crop-lock: $(e2e_window_query role 16)"
  lock_of_notepad || e2e_fail "the crop-lock holds another window than notepad: $(e2e_window_query role 16)"
  one_settings_window && [[ $(window_rect) == "$settings_rect_before" ]] ||
    e2e_fail "the settings window moved or went away under the crop-lock: $(settings_windows)"
  [[ $(e2e_clipboard) == "kept-by-crop-lock" ]] || e2e_fail "the crop-lock copied the region"
  ! e2e_log_has_since "$from" "[Screenshot] copied" || e2e_fail "the crop-lock copied the region"
  # Notepad's own window is no longer where it was: it is inside the crop-lock.
  [[ $(notepad_place) != "$place_before" ]] || e2e_fail "notepad was not taken into the crop-lock"
  # The crop-lock window sits over the region: its client area covers it, inside a thin frame.
  read -r ll lt lr lb < <(e2e_window_query role 16 | grep -oE 'rect=-?[0-9]+,-?[0-9]+,-?[0-9]+,-?[0-9]+' | head -1 |
    sed -E 's/rect=//; s/,/ /g')
  rl=$((left - dx)) rt=$((top - dy)) rr=$((left - dx + width)) rb=$((top - dy + height))
  ((ll <= rl && lt <= rt && lr >= rr && lb >= rb && rl - ll < 20 && lr - rr < 20 && lb - rb < 20 && rt - lt < 60)) ||
    e2e_fail "the crop-lock window ($ll,$lt,$lr,$lb) does not sit over the region ($rl,$rt,$rr,$rb)"
  # Under Wine another process's window inside ours is not drawn (its client area shows black), so the
  # crop-lock's pixels are kept for a look rather than compared.
  e2e_screenshot "$E2E_DIR/locked.png"
}
lock_a_region_of_notepad

# Closing the crop-lock gives notepad back at its old rectangle, looking as before.
check_closing_gives_notepad_back() {
  [[ $(e2e_window_query close Quorv_CropLockFrame) == closed ]] || e2e_fail "the crop-lock window could not be closed"
  lock_gone() { ! e2e_window_query role 16 | grep -q .; }
  e2e_wait_paced 10 lock_gone || e2e_fail "the crop-lock window stayed"
  back_in_place() { [[ $(notepad_place) == "$place_before" ]]; }
  e2e_wait_for 10 back_in_place || e2e_fail "notepad is at $(notepad_place), not $place_before"
  notepad_as_before() {
    shot_n=$((${shot_n:-0} + 1))
    last_shot=$E2E_DIR/after-$shot_n.png
    e2e_screenshot "$last_shot" || return 1
    read -r w h < <(echo "$place_before" | sed -E 's/^([0-9]+)x([0-9]+).*/\1 \2/')
    convert "$E2E_DIR/before.png" -crop "${w}x${h}+${nx}+${ny}" +repage "$E2E_DIR/notepad-before.png"
    convert "$last_shot" -crop "${w}x${h}+${nx}+${ny}" +repage "$E2E_DIR/notepad-after.png"
    last_diff=$(compare -metric AE -fuzz 6% "$E2E_DIR/notepad-after.png" "$E2E_DIR/notepad-before.png" null: 2>&1 |
      cut -d' ' -f1)
    [[ $last_diff =~ ^[0-9]+$ ]] && ((last_diff < w * h / 100))
  }
  e2e_wait_for 10 notepad_as_before ||
    e2e_fail "notepad does not look as before ($last_diff pixels differ, see $last_shot)"
  e2e_log "notepad given back: $last_diff pixels differ from before"
}
check_closing_gives_notepad_back

# Both windows still work: notepad takes typing, and the settings window, still a top-level window of
# its own, comes to the front at the next start request.
check_both_windows_still_work() {
  xdotool mousemove $((nx + 200)) $((ny + 150)) click 1
  xdotool key ctrl+End Return
  xdotool type --delay 20 "Typed after."
  notepad_changed() {
    e2e_screenshot "$E2E_DIR/typed.png" || return 1
    convert "$E2E_DIR/typed.png" -crop "${width}x${height}+${left}+${top}" +repage "$E2E_DIR/typed-region.png"
    typed_diff=$(compare -metric AE -fuzz 6% "$E2E_DIR/typed-region.png" "$E2E_DIR/region.png" null: 2>&1 | cut -d' ' -f1)
    [[ $typed_diff =~ ^[0-9]+$ ]] && ((typed_diff > 50))
  }
  e2e_wait_for 10 notepad_changed || e2e_fail "notepad did not show the typed text ($typed_diff pixels changed)"
  one_settings_window || e2e_fail "the settings window is gone after the crop-lock: $(settings_windows)"
  start_again || e2e_fail "the third start exited with $?"
  e2e_wait_paced 20 settings_in_front || e2e_fail "the settings window did not come to the front: $(settings_windows)"
  ! grep -F "[CropLock]" "$E2E_DIR/wine.log" | grep -q "could not" ||
    e2e_fail "a crop-lock step failed: $(grep -F '[CropLock]' "$E2E_DIR/wine.log" | tail -3)"

  e2e_stop_quorv
}
check_both_windows_still_work
e2e_log "crop lock: passed"
