#!/usr/bin/env bash
# One mouse and keyboard for two computers, as a user meets it: two quorv.exe, A and B, each in a Wine
# prefix, wineserver, X display and virtual desktop of its own (so each has its own pointer), on the
# network namespace of the scenario. They are paired through their identity files while stopped (the
# fingerprints read from their announcements; B to the right of A in the layout). Real X input on A's
# display pushes A's pointer past its right edge: B's pointer appears at its left edge and follows A's
# motion; a chord typed on A runs B's hotkey action (B's clipboard); moving back past B's left edge
# returns control to A with its pointer at its right edge.
#   tests/e2e/devices_forwarding.sh path/to/quorv.exe
set -u
export WINEDEBUG=-all,warn+seh  # Wine 8 prints OutputDebugString text on this channel
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_private_network "$@"
source "$E2E_LIB_DIR/tools/paired_devices.sh"

exe=${1:?usage: devices_forwarding.sh path/to/quorv.exe}
marker="quorv-e2e-$$-$(date +%s%N)"

paired_setup "$exe"
# Both with sharing on; B's Ctrl+Alt+K puts the marker on its clipboard.
cat >"$E2E_DIR/quorv-data/config.json" <<'JSON'
{
  "general": {"first_run": false},
  "rerevire_dozez": {"enabled": true, "clipboard_sync": false}
}
JSON
cat >"$b_dir/quorv-data/config.json" <<JSON
{
  "general": {"first_run": false},
  "rerevire_dozez": {"enabled": true, "clipboard_sync": false},
  "actions": [{"group": "e2e", "name": "mark_b", "script": "quorv.clipboard.set_text('$marker')"}],
  "hotkey_list": [{"action": "mark_b", "enabled": true, "keys": "Ctrl+Alt+K"}]
}
JSON
# B to the right of A.
paired_connect 1

# An ordinary window in front on each side (Wine's bare desktop counts as full screen and is excluded).
"$WINE" notepad >/dev/null 2>&1 &
E2E_PIDS+=("$!")
on_b "$WINE" notepad >/dev/null 2>&1 &
E2E_PIDS+=("$!")
notepad_on() { DISPLAY=$1 xwininfo -root -tree | grep -qE '\("notepad.exe" "notepad.exe"\) +[0-9]{2,}x[0-9]{2,}'; }
e2e_wait_for 60 notepad_on "$a_display" || e2e_fail "A's notepad did not appear"
e2e_wait_for 60 notepad_on "$b_display" || e2e_fail "B's notepad did not appear"
e2e_keyboard_ready || e2e_fail "A's keyboard hook reported no key"

a_cursor() { (cd "$E2E_DIR" && "$WINE" window-query.exe cursor 2>/dev/null | tr -d '\r'); }
b_cursor() { (cd "$b_dir" && on_b "$WINE" window-query.exe cursor 2>/dev/null | tr -d '\r'); }
# e2e_fail with whether B still runs, or how it ended (in this shell: only it can wait for B).
fail_with_b() {
  local b_now="B running"
  if e2e_exited "$b_quorv"; then
    wait "$b_quorv"
    b_now="B ended with exit code $?"
  fi
  e2e_fail "$1 ($b_now)"
}
# A conversion its owner never answers would keep xclip waiting: each read gets 5 s.
b_clipboard() { DISPLAY=$b_display timeout 5 xclip -o -selection clipboard 2>/dev/null; }
desk=$(e2e_desktop_window)
dx=$(xwininfo -id "$desk" | awk '/Absolute upper-left X/ {print $4}')
dy=$(xwininfo -id "$desk" | awk '/Absolute upper-left Y/ {print $4}')

# Past A's right edge: B's pointer enters at its left edge and follows A's motion.
pointer_crosses_into_b() {
  xdotool mousemove $((dx + 600)) $((dy + 300))
  # A's pointer rests inside A before it is pushed past the edge.
  e2e_wait_for 10 eval '[[ $(a_cursor) == 600,300 ]]' || fail_with_b "A's pointer did not come to 600,300: $(a_cursor)"
  xdotool mousemove $((dx + 1279)) $((dy + 300))
  b_entered() { [[ $(b_cursor) =~ ^([0-9]+),([0-9]+)$ ]] && ((BASH_REMATCH[1] <= 2)); }
  e2e_wait_for 15 b_entered || fail_with_b "B's pointer did not enter at its left edge: B $(b_cursor), A $(a_cursor)"
  entered=$(b_cursor)
  e2e_log "B's pointer entered at $entered"
  for step in 1 2 3 4; do
    xdotool mousemove_relative -- 25 10
    sleep 0.2  # a pace, not a wait: the motion's steps come apart in time as a hand's do
  done
  b_followed() {
    [[ $(b_cursor) =~ ^([0-9]+),([0-9]+)$ ]] && ((BASH_REMATCH[1] >= 60 && BASH_REMATCH[2] > ${entered#*,}))
  }
  e2e_wait_for 15 b_followed ||
    fail_with_b "B's pointer did not follow A's motion: $(b_cursor) (entered at $entered)"
  e2e_log "B's pointer after A's motion: $(b_cursor)"
}
pointer_crosses_into_b

# A chord typed on A runs B's hotkey action.
chord_runs_the_hotkey_of_b() {
  xdotool key ctrl+alt+k
  e2e_wait_for 15 eval '[[ $(b_clipboard) == "$marker" ]]' ||
    fail_with_b "B's Ctrl+Alt+K action did not run: B's clipboard '$(b_clipboard)'"
  [[ $(e2e_clipboard) != "$marker" ]] || e2e_fail "the chord ran on A as well"
}
chord_runs_the_hotkey_of_b

# Back past B's left edge: control returns to A, its pointer at its right edge.
control_returns_to_a() {
  xdotool mousemove_relative -- -400 0
  a_returned() { [[ $(a_cursor) =~ ^([0-9]+),([0-9]+)$ ]] && ((BASH_REMATCH[1] >= 1277)); }
  # B reads its pointer back after each injected move and under Wine can see the edge only at the next
  # one: as a user does, keep pushing a little while the pointer rests at B's edge.
  for push in 1 2 3; do
    e2e_wait_for 5 a_returned && break
    xdotool mousemove_relative -- -5 0
  done
  e2e_wait_for 15 a_returned || e2e_fail "A's pointer did not come back at its right edge: A $(a_cursor), B $(b_cursor)"
  e2e_log "A's pointer came back at $(a_cursor)"
  left_at=$(b_cursor)
  xdotool mousemove $((dx + 900)) $((dy + 500))
  e2e_wait_for 10 eval '[[ $(a_cursor) == 900,500 ]]' || e2e_fail "A's pointer does not follow A's input: $(a_cursor)"
  [[ $(b_cursor) == "$left_at" ]] || e2e_fail "B's pointer still moves with A's input: $(b_cursor), was $left_at"

  stop_both
}
control_returns_to_a

e2e_log "devices forwarding: passed"
