#!/usr/bin/env bash
# Two things a real desktop does to a region screenshot, end to end. The open overlay is told that it
# is now on a monitor of another scale (WM_GETDPISCALEDSIZE and WM_DPICHANGED with a suggested
# rectangle elsewhere and larger, as Windows sends when a window moves between monitors): it keeps its
# bounds on the virtual screen, and a region dragged afterwards is copied pixel for pixel. Then another
# program holds the clipboard open for 100 ms while the copy runs (as clipboard history does after every
# change): the copy waits for it, the image is on the clipboard and the tip says "Copied to clipboard".
#   tests/e2e/screenshot_dpi_clipboard.sh path/to/quorv.exe   (QUORV_BUILD_DIR: the build with the tools)
set -u
export WINEDEBUG=-all,warn+seh  # Wine 8 prints OutputDebugString text on this channel
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

exe=${1:?usage: screenshot_dpi_clipboard.sh path/to/quorv.exe}

e2e_setup
e2e_install "$exe"
e2e_install_tools "$exe" pattern-window.exe window-probe.exe window-query.exe clipboard-holder.exe
config=$E2E_DIR/quorv-data/config.json
touch "$E2E_DIR/wine.log"
cat >"$config" <<JSON
{
    "general": {"first_run": false},
    "actions": [{"group": "test", "name": "take_screenshot", "script": "quorv.screen.select()"}],
    "hotkey_list": [{"action": "take_screenshot", "enabled": true, "keys": "Ctrl+Alt+P"}]
}
JSON

readonly screenshot_role=12 tips_role=3
# The region, in Wine desktop pixels; the desktop's place on the X screen is added for xdotool and import.
left=100 top=100 right=300 bottom=250
width=$((right - left)) height=$((bottom - top))

# A desktop seen while Wine's services started can end with them: it is started again when it has.
e2e_desktop_origin
e2e_pattern_region "$left" "$top" "$width" "$height"

open_overlay() {
  OVERLAY_FROM=$(e2e_log_mark)
  xdotool mousemove $((dx + 640)) $((dy + 700))
  xdotool windowfocus "$desk" 2>/dev/null || true
  xdotool key ctrl+alt+p
  e2e_wait_for 90 e2e_log_has_since "$OVERLAY_FROM" "[Screenshot] overlay shown" ||
    e2e_fail "the hotkey did not open the screenshot overlay: $(e2e_log_since "$OVERLAY_FROM" | grep -E '\[(Screenshot|Hotkey)\]' | tail -3)"
}

drag_region() {
  xdotool mousemove $((dx + left)) $((dy + top)) mousedown 1
  xdotool mousemove $((dx + (left + right) / 2)) $((dy + (top + bottom) / 2))
  xdotool mousemove $((dx + right)) $((dy + bottom)) mouseup 1
}

# Waits for the copy after Return.
expect_copy() {
  e2e_wait_for 20 e2e_log_has_since "$1" "[Screenshot] copied ${width} x ${height}" ||
    e2e_fail "$2: nothing was copied: $(e2e_log_since "$1" | grep -E '\[(Screenshot|Clipboard)\]' | tail -3)"
}
# Waits for the copy after Return, then checks the X clipboard's image against the region.
expect_region_copied() {
  local from=$1 what=$2 image=$E2E_DIR/$2.png
  expect_copy "$from" "$what"
  e2e_wait_for 10 e2e_log_has_since "$from" "[Screenshot] capture closed" || e2e_fail "$what: the overlay stayed"
  has_bitmap() { xclip -o -selection clipboard -t TARGETS 2>/dev/null | grep -q image/bmp; }
  e2e_wait_for 10 has_bitmap || e2e_fail "$what: the X clipboard offers no image"
  xclip -o -selection clipboard -t image/bmp >"$E2E_DIR/$what.bmp" 2>/dev/null
  convert "$E2E_DIR/$what.bmp" -alpha off "$image" || e2e_fail "$what: the clipboard image does not read"
  local diff
  diff=$(compare -metric AE "$image" "$E2E_DIR/region.png" null: 2>&1 | cut -d' ' -f1)
  [[ $diff == 0 ]] || e2e_fail "$what: the clipboard image differs from the screen region in $diff pixels (see $image)"
}

