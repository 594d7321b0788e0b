#!/usr/bin/env bash
# The selection toolbar end to end, as a user meets it: with the toolbar switched on and notepad in front
# holding text, a double click on a word (real X input) selects it and Ctrl held with C, C shows the
# toolbar next to the pointer; a click on its first button runs that button's action, whose script puts
# the selected text on the clipboard; Escape closes a toolbar shown again.
# Under Wine the mouse hook's own report of a double-click selection does not come: it recognises text
# by the pointer's I-beam cursor, and its cursor test does not see notepad's text cursor there. The
# double click still makes the selection, which the button's script reads with a copy of its own
# ("auto_copy_to_tempstr" is off).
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

e2e_setup_with_window_query "$exe"
cp "$probe" "$E2E_DIR/" || e2e_fail "cannot copy the window probe"
config=$E2E_DIR/quorv-data/config.json
word=Marigold

cat >"$config" <<JSON
{
    "general": {"first_run": false, "theme": "light"},
    "global": {"ignore_fullscreen": false},
    "actions": [
        {"group": "test", "name": "copy_selection",
         "script": "quorv.clipboard.set_text('picked: ' .. quorv.selection.get_text())"}
    ],
    "selection_toolbar": {
        "enabled": true,
        "double_ctrl_c_enabled": true,
        "auto_copy_to_tempstr": false,
        "buttons": [
            {"action": "copy_selection", "enabled": true, "icon": "copy"},
            {"action": "copy_selection", "enabled": true, "icon": "search"},
            {"action": "copy_selection", "enabled": true, "icon": "translate"}
        ]
    }
}
JSON
shown_line() { e2e_log_since "$1" | grep -oE '\[SelectionToolbar\] shown at .*' | head -1; }

# The program, then notepad as the ordinary window in front, holding a few words.
start_with_notepad() {
  e2e_start_quorv
  desk=$(e2e_desktop_window)
  dx=$(xwininfo -id "$desk" | awk '/Absolute upper-left X/ {print $4}')
  dy=$(xwininfo -id "$desk" | awk '/Absolute upper-left Y/ {print $4}')
  printf '%s fields\r\n' "$word" >"$E2E_DIR/words.txt"
  # Its window shown, not only made: the clicks below go to its place.
  e2e_start_notepad words.txt || e2e_fail "the notepad window did not appear"
  xdotool windowfocus "$desk" || e2e_fail "cannot focus the Wine desktop"
  from=$(e2e_log_mark)
  xdotool mousemove $((nx + 300)) $((ny + 200)) click 1
  e2e_wait_for 10 e2e_log_has_since "$from" "hook event: mouse 0x202" || e2e_fail "the click into notepad did not reach the hub"
}
start_with_notepad

# A double click on the word (on the first line, below the title and menu bars) selects it; Ctrl
# held with C, C shows the toolbar at the pointer.
check_double_click_shows_toolbar() {
  px=$((nx + 30)); py=$((ny + 52))
  selection_shot=$E2E_DIR/selection.png
  word_selected() {
    e2e_screenshot "$selection_shot" || return 1
    local marked
    marked=$(convert "$selection_shot" -crop "60x12+$((nx + 10))+$((ny + 46))" +repage -fuzz 10% -fill '#ff0000' \
      -opaque 'rgb(48,150,250)' txt:- 2>/dev/null | grep -ciF '#FF0000')
    ((marked >= 200))
  }
  select_word() {
    local attempt
    for attempt in 1 2 3 4 5; do
      xdotool mousemove "$px" "$py"
      # A pace, not a wait: the pointer comes to rest on the word before the double click, as a hand's does.
      sleep 0.3
      xdotool click --repeat 2 --delay 80 1
      e2e_wait_for 3 word_selected && return 0
    done
    return 1
  }
  show_toolbar() {
    select_word || e2e_fail "the double click did not select the word (see $selection_shot)"
    from=$(e2e_log_mark)
    xdotool keydown ctrl key c key c keyup ctrl
    e2e_wait_for 15 toolbar_shown
  }
  toolbar_shown() { [[ -n $(shown_line "$from") ]]; }
  show_toolbar ||
    e2e_fail "no toolbar after the selection: $(e2e_log_since "$from" | grep -E '\[(Hub|SelectionToolbar|LumoPopup)\]' | tail -5)"
  line=$(shown_line "$from")
  e2e_log "$line"
  read -r sx sy bx by bw bh < <(sed -E 's/.*shown at (-?[0-9]+),(-?[0-9]+) with [0-9]+ buttons, card (-?[0-9]+),(-?[0-9]+) ([0-9]+)x([0-9]+).*/\1 \2 \3 \4 \5 \6/' <<<"$line")
  [[ $(e2e_window_probe Quorv_SelectionToolbar) == found* ]] || e2e_fail "no selection toolbar window"
  ((sx == px - dx && sy == py - dy)) || e2e_fail "the toolbar was shown for $sx,$sy, not the pointer $((px - dx)),$((py - dy))"
  ((bw == 3 * 34 + 2 * 2 + 12 && bh == 46)) || e2e_fail "the card is ${bw}x$bh"
  ((by == sy + 30)) || e2e_fail "the card is not below the pointer: its top is $by"
  ((bx < sx && bx + bw > sx)) || e2e_fail "the card is not across the pointer: $bx..$((bx + bw))"
}
check_double_click_shows_toolbar

