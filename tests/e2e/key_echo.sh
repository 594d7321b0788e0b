#!/usr/bin/env bash
# Key echo end to end: with notepad in front, typed letters and a shortcut appear as key caps at the top
# left of the screen, the overlay hides once no input came for 2 x the display duration + 500 ms, and a
# left click draws a ring at the pointer.
#   tests/e2e/key_echo.sh path/to/quorv.exe
set -u
export WINEDEBUG=-all,warn+seh  # Wine 8 prints OutputDebugString text on this channel
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

exe=${1:?usage: key_echo.sh path/to/quorv.exe}
# Wine's look: its virtual desktop shows per-pixel alpha unblended, so transparent pixels are black
# (README, "What it does not do").
reference=$(dirname "${BASH_SOURCE[0]}")/key_echo_caps.png
duration_ms=8000  # the caps stay that long: time enough on a loaded machine to see them at rest

e2e_setup
e2e_install "$exe"
cat >"$E2E_DIR/quorv-data/config.json" <<JSON
{"general": {"first_run": false},
 "key_echo": {"enabled": true, "display_duration": $duration_ms, "show_mouse_click": true}}
JSON
has_log_since() { e2e_log_has_since "$1" "$2"; }

e2e_start_quorv
# Notepad with a file of its own, so that Ctrl+S saves it without a dialog.
note=$E2E_DIR/note.txt
: >"$note"
"$WINE" notepad "$(winepath -w "$note" 2>/dev/null)" >/dev/null 2>&1 &
E2E_PIDS+=("$!")
e2e_wait_for 60 e2e_notepad_geometry || e2e_fail "the notepad window did not appear"
read -r nx ny < <(e2e_notepad_geometry | grep -oE '\+[0-9]+\+[0-9]+ *$' | sed -E 's/^\+([0-9]+)\+([0-9]+).*/\1 \2/')
desk=$(e2e_desktop_window)
xdotool windowfocus "$desk" || e2e_fail "cannot focus the Wine desktop"
# Into notepad's text area, well below the caps at the top left.
px=$((nx + 300)); py=$((ny + 200))
# The overlay hides 2 x d + 500 ms after the last input; a loaded machine's timer comes later still.
sleep_until_hidden() { e2e_wait_for $((2 * duration_ms / 1000 + 30)) has_log_since "$1" "[KeyEcho] overlay hidden"; }
notepad_in_front() { e2e_log_has_since "$1" "hook event: mouse 0x202"; }

