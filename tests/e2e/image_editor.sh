#!/usr/bin/env bash
# The image editor end to end: a pin of a 200 x 100 region of a known pattern is opened in the editor
# through the pin menu's "Edit Image" row. The editor is 680 x 440, centred on the work area, and looks
# like its reference. R picks the rectangle tool, a drag inside the image draws one and Ctrl+C closes the
# editor with the annotated image on the X clipboard: 200 x 100, red where the rectangle is and the
# region's pixels elsewhere. Again with Ctrl+S: cancelling Wine's Save As dialog brings the editor back,
# saving writes the annotated image and closes it. Maximised it covers the work area; the "[ImagePerf]"
# lines of brush strokes there are printed; Escape closes it.
#   tests/e2e/image_editor.sh path/to/quorv.exe   (QUORV_BUILD_DIR: the build with the e2e tools)
set -u
export WINEDEBUG=-all,warn+seh  # Wine 8 prints OutputDebugString text on this channel
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

exe=${1:?usage: image_editor.sh path/to/quorv.exe}
reference=$(dirname "${BASH_SOURCE[0]}")/image_editor_window.png

e2e_setup
e2e_install "$exe"
e2e_install_tools "$exe" pattern-window.exe window-probe.exe window-query.exe
config=$E2E_DIR/quorv-data/config.json
touch "$E2E_DIR/wine.log"
cat >"$config" <<JSON
{
    "general": {"first_run": false, "theme": "light"},
    "actions": [{"group": "test", "name": "pin_region", "script": "quorv.screen.select({mode = 'pin'})"}],
    "hotkey_list": [{"action": "pin_region", "enabled": true, "keys": "Ctrl+Alt+P"}]
}
JSON

# The first window of the role as "left top right bottom" in desktop pixels; empty when there is none.
role_rect() { e2e_window_query role "$1" | grep -oE 'rect=-?[0-9]+,-?[0-9]+,-?[0-9]+,-?[0-9]+' | head -1 | sed -E 's/rect=//; s/,/ /g'; }
editor_open() { [[ -n $(role_rect 15) ]]; }
editor_gone() { [[ -z $(role_rect 15) ]]; }
save_dialog_open() { [[ $( (cd "$E2E_DIR" && "$WINE" window-probe.exe '#32770' 2>/dev/null) | tr -d '\r') == found* ]]; }
left=100 top=100 right=300 bottom=200
width=$((right - left)) height=$((bottom - top))

