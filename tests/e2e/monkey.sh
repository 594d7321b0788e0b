#!/usr/bin/env bash
# The program played with the way a user does, at random: with every overlay feature on (key echo with clicks
# and moves, find-mouse on Ctrl, the gesture trail, the selection toolbar, the screen edges, hotkeys and
# gestures bound to harmless actions), seeded random real input (typing, chords, clicks, right-button
# strokes, the wheel, the hotkeys) goes into notepad and into the settings window, which is opened and closed,
# whose pages are switched and whose controls are clicked, while a script changes settings through
# quorv.config.set and tips come and go. Now and then the user stops for a few seconds, and the overlays hide
# and come back. It fails when the program ends, when its UI thread stops answering
# for 10 s, or when its log shows a crash or a storm of skipped frames.
#   tests/e2e/monkey.sh path/to/quorv.exe
# QUORV_MONKEY_SEED replays a run (the seed is printed at the start; the same seed gives the same input, the
# machine's pace aside); QUORV_MONKEY_SECONDS sets how long it plays (default 90).
set -u
export WINEDEBUG=-all,warn+seh  # Wine 8 prints OutputDebugString text on this channel
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

exe=${1:?usage: monkey.sh path/to/quorv.exe}
seed=${QUORV_MONKEY_SEED:-$(((RANDOM << 15) | RANDOM))}
seconds=${QUORV_MONKEY_SECONDS:-90}
[[ $seed =~ ^[0-9]+$ && $seconds =~ ^[0-9]+$ ]] || e2e_fail "QUORV_MONKEY_SEED and QUORV_MONKEY_SECONDS are whole numbers"
e2e_log "monkey seed: $seed ($seconds s; QUORV_MONKEY_SEED=$seed replays it)"

e2e_setup_with_window_query "$exe"
e2e_desktop_origin
data=$E2E_DIR/quorv-data
# Every feature that draws on the screen is on. The hotkeys, gestures and the toolbar's button run harmless
# actions: a tip, a restyle of key echo through quorv.config.set (which also switches the overlay features on
# again when the monkey turned them off on a settings page) and the settings window.
cat >"$data/config.json" <<'JSON'
{
  "general": {"first_run": false},
  "global": {"ignore_fullscreen": false, "exclude": []},
  "key_echo": {"enabled": true, "display_duration": 1500, "show_mouse_click": true, "show_mouse_move": true},
  "find_mouse": {"enabled": true, "ctrl_enabled": true},
  "gesture": {"enabled": true, "show_trail": true, "show_result": true},
  "selection_toolbar": {"enabled": true, "buttons": [{"action": "monkey_tip", "enabled": true, "icon": "code"}]},
  "screen_edge": {"enabled": true},
  "actions": [
    {"group": "monkey", "name": "monkey_tip", "script": "quorv.ui.notify('monkey tip', {duration_ms = 1500})"},
    {"group": "monkey", "name": "monkey_small", "script": "quorv.config.set('key_echo.font_size', 16); quorv.config.set('key_echo.enabled', true); quorv.config.set('find_mouse.enabled', true)"},
    {"group": "monkey", "name": "monkey_large", "script": "quorv.config.set('key_echo.font_size', 28); quorv.config.set('key_echo.position_anchor', 'bottom_right'); quorv.config.set('gesture.enabled', true)"},
    {"group": "monkey", "name": "monkey_corner", "script": "quorv.config.set('key_echo.position_anchor', 'top_left'); quorv.config.set('selection_toolbar.enabled', true)"},
    {"group": "monkey", "name": "monkey_settings", "script": "quorv.app.open_settings()"}
  ],
  "hotkey_list": [
    {"action": "monkey_tip", "enabled": true, "keys": "Ctrl+Alt+1"},
    {"action": "monkey_small", "enabled": true, "keys": "Ctrl+Alt+2"},
    {"action": "monkey_large", "enabled": true, "keys": "Ctrl+Alt+3"},
    {"action": "monkey_corner", "enabled": true, "keys": "Ctrl+Alt+4"},
    {"action": "monkey_settings", "enabled": true, "keys": "Ctrl+Alt+5"}
  ],
  "match_global": [
    {"action": "monkey_tip", "enabled": true, "shape": "UP"},
    {"action": "monkey_small", "enabled": true, "shape": "DOWN"},
    {"action": "monkey_large", "enabled": true, "shape": "LEFT"},
    {"action": "monkey_settings", "enabled": true, "shape": "RIGHT"}
  ],
  "match_custom": []
}
JSON

