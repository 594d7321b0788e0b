#!/usr/bin/env bash
# The exclude dialog end to end: with notepad in front, a hotkey whose script calls
# quorv.app.exclude_target() opens the dialog for notepad (its title and path shown; compared with a
# reference picture). Tab to "EXE" and Enter write {"type": "process", "value": "notepad.exe"} into
# config.json's global.exclude, close the dialog and show the success tip. The exclusion holds at
# once: the hotkey is silenced over notepad (no second dialog, nothing written) and a right-button
# gesture over notepad reaches no gesture handling.
#   tests/e2e/exclude_dialog.sh path/to/quorv.exe   (QUORV_BUILD_DIR: the build with window-probe.exe)
set -u
export WINEDEBUG=-all,warn+seh  # Wine 8 prints OutputDebugString text on this channel
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

exe=${1:?usage: exclude_dialog.sh path/to/quorv.exe}
reference="$E2E_LIB_DIR/exclude_dialog.png"
e2e_setup
e2e_install "$exe"
e2e_install_tools "$exe" window-probe.exe window-query.exe
log=$E2E_DIR/wine.log
config=$E2E_DIR/quorv-data/config.json
touch "$log"

cat >"$config" <<JSON
{
    "general": {"first_run": false},
    "actions": [
        {"group": "test", "name": "exclude_front", "script": "quorv.app.exclude_target()"}
    ],
    "hotkey_list": [
        {"action": "exclude_front", "enabled": true, "keys": "Ctrl+Alt+E"}
    ],
    "global": {"exclude": []},
    "gesture": {"enabled": true}
}
JSON

