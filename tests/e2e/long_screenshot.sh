#!/usr/bin/env bash
# A long screenshot end to end: a window of ours shows a 600 x 4000 page of rows that never repeat
# through a 600 x 400 view and scrolls it by 120 rows a wheel notch. A hotkey opens the screenshot
# overlay, xdotool drags exactly over the view, and a click on the toolbar's Long Screenshot button
# starts the capture: the panel shows "Capturing long screenshot...", then "Reached
# bottom"; Save As through Wine's dialog writes a PNG equal to the whole page, row for row. Over a window
# that ignores the wheel, the capture ends with "Screenshot stopped". Over notepad with 150 lines that
# differ only in their numbers, the saved capture holds each line once, in order. Logs the rows stitched
# per second and the screen captures per scroll step. A first capture stopped by a wheel step that timed
# out (a loaded Wine) is logged and run once more.
#   tests/e2e/long_screenshot.sh path/to/quorv.exe   (QUORV_BUILD_DIR: the build with the e2e tools)
set -u
export WINEDEBUG=-all,warn+seh  # Wine 8 prints OutputDebugString text on this channel
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

exe=${1:?usage: long_screenshot.sh path/to/quorv.exe}
tool_dir=${QUORV_BUILD_DIR:-$(dirname "$exe")/..}/bin
[[ -f $tool_dir/scroll-window.exe ]] || tool_dir=$(dirname "$exe")
tools=(scroll-window.exe window-probe.exe window-query.exe)
for tool in "${tools[@]}"; do
  [[ -f $tool_dir/$tool ]] || { echo "[e2e] FAILED: no $tool in $tool_dir" >&2; exit 1; }
done

e2e_setup
e2e_install "$exe"
for tool in "${tools[@]}"; do cp "$tool_dir/$tool" "$E2E_DIR/" || e2e_fail "cannot copy $tool"; done
config=$E2E_DIR/quorv-data/config.json
touch "$E2E_DIR/wine.log"
cat >"$config" <<JSON
{
    "general": {"first_run": false},
    "actions": [{"group": "test", "name": "take_screenshot", "script": "quorv.screen.select()"}],
    "hotkey_list": [{"action": "take_screenshot", "enabled": true, "keys": "Ctrl+Alt+P"}]
}
JSON

# The panel's title (its status), from the role-13 windows of the program.
panel_status() { e2e_window_query role 13 | grep -v 'title=Quorv long' | grep -oE 'title=[^=]*( foreground|$)' | head -1 | sed -E 's/^title=//; s/ foreground$//'; }
status_is() { [[ $(panel_status) == "$1" ]]; }
# The panel's card (its window less the 16-pixel shadow margin): "left top right bottom".
panel_card() {
  e2e_window_query role 13 | grep -v 'title=Quorv long' | grep -oE 'rect=-?[0-9]+,-?[0-9]+,-?[0-9]+,-?[0-9]+' | head -1 |
    sed -E 's/rect=//; s/,/ /g' | awk '{print $1 + 16, $2 + 16, $3 - 16, $4 - 16}'
}
# Clicks the panel's left (Edit Image) or right (Save As) button, or its close button: the card has a
# padding of 18, the buttons are 36 high at its bottom and share its width with a gap of 8.
click_panel() {
  local l t r b
  read -r l t r b < <(panel_card)
  [[ -n $b ]] || e2e_fail "no panel to click"
  case $1 in
    left) xdotool mousemove $((dx + l + 18 + (r - l - 44) / 4)) $((dy + b - 36)) click 1 ;;
    right) xdotool mousemove $((dx + r - 18 - (r - l - 44) / 4)) $((dy + b - 36)) click 1 ;;
    close) xdotool mousemove $((dx + r - 32)) $((dy + t + 34)) click 1 ;;
  esac
}

left=60 top=120 width=600 height=400 page_height=4000 notch=120
right=$((left + width)) bottom=$((top + height))

# The desktop's place (started again when Wine has ended it, idle, since the setup).
e2e_desktop_origin
dx=$desk_x dy=$desk_y
e2e_start_quorv