e2e_start_quorv
pid=$E2E_QUORV_PID
note=$E2E_DIR/note.txt
printf 'The quick brown fox jumps over the lazy dog.\r\nA second line to select.\r\n' >"$note"
"$WINE" notepad "$(winepath -w "$note" 2>/dev/null)" >/dev/null 2>&1 &
E2E_PIDS+=("$!")
e2e_wait_for 60 e2e_notepad_geometry || e2e_fail "the notepad window did not appear"
read -r nx ny < <(e2e_notepad_geometry | grep -oE '\+[0-9]+\+[0-9]+ *$' | sed -E 's/^\+([0-9]+)\+([0-9]+).*/\1 \2/')
read -r nw nh < <(e2e_notepad_geometry | grep -oE '[0-9]+x[0-9]+' | head -1 | tr x ' ')

# The settings window's rectangle on the X screen (sl st sr sb) while it is open; s_open=0 when it is not.
s_open=0
settings_rect() {
  local rect
  rect=$(e2e_window_query role 17 | grep -oE 'rect=-?[0-9]+,-?[0-9]+,-?[0-9]+,-?[0-9]+' | head -1 | sed 's/rect=//')
  if [[ -z $rect ]]; then
    s_open=0
    return 1
  fi
  IFS=, read -r sl st sr sb <<<"$rect"
  ((st < 0)) && st=0
  sl=$((desk_x + sl)); sr=$((desk_x + sr)); st=$((desk_y + st)); sb=$((desk_y + sb))
  s_open=1
}

# rnd N: R becomes a number from 0 to N - 1, the next of the seeded generator (a generator of its own, so that a
# seed replays on any bash; RANDOM is seeded anew in every subshell).
rng=$seed
rnd() {
  rng=$(((rng * 1103515245 + 12345) & 0x7fffffff))
  R=$(((rng >> 8) % $1))
}
# A point in notepad's text area, on the settings window's navigation or content, or anywhere on the desktop.
notepad_point() {
  rnd $((nw - 40)); px=$((nx + 20 + R))
  rnd $((nh - 80)); py=$((ny + 60 + R))
}
desktop_point() {
  rnd 1260; px=$((desk_x + 10 + R))
  rnd 780; py=$((desk_y + 10 + R))
}
settings_point() {
  if ((s_open == 0)); then notepad_point; return; fi
  rnd 3
  if ((R == 0)); then  # a navigation item: title bar 48, padding 16, heading 35, items 42 apart
    rnd 120; px=$((sl + 40 + R))
    rnd 12; py=$((st + 48 + 16 + 35 + R * 42 + 20))
  else
    rnd $((sr - sl > 320 ? sr - sl - 300 : 20)); px=$((sl + 260 + R))
    rnd $((sb - st > 140 ? sb - st - 120 : 20)); py=$((st + 80 + R))
  fi
}
some_point() {
  rnd 5
  case $R in
    0 | 1) notepad_point ;;
    2 | 3) settings_point ;;
    *) desktop_point ;;
  esac
}

words=(hello quorv echo monkey typing keys settings window gesture trail spotlight)
chords=(ctrl+a ctrl+z ctrl+y shift+Home shift+End ctrl+Right ctrl+Left ctrl+shift+Left Home End Escape Tab shift+Tab
  BackSpace Delete Return Up Down Left Right Page_Up Page_Down ctrl+c ctrl+v)
hotkeys=(ctrl+alt+1 ctrl+alt+2 ctrl+alt+3 ctrl+alt+4 ctrl+alt+5)

