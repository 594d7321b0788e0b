#!/usr/bin/env bash
# The settings window of a running quorv.exe, used the way a user does: a second start opens it (role
# 17, titled "Quorv — Settings", in front), the title bar's middle button maximises it, a click on the
# "Basic Settings" item shows the gesture page and a click on its "Show Gesture Trail" switch lands in
# config.json within a second with nothing else changed. A third start leaves one such window in front.
# A number field holding a text without digits keeps the window open on close and the file unchanged;
# a valid number, then the close button, saves it and closes the window while the program keeps
# running. WM_CLOSE to the host closes a reopened window; closing the program with the window open
# keeps an edit of its last moment and ends with exit code 0. The gesture page is compared with its
# light and dark reference pictures. A colour picked in the picker dialog lands in config.json.
#   tests/e2e/settings_edit.sh path/to/quorv.exe   (QUORV_BUILD_DIR: the build with window-query.exe)
set -u
export WINEDEBUG=-all,warn+seh  # Wine 8 prints OutputDebugString text on this channel
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

exe=${1:?usage: settings_edit.sh path/to/quorv.exe}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
e2e_setup_with_window_query "$exe"
data=$E2E_DIR/quorv-data
accent="139,92,246"

gesture() { python3 -c 'import json,sys; print(json.dumps(json.load(open(sys.argv[1]))["gesture"], sort_keys=True))' "$data/config.json"; }
without_trail() { python3 -c 'import json,sys; g=json.loads(sys.argv[1]); g.pop("show_trail"); print(json.dumps(g, sort_keys=True))' "$1"; }
e2e_desktop_origin

source "$here/tools/settings_window.sh"

# switch_centres SHOT: "x y" of each switch that is on in the page area, top to bottom, from the accent
# colour of its track left of its thumb: 101 pixels left of the window's right edge (page padding 38.8,
# card paddings 16 and 16, the 40 wide switch).
switch_centres() {
  local x=$((desk_x + right - 101))
  convert "$1" -crop "1x$((bottom - top - 60))+$x+$((desk_y + top + 60))" -depth 8 txt:- 2>/dev/null |
    awk -v x="$x" -v y0=$((desk_y + top + 60)) -v want="$accent" -F'[ (),:]+' '
      BEGIN { start = -1 }
      NR > 1 { y = $2; c = $3 "," $4 "," $5
               if (c == want) { if (start < 0) start = y; last = y }
               else if (start >= 0) { if (last - start > 10) print x, y0 + int((start + last) / 2); start = -1 } }'
}
page_shows_a_switch() {
  e2e_screenshot "$E2E_DIR/page.png"
  [[ -n $(switch_centres "$E2E_DIR/page.png") ]]
}

# show_gesture_page: a click on the "Basic Settings" item: the fourth item, under the second heading
# (title bar 48, navigation padding 16, headings 35, items 39.36, 3 apart); the page has come in once its
# first switch shows. The pointer then rests on the page's header. The first page shows switches too: the
# click is taken once the window changed after it and came to rest (the item's hover look drawn before it);
# a click lost on a loaded machine changes nothing, and is given again (a second click on the item shown
# changes nothing either).
show_gesture_page() {
  local before try
  xdotool mousemove $((desk_x + left + 60)) $((desk_y + top + 48 + 16 + 35 + 3 * 42 + 35 + 3 + 20))
  e2e_wait_still 10 "$(window_area)" || e2e_fail "the window did not come to rest under the pointer on the item"
  for try in 1 2 3; do
    before=$(e2e_area_digest "$(window_area)")
    xdotool click 1
    e2e_wait_still 15 "$(window_area)" "$before" && break
    ((try < 3)) || e2e_fail "the click on the gesture page's item changed nothing"
    e2e_log "the click on the gesture page's item changed nothing (try $try of 3)"
  done
  e2e_wait_for 15 page_shows_a_switch || e2e_fail "the gesture page did not come in"
  xdotool mousemove $((desk_x + left + 700)) $((desk_y + top + 90))
  # The picture that showed the switch may have been taken while the page slid in: take it again once
  # the entrance (450 ms) and the item's hover fade have ended. On a loaded machine the opening's version
  # reply can rebuild the page (and run its entrance again) after that: then the switch is looked for again.
  settled_page_shows_a_switch() { e2e_wait_still 3 "$(window_area)"; page_shows_a_switch; }
  e2e_wait_for 15 settled_page_shows_a_switch || e2e_fail "the gesture page showed no switch once still"
}