# Opens the overlay, drags over the view and starts a long screenshot from the toolbar.
start_long_screenshot() {
  local from=$(e2e_log_mark) result
  xdotool mousemove $((dx + 900)) $((dy + 760))
  xdotool windowfocus "$desk" 2>/dev/null || true
  xdotool key ctrl+alt+p
  e2e_wait_for 90 e2e_log_has_since "$from" "[Screenshot] overlay shown" || e2e_fail "the hotkey did not open the overlay"
  # The toolbar (671 wide, 44 high) lies under the selection, right-aligned but at least 8 from the
  # screen's left; its Long Screenshot button is centred 523 from its left and 22 below its top.
  local bar_left=$((right - 671 < 8 ? 8 : right - 671)) try bar_area button_area before
  bar_area="671x44+$((dx + bar_left))+$((dy + bottom + 8))"
  button_area="30x30+$((dx + bar_left + 523 - 15))+$((dy + bottom + 8 + 22 - 15))"
  xdotool mousemove $((dx + left)) $((dy + top)) mousedown 1
  xdotool mousemove $((dx + left + width / 2)) $((dy + top + height / 2))
  xdotool mousemove $((dx + right)) $((dy + bottom))
  before=$(e2e_area_digest "$bar_area")
  xdotool mouseup 1
  # The toolbar shows once the drag has ended.
  e2e_wait_still 20 "$bar_area" "$before" || e2e_fail "no toolbar came to rest under the selection"
  # The button lights up under the pointer once the toolbar takes it.
  before=$(e2e_area_digest "$button_area")
  xdotool mousemove $((dx + bar_left + 523)) $((dy + bottom + 8 + 22))
  e2e_wait_still 20 "$button_area" "$before" || e2e_fail "the Long Screenshot button did not light up under the pointer"
  # A click can still be lost on a loaded machine: it is repeated until the capture starts.
  for try in 1 2 3 4; do
    xdotool mousedown 1
    sleep 0.15  # input pace: the button is held as a hand holds it, not released in the same instant
    xdotool mouseup 1
    e2e_wait_for 10 e2e_log_has_since "$from" "[LongScreenshot] started on ${width}x${height}" && break
  done
  e2e_log_has_since "$from" "[LongScreenshot] started on ${width}x${height}" ||
    e2e_fail "no long screenshot: $(e2e_log_since "$from" | grep -E '\[(LongScreenshot|Screenshot)\]' | tail -3)"
  START_FROM=$from
}

# A page that scrolls: captured to its end, then saved.
page=$E2E_DIR/page.bmp
panel_gone() { [[ -z $(panel_status) ]]; }
# The long screenshot waits 80 ms for the page to take each wheel step and stops when it does not; a
# loaded Wine can take longer to hand a message to another process (error 1460, a time-out). Such a run
# is logged and tried once more with a fresh page; any other ending counts.
for attempt in 1 2; do
  e2e_start_window 30 QuorvE2EScroll scroll-window.exe "$left" "$top" "$width" "$height" "$page_height" "$notch" \
    "Z:${page//\//\\}" || e2e_fail "the scrolling window did not appear"
  SCROLL_PID=$E2E_LAST_PID
  e2e_wait_for 10 test -s "$page" || e2e_fail "the scrolling window wrote no page"
  start_long_screenshot
  began=$(date +%s%N)
  e2e_wait_for 20 status_is "Capturing long screenshot..." || e2e_fail "the panel does not show the capture: '$(panel_status)'"
  e2e_screenshot "$E2E_DIR/capturing.png"
  e2e_wait_for 180 e2e_log_has_since "$START_FROM" "[LongScreenshot] capture ends" ||
    e2e_fail "the capture did not end: $(e2e_log_since "$START_FROM" | grep -F '[LongScreenshot]' | tail -3)"
  ended=$(date +%s%N)
  ((attempt == 1)) && e2e_log_has_since "$START_FROM" "[LongScreenshot] the wheel step failed: 1460" || break
  e2e_log "try $attempt: the page took a wheel step later than 80 ms (loaded Wine); again with a fresh page"
  click_panel close
  e2e_wait_paced 20 panel_gone || e2e_fail "the close button left the panel"
  [[ $(e2e_window_query close QuorvE2EScroll) == closed ]] || e2e_fail "the scrolling window could not be closed"
  e2e_wait_for 20 e2e_exited "$SCROLL_PID" || e2e_fail "the scrolling window did not end"
  rm -f "$page"
