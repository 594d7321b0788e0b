#!/usr/bin/env bash
# The selection toolbar end to end, as a user meets it: with the toolbar switched on and notepad in front
# holding text, a double click on a word (real X input through the mouse hook) shows the toolbar next to
# the pointer; a click on its first button runs that button's action, whose script puts the selected
# text on the clipboard; Escape closes a toolbar shown again.
#   tests/e2e/selection_toolbar.sh path/to/quorv.exe   (QUORV_BUILD_DIR: the build with the probes)
set -u
export WINEDEBUG=-all,warn+seh  # Wine 8 prints OutputDebugString text on this channel
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

exe=${1:?usage: selection_toolbar.sh path/to/quorv.exe}
bin=${QUORV_BUILD_DIR:-$(dirname "$exe")/..}/bin
probe=$bin/window-probe.exe
[[ -f $probe ]] || probe=$(dirname "$exe")/window-probe.exe
[[ -f $probe ]] || { echo "[e2e] FAILED: no window-probe.exe next to $exe or in \$QUORV_BUILD_DIR/bin" >&2; exit 1; }
reference=$(dirname "${BASH_SOURCE[0]}")/selection_toolbar_card.png

e2e_setup
e2e_install "$exe"
cp "$probe" "$E2E_DIR/" || e2e_fail "cannot copy the window probe"
config=$E2E_DIR/quorv-data/config.json
word=Marigold

cat >"$config" <<JSON
{
    "general": {"first_run": false, "theme": "light"},
    "global": {"ignore_fullscreen": false},
    "actions": [
        {"group": "test", "name": "copy_selection",
         "script": "quorv.clipboard.set_text(quorv.selection.get_text())"}
    ],
    "selection_toolbar": {
        "enabled": true,
        "auto_copy_to_tempstr": true,
        "buttons": [
            {"action": "copy_selection", "enabled": true, "icon": "copy"},
            {"action": "copy_selection", "enabled": true, "icon": "search"},
            {"action": "copy_selection", "enabled": true, "icon": "translate"}
        ]
    }
}
JSON

window_probe() { (cd "$E2E_DIR" && "$WINE" window-probe.exe "$1" 2>/dev/null | tr -d '\r'); }
shown_line() { e2e_log_since "$1" | grep -oE '\[SelectionToolbar\] shown at .*' | head -1; }

# 1. The program, then notepad as the ordinary window in front, holding a few words.
e2e_start_quorv
desk=$(e2e_desktop_window)
dx=$(xwininfo -id "$desk" | awk '/Absolute upper-left X/ {print $4}')
dy=$(xwininfo -id "$desk" | awk '/Absolute upper-left Y/ {print $4}')
"$WINE" notepad >/dev/null 2>&1 &
E2E_PIDS+=("$!")
notepad_geometry() { xwininfo -root -tree | grep -E '\("notepad.exe" "notepad.exe"\) +[0-9]{2,}x[0-9]{2,}' | head -1; }
e2e_wait_for 60 notepad_geometry || e2e_fail "the notepad window did not appear"
read -r nx ny < <(notepad_geometry | grep -oE '\+[0-9]+\+[0-9]+ *$' | sed -E 's/^\+([0-9]+)\+([0-9]+).*/\1 \2/')
xdotool windowfocus "$desk" || e2e_fail "cannot focus the Wine desktop"
xdotool mousemove $((nx + 150)) $((ny + 120)) click 1
sleep 0.5  # notepad takes the focus from the click
xdotool type --delay 40 "$word"
e2e_set_clipboard "nothing yet"

# 2. A double click on the word selects it; the hook reports the selection and the toolbar shows.
# The word is on the first line, below the title and menu bars: try a few heights down to it.
px=$((nx + 20)); py=0
from=$(e2e_log_mark)
toolbar_shown() { [[ -n $(shown_line "$from") ]]; }
attempt=0
while ! toolbar_shown && ((attempt < 6)); do
  py=$((ny + 40 + attempt * 6))
  xdotool mousemove "$px" "$py"
  sleep 0.3
  xdotool click --repeat 2 --delay 80 1
  e2e_wait_for 4 toolbar_shown && break
  attempt=$((attempt + 1))
