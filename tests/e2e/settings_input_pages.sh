#!/usr/bin/env bash
# The settings pages of the input features in a running quorv.exe, used with the pointer: on
# "/find_mouse" a click on the Ctrl switch stores "ctrl_enabled": false; on "/key_echo" the echo's dot
# dragged onto the top-left anchor stores its place and anchor; on "/screen_edge" a click on the
# monitor's left band and a pick of "volume_up" for scrolling up store that action under the left edge,
# and the wheel rolled at the left screen edge over notepad then runs it once. The pages (the selection
# toolbar with its icon chooser open) are compared with their light and dark reference pictures.
#   tests/e2e/settings_input_pages.sh path/to/quorv.exe   (QUORV_BUILD_DIR: the build with window-query.exe)
set -u
export WINEDEBUG=-all,warn+seh  # Wine 8 prints OutputDebugString text on this channel
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

exe=${1:?usage: settings_input_pages.sh path/to/quorv.exe}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
e2e_setup_with_window_query "$exe"
data=$E2E_DIR/quorv-data
source "$here/tools/settings_window.sh"

e2e_desktop_origin

# pixels SHOT QUERY ARGS...: answers about a screenshot's pixels (screen coordinates).
#   box R G B X0 Y0 X1 Y1 -> "minx miny maxx maxy" of the pixels within 3 of the colour inside the
#                            rectangle, nothing when there are none
#   area R G B X0 Y0 X1 Y1 -> the box of the rows with at least 100 pixels of exactly the colour
#   violet X0 Y0 X1 Y1    -> the same box of the accent's hue, also where a shadow darkens it
#   dark Y X0 X1 LIMIT    -> the x of each pixel of row Y between X0 and X1 whose channels add up to
#                            less than LIMIT
pixels() {
  python3 - "$@" <<'PY'
import re, subprocess, sys
shot, query, args = sys.argv[1], sys.argv[2], [int(a) for a in sys.argv[3:]]
data = subprocess.run(["convert", shot, "ppm:-"], capture_output=True, check=True).stdout
magic, size, depth, body = data.split(b"\n", 3)
w, h = map(int, size.split())
def px(x, y):
    i = (y * w + x) * 3
    return body[i], body[i + 1], body[i + 2]
# rows(X0 Y0 X1 Y1) -> (y, x0, pixels of the row inside the rectangle)
def rows(x0, y0, x1, y1):
    x0, x1 = max(x0, 0), min(x1, w)
    for y in range(max(y0, 0), min(y1, h)):
        yield y, x0, body[(y * w + x0) * 3:(y * w + max(x1, x0)) * 3]
# tables(TESTS) -> per channel, 1 for each value that passes the channel's test
def tables(*tests):
    return [bytes(1 if test(v) else 0 for v in range(256)) for test in tests]
# matching(ROW, TABLES) -> one byte a pixel, 1 where each channel's value passes its test
def matching(row, channel_tables):
    found = -1
    for channel, table in enumerate(channel_tables):
        found &= int.from_bytes(row[channel::3].translate(table), "big")
    return found.to_bytes(len(row) // 3, "big")
def box(xs, ys):
    if xs:
        print(min(xs), min(ys), max(xs), max(ys))
if query == "box":
    r, g, b, x0, y0, x1, y1 = args
    xs, ys, near = [], [], tables(*[lambda v, c=c: abs(v - c) <= 3 for c in (r, g, b)])
    for y, left, row in rows(x0, y0, x1, y1):
        hit = matching(row, near)
        if 1 in hit:
            xs += [left + hit.find(1), left + hit.rfind(1)]; ys.append(y)
    box(xs, ys)
elif query == "area":
    r, g, b, x0, y0, x1, y1 = args
    xs, ys, exact = [], [], tables(*[lambda v, c=c: v == c for c in (r, g, b)])
    for y, left, row in rows(x0, y0, x1, y1):
        hit = matching(row, exact)
        if hit.count(1) >= 100:
            xs += [left + hit.find(1), left + hit.rfind(1)]; ys.append(y)
    box(xs, ys)
elif query == "violet":
    x0, y0, x1, y1 = args
    # b - g > 120 and r - g > 25 need r > 25, g < 135 and b > 120: only those pixels are looked at.
    xs, ys, maybe = [], [], tables(lambda v: v > 25, lambda v: v < 135, lambda v: v > 120)
    for y, left, row in rows(x0, y0, x1, y1):
        for m in re.finditer(b"\x01", matching(row, maybe)):
            r, g, b = row[m.start() * 3:m.start() * 3 + 3]
            if b - g > 120 and r - g > 25:
                xs.append(left + m.start()); ys.append(y)
    box(xs, ys)
elif query == "dark":
    y, x0, x1, limit = args
    print(" ".join(str(x) for x in range(x0, x1) if sum(px(x, y)) < limit))
PY
}

# switch_centres SHOT -> "x y" of each switch that is on, top to bottom, from the accent of its track
# 101 pixels left of the window's right edge.
switch_centres() {
  local x=$((desk_x + right - 101))
  convert "$1" -crop "1x$((bottom - top - 60))+$x+$((desk_y + top + 60))" -depth 8 txt:- 2>/dev/null |
    awk -v x="$x" -v y0=$((desk_y + top + 60)) -F'[ (),:]+' '
      BEGIN { start = -1 }
      NR > 1 { y = $2; c = $3 "," $4 "," $5
               if (c == "139,92,246") { if (start < 0) start = y; last = y }
               else if (start >= 0) { if (last - start > 10) print x, y0 + int((start + last) / 2); start = -1 } }'
}

# open_window: a second start opens the window (as it comes, fitted to the work area and centred there;
# clicks on its maximise button move it about under a loaded Wine). Sets left top right bottom (desktop
# pixels).
open_window() {
  start_again || e2e_fail "the second start exited with $?"
  e2e_wait_for 90 settings_x_window
  e2e_wait_paced 90 one_settings_window || e2e_fail "no settings window (found: $(settings_windows))"
  IFS=, read -r left top right bottom <<<"$(listed_rect)"
  # The drawn window lies 16 inside the rectangle (the margin of its shadow).
  left=$((left + 16)) top=$((top + 16)) right=$((right - 16)) bottom=$((bottom - 16))
  nav_shift=""
  e2e_log "settings window drawn at $left,$top,$right,$bottom"
  # Its first page has come in (the opening's version reply can build it once more).
  e2e_wait_still 10 "$(window_area)"
}

# show_page INDEX HEADINGS: a click on navigation item INDEX (from 0) with HEADINGS group headings at
# or above it, once the column shows it (nav_item_y). A click that changes nothing (the first one after a
# popup closed can be lost under Wine) is made again. The pointer then rests on the window's title bar,
# and the page has ended its entrance.
show_page() {
  local attempt before item_y
  local navigation="260x$((bottom - top - 60))+$((desk_x + left))+$((desk_y + top + 60))"
  nav_item_y "$1" "$2"
  item_y=$nav_y
  for attempt in 1 2 3; do
    xdotool mousemove $((desk_x + left + 700)) $((desk_y + top + 30))
    before=$(e2e_still_digest 3 "$navigation") || before=$(e2e_area_digest "$navigation")
    xdotool mousemove $((desk_x + left + 60)) "$item_y"
    sleep 0.2  # the pointer rests on the item before the press, as a user's does
    xdotool click 1
    xdotool mousemove $((desk_x + left + 700)) $((desk_y + top + 30))
    # The navigation column shows the new page's item selected once it has changed and come to rest
    # different from before (a hover that fades out comes back to the same picture).
    if after=$(e2e_still_digest 10 "$navigation" "$before") && [[ $after != "$before" ]]; then
      e2e_wait_still 10 "$(window_area)"
      return 0
    fi
    e2e_log "navigation item $1 did not answer click $attempt"
  done
}

# scroll_page NOTCHES: rolls the wheel over the page area (down for a positive count); the pointer then
# rests on the title bar and the page has stopped moving (at most 3 s when it cannot scroll further).
scroll_page() {
  local button=5 n=$1
  ((n < 0)) && button=4 && n=$((-n))
  local before
  before=$(e2e_area_digest "$(window_area)")
  xdotool mousemove $((desk_x + left + 780)) $((desk_y + top + 400))
  e2e_wheel "$button" "$n"
  xdotool mousemove $((desk_x + left + 700)) $((desk_y + top + 30))
  e2e_wait_still 3 "$(window_area)" "$before"
}

# page_area: the page area (right of the 272 wide navigation) as W H X Y, down to 764: the frame's bottom
# in the work area above the Wine desktop's task bar (its last 20 rows; a window opened before the task
# bar has taken its rows from the work area reaches under it).
page_area() {
  local shown=$((bottom > 764 ? 764 : bottom))
  echo $((right - left - 272)) $((shown - top)) $((desk_x + left + 272)) $((desk_y + top))
}

# open_icon_chooser: on "/selection_toolbar", scrolled to the buttons, a click on the first row's icon
# button (41 right of its accent check box's centre) opens the chooser. The rows are looked for on the window
# at rest, until they are there: on a loaded machine the page's entrance and the scroll outlast scroll_page's
# 3 s (a run under load found the page still coming in, unscrolled).
open_icon_chooser() {
  local shot=$E2E_DIR/toolbar-rows.png box bx0 by0 bx1 by1
  rows_shown() {
    e2e_wait_still 5 "$(window_area)" || return 1
    e2e_screenshot "$shot"
    box=$(pixels "$shot" box 139 92 246 $((desk_x + left + 300)) $((desk_y + top + 60)) $((desk_x + left + 700)) \
      $((desk_y + bottom - 10)))
    [[ -n $box ]]
  }
  scroll_page 4
  e2e_wait_for 30 rows_shown || e2e_fail "no enabled button row on the selection toolbar page"
  read -r bx0 by0 bx1 by1 <<<"$box"
  # The first check box: the accent pixels of the topmost 20 rows.
  box=$(pixels "$shot" box 139 92 246 "$bx0" "$by0" "$((bx1 + 1))" $((by0 + 20)))
  read -r bx0 by0 bx1 by1 <<<"$box"
  local before
  before=$(e2e_area_digest "$(window_area)")
  xdotool mousemove $(((bx0 + bx1) / 2 + 41)) $(((by0 + by1) / 2)) click 1
  e2e_wait_still 5 "$(window_area)" "$before"
}

# visit_pages THEME: the reference pictures of the five pages in one theme.
visit_pages() {
  local page index headings name
  for page in "1 1 global" "7 3 find_mouse" "9 3 screen_edge" "13 3 key_echo" "8 3 selection_toolbar"; do
    read -r index headings name <<<"$page"
    show_page "$index" "$headings"
    [[ $name == key_echo ]] && scroll_page 3
    [[ $name == selection_toolbar ]] && open_icon_chooser
    # The page's entrance (its cards come in one after another) can outlast the fixed pauses on a loaded
    # machine, and start only after a blank moment that looks still: the page is given up to 10 s to show
    # its reference picture; the last screenshot is then checked (and kept on a failure).
    e2e_wait_still 5 "$(window_area)"
    e2e_settle_on_reference 10 "$E2E_DIR/$name-$1.png" "$here/settings_${name}_$1.png" $(page_area) 8000
  done
  # A click outside closes the chooser (its barrier takes the click): right of it, on the page's first card
  # (the chooser reaches from about 390 to 710 right of the window's left edge, and its top lies 90 below the
  # window's; a click there on its corner left it open, and the next click, on the navigation, closed it).
  xdotool mousemove $((desk_x + left + 900)) $((desk_y + top + 90))
  local before
  before=$(e2e_still_digest 3 "$(window_area)") || before=$(e2e_area_digest "$(window_area)")
  xdotool click 1
  e2e_wait_still 5 "$(window_area)" "$before" || e2e_log "the window did not change after the click outside the chooser"
}

# The key echo starts at its bottom-right anchor and the left edge's scrolling up runs nothing; the
# first-run guide is skipped; the rest comes from the defaults.
cat >"$data/config.json" <<'JSON'
{"general": {"first_run": false, "theme": "light"},
 "key_echo": {"position_anchor": "bottom_right", "position_x_percent": 93, "position_y_percent": 90},
 "screen_edge": {"edges": {"left": {"enabled": true, "scroll_up": "none", "scroll_down": "volume_down",
                                    "click": "volume_mute"}}}}
JSON
e2e_start_quorv
open_window
visit_pages light

# "/find_mouse": the second switch that is on is the Ctrl trigger's.
find_mouse_ctrl_trigger_switch() {
  show_page 7 3
  find_mouse_switches() {
    e2e_screenshot "$E2E_DIR/find-mouse.png" || return 1
    mapfile -t switches < <(switch_centres "$E2E_DIR/find-mouse.png")
    ((${#switches[@]} >= 2))
  }
  e2e_wait_for 20 find_mouse_switches
  ((${#switches[@]} >= 2)) || e2e_fail "fewer than two switches on the find-mouse page"
  read -r sx sy <<<"${switches[1]}"
  xdotool mousemove "$sx" "$sy"
  sleep 0.3  # the pointer rests on the switch before the press, as a user's does (a switch has no hover look)
  xdotool click 1
  ctrl_off() { [[ $(config_at find_mouse/ctrl_enabled) == false ]]; }
  e2e_wait_for 20 ctrl_off || e2e_fail "the Ctrl switch did not store false: $(config_at find_mouse/ctrl_enabled)"
}
find_mouse_ctrl_trigger_switch

# "/key_echo": the filled dot (the accent below the keyboard switches, in the sample echo's shadow) is
# the bottom-right anchor at 93 % and 90 % of the preview. The page is scrolled until it shows the
# dot. The dot dragged onto the top-left anchor (7 %, 10 %) stores it.
key_echo_filled_dot() {
  show_page 13 3
  # echo_dot -> "x y" of the filled dot when the page shows it with room above for the whole preview.
  echo_dot() {
    local below dot dx0 dy0 dx1 dy1
    e2e_screenshot "$E2E_DIR/key-echo.png"
    mapfile -t switches < <(switch_centres "$E2E_DIR/key-echo.png")
    read -r _ below <<<"${switches[${#switches[@]} - 1]:-0 $((desk_y + top + 40))}"
    dot=$(pixels "$E2E_DIR/key-echo.png" violet $((desk_x + left + 300)) $((below + 24)) \
      $((desk_x + right - 8)) $((desk_y + bottom - 30)))
    [[ -n $dot ]] || return 1
    read -r dx0 dy0 dx1 dy1 <<<"$dot"
    ((dy1 - dy0 >= 10 && dy1 - dy0 <= 16)) || return 1
    echo $(((dx0 + dx1) / 2)) $(((dy0 + dy1) / 2))
  }
  dot=""
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    dot=$(echo_dot) && break
    scroll_page 1
  done
  [[ -n $dot ]] || e2e_fail "no filled anchor dot in the key echo preview"
  read -r dot_x dot_y <<<"$dot"
  # The two vertical grid lines (the darkest pixels of the row 20 above the dot, left of the sample echo)
  # divide the preview in thirds.
  read -r third1 third2 _ <<<"$(pixels "$E2E_DIR/key-echo.png" dark $((dot_y - 20)) $((desk_x + left + 280)) \
    $((dot_x - 130)) 700)"
  [[ -n ${third2:-} ]] || e2e_fail "no grid lines in the key echo preview"
  preview_w=$((3 * (third2 - third1)))
  preview_left=$((third1 - preview_w / 3))
  preview_h=$((preview_w * 7 / 16))
  ((preview_h < 180)) && preview_h=180
  target_x=$((preview_left + preview_w * 7 / 100))
  target_y=$((dot_y - preview_h * 80 / 100))
  e2e_log "key echo preview: left $preview_left, ${preview_w} x ${preview_h}; dot $dot_x,$dot_y -> $target_x,$target_y"
  xdotool mousemove "$dot_x" "$dot_y" mousedown 1
  for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove $((dot_x + (target_x - dot_x) * step / 8)) $((dot_y + (target_y - dot_y) * step / 8))
    sleep 0.1  # a pace, not a wait: the drag's steps come apart in time as a hand's do
  done
  xdotool mouseup 1
  # The page stores the place while the dot moves, so the anchor can turn top-left a step before the
  # release stores the final place: the anchor and the place are waited for together.
  anchored() { [[ $(config_at key_echo/position_anchor) == '"top_left"' ]]; }
  placed() {
    anchored && python3 -c 'import json,sys
k = json.load(open(sys.argv[1]))["key_echo"]
x, y = k["position_x_percent"], k["position_y_percent"]
sys.exit(0 if abs(x - 7) <= 1.5 and abs(y - 10) <= 1.5 else 1)' "$data/config.json"
  }
  if ! e2e_wait_for 10 placed; then
    anchored || e2e_fail "the drag did not store the top-left anchor: $(config_at key_echo)"
    e2e_fail "the drag stored another place than the top-left anchor: $(config_at key_echo)"
  fi
  e2e_log "key echo after the drag: $(config_at key_echo | head -c 400)"
}
key_echo_filled_dot

# "/screen_edge": the monitor's screen is its #181920 rectangle; its left band lies in the screen's
# first 18 pixels. The picked zone's pane shows the switch that is on below the page's master switch;
# its "Scroll Up" picker lies 101 below it. "volume_up" typed into the list's search leaves one row,
# which Tab and Enter pick.
screen_edge_band() {
  show_page 9 3
  # The page has come in once its monitor picture shows at one place in two looks taken at rest (a soak run's
  # one look caught the entrance's first frame, the title fading in and nothing below it: the render thread had
  # paused long enough to pass for rest).
  local seen=""
  monitor_shown() {
    e2e_wait_still 5 "$(window_area)" || return 1
    e2e_screenshot "$E2E_DIR/screen-edge.png" || return 1
    screen=$(pixels "$E2E_DIR/screen-edge.png" area 24 25 32 $((desk_x + left + 300)) $((desk_y + top + 60)) \
      $((desk_x + right)) $((desk_y + bottom)))
    [[ -n $screen && $screen == "$seen" ]] && return 0
    seen=$screen
    return 1
  }
  e2e_wait_for 60 monitor_shown ||
    e2e_fail "no monitor picture at rest on the screen edge page (the last look: $E2E_DIR/screen-edge.png)"
  read -r sx0 sy0 sx1 sy1 <<<"$screen"
  # (Each click waits for the pointer's hover to be drawn, and then for what it opens to come to rest.)
  local before opened
  xdotool mousemove $((sx0 + 9)) $(((sy0 + sy1) / 2))
  before=$(e2e_still_digest 3 "$(window_area)") || before=$(e2e_area_digest "$(window_area)")
  xdotool click 1
  e2e_wait_still 5 "$(window_area)" "$before"
  e2e_screenshot "$E2E_DIR/screen-edge-left.png"
  mapfile -t switches < <(switch_centres "$E2E_DIR/screen-edge-left.png")
  ((${#switches[@]} >= 2)) || e2e_fail "the left edge's pane shows no switch that is on"
  read -r zx zy <<<"${switches[1]}"
  xdotool mousemove $((zx - 150)) $((zy + 101))
  before=$(e2e_still_digest 3 "$(window_area)") || before=$(e2e_area_digest "$(window_area)")
  xdotool click 1
  opened=$(e2e_still_digest 5 "$(window_area)" "$before") || opened=$(e2e_area_digest "$(window_area)")
  xdotool type --delay 60 "volume_up"
  # The list has filtered itself down to the typed name.
  e2e_wait_still 5 "$(window_area)" "$opened"
  e2e_screenshot "$E2E_DIR/picker.png"
  # Tab moves the focus from the search onto the one row left, which shows it before Enter is read: the
  # list opens above the picker (no room below it), its rows from about 260 above the picker's middle, and
  # the search field with its caret above them stays out of the area watched.
  local rows="300x200+$((zx - 285))+$((zy - 160))"
  before=$(e2e_area_digest "$rows")
  xdotool key Tab
  e2e_wait_still 5 "$rows" "$before" || e2e_fail "Tab drew no focus on the list's row"
  xdotool key Return
  picked() { [[ $(config_at screen_edge/edges/left/scroll_up) == '"volume_up"' ]]; }
  e2e_wait_for 10 picked || e2e_fail "the pick did not store volume_up: $(config_at screen_edge/edges/left)"
}
screen_edge_band

# Notepad in front (clicked); one notch of the wheel at the left edge of the screen runs the action
# once: the edge trigger steps the volume up (the volume key, 2 steps) and logs it.
wheel_at_the_left_edge_runs_the_action() {
  "$WINE" notepad >/dev/null 2>&1 &
  E2E_PIDS+=("$!")
  e2e_wait_for 60 e2e_notepad_geometry || e2e_fail "the notepad window did not appear"
  # Its X window is made before Windows shows it: a click before then lands on the settings window and
  # keeps that one in front.
  e2e_wait_for 30 e2e_notepad_visible || e2e_fail "notepad's window was made but not shown"
  read -r nx ny < <(e2e_notepad_geometry | grep -oE '\+[0-9]+\+[0-9]+ *$' | sed -E 's/^\+([0-9]+)\+([0-9]+).*/\1 \2/')
  xdotool mousemove $((nx + 120)) $((ny + 100))
  sleep 0.3  # the pointer rests on notepad before the press, as a user's does
  xdotool click 1
  e2e_wait_for 10 e2e_notepad_in_front || e2e_fail "the click did not bring notepad in front"
  mark=$(e2e_log_mark)
  xdotool mousemove "$desk_x" $((ny + 100))
  # The hook has seen the pointer at the left edge before the wheel turns there.
  e2e_wait_for 10 e2e_log_has_since "$mark" "hook event: mouse 0x200 at 0," ||
    e2e_fail "the hook saw no move to the left edge: $(e2e_log_since "$mark" | grep -F "hook event" | tail -2)"
  xdotool click 4
  # (Wine writes each line twice: once as OutputDebugStringA, once as dispatch_exception.)
  ran_once() {
    [[ $(e2e_log_since "$mark" | grep -F OutputDebugStringA | grep -cF "[EdgeTrigger] volume step 2") == 1 ]]
  }
  e2e_wait_for 5 ran_once ||
    e2e_fail "the left edge's wheel did not run volume_up once: $(e2e_log_since "$mark" | grep -F -e EdgeTrigger -e 0x20A)"
  # A second run would show in this second; nothing marks that none came (a time to look, not a wait).
  sleep 1
  ran_once || e2e_fail "volume_up ran more than once"
  "$WINE" taskkill /im notepad.exe >/dev/null 2>&1
  e2e_stop_quorv
}
wheel_at_the_left_edge_runs_the_action

# The dark theme's pages.
dark_theme_pages() {
  python3 -c 'import json,sys; c=json.load(open(sys.argv[1])); c["general"]["theme"]="dark"; json.dump(c, open(sys.argv[1], "w"))' \
    "$data/config.json"
  e2e_start_quorv
  open_window
  visit_pages dark
}
dark_theme_pages

e2e_stop_quorv
e2e_log "settings input pages: passed"