done
e2e_wait_for 30 status_is "Reached bottom" || e2e_fail "the panel does not show the end of the page: '$(panel_status)'"
e2e_screenshot "$E2E_DIR/reached-bottom.png"
summary=$(e2e_log_since "$START_FROM" | grep -oE 'capture ends .*' | head -1)
steps=$(sed -E 's/.* after ([0-9]+) steps and ([0-9]+) captures, ([0-9]+) rows.*/\1/' <<<"$summary")
captures=$(sed -E 's/.* after ([0-9]+) steps and ([0-9]+) captures, ([0-9]+) rows.*/\2/' <<<"$summary")
rows=$(sed -E 's/.* after ([0-9]+) steps and ([0-9]+) captures, ([0-9]+) rows.*/\3/' <<<"$summary")
[[ $rows == "$page_height" ]] || e2e_fail "the stitched image has $rows rows, not $page_height ($summary)"
ms=$(((ended - began) / 1000000))
e2e_log "long screenshot: $rows rows in $ms ms ($((((rows - height) * 1000) / (ms > 0 ? ms : 1))) rows/s stitched), $steps scroll steps, $captures captures ($(awk -v c="$captures" -v s="$steps" 'BEGIN {printf "%.2f", c / s}') per step)"

# Save As: Wine's dialog writes the whole page.
saved=$E2E_DIR/long.png
save_dialog_open() { [[ $(e2e_window_probe '#32770') == found* ]]; }
# open_save_dialog: clicks the panel's Save As button until Wine's dialog is there. On a loaded machine a click
# on the panel can be lost (seen at a load of about 50 on 8 cores: no dialog, the button as before); a click that worked
# brings the dialog within seconds, so the second comes only after 30 s without one.
open_save_dialog() {
  local try
  for try in 1 2; do
    click_panel right
    e2e_wait_paced 30 save_dialog_open && return 0
    e2e_log "no Save As dialog 30 s after a click on its button (try $try of 2)"
  done
  return 1
}
open_save_dialog ||
  e2e_fail "the Save As dialog did not open: $(e2e_log_since "$START_FROM" | grep -F '[LongScreenshot]' | tail -3)"
e2e_save_as "$saved" || e2e_fail "no file was saved: $(e2e_log_since "$START_FROM" | grep -F '[LongScreenshot]' | tail -3)"
e2e_wait_paced 20 panel_gone || e2e_fail "the panel stayed after the save"
[[ $(identify -format '%m %wx%h' "$saved") == "PNG ${width}x${page_height}" ]] ||
  e2e_fail "the saved file is $(identify -format '%m %wx%h' "$saved")"
convert "$saved" -alpha off "$E2E_DIR/long-opaque.png"
convert "$page" -alpha off "$E2E_DIR/page.png"
diff=$(compare -metric AE "$E2E_DIR/long-opaque.png" "$E2E_DIR/page.png" null: 2>&1 | cut -d' ' -f1)
[[ $diff == 0 ]] || e2e_fail "the saved image differs from the page in $diff pixels"
[[ $(e2e_window_query close QuorvE2EScroll) == closed ]] || e2e_fail "the scrolling window could not be closed"
e2e_wait_for 20 e2e_exited "$SCROLL_PID" || e2e_fail "the scrolling window did not end"

# A window that ignores the wheel: the capture stops, its image kept.
e2e_start_window 30 QuorvE2EScroll scroll-window.exe "$left" "$top" "$width" "$height" "$page_height" 0 ||
  e2e_fail "the still window did not appear"