# "hello" and Ctrl+S: one cap reading hello, one Ctrl + S cap. A click brings notepad to the front first;
# a Shift tap makes sure the keys reach Wine, and its echo is let go first.
check_typed_caps() {
  from=$(e2e_log_mark)
  xdotool mousemove "$px" "$py" click 1
  e2e_wait_for 10 notepad_in_front "$from" || e2e_fail "the click into notepad did not reach the hub"
  # Whether that click is echoed depends on the window in front when the hook saw it: none when it was still
  # the desktop (a full-screen window, which is excluded), a ring in a window placed around the pointer when
  # notepad was in front already. The hub echoes a press before it logs the release seen above, so the echo
  # is in the log by now when there is one; its window is let go before the caps are looked at.
  if has_log_since "$from" "[KeyEcho] overlay shown"; then
    e2e_log "the click into notepad was echoed: its overlay is let go first"
    sleep_until_hidden "$from" || e2e_fail "the overlay of the click did not hide"
    from=$(e2e_log_mark)
  fi
  # (The tap is repeated until its echo shows, each time with the X focus on the desktop first: a key
  # pressed while Wine takes the focus can lose its press and reach the program as a release alone.)
  shift_echoed() { has_log_since "$from" "on the monitor at 0,0 1280x799"; }
  e2e_press_until_true 4 10 shift shift_echoed || {
    has_log_since "$from" "hook event: key" || e2e_fail "typed keys do not reach the program"
    e2e_fail "the overlay was not shown on the monitor: $(e2e_log_since "$from" | grep -F '[KeyEcho]' | tail -3)"
  }
  # The window covers the Shift cap's corner (the caps' anchor: 4 % and 6 % of the monitor, 51,48) and lies on
  # the monitor, far smaller than it.
  shown=$(e2e_log_since "$from" | grep -aoE 'overlay shown at -?[0-9]+,-?[0-9]+ [0-9]+x[0-9]+ on the monitor' | head -1)
  [[ $shown =~ at\ (-?[0-9]+),(-?[0-9]+)\ ([0-9]+)x([0-9]+) ]] || e2e_fail "no overlay rectangle in the log: $shown"
  read -r wx wy ww wh <<<"${BASH_REMATCH[1]} ${BASH_REMATCH[2]} ${BASH_REMATCH[3]} ${BASH_REMATCH[4]}"
  ((wx >= 0 && wy >= 0 && wx + ww <= 1280 && wy + wh <= 799)) || e2e_fail "the overlay is not on the monitor: $shown"
  ((wx <= 51 && wy <= 48 && wx + ww > 51 + 36 && wy + wh > 48 + 44)) || e2e_fail "the overlay misses the caps: $shown"
  ((ww * wh < 1280 * 799 / 4)) || e2e_fail "the overlay covers most of the monitor: $shown"
  sleep_until_hidden "$from" || e2e_fail "the overlay of the Shift tap did not hide"
  base=$E2E_DIR/before.png
  e2e_screenshot "$base"
  # Every key reached the program: five letters, Ctrl and S went down (a key lost before the program is
  # told from one the echo lost).
  # (Wine writes each debug line twice: OutputDebugStringA and dispatch_exception.)
  key_events() { e2e_log_since "$from" | grep -aF "hook event: key $1" | grep -cvF dispatch_exception; }
  downs() { key_events 0x100; }
  keys_down() { (($(downs) >= 7)); }
  # A press the hook never saw comes to it as a release alone (more releases than presses): Wine drops a press
  # while it takes the focus, and passes a key on without the hook when the hook's answer is late on a loaded
  # machine. The keys are then typed again once their overlay has gone; notepad holds the letters twice, which
  # the save check below allows. Fewer presses with no lone release still fail.
  local try
  for try in 1 2 3; do
    from=$(e2e_log_mark)
    e2e_focus_desktop || e2e_fail "the Wine desktop does not take the X focus"
    typed_at=$(date +%s%N)
    xdotool type --delay 60 hello
    xdotool key ctrl+s
    last_input=$(date +%s%N)
    e2e_wait_for 10 has_log_since "$from" "[KeyEcho] overlay shown" || e2e_fail "the typed keys showed no overlay"
    e2e_wait_for 10 keys_down && break
    local ups
    ups=$(key_events 0x101)
    ((ups > $(downs) && try < 3)) ||
      e2e_fail "not every typed key reached the program: $(downs) of 7 went down ($ups came up)"
    e2e_log "the hook saw $((ups - $(downs))) key release(s) without the press (try $try): typing again"
    sleep_until_hidden "$from" || e2e_fail "the overlay of the lost typing did not hide"
  done
  shot=$E2E_DIR/caps.png
  # The caps' corner (below notepad's title and menu, right of its own "hello"): pixels that differ from
  # the screen before the keys.
  crop=400x90+50+40
  changed_pixels() {
    local area=${3:-$crop}
    convert "$1" -crop "$area" +repage "$E2E_DIR/a.png" && convert "$2" -crop "$area" +repage "$E2E_DIR/b.png" &&
      compare -metric AE -fuzz 6% "$E2E_DIR/a.png" "$E2E_DIR/b.png" null: 2>&1 | cut -d' ' -f1
  }
  # The caps grow and fade in when they appear (slowly on a loaded machine): the picture is compared once
  # they have come to rest, screenshots taken until it matches, and only until the caps' block (it starts
  # with the first key) begins to fade, 2 x d after that key. (The caps may sit a few pixels off between
  # runs: their row follows the work area and the font's metrics, which alone differs by up to about 2,500
  # pixels; missing or wrong caps differ by far more.)
  local rest_ms=$(((typed_at - $(date +%s%N)) / 1000000 + 2 * duration_ms - 1500))
  ((rest_ms >= 1000)) || e2e_fail "the checks after the typing took until the caps began to fade"
  e2e_settle_on_reference $((rest_ms / 1000)) "$shot" "$reference" 400 90 50 40 4000
  e2e_log "the caps matched $((($(date +%s%N) - typed_at) / 1000000)) ms after the typing began"
  # Both caps, each in its place.
  (($(changed_pixels "$shot" "$base") > 6000)) && (($(changed_pixels "$shot" "$base" 120x40+200+52) > 1500)) ||
    e2e_fail "no key caps at the top left (see $shot)"
  e2e_wait_for 10 grep -q hello "$note" || e2e_fail "notepad did not save the typed text"
}
check_typed_caps

# No input for 2 x d + 500 ms: the overlay hides, and not long before. (Its log line is looked for from
# the typing on: the checks above can take long enough on a loaded machine for it to come before them.)
check_overlay_hides_when_idle() {
  sleep_until_hidden "$from" || e2e_fail "the overlay did not hide"
  hidden_ms=$((($(date +%s%N) - last_input) / 1000000))
  e2e_log "the overlay hid about $hidden_ms ms after the last key"
  ((hidden_ms >= 2 * duration_ms + 500 - 300)) || e2e_fail "the overlay hid after $hidden_ms ms"
  e2e_screenshot "$shot"
  (($(changed_pixels "$shot" "$base") < 300)) || e2e_fail "the caps are still on the screen (see $shot)"
}
check_overlay_hides_when_idle

# A left click draws a ring in the left-click colour around the pointer.
check_left_click_ring() {
  cx=$((nx + 200)); cy=$((ny + 160))
  xdotool mousemove "$cx" "$cy"
  # The ring lives under a second, less than a screenshot takes on a loaded machine: the screen's row
  # through the ring's filled centre dot is watched from before the click (x_area_colour.py reads the
  # display's pixels), and the click is repeated only when no ring came at all.
  ring=0
  for attempt in 1 2 3; do
    exec {watch}< <("$E2E_PYTHON" -S "$E2E_LIB_DIR/tools/x_area_colour.py" "9x1+$((cx - 4))+$cy" 0-149 121-255 181-255 \
      --watch 3000 5 2>&1)
    read -r -t 10 line <&"$watch"
    [[ $line =~ ^watching\ ([0-9]+)$ ]] || e2e_fail "the screen cannot be watched: $line"
    ((BASH_REMATCH[1] < 5)) || e2e_fail "the ring's colour is at the pointer before the click ($line)"
    xdotool click 1
    read -r -t 10 line <&"$watch"
    exec {watch}<&-
    e2e_log "click $attempt: $line"
    [[ $line == seen* ]] && { ring=1; break; }
  done
  ((ring)) || { e2e_screenshot "$E2E_DIR/ring.png"; e2e_fail "no click ring at the pointer (see $E2E_DIR/ring.png)"; }

  e2e_stop_quorv
}
check_left_click_ring
e2e_log "key echo: passed"
