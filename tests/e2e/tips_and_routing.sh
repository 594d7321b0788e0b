#!/usr/bin/env bash
# Tips and the hub's key routing end to end, as a user meets them: a hotkey script's
# quorv.ui.notify(..., {placement = "center"}) shows a card in the middle of the Wine desktop that
# clicks pass through and that is gone after its duration; with notepad in front, a double Ctrl press
# asks for the spotlight and Ctrl held with C, C typed asks for the selection toolbar at the pointer.
#   tests/e2e/tips_and_routing.sh path/to/quorv.exe   (QUORV_BUILD_DIR: the build with the probes)
set -u
export WINEDEBUG=-all,warn+seh  # Wine 8 prints OutputDebugString text on this channel
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

exe=${1:?usage: tips_and_routing.sh path/to/quorv.exe}
bin=${QUORV_BUILD_DIR:-$(dirname "$exe")/..}/bin
probes=()
for name in click-probe.exe window-probe.exe; do
  probe=$bin/$name
  [[ -f $probe ]] || probe=$(dirname "$exe")/$name
  [[ -f $probe ]] || { echo "[e2e] FAILED: no $name next to $exe or in \$QUORV_BUILD_DIR/bin" >&2; exit 1; }
  probes+=("$probe")
done
reference=$(dirname "${BASH_SOURCE[0]}")/tips_and_routing_card.png

e2e_setup
e2e_install "$exe"
cp "${probes[@]}" "$E2E_DIR/" || e2e_fail "cannot copy the probes"
log=$E2E_DIR/wine.log
config=$E2E_DIR/quorv-data/config.json
probe_log=$E2E_DIR/probe.log
touch "$log"
tip_text="Quorv tip check"
tip_ms=20000  # outlasts the first text frame of the process, which takes seconds under Wine

cat >"$config" <<JSON
{
    "general": {"first_run": false},
    "actions": [
        {"group": "test", "name": "show_centred_tip",
         "script": "quorv.ui.notify('$tip_text', {placement = 'center', duration_ms = $tip_ms})"}
    ],
    "hotkey_list": [{"action": "show_centred_tip", "enabled": true, "keys": "Ctrl+Alt+K"}],
    "selection_toolbar": {"double_ctrl_c_enabled": true},
    "find_mouse": {"hold_duration": 60000}
}
JSON
tips_shown() { [[ $(e2e_window_probe Quorv_TipsFrame) == "found 3" ]]; }
tips_gone() { [[ $(e2e_window_probe Quorv_TipsFrame) == missing ]]; }
probe_lines() { tr -d '\r' <"$probe_log" 2>/dev/null; }
probe_has() { probe_lines | grep -q "$1"; }

# The program, and the click probe as the ordinary window in front (the Wine desktop alone counts
# as full screen and stays excluded).
start_with_the_click_probe() {
  e2e_start_quorv
  e2e_start_click_probe probe.log
  xdotool windowfocus "$(e2e_desktop_window)" || e2e_fail "cannot focus the Wine desktop"
  desk=$(e2e_desktop_window)
  dx=$(xwininfo -id "$desk" | awk '/Absolute upper-left X/ {print $4}')
  dy=$(xwininfo -id "$desk" | awk '/Absolute upper-left Y/ {print $4}')
}
start_with_the_click_probe

# The hotkey's script shows a centred tip.
check_hotkey_tip() {
  from=$(e2e_log_mark)
  xdotool key ctrl+alt+k
  e2e_wait_for 20 e2e_log_has_since "$from" "[TipsFrame] tip shown at" ||
    e2e_fail "no tip was shown: $(e2e_log_since "$from" | grep -E '\[(TipsFrame|LumoPopup|Hotkey)\]' | tail -3)"
  shown_at=$(date +%s%N)
  read -r tx ty tw th < <(e2e_log_since "$from" | grep -oE 'tip shown at -?[0-9]+,-?[0-9]+ size [0-9]+x[0-9]+' |
    head -1 | sed -E 's/tip shown at (-?[0-9]+),(-?[0-9]+) size ([0-9]+)x([0-9]+)/\1 \2 \3 \4/')
  e2e_log "tip window at $tx,$ty size ${tw}x$th"
  tips_shown || e2e_fail "no tips window with role 3: '$(e2e_window_probe Quorv_TipsFrame)'"
  # Centred on the 1280x800 desktop (its work area may leave room for a task bar at the bottom).
  cx=$((tx + tw / 2)); cy=$((ty + th / 2))
  ((cx >= 638 && cx <= 642)) || e2e_fail "the tip is not centred across: its middle is at x=$cx"
  ((cy >= 360 && cy <= 402)) || e2e_fail "the tip is not centred down: its middle is at y=$cy"
}
check_hotkey_tip