# It is drawn when its view shows the page's top rows (the first window, closed at the page's end, showed
# others).
convert "$page" -alpha off -crop "${width}x${height}+0+0" +repage "$E2E_DIR/page-top.png"
still_window_drawn() {
  e2e_screenshot "$E2E_DIR/still-now.png" || return 1
  convert "$E2E_DIR/still-now.png" -crop "${width}x${height}+$((dx + left))+$((dy + top))" +repage "$E2E_DIR/still-view.png"
  [[ $(compare -metric AE "$E2E_DIR/still-view.png" "$E2E_DIR/page-top.png" null: 2>&1 | cut -d' ' -f1) == 0 ]]
}
e2e_wait_for 30 still_window_drawn || e2e_fail "the still window does not show the page's top rows"
start_long_screenshot
e2e_wait_for 60 e2e_log_has_since "$START_FROM" "[LongScreenshot] capture ends (stopped)" ||
  e2e_fail "the capture over a still window did not stop: $(e2e_log_since "$START_FROM" | grep -F '[LongScreenshot]' | tail -3)"
e2e_wait_for 20 status_is "Screenshot stopped" || e2e_fail "the panel does not show the stop: '$(panel_status)'"
e2e_screenshot "$E2E_DIR/stopped.png"
click_panel close
e2e_wait_paced 20 panel_gone || e2e_fail "the close button left the panel"

# Notepad with 150 numbered lines that differ only in their numbers: the long screenshot holds each
# line once, in order. The lines are read from the pictures (tools/text_lines.py: a digest for each
# line of text): notepad's own view, rolled down three lines a wheel notch to its end, gives the text's
# 150 lines, and the saved image must hold the same lines in the same order.
lines_file=$E2E_DIR/lines.txt
for n in $(seq 150); do printf 'LINE %03d OF THE LIST WITH THE SAME WORDS ON EVERY LINE\r\n' "$n"; done >"$lines_file"
(cd "$E2E_DIR" && exec "$WINE" notepad "Z:${lines_file//\//\\}" >/dev/null 2>&1) &
E2E_PIDS+=($!)
e2e_wait_for 60 eval '[[ -n $(e2e_notepad_geometry) ]]' || e2e_fail "the notepad window did not appear"
read -r nw nh nx ny < <(e2e_notepad_geometry | grep -oE '[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+ +\+-?[0-9]+\+-?[0-9]+' |
  sed -E 's/^([0-9]+)x([0-9]+)[-+][0-9-]+[-+][0-9-]+ +\+(-?[0-9]+)\+(-?[0-9]+)/\1 \2 \3 \4/')
# The page: the longest run of rows of notepad's window with at least 200 white pixels, and across it the
# longest run of white pixels in one of those rows (the page without its border and scroll bar), less a
# pixel all round; as "x0 y0 x1 y1" in the window.
e2e_screenshot "$E2E_DIR/notepad.png"
page_box() {
  convert "$1" -crop "${nw}x${nh}+${nx}+${ny}" +repage -depth 8 ppm:- | python3 -c '
import re, sys
data = sys.stdin.buffer.read()
_, size, _, body = data.split(b"\n", 3)
w, h = map(int, size.split())
white = [bytes(1 if body[(y * w + x) * 3:(y * w + x) * 3 + 3] == b"\xff\xff\xff" else 0 for x in range(w))
         for y in range(h)]
runs = [m.span() for m in re.finditer(b"1+", bytes(b"1"[0] if row.count(1) >= 200 else 0 for row in white))]
if runs:
    y0, y1 = max(runs, key=lambda r: r[1] - r[0])
    x0, x1 = max((m.span() for y in range(y0, y1) for m in re.finditer(b"\x01+", white[y])),
                 key=lambda r: r[1] - r[0])
    print(x0 + 1, y0 + 1, x1 - 2, y1 - 2)'
}
# Notepad is drawn when its window has come to rest with a page that shows lines of the text.
notepad_drawn() {
  e2e_wait_still 5 "${nw}x${nh}+${nx}+${ny}" || return 1
  e2e_screenshot "$E2E_DIR/notepad.png" || return 1
  read -r px0 py0 px1 py1 < <(page_box "$E2E_DIR/notepad.png")
  [[ -n ${py1:-} ]] || return 1
  view="$((px1 - px0))x$((py1 - py0))+$((nx + px0))+$((ny + py0))"
  [[ -n $("$E2E_PYTHON" -S "$E2E_LIB_DIR/tools/text_lines.py" lines "$E2E_DIR/notepad.png" "$view") ]]
}
px0="" py0="" px1="" py1=""
e2e_wait_for 60 notepad_drawn ||
  e2e_fail "no page with text in the notepad window at ${nw}x${nh}+${nx}+${ny} (page: ${px0:-?} ${py0:-?} ${px1:-?} ${py1:-?})"
