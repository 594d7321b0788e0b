# Sourced by the settings scenarios after e2e_setup, with window-query.exe and quorv.exe in $E2E_DIR and
# the Wine desktop's place on the X screen in desk_x and desk_y: the settings window as window-query.exe
# reports it, a second start of the program, and the window opened and maximised.
title="Quorv — Settings"

settings_windows() { (cd "$E2E_DIR" && "$WINE" "$E2E_DIR/window-query.exe" role 17 2>/dev/null | tr -d '\r'); }
# one_settings_window: one window with the title; the answer it looked at stays in settings_listing, for
# the listed_* functions (each window-query.exe start costs a Windows program start).
settings_listing=""
one_settings_window() {
  settings_listing=$(settings_windows)
  [[ $(grep -cF "title=$title " <<<"$settings_listing") == 1 ]]
}
listed_in_front() { grep -F "title=$title " <<<"$settings_listing" | grep -q "foreground=1"; }
listed_rect() { grep -oE 'rect=-?[0-9]+,-?[0-9]+,-?[0-9]+,-?[0-9]+' <<<"$settings_listing" | head -1 | sed 's/rect=//'; }
listed_width() { listed_rect | awk -F, '{print $3 - $1}'; }
no_settings_window() { [[ -z $(settings_windows) ]]; }
# settings_x_window: whether the X screen has a window with the title (Wine makes one for each window it
# shows): a cheap first wait before window-query.exe, whose every start costs a Windows program start.
settings_x_window() { xwininfo -root -tree 2>/dev/null | grep -qF "\"$title\": (\"quorv.exe\""; }
settings_in_front() { settings_windows | grep -F "title=$title " | grep -q "foreground=1"; }
# start_again: one more start of quorv.exe, which hands over to the running copy and ends; its status is
# quorv's exit code (Wine's 137 counts as 0 once the copy said it handed over, as in e2e_exit_code). Each start
# writes again-N.log, with Wine's own errors. A start that fails before quorv writes a line has failed in Wine's
# start of the process (seen once in a suite's run: status 1, not a line of quorv's): it is named and started
# once more. A start that quorv answered is never repeated.
again_starts=0
start_again() {
  local try out rc
  for try in 1 2; do
    again_starts=$((again_starts + 1))
    out=$E2E_DIR/again-$again_starts.log
    (cd "$E2E_DIR" && WINEDEBUG=$WINEDEBUG,err+all "$WINE" "$E2E_DIR/quorv.exe" >"$out" 2>&1)
    rc=$(e2e_exit_code $? grep -qF "another instance is running; handed over" "$out")
    ((rc == 0)) && return 0
    grep -qF '[Quorv]' "$out" && return "$rc"
    e2e_log "start $again_starts of quorv.exe ended with $rc before the program wrote a line (Wine's last" \
      "words: $(tail -3 "$out" | tr -d '\r' | tr '\n' '|')); starting it again"
  done
  return "$rc"
}
window_rect() { settings_windows | grep -oE 'rect=-?[0-9]+,-?[0-9]+,-?[0-9]+,-?[0-9]+' | head -1 | sed 's/rect=//'; }
window_width() { window_rect | awk -F, '{print $3 - $1}'; }

# open_maximized: a second start opens the window, the title bar's middle button maximises it (40 x 32
# buttons at the right end of the 48 high bar, 8 from its end, inside the 16 margin of a window that is
# not maximised). Sets left top right bottom.
open_maximized() {
  local mark
  mark=$(e2e_log_mark)
  start_again || e2e_fail "the second start exited with $?"
  e2e_wait_for 90 settings_x_window
  e2e_wait_paced 90 one_settings_window || e2e_fail "no settings window titled \"$title\" (found: $(settings_windows))"
  listed_in_front || e2e_wait_paced 10 settings_in_front || e2e_fail "the settings window is not in front"
  e2e_wait_for 10 e2e_log_has_since "$mark" "Settings layered rendering enabled" ||
    e2e_log_has_since "$mark" "Settings GPU rendering enabled" || e2e_fail "the settings window has no presenter"
  nav_shift=""
  # Its first page has come in (the opening's version reply can build it once more).
  IFS=, read -r left top right bottom <<<"$(listed_rect)"
  ((top < 0)) && top=0
  e2e_wait_still 10 "$(window_area)"
  # A window taller than the desktop may already count as maximised to the system, which drops the
  # margin: the point clicked lies on the button with and without the margin, and a click that only
  # restores is followed by another. (The last answer of window-query.exe is in settings_listing.)
  maximized() { settings_listing=$(settings_windows); [[ $(listed_width) == 1280 ]]; }
  local attempt
  for attempt in $(seq 10); do
    [[ $(listed_width) == 1280 ]] && break
    IFS=, read -r left top right bottom <<<"$(listed_rect)"
    ((top < 0)) && top=0  # a window taller than the desktop is drawn from the desktop's top
    xdotool mousemove $((desk_x + right - 76)) $((desk_y + top + 32))
    sleep 0.3
    xdotool click 1
    e2e_wait_paced 5 maximized && break
    e2e_log "try $attempt: the window is $(listed_rect) after the maximise button"
  done
  [[ $(listed_width) == 1280 ]] || e2e_fail "the window did not maximise (width $(listed_width))"
  IFS=, read -r left top right bottom <<<"$(listed_rect)"
  # The frame without its margin has reached the screen.
  e2e_wait_still 10 "$(window_area)"
}