# The pattern under the region, the program, and a pin of the region.
pin_the_pattern_region() {
  e2e_pattern_region "$left" "$top" "$width" "$height"
  e2e_keyboard_ready || e2e_fail "the keyboard hook does not see keys"
  from=$(e2e_log_mark)
  xdotool mousemove $((dx + 640)) $((dy + 700))
  xdotool key ctrl+alt+p
  e2e_wait_for 90 e2e_log_has_since "$from" "[Screenshot] overlay shown" || e2e_fail "the hotkey did not open the overlay"
  xdotool mousemove $((dx + left)) $((dy + top)) mousedown 1
  xdotool mousemove $((dx + (left + right) / 2)) $((dy + (top + bottom) / 2))
  xdotool mousemove $((dx + right)) $((dy + bottom)) mouseup 1
  e2e_wait_for 30 e2e_log_has_since "$from" "[Pin] shown ${width}x${height} at ${left},${top}" ||
    e2e_fail "no pin: $(e2e_log_since "$from" | grep -E '\[(Pin|Screenshot|Hub)\]' | tail -3)"
  # The pattern window goes, so only the pin shows the region.
  [[ $(e2e_window_query close QuorvE2EPattern) == closed ]] || e2e_fail "the pattern window could not be closed"
  pattern_gone() { e2e_screenshot "$E2E_DIR/pinned.png" && [[ $(e2e_pixel "$E2E_DIR/pinned.png" $((dx + 60)) $((dy + 80))) != "$(e2e_pixel "$E2E_DIR/screen.png" $((dx + 60)) $((dy + 80)))" ]]; }
  e2e_wait_for 20 pattern_gone || e2e_fail "the pattern window stayed on screen"

  read -r wl wt wr wb < <(e2e_window_query workarea primary)
  [[ -n ${wb:-} ]] || e2e_fail "the work area could not be read"
  ew=680 eh=440
  el=$((wl + (wr - wl - ew) / 2)) et=$((wt + (wb - wt - eh) / 2))
  # The image inside the editor: centred horizontally, and vertically in the space below the bars (which
  # end 170 below the window's top; the card's margin leaves 24 at the bottom), never under them.
  ix=$((el + (ew - width) / 2)) iy=$((et + (170 + eh - 24 - height) / 2))
  # Areas of the editor on the X screen: its bars (the card's part above the image space), and its card right
  # of where the pin menu can reach (the menu, at least 238 wide from x 150, closes as the editor opens).
  bars_area="$((ew - 32))x$((170 - 16))+$((dx + el + 16))+$((dy + et + 16))"
  card_right_area="$((ew - 32 - 400))x$((eh - 32))+$((dx + el + 16 + 400))+$((dy + et + 16))"

  # open_editor: the pin menu at a point of the pin, then its "Edit Image" row (the third, 113 below the
  # menu's point), opens the editor at its place.
  open_editor() {
    local from before
    # Part of the menu's card (at least 238 x 240 from its point), below the pin.
    local menu_area="200x150+$((dx + 170))+$((dy + 200))"
    before=$(e2e_area_digest "$menu_area")
    from=$(e2e_log_mark)
    xdotool mousemove $((dx + 150)) $((dy + 130)) click 3
    e2e_wait_for 20 e2e_log_has_since "$from" "[PinMenu] shown at 150,130" ||
      e2e_fail "no pin menu: $(e2e_log_since "$from" | grep -E '\[(Pin|PinMenu)\]' | tail -3)"
    e2e_wait_still 10 "$menu_area" "$before" || e2e_fail "the pin menu did not fade in"
    before=$(e2e_area_digest "$card_right_area")
    xdotool mousemove $((dx + 150 + 60)) $((dy + 130 + 113)) click 1
    e2e_wait_for 30 e2e_log_has_since "$from" "[ImageEditor] shown ${width}x${height} in a ${ew}x${eh} window" ||
      e2e_fail "no editor: $(e2e_log_since "$from" | grep -E '\[(Pin|PinMenu|ImageEditor|Hub|LumoPopup)\]' | tail -3)"
    e2e_wait_paced 10 editor_open || e2e_fail "the editor's window is not visible"
    # The window's place as Windows gives it: a run under load read another place once and the centred one a
    # moment later (the log said it was shown centred), so the place is waited for and a first other one named.
    local first
    first=$(role_rect 15)
    editor_centred() { [[ $(role_rect 15) == "$el $et $((el + ew)) $((et + eh))" ]]; }
    [[ $first == "$el $et $((el + ew)) $((et + eh))" ]] || e2e_log "the editor's window was first read at $first"
    e2e_wait_paced 10 editor_centred ||
      e2e_fail "the editor is at $(role_rect 15), not centred on the work area $wl $wt $wr $wb"
    # Its entrance.
    e2e_wait_still 15 "$card_right_area" "$before" || e2e_fail "the editor did not come in and to rest"
    EDITOR_FROM=$from
  }

  # annotate: R and a drag from (20, 20) to (100, 70) of the image draw a red rectangle.
  # The editor is at rest (open_editor waited for it); each step waits until the editor shows it.
  annotate() {
    local before edge
    xdotool mousemove $((dx + ix + 150)) $((dy + iy + 50))
    before=$(e2e_area_digest "$bars_area")
    xdotool key r
    e2e_wait_still 10 "$bars_area" "$before" || e2e_fail "R showed no rectangle tool in the bars"
    # The rectangle's right edge between 30 and 60 down: drawn only once the drag has reached its end (and
    # away from the pointer's path).
    edge="8x30+$((dx + ix + 96))+$((dy + iy + 30))"
    before=$(e2e_area_digest "$edge")
    xdotool mousemove $((dx + ix + 20)) $((dy + iy + 20)) mousedown 1
    xdotool mousemove $((dx + ix + 60)) $((dy + iy + 45))
    xdotool mousemove $((dx + ix + 100)) $((dy + iy + 70))
    e2e_wait_still 10 "$edge" "$before" || e2e_fail "the drag drew no rectangle to its end"
    # The release commits the rectangle: the bars' undo button turns on.
    before=$(e2e_area_digest "$bars_area")
    xdotool mouseup 1
    e2e_wait_still 10 "$bars_area" "$before" || e2e_fail "the release committed no rectangle"
  }

  # annotated_image FILE: 200 x 100, a red rectangle's outline around (20, 20) .. (100, 70), and outside it
  # the region's pixels exactly.
  red_count() {
    convert "$1" -alpha off -fx '(r>0.8 && g<0.25 && b<0.25) ? 1 : 0' -format '%[fx:round(mean*w*h)]' info:
  }
  annotated_image() {
    local file=$1 band diff
    [[ $(identify -format '%wx%h' "$file") == "${width}x${height}" ]] ||
      { ANNOTATED_WHY="$(identify -format '%wx%h' "$file") instead of ${width}x${height}"; return 1; }
    convert "$file" -alpha off "$E2E_DIR/annotated.png"
    # The bands outside the rectangle and its stroke.
    for band in "${width}x12+0+0" "12x${height}+0+0" "${width}x20+0+80" "90x${height}+110+0"; do
      convert "$E2E_DIR/annotated.png" -crop "$band" +repage "$E2E_DIR/band-a.png"
      convert "$E2E_DIR/region.png" -crop "$band" +repage "$E2E_DIR/band-r.png"
      diff=$(compare -metric AE "$E2E_DIR/band-a.png" "$E2E_DIR/band-r.png" null: 2>&1 | cut -d' ' -f1)
      [[ $diff == 0 ]] || { ANNOTATED_WHY="$diff pixels differ from the region in $band"; return 1; }
    done
    local red base
    red=$(red_count "$E2E_DIR/annotated.png")
    base=$(red_count "$E2E_DIR/region.png")
    ((red >= base + 400)) || { ANNOTATED_WHY="only $red red pixels (the region has $base)"; return 1; }
    e2e_log "annotated image: $red red pixels (region $base)"
  }
}
pin_the_pattern_region