e2e_log "notepad's page: $view"
# Notepad's caret goes to the empty line after the text (Ctrl+End), away from the text's lines: once the
# click on its title has brought it to the front, the key moves the view to the text's end.
xdotool mousemove $((nx + 300)) $((ny + 10)) click 1
e2e_wait_paced 20 eval '[[ $(e2e_window_query front Notepad) == front ]]' || e2e_fail "the click did not bring notepad to the front"
# (The caret blinks there, so the view is never still: its lines of text are compared, which leave the caret out.)
view_lines() {
  e2e_screenshot "$E2E_DIR/view-now.png" && "$E2E_PYTHON" -S "$E2E_LIB_DIR/tools/text_lines.py" lines "$E2E_DIR/view-now.png" "$view"
}
# The view shows other lines than before the key, the same in two readings in a row.
view_moved_and_settled() {
  local now
  now=$(view_lines) || return 1
  [[ $now != "$lines_before" && $now == "$lines_last" ]] && return 0
  lines_last=$now
  return 1
}
lines_before=$(view_lines) lines_last=""
# The text's top as notepad opened it, by the view's last twenty lines (the caret, on the first line then,
# can leave that line out).
top_lines=$(tail -n 20 <<<"$lines_before")
[[ -n $top_lines ]] || e2e_fail "no lines of text in notepad's view"
xdotool key ctrl+End
e2e_wait_for 20 view_moved_and_settled || e2e_fail "Ctrl+End did not move notepad's view to the text's end"
# The view back at the text's top (the wheel leaves the caret where it is): it shows the lines it showed
# when notepad opened. (A loaded notepad takes the notches late and can rest on the way with rows it has
# not drawn yet, which a still view alone would take for the top.) The wheel is turned again when it has
# not got there.
view_at_top() { [[ $(view_lines | tail -n 20) == "$top_lines" ]]; }
roll_to_top() {
  local try
  for try in 1 2 3; do
    xdotool mousemove $((nx + px0 + 100)) $((ny + py0 + 100))
    e2e_wheel 4 60
    xdotool mousemove $((dx + 1200)) $((dy + 700))
    e2e_wait_for 30 view_at_top && return 0
    e2e_log "notepad's view is not back at the text's top (try $try)"
  done
  e2e_fail "notepad's view did not come back to the text's top"
}
roll_to_top
views=()
for step in $(seq 80); do
  e2e_screenshot "$E2E_DIR/view-$step.png"
  "$E2E_PYTHON" -S "$E2E_LIB_DIR/tools/text_lines.py" lines "$E2E_DIR/view-$step.png" "$view" >"$E2E_DIR/view-$step.txt"
  views+=("$E2E_DIR/view-$step.txt")
  ((step > 1)) && cmp -s "$E2E_DIR/view-$step.txt" "$E2E_DIR/view-$((step - 1)).txt" && break
  before=$(e2e_area_digest "$view")
  # Three notches (nine lines) a step: the view shows about thirty, so each view still overlaps the last
  # by many lines, also when Wine drops a notch.
  xdotool mousemove $((nx + px0 + 100)) $((ny + py0 + 100))
  e2e_wheel 5 3
  # (Moved away in a call of its own: a pointer gone from the view before Wine took the wheel lost the step.)
  xdotool mousemove $((dx + 1200)) $((dy + 700))
  # The view has moved and come to rest (at the text's end it does not move: 3 s).
  e2e_wait_still 3 "$view" "$before"
