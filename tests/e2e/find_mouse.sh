#!/usr/bin/env bash
# The find-mouse spotlight end to end, notepad in front: Ctrl tapped twice (real X input) dims the
# screen except a bright disc at the pointer; a key press closes it; a horizontal shake shows it again.
#   tests/e2e/find_mouse.sh path/to/quorv.exe
set -u
export WINEDEBUG=-all,warn+seh  # Wine 8 prints OutputDebugString text on this channel
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

exe=${1:?usage: find_mouse.sh path/to/quorv.exe}
# Wine's look: its virtual desktop shows per-pixel alpha unblended, so transparent pixels are black
# (README, "What it does not do").
reference=$(dirname "${BASH_SOURCE[0]}")/find_mouse_spotlight.png

e2e_setup
e2e_install "$exe"
log=$E2E_DIR/wine.log
touch "$log"
cat >"$E2E_DIR/quorv-data/config.json" <<'JSON'
{
    "find_mouse": {"enabled": true, "ctrl_enabled": true, "shake_enabled": true, "hold_duration": 60000,
                   "duration": 0, "size": 200, "color": "#8b5cf6"},
    "general": {"theme": "dark", "first_run": false}
}
JSON

# Brightness (sum of r, g and b) of one pixel of a screenshot.
brightness() { IFS=, read -r r g b <<<"$(e2e_pixel "$1" "$2" "$3")"; echo $((r + g + b)); }
shot_n=0
# Takes a screenshot; succeeds when the far point is darker than before and the pointer's point is not.
spotlight_on_screen() {
  shot_n=$((shot_n + 1))
  last_shot=$E2E_DIR/shot-$shot_n.png
  e2e_screenshot "$last_shot" || return 1
  local far at
  far=$(brightness "$last_shot" "$fx" "$fy")
  at=$(brightness "$last_shot" "$px" "$py")
  ((far < base_far * 3 / 4 && at > far + 150))
}
spotlight_gone() {
  shot_n=$((shot_n + 1))
  last_shot=$E2E_DIR/shot-$shot_n.png
  e2e_screenshot "$last_shot" || return 1
  (($(brightness "$last_shot" "$fx" "$fy") >= base_far - 10))
}

# The program, and notepad in front with the pointer over it.
start_with_notepad_under_the_pointer() {
  e2e_start_quorv
  "$WINE" notepad >/dev/null 2>&1 &
  E2E_PIDS+=("$!")
  e2e_wait_for 60 e2e_notepad_geometry || e2e_fail "the notepad window did not appear"
  read -r nx ny < <(e2e_notepad_geometry | grep -oE '\+[0-9]+\+[0-9]+ *$' | sed -E 's/^\+([0-9]+)\+([0-9]+).*/\1 \2/')
  px=$((nx + 260)); py=$((ny + 220))
  xdotool mousemove "$px" "$py"
  e2e_wait_for 30 grep -qF "hook event: mouse 0x200" "$log" || e2e_fail "no mouse event reached the hub"
  fx=1200; fy=700  # far from the pointer, on notepad or the desktop
  e2e_screenshot "$E2E_DIR/before.png"
  base_far=$(brightness "$E2E_DIR/before.png" "$fx" "$fy")
  ((base_far > 60)) || fx=$((nx + 20)) fy=$((ny + 60)) base_far=$(brightness "$E2E_DIR/before.png" $((nx + 20)) $((ny + 60)))
  e2e_log "brightness away from the pointer before: $base_far"

  # The keyboard hook must be reporting before the timed double press: under Wine the first key after
  # the desktop takes the focus can be lost, and a lost Ctrl press would make the pair one tap.
  e2e_keyboard_ready || e2e_fail "no key event reached the hub"
}
start_with_notepad_under_the_pointer

# Ctrl tapped twice shows the spotlight: dark away from the pointer, bright at it.
check_double_ctrl_shows_spotlight() {
  from=$(e2e_log_mark)
  xdotool key ctrl ctrl
  e2e_wait_for 10 e2e_log_has_since "$from" "[FindMouse] shown at $px,$py" ||
    e2e_fail "the double Ctrl did not show the spotlight: $(e2e_log_since "$from" | grep -E 'Hub|FindMouse' | tail -4)"
  e2e_wait_for 10 spotlight_on_screen || e2e_fail "no spotlight on the screen (see $last_shot)"
  e2e_log "spotlight: far $(brightness "$last_shot" "$fx" "$fy"), at the pointer $(brightness "$last_shot" "$px" "$py")"
  e2e_match_reference "$last_shot" "$reference" 320 320 $((px - 160)) $((py - 160)) 3000
}
check_double_ctrl_shows_spotlight

# A key press closes it.
check_key_press_closes_it() {
  xdotool key shift
  e2e_wait_for 10 spotlight_gone || e2e_fail "the spotlight stayed after a key press (see $last_shot)"
}
check_key_press_closes_it

# A horizontal shake shows it again.
check_shake_shows_it_again() {
  from=$(e2e_log_mark)
  # One xdotool call per round of reversals: starting a process per move is too slow on a loaded machine
  # for the reversals to fall within the shake's time window.
  shake=()
  for i in 1 2 3 4 5 6 7 8; do shake+=(mousemove $((px + 60)) "$py" sleep 0.03 mousemove $((px - 60)) "$py" sleep 0.03); done
  for round in 1 2 3; do
    xdotool "${shake[@]}"
    e2e_wait_for 2 e2e_log_has_since "$from" "[FindMouse] shown at" && break
  done
  e2e_wait_for 10 e2e_log_has_since "$from" "[FindMouse] shown at" || e2e_fail "a shake did not show the spotlight"
  xdotool click 1
  e2e_stop_quorv
}
check_shake_shows_it_again
e2e_log "find mouse: passed"