# The card as it looks once faded in: its information sign turns violet (the first frame of the process
# loads its fonts first), then the card matches the reference (the window less its 24 px shadow margin).
# The sign is violet before the fade ends, and a loaded machine can draw the fade's last frames seconds
# later: the card is looked at until it shows the reference, as long as the tip stays up.
check_tip_card_as_drawn() {
  shot=$E2E_DIR/tip.png
  card_w=$((tw - 48)); card_h=$((th - 48)); card_x=$((dx + tx + 24)); card_y=$((dy + ty + 24))
  sign_is_violet() {
    e2e_screenshot "$shot" || return 1
    local violet
    violet=$(convert "$shot" -crop "${card_w}x${card_h}+$card_x+$card_y" +repage -fuzz 6% -fill '#ff0000' \
      -opaque 'rgb(139,92,246)' txt:- 2>/dev/null | grep -ciF '#FF0000')
    ((violet >= 6))
  }
  e2e_wait_for 60 sign_is_violet || e2e_fail "the card did not appear on the screen (see $shot)"
  local left_s=$(((shown_at - $(date +%s%N)) / 1000000000 + tip_ms / 1000 - 2))
  ((left_s >= 1)) || e2e_fail "the card came on the screen only as the tip was about to go"
  e2e_settle_on_reference "$left_s" "$shot" "$reference" "$card_w" "$card_h" "$card_x" "$card_y" 400
}
check_tip_card_as_drawn

# A click on the card reaches the probe window below it, and the probe keeps the focus.
check_click_reaches_the_probe() {
  xdotool mousemove $((dx + cx - 30)) $((dy + cy)) click 1
  e2e_wait_for 10 probe_has '^WM_LBUTTONDOWN ' || e2e_fail "the click did not pass through the tip"
}
check_click_reaches_the_probe

# The tip goes once its time is up, and not long before.
check_tip_goes_in_time() {
  e2e_wait_paced $((tip_ms / 1000 + 40)) tips_gone || e2e_fail "the tips window is still there"
  gone_ms=$((($(date +%s%N) - shown_at) / 1000000))
  e2e_log "the tip went after about $gone_ms ms"
  ((gone_ms >= tip_ms - 500)) || e2e_fail "the tip went after $gone_ms ms, before its $tip_ms ms"
}
check_tip_goes_in_time

# Notepad in front: a double Ctrl press shows the spotlight at the pointer, and Ctrl held with C, C
# asks for the selection toolbar at the pointer. (The spotlight is held for a minute, so that it is still
# there when its window is looked for: after the default 0.8 s hold, a loaded machine's late hide let the
# spotlight close its window before a window-probe.exe start had looked. The next key closes it.)
check_spotlight_and_ctrl_c() {
  "$WINE" notepad >/dev/null 2>&1 &
  E2E_PIDS+=("$!")
  e2e_wait_for 60 e2e_notepad_geometry || e2e_fail "the notepad window did not appear"
  read -r nx ny < <(e2e_notepad_geometry | grep -oE '\+[0-9]+\+[0-9]+ *$' | sed -E 's/^\+([0-9]+)\+([0-9]+).*/\1 \2/')
  xdotool windowfocus "$desk" || e2e_fail "cannot focus the Wine desktop"
  px=$((nx + 120)); py=$((ny + 90))
  xdotool mousemove "$px" "$py"

  # The keyboard hook must be reporting before the timed double press: under Wine the first key after the
  # desktop takes the focus can be lost, and a lost Ctrl press would make the pair one tap.
  e2e_keyboard_ready || e2e_fail "no key event reached the hub"
  from=$(e2e_log_mark)
  xdotool key ctrl ctrl
  e2e_wait_for 10 e2e_log_has_since "$from" "[FindMouse] shown at $((px - dx)),$((py - dy))" ||
    e2e_fail "the double Ctrl press did not show the spotlight at the pointer: $(e2e_log_since "$from" |
      grep -E 'hook event|\[(Hub|FindMouse)\]' | tail -4)"
  [[ $(e2e_window_probe Quorv_FindMouseFrame) == found* ]] || e2e_fail "the spotlight's window is not there"

  from=$(e2e_log_mark)
  xdotool keydown ctrl key c key c keyup ctrl
  point="[Hub] selection point $((px - dx)),$((py - dy))"
  e2e_wait_for 10 e2e_log_has_since "$from" "$point" ||
    e2e_fail "no selection at the pointer ($point): $(e2e_log_since "$from" | grep -E 'hook event|\[Hub\]' | tail -6)"
  # Wine writes each debug line on two channels: count one of them.
  [[ $(e2e_log_since "$from" | grep -F "[Hub] selection point" | grep -cF OutputDebugString) == 1 ]] ||
    e2e_fail "more than one selection was asked for"

  e2e_stop_quorv
}
check_spotlight_and_ctrl_c
e2e_log "tips and routing: passed"
