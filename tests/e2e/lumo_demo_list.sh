#!/usr/bin/env bash
# The toolkit's virtual list under Wine: `lumo-demo.exe --scene list` shows 10,000 rows of two alternating
# heights. Ten wheel notches scroll it by 400 pixels with a screenful of rows built; a click on a row's button
# and End move the focus to the last row; dragging the scroll-bar thumb to the bottom shows row 9999 (compared
# with the reference screenshot). The frame times logged while scrolling are reported.
#   tests/e2e/lumo_demo_list.sh [path/to/quorv.exe or path/to/lumo-demo.exe]
# lumo-demo.exe is taken from the argument's folder, else from $QUORV_BUILD_DIR/bin.
# LUMO_DEMO_UPDATE_REFERENCE=1 writes a new reference screenshot instead of comparing.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

reference=$E2E_LIB_DIR/lumo_demo_list.png
demo=$(e2e_demo_exe "${1:-}") || exit 1
width=480; height=420  # the scene's client size
short_row=44; tall_row=60  # the two row heights

e2e_setup
cp "$demo" "$E2E_DIR/" || e2e_fail "cannot copy $demo"
log=$E2E_DIR/demo.log
list_line() { grep -oE '\[Demo\] list offset=[0-9.e+-]+ first=[0-9]+ last=-?[0-9]+ rows=[0-9]+' "$log" | tail -1; }
list_field() { list_line | grep -oE "$1=-?[0-9.e+-]+" | sed 's/.*=//'; }
list_has() { list_line | grep -qE "$1"; }

e2e_start lumo-demo.exe --scene list --log demo.log --frame-log
e2e_wait_for 60 e2e_has_log "[Demo] first frame" || e2e_fail "the demo presented no frame"
read -r cx cy < <(e2e_client_origin "$log")
grep -qF "size=${width}x${height}" "$log" || e2e_fail "the client area is not ${width}x${height}"
read -r lx ly lw lh < <(e2e_logged_box "$log" list "$cx" "$cy")
((lw > 0 && lh > 0)) || e2e_fail "the list's box was not logged"
e2e_wait_for 10 list_has 'offset=0 first=0 ' || e2e_fail "the list did not start at the top: $(list_line)"
e2e_log "list: ${lw}x${lh} at $((lx - cx)),$((ly - cy)); $(list_line)"
# A screenful: the rows that cover the list's height, plus the partly shown one and one more built below.
fewest=$(((lh + tall_row - 1) / tall_row)); most=$(((lh + short_row - 1) / short_row + 2))

# Ten wheel notches towards the user scroll 400 pixels; a screenful of rows stays built.
check_wheel_scrolls() {
  xdotool mousemove "$((lx + lw / 2))" "$((ly + lh / 2))"
  mark=$(wc -l <"$log")
  xdotool click --repeat 10 --delay 40 5
  e2e_wait_for 10 list_has 'offset=400 ' || e2e_fail "ten notches did not scroll to 400: $(list_line)"
  first=$(list_field first); last=$(list_field last); rows=$(list_field rows)
  ((rows == last - first + 1 && rows >= fewest && rows <= most)) ||
    e2e_fail "not a screenful of rows at offset 400: $(list_line) (expected $fewest to $most)"
  e2e_log "after ten notches: $(list_line)"
  timings=$(tail -n "+$((mark + 1))" "$log" | grep -oE '\[FrameTiming\].*' |
    sed -E 's/.*layout=([0-9.]+)ms paint=([0-9.]+)ms .*total=([0-9.]+)ms/\1 \2 \3/')
  if [[ -n $timings ]]; then
    e2e_log "frame times while scrolling (ms): $(sort -n -k3 <<<"$timings" | awk '{l += $1; p += $2; t[NR] = $3; s += $3}
      END {printf "frames=%d total min=%.2f median=%.2f mean=%.2f max=%.2f; mean layout=%.2f paint=%.2f",
           NR, t[1], t[int((NR + 1) / 2)], s / NR, t[NR], l / NR, p / NR}')"
  fi
}
check_wheel_scrolls

# A click on a row's button (at the right end of the row, clear of the scroll bar), then End: the last row
# takes the focus and is built.
check_row_button_then_end() {
  button_x=$((lx + lw - 30))
  xdotool mousemove "$button_x" "$((ly + lh / 2))" click 1
  e2e_wait_for 10 e2e_has_log "[Demo] focus row=" || e2e_fail "the click focused no row's button"
  e2e_log "clicked: $(grep -oE '\[Demo\] focus row=[0-9]+' "$log" | tail -1)"
  xdotool key End
  e2e_wait_for 10 e2e_has_log "[Demo] focus row=9999" || e2e_fail "End did not focus row 9999"
  e2e_wait_for 10 list_has 'last=9999 ' || e2e_fail "row 9999 was not built: $(list_line)"
  e2e_log "after End: $(list_line)"
}
check_row_button_then_end

# Back to the top, then the thumb (20 pixels long at the top of the track, 6 wide, 2 from the right edge)
# is dragged past the bottom: row 9999 shows.
check_thumb_drag() {
  xdotool key Home
  e2e_wait_for 10 e2e_has_log "[Demo] focus row=0" || e2e_fail "Home did not focus row 0"
  e2e_wait_for 10 list_has 'offset=0 ' || e2e_fail "Home did not scroll to the top: $(list_line)"
  thumb_x=$((lx + lw - 5)); thumb_y=$((ly + 10))
  xdotool mousemove "$thumb_x" "$thumb_y" mousedown 1
  for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove "$thumb_x" "$((thumb_y + step * (lh + 40) / 8))"
    sleep 0.05  # a pace, not a wait: the drag's steps come apart as a hand's moves do
  done
  xdotool mouseup 1
  e2e_wait_for 10 list_has 'last=9999 ' || e2e_fail "dragging the thumb did not reach row 9999: $(list_line)"
  e2e_log "after the drag: $(list_line)"
  xdotool mousemove "$((cx + 5))" "$((cy + 5))"  # off the list, so no hover shows in the screenshot
  e2e_settle_on_reference 20 "$E2E_DIR/bottom.png" "$reference" "$width" "$height" "$cx" "$cy" 1500
}
check_thumb_drag
e2e_log "lumo demo list: passed"