# The colour picker dialog (384 x 424), centred over the content below the title bar: picker_centre
# sets dialog_x and dialog_y (screen pixels) from left top right bottom; picker_type COLOUR types COLOUR
# into its hexadecimal field (127 below the centre); picker_confirm presses Confirm (177 below, 129 right).
picker_centre() {
  dialog_x=$((desk_x + (left + right) / 2))
  dialog_y=$((desk_y + top + 48 + (bottom - top - 48) / 2))
}
# picker_type COLOUR (#rrggbb): typed into the picker's text field; returns once its preview swatch (left of
# the field) shows the colour, so that a Confirm next takes it. Fails the scenario when it does not within 10 s.
picker_type() {
  xdotool mousemove $((dialog_x + 20)) $((dialog_y + 127)) click 1
  sleep 0.3
  xdotool key ctrl+a
  xdotool type --delay 40 "$1"
  e2e_wait_for 10 picker_shows "$1" || e2e_fail "the picker's swatch does not show the typed $1"
}
# picker_shows COLOUR: the picker's preview swatch shows COLOUR (#rrggbb), give or take 6 in each channel.
picker_shows() {
  local value channels=() c
  for c in 1 3 5; do
    value=$((16#${1:c:2}))
    channels+=("$((value > 6 ? value - 6 : 0))-$((value < 249 ? value + 6 : 255))")
  done
  python3 "$E2E_LIB_DIR/tools/x_area_colour.py" "20x16+$((dialog_x - 162))+$((dialog_y + 119))" "${channels[@]}"
}
picker_confirm() { xdotool mousemove $((dialog_x + 129)) $((dialog_y + 177)) click 1; }

# window_area -> the window from left top right bottom as an area of the screen (WxH+X+Y, the part on the
# 1280 x 800 screen), for e2e_wait_still.
window_area() {
  local x0=$((desk_x + left)) y0=$((desk_y + top)) x1=$((desk_x + right)) y1=$((desk_y + bottom))
  ((x0 < 0)) && x0=0
  ((y0 < 0)) && y0=0
  ((x1 > 1280)) && x1=1280
  ((y1 > 800)) && y1=800
  echo "$((x1 - x0))x$((y1 - y0))+$x0+$y0"
}

# click_at X Y: a left click at (X, Y) of the settings window (from left and top), after the pointer
# rests there.
click_at() { xdotool mousemove $((desk_x + left + $1)) $((desk_y + top + $2)) && sleep 0.3 && xdotool click 1; }

# click_and_settle X Y: a left click at (X, Y) of the settings window once the pointer's hover look there has
# settled, then waits until the window has changed and come to rest again (a page's entrance, a popup coming
# in); fails the scenario when nothing changed, or nothing came to rest, within 15 s.
click_and_settle() {
  local before
  xdotool mousemove $((desk_x + left + $1)) $((desk_y + top + $2))
  e2e_wait_still 10 "$(window_area)" || e2e_fail "the window did not come to rest under the pointer at $1,$2"
  before=$(e2e_area_digest "$(window_area)")
  xdotool click 1
  e2e_wait_still 15 "$(window_area)" "$before" || e2e_fail "the click at $1,$2 changed nothing that came to rest within 15 s"
}

# click_field_at X Y: clicks the text field at (X, Y) of the settings window once the window has stopped
# changing (a row just added still coming in), and waits until the field shows the keyboard focus (its caret
# and focus ring change the pixels around the point), so that keys typed next reach it. A click that changed
# nothing there (it came before the field could take it) is given again; the scenario fails when none took.
click_field_at() {
  local field="240x32+$((desk_x + left + $1 - 120))+$((desk_y + top + $2 - 16))" before try
  e2e_wait_still 10 "$(window_area)"
  xdotool mousemove $((desk_x + left + $1)) $((desk_y + top + $2))
  field_changed() { [[ $(e2e_area_digest "$field") != "$before" ]]; }
  for try in 1 2 3; do
    e2e_wait_still 5 "$field"  # the pointer's hover drawn
    before=$(e2e_area_digest "$field")
    xdotool click 1
    e2e_wait_for 5 field_changed && return 0
    e2e_log "the click at $1,$2 changed nothing in the field (try $try of 3)"
  done
  e2e_fail "the text field at $1,$2 did not take the focus"
}

# config_at PATH -> the JSON text of the configuration's value at PATH ("find_mouse/color"; a number
# indexes a list, -1 its last element).
config_at() {
  python3 -c 'import json,sys
v = json.load(open(sys.argv[1]))
for k in sys.argv[2].split("/"): v = v[int(k) if k.lstrip("-").isdigit() else k]
print(json.dumps(v))' "$E2E_DIR/quorv-data/config.json" "$1" 2>/dev/null
}

# nav_item_y INDEX HEADINGS: sets nav_y to the screen y of the middle of navigation item INDEX (from 0,
# with HEADINGS group headings at or above it) once the item lies wholly in view; left top bottom are the
# drawn frame's. In a column at its top the item lies 48 (title bar) + 16 (padding) + 35 a heading and 3
# below each but the first + 42 an item below the frame's top. The wheel rolls the column to its top
# first; when the item ends below the column's visible end (the frame's bottom, or the Wine desktop's
# task bar over the last 20 rows), it rolls the column to its end, and how far the column moved is read
# from its pictures before and after (tools/image_shift.py; the column without its scroll bar). The column
# keeps its place across page changes: while nav_shift holds how far the last call left it scrolled (0 at its
# top) and the item lies wholly in view there, the wheel is not rolled. A window opened anew sets nav_shift to
# "" (not known), as it is when this file is sourced.
nav_shift=""
nav_item_y() {
  local y=$((48 + 16 + 35 * $2 + 3 * ($2 - 1) + 42 * $1 + 20)) end=$((bottom < 780 ? bottom : 780))
  local column="240x$((end - top - 48))+$((desk_x + left + 8))+$((desk_y + top + 48))" shift
  nav_roll() {
    local before
    before=$(e2e_area_digest "$column")
    xdotool mousemove $((desk_x + left + 130)) $((desk_y + top + 300))
    e2e_wheel "$1" 12
    xdotool mousemove $((desk_x + left + 700)) $((desk_y + top + 30))
    e2e_wait_still 3 "$column" "$before"
    e2e_wait_still 5 "$column"
  }
  if [[ -n $nav_shift ]] && ((top + y - nav_shift + 21 <= end && y - nav_shift - 21 >= 48)); then
    nav_y=$((desk_y + top + y - nav_shift))
    return 0
  fi
  nav_roll 4
  nav_shift=0
  if ((top + y + 21 <= end)); then
    nav_y=$((desk_y + top + y))
    return 0
  fi
  e2e_screenshot "$E2E_DIR/navigation-top.png"
  nav_roll 5
  nav_shift=""
  e2e_screenshot "$E2E_DIR/navigation-end.png"
  shift=$("$E2E_PYTHON" "$E2E_LIB_DIR/tools/image_shift.py" "$E2E_DIR/navigation-top.png" \
    "$E2E_DIR/navigation-end.png" "$column") || e2e_fail "cannot tell how far the navigation column scrolled"
  ((top + y - shift + 21 <= end && y - shift - 21 >= 48)) ||
    e2e_fail "navigation item $1 is not in view with the column scrolled by $shift (frame $top..$bottom)"
  e2e_log "navigation column scrolled by $shift for item $1"
  nav_shift=$shift
  nav_y=$((desk_y + top + y - shift))
}