notepad_rules() { python3 -c '
import json, sys
rules = json.load(open(sys.argv[1]))["global"]["exclude"]
print(sum(1 for r in rules if r == {"type": "process", "value": "notepad.exe"}), len(rules))' "$config"; }
probe() { (cd "$E2E_DIR" && "$WINE" window-probe.exe "$1" 2>/dev/null | tr -d '\r'); }
dialog_closed() { [[ $(probe Quorv_ExcludeFrame) == "missing" ]]; }

e2e_start_quorv
"$WINE" notepad >/dev/null 2>&1 &
E2E_PIDS+=("$!")
e2e_wait_for 60 e2e_notepad_shown || e2e_fail "the notepad window did not appear"
# The dialog is for the window in front: the hotkey waits until Windows has notepad there (its X window is
# made before Windows shows it), and goes to the desktop's X focus without taking it anew (a focus change
# just before the keys can reorder them in Wine).
e2e_wait_for 30 e2e_notepad_in_front || e2e_fail "notepad did not come in front: $(e2e_window_query front Notepad)"
e2e_focus_desktop || e2e_fail "cannot focus the Wine desktop"
desk=$(e2e_desktop_window)
dx=$(xwininfo -id "$desk" | awk '/Absolute upper-left X/ {print $4}')
dy=$(xwininfo -id "$desk" | awk '/Absolute upper-left Y/ {print $4}')

# Opens the dialog with the hotkey and waits for it; sets x y w h (X screen) from its log line.
open_dialog() {
  local from=$(e2e_log_mark) line
  xdotool key ctrl+alt+e
  e2e_wait_for 30 e2e_log_has_since "$from" "[ExcludeFrame] dialog shown at" ||
    e2e_fail "the hotkey did not open the exclude dialog: $(e2e_log_since "$from" | grep -F '[Quorv]' | tail -3)"
  line=$(e2e_log_since "$from" | grep -oE 'dialog shown at -?[0-9]+,-?[0-9]+ size [0-9]+x[0-9]+' | tail -1)
  read -r x y w h < <(sed -E 's/dialog shown at (-?[0-9]+),(-?[0-9]+) size ([0-9]+)x([0-9]+)/\1 \2 \3 \4/' <<<"$line")
  x=$((dx + x)) y=$((dy + y))
}

# Tab to the first choice ("EXE") and Enter; waits for the rule log line and the tip.
choose_exe() {
  local from=$(e2e_log_mark) before
  before=$(e2e_still_digest 10 "${w}x${h}+$x+$y") || e2e_fail "the dialog did not come to rest"
  xdotool key Tab
  # The render thread moves the focus before Enter is read: the focus ring is drawn first.
  e2e_wait_still 10 "${w}x${h}+$x+$y" "$before" || e2e_fail "Tab drew no focus in the dialog"
  xdotool key Return
  e2e_wait_for 20 e2e_log_has_since "$from" '[ExcludeFrame] excluded process \"notepad.exe\"' ||
    e2e_fail "choosing EXE wrote no rule: $(e2e_log_since "$from" | grep -F '[Quorv]' | tail -3)"
  e2e_wait_for 20 e2e_log_has_since "$from" "[TipsFrame] tip shown" || e2e_fail "no tip after the choice"
  e2e_wait_paced 20 dialog_closed || e2e_fail "the dialog stayed open after the choice"
}

# The hub has heard the release of the stroke that began after log line $1: as the gesture's end (phase 2), or
# as a plain right-button release (0x205) when the gesture handling left the stroke to the window.
stroke_released() {
  e2e_log_has_since "$1" "hook event: gesture phase 2" || e2e_log_has_since "$1" "hook event: mouse 0x205"
}
# A popup menu (class #32768) is shown.
menu_shown() { [[ $(e2e_window_query class '#32768') == found ]]; }
menu_gone() { ! menu_shown; }

# A right-button stroke over notepad's text area. Returns once the hub has heard its release; when the
# release went on to notepad, once notepad's context menu has opened and Escape has closed it again.
gesture_over_notepad() {
  local nx ny gx gy step from
  read -r nx ny < <(xwininfo -root -tree | grep -E '\("notepad.exe" "notepad.exe"\)' | head -1 |
    grep -oE '\+[0-9]+\+[0-9]+ *$' | sed -E 's/\+([0-9]+)\+([0-9]+).*/\1 \2/')
  gx=$((nx + 150)) gy=$((ny + 150))
  menu_gone || e2e_fail "a popup menu is open before the stroke"
  from=$(e2e_log_mark)
  xdotool mousemove "$gx" "$gy"
  sleep 0.2  # input pace: the hand rests on the spot before it presses, as a user's does
  xdotool mousedown 3
  for step in 1 2 3 4 5 6; do
    xdotool mousemove $((gx + step * 20)) "$gy"
    sleep 0.05  # input pace: the stroke's speed, 20 pixels every 50 ms
  done
  xdotool mouseup 3
  e2e_wait_for 20 stroke_released "$from" ||
    e2e_fail "the hub did not hear the stroke's release: $(e2e_log_since "$from" | grep -F 'hook event' | tail -3 | tr '\n' '|')"
  if e2e_log_has_since "$from" "hook event: mouse 0x205"; then
    # The right button went on to notepad, which opens its context menu on the release.
    e2e_wait_paced 20 menu_shown || e2e_fail "notepad opened no context menu for the right click it was left"
    xdotool key Escape
    e2e_wait_paced 20 menu_gone || e2e_fail "Escape did not close notepad's context menu"
  else
    xdotool key Escape  # a context menu of notepad, if any
  fi
}

# Before the rule, a gesture over notepad reaches the gesture handling.
check_gesture_before_the_rule() {
  gesture_from=$(e2e_log_mark)
  gesture_over_notepad
}
check_gesture_before_the_rule

# The dialog shows notepad.
check_dialog_shows_notepad() {
  open_dialog
  shot=$E2E_DIR/exclude_dialog_shot.png
  xdotool mousemove 1270 700  # no choice under the pointer (hover tint)
  # The first text of a new render thread takes a moment under Wine: screenshots until it shows.
  e2e_settle_on_reference 30 "$shot" "$reference" "$w" "$h" "$x" "$y" 20000
}
check_dialog_shows_notepad

# EXE with the keyboard: the rule is written once, the dialog closes, the tip shows.
choose_exe_with_the_keyboard() {
  choose_exe
  read -r count total < <(notepad_rules)
  [[ $count == 1 && $total == 1 ]] || e2e_fail "config.json holds $count notepad rules of $total: $(cat "$config")"
  before=$(md5sum <"$config")
}
choose_exe_with_the_keyboard

# Again: the hotkey itself is silenced over the excluded notepad, so no second dialog opens and
# config.json stays as it is (a repeated choice of the same rule is covered by the unit tests).
check_hotkey_silenced_over_notepad() {
  from=$(e2e_log_mark)
  xdotool key ctrl+alt+e
  e2e_wait_for 20 e2e_log_has_since "$from" "ignored: the foreground window is excluded" ||
    e2e_fail "the hotkey over the excluded notepad was not silenced"
  e2e_log_has_since "$from" "[ExcludeFrame] dialog shown" && e2e_fail "a second dialog opened over the excluded notepad"
  [[ $(md5sum <"$config") == "$before" ]] || e2e_fail "config.json changed: $(cat "$config")"
}
check_hotkey_silenced_over_notepad

# A right-button gesture over notepad is not handled any more (before the rule it was).
check_gesture_no_longer_handled() {
  e2e_log_has_since "$gesture_from" "hook event: gesture phase 0" || e2e_fail "the gesture before the rule was not handled"
  from=$(e2e_log_mark)
  gesture_over_notepad
  e2e_log_has_since "$from" "hook event: gesture phase" && e2e_fail "a gesture over the excluded notepad was handled"
  e2e_stop_quorv
}
check_gesture_no_longer_handled
e2e_log "exclude dialog: passed"