# The editor opens centred at 680 x 440 and looks as its reference.
editor_opens_centred_as_its_reference() {
  open_editor
  # The card inside the editor's transparent 16-pixel margin, once it has come in.
  e2e_settle_on_reference 10 "$E2E_DIR/editor.png" "$reference" $((ew - 32)) $((eh - 32)) $((dx + el + 16)) \
    $((dy + et + 16)) 1500
}
editor_opens_centred_as_its_reference

# R, a drag, Ctrl+C: the annotated image on the clipboard, the editor gone.
rectangle_and_ctrl_c_copy_the_annotated_image() {
  e2e_set_clipboard "before-copy"
  annotate
  e2e_screenshot "$E2E_DIR/annotated-editor.png"
  from=$(e2e_log_mark)
  xdotool key ctrl+c
  e2e_wait_for 10 e2e_log_has_since "$from" "[ImageEditor] copied ${width} x ${height} to the clipboard" ||
    e2e_fail "Ctrl+C copied nothing: $(e2e_log_since "$from" | grep -F '[ImageEditor]' | tail -3)"
  e2e_wait_paced 10 editor_gone || e2e_fail "the editor stayed after Ctrl+C"
  has_bitmap() { xclip -o -selection clipboard -t TARGETS 2>/dev/null | grep -q image/bmp; }
  e2e_wait_for 10 has_bitmap || e2e_fail "no image on the clipboard"
  xclip -o -selection clipboard -t image/bmp >"$E2E_DIR/clipboard.bmp" 2>/dev/null
  convert "$E2E_DIR/clipboard.bmp" -alpha off "$E2E_DIR/clipboard.png" || e2e_fail "the clipboard image does not read"
  ANNOTATED_WHY=""
  annotated_image "$E2E_DIR/clipboard.png" || e2e_fail "the copied image: $ANNOTATED_WHY"
}
rectangle_and_ctrl_c_copy_the_annotated_image