act() {
  local op x y
  rnd 100; op=$R
  if ((op < 7)); then
    # The user stops for a moment: the overlays hide (key echo after 2 x 1.5 s + 0.5 s) and come back with
    # the next input, while the other windows' frames go on.
    rnd 3000
    sleep "$(((2500 + R) / 1000)).$(printf '%03d' $(((2500 + R) % 1000)))"
  elif ((op < 22)); then
    rnd 60; x=$R; rnd ${#words[@]}
    xdotool type --delay $((20 + x)) "${words[$R]} "
  elif ((op < 34)); then
    rnd ${#chords[@]}
    xdotool key --delay 40 "${chords[$R]}"
  elif ((op < 48)); then
    some_point
    xdotool mousemove "$px" "$py" click 1
  elif ((op < 54)); then
    notepad_point  # a drag that selects text: the selection toolbar's cue
    rnd 120; x=$R; rnd 20; y=$R
    xdotool mousemove "$px" "$py" mousedown 1 mousemove $((px + 40 + x)) $((py + y)) mouseup 1
  elif ((op < 64)); then
    some_point  # a right-button stroke in one of four directions, or a short drag that replays the click
    local dx=0 dy=0 len step
    rnd 140; len=$((20 + R))
    rnd 4
    case $R in 0) dy=-1 ;; 1) dy=1 ;; 2) dx=-1 ;; *) dx=1 ;; esac
    xdotool mousemove "$px" "$py" mousedown 3
    for step in 1 2 3 4 5 6; do
      # A hand's stroke stops at the screen's edge (xdotool refuses a negative place and would skip the move).
      x=$((px + dx * len * step / 6)) y=$((py + dy * len * step / 6))
      x=$((x < desk_x ? desk_x : x > desk_x + 1279 ? desk_x + 1279 : x))
      y=$((y < desk_y ? desk_y : y > desk_y + 799 ? desk_y + 799 : y))
      xdotool mousemove "$x" "$y"
    done
    xdotool mouseup 3
    rnd 3
    ((R == 0)) && xdotool key Escape  # a context menu the replayed click opened
  elif ((op < 72)); then
    some_point
    xdotool mousemove "$px" "$py"
    rnd 2; x=$R; rnd 5
    e2e_wheel $((4 + x)) $((1 + R))
  elif ((op < 82)); then
    e2e_focus_desktop 5 >/dev/null 2>&1
    rnd ${#hotkeys[@]}
    xdotool key "${hotkeys[$R]}"
  elif ((op < 86)); then
    xdotool key ctrl  # find-mouse's Ctrl press
  elif ((op < 90)); then
    desktop_point  # along the screen's top or bottom edge with the wheel
    rnd 2
    xdotool mousemove "$px" $((desk_y + (R == 0 ? 0 : 799)))
    rnd 2
    e2e_wheel $((4 + R)) 2
  elif ((op < 95)); then
    rnd 2
    if ((s_open && R == 0)); then
      # The settings window's close button (40 x 32 at the right end of its 48 high title bar).
      xdotool mousemove $((sr - 44)) $((st + 24)) click 1
    else
      e2e_focus_desktop 5 >/dev/null 2>&1
      xdotool key ctrl+alt+5
    fi
    s_open=0
  else
    notepad_point  # notepad back in front
    xdotool mousemove "$px" "$py" click 1
  fi
}

# alive: the process runs and its UI thread answers within 10 s; the log shows no crash and no storm of
# skipped frames.
frames_skipped_limit=20
alive() {
  e2e_exited "$pid" && e2e_fail "the program ended (seed $seed): $(e2e_log_since "$E2E_QUORV_FROM" | grep -F '[Quorv]' | tail -3 | tr '\n' '|')"
  local answer
  answer=$(e2e_quorv_answers 10)
  if [[ $answer != answers ]] && ! e2e_exited "$pid"; then
    e2e_quorv_threads "$E2E_DIR/quorv-threads.txt"
    e2e_fail "the program stopped answering for 10 s (seed $seed): ${answer:-no answer from window-query.exe}; its threads' stacks: $E2E_DIR/quorv-threads.txt"
  fi
  e2e_quorv_crashed_since "$E2E_QUORV_FROM" && e2e_fail "the program crashed (seed $seed)"
  local skipped
  skipped=$(e2e_log_since "$E2E_QUORV_FROM" | grep -F "frame skipped" | grep -c OutputDebugString)
  ((skipped <= frames_skipped_limit)) || e2e_fail "$skipped frames were skipped (seed $seed): $(e2e_log_since "$E2E_QUORV_FROM" | grep -F 'frame skipped' | tail -1)"
  return 0
}

e2e_focus_desktop 20 || e2e_fail "the Wine desktop does not take the X focus"
xdotool mousemove $((nx + nw / 2)) $((ny + nh / 2)) click 1
end=$((SECONDS + seconds))
actions=0
next_check=$((SECONDS + 5))
while ((SECONDS < end)); do
  act
  actions=$((actions + 1))
  if ((SECONDS >= next_check)); then
    alive
    settings_rect || true
    next_check=$((SECONDS + 5))
  fi
done
alive
# Back to rest: no button or key is left held, and the program still closes cleanly.
xdotool keyup ctrl alt shift 2>/dev/null || true
xdotool mouseup 1 2>/dev/null; xdotool mouseup 3 2>/dev/null
e2e_stop_quorv
e2e_log "monkey: passed ($actions actions in $seconds s, seed $seed)"
