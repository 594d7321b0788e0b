#!/usr/bin/env bash
# A gesture whose window cannot be brought to the front, end to end. Windows' foreground lock refuses a
# hook-started flow's request now and then (Wine has no such lock: QUORV_FOREGROUND_LOCK=1 makes the
# program meet one). A right-button stroke over a window behind another is bound to an action that sends
# Ctrl+W: the window in front, which would close a document on that key, receives no key of the action,
# the program logs why, and a tip tells the user that the action did not run.
#   tests/e2e/gesture_refused_activation.sh path/to/quorv.exe   (QUORV_BUILD_DIR: the build with the tools)
set -u
export WINEDEBUG=-all,warn+seh  # Wine 8 prints OutputDebugString text on this channel
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

exe=${1:?usage: gesture_refused_activation.sh path/to/quorv.exe}

e2e_setup
e2e_install "$exe"
e2e_install_tools "$exe" click-probe.exe window-query.exe
log=$E2E_DIR/wine.log
config=$E2E_DIR/quorv-data/config.json
touch "$log"
cat >"$config" <<JSON
{
    "general": {"first_run": false},
    "actions": [{"group": "test", "name": "close_tab", "script": "quorv.keyboard.send('Ctrl+W')"}],
    "gesture": {"stationary_timeout": 0},
    "gesture_list": [{"shape": "RIGHT", "path": "0,0 100,0"}],
    "match_global": [{"action": "close_tab", "enabled": true, "shape": "RIGHT"}]
}
JSON

readonly tips_role=3 vk_control=17 vk_w=87 vk_x=88
lines_of() { tr -d '\r' <"$1" 2>/dev/null; }
probe_has() { lines_of "$1" | grep -q "$2"; }

# The program meets a foreground lock; the stroke's window at the right, the window in front at the left.
export QUORV_FOREGROUND_LOCK=1
e2e_start_quorv
e2e_desktop_origin
target_log=$E2E_DIR/target.log front_log=$E2E_DIR/front.log
e2e_start_click_probe target.log 700 200
e2e_start_click_probe front.log 100 150
read -r _ left top _ _ < <(lines_of "$target_log" | grep '^ready ')
x0=$((left + 40)) y0=$((top + 100))
xdotool windowfocus "$(e2e_desktop_window)" || true
xdotool mousemove "$x0" "$y0"
e2e_wait_for 30 e2e_has_log "hook event: mouse 0x200" || e2e_fail "no mouse event reached the hub"
# The front window's probe sees every key press on the desktop: a typed marker shows it is listening.
marker_count() { lines_of "$front_log" | grep -c "^KEY $vk_x 0"; }
for try in 1 2 3 4 5; do
  xdotool key x
  e2e_wait_for 3 eval '(($(marker_count) > 0))' && break
  xdotool windowfocus "$(e2e_desktop_window)" 2>/dev/null || true
done
(($(marker_count) > 0)) || e2e_fail "the probe sees no key presses: $(lines_of "$front_log" | tr '\n' ' ')"

# The stroke: a right drag of 200 px over the window behind.
from=$(e2e_log_mark)
xdotool mousedown 3
for ((x = x0 + 20; x <= x0 + 200; x += 20)); do
  xdotool mousemove "$x" "$y0"
  e2e_wait_for 10 e2e_has_log "hook event: gesture phase 1 at $x,$y0" || e2e_fail "no gesture move at $x,$y0"
done
xdotool mouseup 3
e2e_wait_for 20 e2e_log_has_since "$from" "could not be brought to the front" ||
  e2e_fail "the refused activation was not reported: $(e2e_log_since "$from" | grep -E '\[(GestureFrame|Activation)\]' | tail -5)"
e2e_log_has_since "$from" "[Activation] the foreground lock is forced" || e2e_fail "the activation was never requested"
# The tip shows for 3 s, less than a few window-query.exe starts take on a loaded machine: it is looked for by its
# title among the X windows (Wine names each window's X window after it).
tip_text="The window did not come to the front, so the action did not run"
tip_shown() { xwininfo -root -tree 2>/dev/null | grep -qF "\"$tip_text\": (\"quorv.exe\""; }
e2e_wait_for 20 tip_shown ||
  e2e_fail "no tip about the window behind: $(e2e_log_since "$from" | grep -F '[TipsFrame]' | tail -2)"

# No key of the action was sent: a second marker arrives after anything sent before it, and no
# Control or W press was injected (the neutral key that asks for the foreground may be).
marks=$(marker_count)
xdotool key x
e2e_wait_for 10 eval '(($(marker_count) > marks))' || e2e_fail "the probe saw no second marker"
if lines_of "$front_log" | grep -qE "^KEY ($vk_control|$vk_w) 1"; then
  e2e_fail "the action's keys were sent: $(lines_of "$front_log" | grep '^KEY' | tr '\n' ' ')"
fi
probe_has "$target_log" WM_RBUTTON && e2e_fail "the window behind received the stroke's right button"

e2e_stop_quorv
e2e_log "gesture with a refused activation: passed"