# Again with Ctrl+S: cancelling the Save As dialog brings the editor back; saving writes the file.
ctrl_s_cancel_then_save() {
  open_editor
  annotate
  annotated=$(e2e_area_digest "$card_right_area")
  from=$(e2e_log_mark)
  xdotool key ctrl+s
  e2e_wait_paced 30 save_dialog_open || e2e_fail "the Save As dialog did not open"
  e2e_wait_paced 10 editor_gone || e2e_fail "the editor stayed visible during the save"
  # The dialog's Cancel button, pressed by window-query.exe (an Escape typed into Wine's dialog was lost
  # three times in a row on a loaded machine, though the dialog was in front).
  cancelled() { e2e_log_has_since "$from" "[ImageEditor] save finished: 1"; }
  e2e_wait_paced 10 eval '[[ $(e2e_window_query cancel-file-dialog) == cancelling ]]' || e2e_fail "no Save As dialog to cancel"
  e2e_wait_for 20 cancelled || e2e_fail "cancelling the dialog was not seen"
  e2e_wait_paced 10 editor_open || e2e_fail "the editor did not come back after the cancel"
  # Back as it was before Ctrl+S, and in front again, so the next Ctrl+S reaches it.
  editor_as_before() { [[ $(e2e_area_digest "$card_right_area") == "$annotated" ]]; }
  e2e_wait_for 15 editor_as_before || e2e_fail "the editor did not show again as it was"
  editor_in_front() { e2e_window_query role 15 | grep -q 'foreground=1'; }
  e2e_wait_paced 10 editor_in_front || e2e_fail "the editor is not in front after the cancel"
  saved=$E2E_DIR/saved-edit.png
  from=$(e2e_log_mark)
  xdotool key ctrl+s
  e2e_wait_paced 30 save_dialog_open || e2e_fail "the Save As dialog did not open again"
  e2e_save_as "$saved" || e2e_fail "no file was saved: $(e2e_log_since "$from" | grep -F '[ImageEditor]' | tail -3)"
  e2e_wait_paced 10 editor_gone || e2e_fail "the editor stayed after the save"
  [[ $(identify -format '%m' "$saved") == PNG ]] || e2e_fail "the saved file is $(identify -format '%m' "$saved")"
  annotated_image "$saved" || e2e_fail "the saved image: $ANNOTATED_WHY"
}
ctrl_s_cancel_then_save

# The maximise button: the editor covers the work area; brush strokes over it are timed by the
# "[ImagePerf]" lines; Escape closes it.
maximised_editor_and_timed_strokes() {
  open_editor
  # One press on the maximise button (the button is found from the window's rectangle).
  maximised() { [[ $(role_rect 15) == "$wl $wt $wr $wb" ]]; }
  read -r ml mt mr mb <<<"$(role_rect 15)"
  local button_area="40x40+$((dx + mr - 16 - 80))+$((dy + mt + 16 + 4))" work_area before
  work_area="$((wr - wl))x$((wb - wt))+$((dx + wl))+$((dy + wt))"
  before=$(e2e_area_digest "$button_area")
  xdotool mousemove $((dx + mr - 16 - 62)) $((dy + mt + 16 + 25))
  e2e_wait_still 10 "$button_area" "$before" || e2e_fail "the maximise button showed no hover"
  xdotool mousemove $((dx + mr - 16 - 60)) $((dy + mt + 16 + 23))
  before=$(e2e_area_digest "$work_area")
  xdotool mousedown 1
  sleep 0.1  # a pace, not a wait: the button is held as a hand's click holds it
  xdotool mouseup 1
  e2e_wait_paced 5 maximised || e2e_fail "the maximised editor is at $(role_rect 15), not on the work area $wl $wt $wr $wb"
  e2e_wait_still 15 "$work_area" "$before" || e2e_fail "the maximised editor did not come to rest"
  from=$(e2e_log_mark)
  xdotool mousemove $((dx + (wl + wr) / 2)) $((dy + (wt + wb) / 2)) key p
  # Each stroke is one xdotool call (a start for each move took longer than the pause between moves).
  local stroke=(mousedown 1) step
  # The moves come at a hand's pace (xdotool's sleep between them: a pace, not a wait).
  for step in $(seq 1 20); do stroke+=(mousemove_relative -- $((step % 2 ? 3 : -3)) 2 sleep 0.05); done
  stroke+=(mouseup 1)
  for round in 1 2 3; do
    xdotool "${stroke[@]}"
  done
  e2e_wait_for 10 e2e_log_has_since "$from" "[ImagePerf] ImageEditor" || e2e_fail "no frame times while drawing"
  e2e_screenshot "$E2E_DIR/maximised.png"
  xdotool key Escape
  e2e_wait_paced 10 editor_gone || e2e_fail "Escape did not close the editor"
  e2e_log "frame times of the maximised editor ($((wr - wl)) x $((wb - wt))):"
  e2e_log_since "$from" | grep -F "[ImagePerf] ImageEditor" | sed -E 's/.*\[ImagePerf\]/[ImagePerf]/' >&2
}
maximised_editor_and_timed_strokes

e2e_stop_quorv
e2e_log "image_editor: passed"