# The card as drawn: its three icons in the light theme's ink, next to the pointer.
check_card_as_drawn() {
  shot=$E2E_DIR/toolbar.png
  card_x=$((dx + bx)); card_y=$((dy + by))
  card_ink() {
    e2e_screenshot "$shot" || return 1
    convert "$shot" -crop "${bw}x${bh}+$card_x+$card_y" +repage -fuzz 12% -fill '#ff0000' \
      -opaque 'rgb(24,24,27)' txt:- 2>/dev/null | grep -ciF '#FF0000'
  }
  icons_drawn() { (($(card_ink) >= 60)); }
  e2e_wait_for 30 icons_drawn || e2e_fail "the toolbar's icons did not appear on the screen (see $shot)"
  e2e_match_reference "$shot" "$reference" "$bw" "$bh" "$card_x" "$card_y" 300
}
check_card_as_drawn

# A click on the first button runs its action: the selected word lands on the clipboard (marked, to
# tell it from what the Ctrl+C presses copied).
check_first_button_runs_its_action() {
  # The card and the lower part of the tooltip bubble above it (its upper part is beside notepad's text, where
  # the caret blinks): the pointer on the first button shows the button's label there.
  local hover_area="${bw}x$((bh + 20))+$card_x+$((card_y - 20))" before
  before=$(e2e_still_digest 10 "$hover_area") || e2e_fail "the toolbar did not come to rest (see $shot)"
  from=$(e2e_log_mark)
  xdotool mousemove $((card_x + 6 + 17)) $((card_y + 6 + 17))
  e2e_wait_still 10 "$hover_area" "$before" || e2e_fail "the first button showed no hover under the pointer"
  # The toolbar closes when its button runs the action: a click repeated after a lost one cannot run it twice.
  e2e_click_until_true 3 10 e2e_log_has_since "$from" "[SelectionToolbar] running 'copy_selection'" ||
    e2e_fail "the button did not run its action: $(e2e_log_since "$from" | grep -E '\[(Hub|SelectionToolbar|Lua)' | tail -5)"
  # Wine's edit control takes the space after a double-clicked word into the selection.
  clipboard_has_word() { [[ $(e2e_clipboard) == "picked: $word" || $(e2e_clipboard) == "picked: $word " ]]; }
  e2e_wait_for 15 clipboard_has_word || e2e_fail "the clipboard holds '$(e2e_clipboard)', not 'picked: $word'"
}
check_first_button_runs_its_action

# Shown again, the toolbar goes at the next key press (Escape).
check_key_press_hides_it() {
  show_toolbar || e2e_fail "no toolbar the second time"
  e2e_wait_for 20 icons_drawn || e2e_fail "the second toolbar did not appear (see $shot)"
  xdotool key Escape
  card_gone() { (($(card_ink) < 20)); }
  e2e_wait_for 10 card_gone || e2e_fail "the toolbar is still on the screen after Escape (see $shot)"

  e2e_stop_quorv
}
check_key_press_hides_it
e2e_log "selection toolbar: passed"