# in_config KEY: the gesture section's value at KEY as Python prints it.
in_config() { python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["gesture"][sys.argv[2]])' "$data/config.json" "$1"; }

# The first-run guide is skipped; the rest comes from the defaults.
cat >"$data/config.json" <<'JSON'
{"general": {"first_run": false, "theme": "light"}}
JSON
e2e_start_quorv
no_settings_window || e2e_fail "a settings window is open before it was asked for"

# A second start opens the window; maximised, it shows the gesture page after a click on its item.
second_start_opens_the_gesture_page() {
  open_maximized
  show_gesture_page
  e2e_settle_on_reference 10 "$E2E_DIR/gesture-light.png" "$here/settings_gesture_light.png" 1280 "$((bottom - top))" \
    "$((desk_x + left))" "$((desk_y + top))" 6000
}
second_start_opens_the_gesture_page

# The "Show Gesture Trail" switch: at the end of the page the last two switches that are on are the
# trail and the result (the add mode is off).
trail_switch_is_saved() {
  before=$(gesture)
  before_scroll=$(e2e_area_digest "$(window_area)")
  xdotool mousemove $((desk_x + left + 700)) $((desk_y + top + 400))
  e2e_wheel 5 40
  # The scroll to the page's end (a loaded machine takes seconds over it).
  e2e_wait_still 20 "$(window_area)" "$before_scroll" || e2e_fail "the wheel did not scroll the gesture page to rest"
  e2e_screenshot "$E2E_DIR/gesture-end.png"
  mapfile -t switches < <(switch_centres "$E2E_DIR/gesture-end.png")
  e2e_log "switches that are on: ${switches[*]}"
  ((${#switches[@]} >= 2)) || e2e_fail "fewer than two switches at the end of the gesture page"
  read -r sx sy <<<"${switches[${#switches[@]} - 2]}"
  xdotool mousemove "$sx" "$sy" click 1
  trail_saved_off() { [[ $(in_config show_trail) == False ]]; }
  # The autosave comes 300 ms after the change (its timer is tested by the settings host's own tests); a loaded
  # machine writes it seconds later (over 2 s at a load of about 50 on 8 cores).
  e2e_wait_for 20 trail_saved_off || e2e_fail "the switch change did not reach config.json: $(in_config show_trail)"
  [[ $(without_trail "$(gesture)") == $(without_trail "$before") ]] || e2e_fail "more than the trail changed: $(gesture)"
  e2e_wait_still 10 "$(window_area)" || e2e_fail "the window did not come to rest after the switch"  # the thumb slides
  e2e_screenshot "$E2E_DIR/trail-off.png"
}
trail_switch_is_saved

# The "Match Color" swatch (the last colour card, found by its colour #10b981, within rounding, 90 left
# of the window's right edge) opens the colour picker, centred over the content below the title bar: "#00ff00" typed into
# its hexadecimal field (127 below the dialog's centre) and Confirm (177 below, 129 right of it)
# store the colour.
match_colour_swatch_is_saved() {
  swatch_y=$(convert "$E2E_DIR/trail-off.png" -crop "1x$((bottom - top))+$((desk_x + right - 90))+$((desk_y + top))" \
    -depth 8 txt:- 2>/dev/null | awk -F'[ (),:]+' 'NR > 1 && $3 < 24 && $4 > 178 && $4 < 192 && $5 > 122 && $5 < 136 {
      s += $2; n++ }
    END { if (n) print int(s / n) }')
  [[ -n $swatch_y ]] || e2e_fail "no match colour swatch at the end of the gesture page"
  picker_centre
  picker_area="384x424+$((dialog_x - 192))+$((dialog_y - 212))"
  before_picker=$(e2e_area_digest "$picker_area")
  xdotool mousemove $((desk_x + right - 90)) $((desk_y + top + swatch_y)) click 1
  # The picker is there once its area has changed and come to rest (a loaded machine shows it late).
  e2e_wait_still 20 "$picker_area" "$before_picker" || e2e_fail "the colour picker did not appear"
  picker_type "#00ff00"
  e2e_settle_on_reference 20 "$E2E_DIR/picker.png" "$here/settings_colour_picker_light.png" 384 424 $((dialog_x - 192)) \
    $((dialog_y - 212)) 400
  picker_confirm
  colour_saved() { [[ $(in_config match_color) == "#00ff00" ]]; }
  e2e_wait_for 20 colour_saved || e2e_fail "the picked colour did not reach config.json: $(in_config match_color)"
}
match_colour_swatch_is_saved

# A third start leaves one settings window, in front.
third_start_leaves_one_window() {
  mark=$(e2e_log_mark)
  start_again || e2e_fail "the third start exited with $?"
  e2e_wait_for 10 e2e_log_has_since "$mark" "asked to open the settings window" || e2e_fail "no request to open"
  one_settings_window || e2e_fail "the third start changed the number of settings windows: $(settings_windows)"
  e2e_wait_paced 10 settings_in_front || e2e_fail "the settings window is not in front after the third start"
}
third_start_leaves_one_window

# field_menu_keeps_the_program: the Sensitivity field's context menu (a right-click), dismissed with Escape,
# leaves the program running (closing a field's menu once ended the program: the next steps find it gone).
menu_shown() { xwininfo -root -tree 2>/dev/null | grep -qF '"LUMO Context Menu"'; }
field_menu_keeps_the_program() {
  local mark
  mark=$(e2e_log_mark)
  xdotool mousemove $((desk_x + left + 700)) $((desk_y + top + 367)) click 3
  e2e_wait_for 20 menu_shown || e2e_fail "a right-click on the field showed no context menu"
  e2e_wait_for 10 e2e_log_has_since "$mark" "loop enter window=LUMO Context Menu" || e2e_fail "the menu does not draw"
  xdotool key Escape
  e2e_wait_for 10 eval '! menu_shown' || e2e_fail "Escape did not close the field's context menu"
  e2e_exited "$E2E_QUORV_PID" && e2e_fail "the program ended with the field's context menu"
  e2e_log_has_since "$mark" "message loop ended" && e2e_fail "closing the field's context menu ended the program"
  return 0
}

# Back at the top, the Sensitivity field (the first number field, 367 below the window's top) gets a
# text without digits: the close button keeps the window and the file; a valid number, then close,
# saves it and closes the window. The program keeps running.
sensitivity_field_is_saved() {
  before_scroll=$(e2e_area_digest "$(window_area)")
  e2e_wheel 4 40
  e2e_wait_still 20 "$(window_area)" "$before_scroll" || e2e_fail "the wheel did not scroll the gesture page back to rest"
  saved=$(cat "$data/config.json")
  # The field (38 high) with its border: a text that is no number draws the border red (#d2323c, drawn
  # blended, about #e68e94).
  field_area="240x42+$((desk_x + left + 700 - 120))+$((desk_y + top + 367 - 21))"
  field_invalid() { python3 "$E2E_LIB_DIR/tools/x_area_colour.py" "$field_area" 215-245 125-175 130-180; }
  field_valid() { python3 "$E2E_LIB_DIR/tools/x_area_colour.py" "$field_area" 215-245 125-175 130-180; (($? == 1)); }
  # The refusal's notice comes in centred over the content, in the middle of the window: a band of it below
  # the field's caret, which never stops blinking.
  notice_y=$((48 + (bottom - top - 48) / 2))
  notice_area="$((right - left - 272 - 20))x20+$((desk_x + left + 272))+$((desk_y + top + notice_y))"
  ((notice_y > 367 + 21)) || e2e_fail "the notice's band ($notice_y) would cover the field"
  click_field_at 700 367
  field_valid || e2e_fail "the field shows an invalid value before anything was typed"
  xdotool key ctrl+a
  xdotool type --delay 40 "abc"
  e2e_wait_for 10 field_invalid || e2e_fail "the field did not show the typed text as invalid"
  e2e_screenshot "$E2E_DIR/invalid.png"
  close_x=$((desk_x + right - 8 - 20))
  close_y=$((desk_y + top + 24))
  before_notice=$(e2e_area_digest "$notice_area")
  xdotool mousemove "$close_x" "$close_y" click 1
  # The close is refused with a notice (or, wrongly, the window goes): either way the band changes and settles.
  e2e_wait_still 15 "$notice_area" "$before_notice" || e2e_fail "the close button showed no notice"
  one_settings_window || e2e_fail "the window closed with an invalid value"
  [[ $(cat "$data/config.json") == "$saved" ]] || e2e_fail "config.json changed while a value was invalid"
  click_field_at 700 367
  xdotool key ctrl+a
  xdotool type --delay 40 "42"
  # A number takes the red border away.
  e2e_wait_for 10 field_valid || e2e_fail "the field did not take the typed 42"
  field_menu_keeps_the_program
  xdotool mousemove "$close_x" "$close_y" click 1
  e2e_wait_paced 10 no_settings_window || e2e_fail "the window stayed open after a valid value and close"
  [[ $(in_config sensitive) == 42 ]] || e2e_fail "the sensitivity was not saved: $(in_config sensitive)"
  [[ $(in_config show_trail) == False ]] || e2e_fail "the trail switch was lost"
  e2e_exited "$E2E_QUORV_PID" && e2e_fail "the program ended with its settings window"
}
sensitivity_field_is_saved

# WM_CLOSE to the host closes a reopened window; the program keeps running.
close_message_keeps_the_program() {
  open_maximized
  (cd "$E2E_DIR" && "$WINE" "$E2E_DIR/window-query.exe" close Quorv_SettingsHost >/dev/null 2>&1) ||
    e2e_fail "no Quorv_SettingsHost window to close"
  e2e_wait_paced 20 no_settings_window || e2e_fail "the settings window stayed open after WM_CLOSE: $(settings_windows)"
  e2e_exited "$E2E_QUORV_PID" && e2e_fail "the program ended with its settings window"
}
close_message_keeps_the_program

# Opened again, a click on the gesture switch (the first switch of the page) just before the program
# is closed is kept: the stop writes the pending edit. The program ends with exit code 0.
edit_just_before_exit_is_kept() {
  open_maximized
  show_gesture_page
  read -r sx sy <<<"$(switch_centres "$E2E_DIR/page.png" | head -1)"
  xdotool mousemove "$sx" "$sy" click 1
  e2e_stop_quorv
  [[ $(in_config enabled) == False ]] || e2e_fail "the last edit before the stop was lost"
}
edit_just_before_exit_is_kept

# The dark theme's gesture page.
dark_theme_gesture_page() {
  python3 -c 'import json,sys; c=json.load(open(sys.argv[1])); c["general"]["theme"]="dark"; c["gesture"]["enabled"]=True; json.dump(c, open(sys.argv[1], "w"))' \
    "$data/config.json"
  e2e_start_quorv
  open_maximized
  show_gesture_page
  e2e_settle_on_reference 10 "$E2E_DIR/gesture-dark.png" "$here/settings_gesture_dark.png" 1280 "$((bottom - top))" \
    "$((desk_x + left))" "$((desk_y + top))" 6000
}
dark_theme_gesture_page

e2e_stop_quorv
e2e_log "settings edit: passed"