done
"$E2E_PYTHON" -S "$E2E_LIB_DIR/tools/text_lines.py" join "${views[@]}" >"$E2E_DIR/text-lines.txt" ||
  e2e_fail "notepad's views do not join into one text"
(($(wc -l <"$E2E_DIR/text-lines.txt") == 150)) ||
  e2e_fail "notepad's views show $(wc -l <"$E2E_DIR/text-lines.txt") lines, not 150"
roll_to_top
# The selection: the page, in desktop pixels.
left=$((nx - dx + px0)) top=$((ny - dy + py0)) width=$((px1 - px0)) height=$((py1 - py0))
right=$((left + width)) bottom=$((top + height))
# A capture stopped by a wheel step that timed out (a loaded Wine) is tried once more, as the scrolling page's.
for attempt in 1 2; do
  start_long_screenshot
  e2e_wait_for 180 e2e_log_has_since "$START_FROM" "[LongScreenshot] capture ends" ||
    e2e_fail "the capture of notepad did not end: $(e2e_log_since "$START_FROM" | grep -F '[LongScreenshot]' | tail -3)"
  ((attempt == 1)) && e2e_log_has_since "$START_FROM" "[LongScreenshot] the wheel step failed: 1460" || break
  e2e_log "try $attempt: notepad took a wheel step later than 80 ms (loaded Wine); again from the text's top"
  click_panel close
  e2e_wait_paced 20 panel_gone || e2e_fail "the close button left the panel"
  roll_to_top
done
e2e_log "notepad: $(e2e_log_since "$START_FROM" | grep -oE 'capture ends .*' | head -1)"
saved=$E2E_DIR/notepad-long.png
open_save_dialog || e2e_fail "the Save As dialog did not open for notepad's capture"
e2e_save_as "$saved" || e2e_fail "notepad's capture was not saved"
e2e_wait_paced 20 panel_gone || e2e_fail "the panel stayed after the save"
"$E2E_PYTHON" -S "$E2E_LIB_DIR/tools/text_lines.py" lines "$saved" >"$E2E_DIR/saved-lines.txt"
e2e_log "the saved image: $(identify -format '%wx%h' "$saved"), $(wc -l <"$E2E_DIR/saved-lines.txt") lines"
diff -q "$E2E_DIR/text-lines.txt" "$E2E_DIR/saved-lines.txt" >/dev/null ||
  e2e_fail "the saved image does not hold notepad's 150 lines once each in order: $(python3 -c '
import sys
text, saved = (open(p).read().split() for p in sys.argv[1:])
index = {d: i + 1 for i, d in enumerate(text)}
print("lines", " ".join(str(index.get(d, "?")) for d in saved))' "$E2E_DIR/text-lines.txt" "$E2E_DIR/saved-lines.txt")"
# The comparison tells a bad capture: the saved image with its middle line lost, repeated over the next
# line or swapped with it does not pass for notepad's lines.
for spoiled in lost repeated swapped; do
  "$E2E_PYTHON" -S "$E2E_LIB_DIR/tools/text_lines.py" spoil "$saved" "$E2E_DIR/spoiled-$spoiled.ppm" "$spoiled" ||
    e2e_fail "the saved image could not be spoiled ($spoiled)"
  "$E2E_PYTHON" -S "$E2E_LIB_DIR/tools/text_lines.py" lines "$E2E_DIR/spoiled-$spoiled.ppm" |
    diff -q "$E2E_DIR/text-lines.txt" - >/dev/null &&
    e2e_fail "the saved image with a line $spoiled still passes for notepad's 150 lines"
done
e2e_log "the comparison tells a lost, a repeated and a swapped line from notepad's text"

e2e_stop_quorv
e2e_log "long screenshot: passed"