# A tip of the program says TEXT: its window's name is its text, and Wine names the window's X window after
# it. (The X server answers at once; a window-query.exe start for each look could outlast the tip's 3 s.)
tip_says() { xwininfo -root -tree 2>/dev/null | grep -qF "\"$1\": (\"quorv.exe\""; }

# A DPI change while the overlay is open: its bounds stay, the copy is still exact.
e2e_set_clipboard "before-dpi-change"
open_overlay
from=$OVERLAY_FROM
answer=$(e2e_window_query dpi "$screenshot_role" 144)
e2e_log "DPI change: $answer"
[[ $answer =~ ^before\ ([-0-9,]+)\ suggested\ ([-0-9,]+)\ after\ ([-0-9,]+)$ ]] ||
  e2e_fail "the DPI change did not reach the overlay: $answer"
[[ ${BASH_REMATCH[3]} == "${BASH_REMATCH[1]}" ]] ||
  e2e_fail "the overlay moved from ${BASH_REMATCH[1]} to ${BASH_REMATCH[3]} on the DPI change"
e2e_wait_for 10 e2e_log_has_since "$from" "DPI changed: 144" || e2e_fail "the overlay did not take the new DPI"
e2e_screenshot "$E2E_DIR/overlay-after-dpi.png"
drag_region
xdotool key Return
expect_region_copied "$from" dpi-change

# Another program holds the clipboard for 100 ms while the copy runs: the copy still lands. From Return
# on (its hold begins in a keyboard hook, before the key reaches the overlay) the holder holds the clipboard
# for 100 ms, lets it go for 40 ms and holds it again, until the copy has landed: however long the copy takes
# to begin on a loaded machine, it meets a hold unless it begins in a gap, and its tries 20 ms apart find the
# next gap. A round proves it when its copy met a hold: the copy logs that it opened the clipboard after
# more than one try, and its tip (shown for 3 s) is looked for at once. A copy that began in a gap proves
# nothing and is followed by another round; a copy that fails fails the scenario. The X clipboard is read
# only once the holds are over: Wine hands the image to X from the Windows clipboard, which a hold keeps
# closed to it.
holder_log=$E2E_DIR/holder.log
holder_log_w=$(winepath -w "$holder_log" 2>/dev/null)
holder_lines() { tr -d '\r' <"$holder_log" 2>/dev/null; }
met=0
for round in 1 2 3 4 5 6 7 8 9 10; do
  rm -f "$holder_log"
  e2e_start clipboard-holder.exe 100 0 "$holder_log_w" 40
  holder_pid=$E2E_LAST_PID
  e2e_wait_for 60 eval 'holder_lines | grep -q "^ready"' || e2e_fail "the clipboard holder did not start"
  e2e_set_clipboard "before-busy-clipboard-$round"
  open_overlay
  from=$OVERLAY_FROM
  drag_region
  xdotool key Return
  expect_copy "$from" "busy-clipboard-$round"
  if e2e_log_has_since "$from" "[Clipboard] opened after"; then
    met=1
    e2e_wait_for 10 tip_says "Copied to clipboard" ||
      e2e_fail "no \"Copied to clipboard\" tip: $(e2e_window_query role "$tips_role")"
  fi
  e2e_wait_for 20 eval 'holder_lines | grep -q "^done"' ||
    e2e_fail "the holder's holds did not end after the copy: $(holder_lines | tr '\n' ' ')"
  expect_region_copied "$from" "busy-clipboard-$round"
  tries=$(e2e_log_since "$from" | grep -oE '\[Clipboard\] opened after [0-9]+ tries' | head -1)
  e2e_log "round $round: $(holder_lines | grep -c '^held') holds, the copy landed $(holder_lines |
    sed -n 's/^changed //p' | head -1) ms after Return$(holder_lines | grep -q '^busy' && echo ', found busy by the holder');" \
    "${tries:-the copy opened the clipboard at its first try}"
  kill "$holder_pid" 2>/dev/null
  wait "$holder_pid" 2>/dev/null
  ((met)) && break
done
((met)) || e2e_fail "no copy met the held clipboard (each began in a gap between two holds)"

e2e_stop_quorv
e2e_log "screenshot DPI change and busy clipboard: passed"