done
toolbar_shown ||
  e2e_fail "no toolbar after the double click: $(e2e_log_since "$from" | grep -E '\[(Hub|SelectionToolbar|LumoPopup)\]' | tail -5)"
line=$(shown_line "$from")
e2e_log "$line"
read -r sx sy bx by bw bh < <(sed -E 's/.*shown at (-?[0-9]+),(-?[0-9]+) with [0-9]+ buttons, card (-?[0-9]+),(-?[0-9]+) ([0-9]+)x([0-9]+).*/\1 \2 \3 \4 \5 \6/' <<<"$line")
[[ $(window_probe Quorv_SelectionToolbar) == found* ]] || e2e_fail "no selection toolbar window"
((sx == px - dx && sy == py - dy)) || e2e_fail "the toolbar was shown for $sx,$sy, not the pointer $((px - dx)),$((py - dy))"
((bw == 3 * 34 + 2 * 2 + 12 && bh == 46)) || e2e_fail "the card is ${bw}x$bh"
((by == sy + 30)) || e2e_fail "the card is not below the pointer: its top is $by"
((bx < sx && bx + bw > sx)) || e2e_fail "the card is not across the pointer: $bx..$((bx + bw))"

# 3. The card as drawn: its three icons in the light theme's ink, next to the pointer.
shot=$E2E_DIR/toolbar.png
card_x=$((dx + bx)); card_y=$((dy + by))
icons_drawn() {
  e2e_screenshot "$shot" || return 1
  local ink
  ink=$(convert "$shot" -crop "${bw}x${bh}+$card_x+$card_y" +repage -fuzz 12% -fill '#ff0000' \
    -opaque 'rgb(24,24,27)' txt:- 2>/dev/null | grep -ciF '#FF0000')
  ((ink >= 60))
}
e2e_wait_for 30 icons_drawn || e2e_fail "the toolbar's icons did not appear on the screen (see $shot)"
e2e_match_reference "$shot" "$reference" "$bw" "$bh" "$card_x" "$card_y" 300

# 4. A click on the first button runs its action: the selected word lands on the clipboard.
e2e_set_clipboard "nothing yet"
from=$(e2e_log_mark)
xdotool mousemove $((card_x + 6 + 17)) $((card_y + 6 + 17))
sleep 0.3
xdotool click 1
e2e_wait_for 10 e2e_log_has_since "$from" "[SelectionToolbar] running 'copy_selection'" ||
  e2e_fail "the button did not run its action: $(e2e_log_since "$from" | grep -E '\[(Hub|SelectionToolbar|Lua)' | tail -5)"
clipboard_has_word() { [[ $(e2e_clipboard) == "$word" ]]; }
e2e_wait_for 15 clipboard_has_word || e2e_fail "the clipboard holds '$(e2e_clipboard)', not '$word'"

# 5. Shown again by another double click, the toolbar goes at the next key press (Escape).
from=$(e2e_log_mark)
xdotool mousemove "$px" "$py"
sleep 0.3
xdotool click --repeat 2 --delay 80 1
e2e_wait_for 10 toolbar_shown || e2e_fail "no toolbar after the second double click"
visible_ink() {
  e2e_screenshot "$shot" || return 1
  convert "$shot" -crop "${bw}x${bh}+$card_x+$card_y" +repage -fuzz 12% -fill '#ff0000' \
    -opaque 'rgb(24,24,27)' txt:- 2>/dev/null | grep -ciF '#FF0000'
}
e2e_wait_for 20 icons_drawn || e2e_fail "the second toolbar did not appear (see $shot)"
xdotool key Escape
card_gone() { (($(visible_ink) < 20)); }
e2e_wait_for 10 card_gone || e2e_fail "the toolbar is still on the screen after Escape (see $shot)"

e2e_stop_quorv
e2e_log "selection toolbar: passed"
