#!/usr/bin/env bash
# The toolkit's widgets under Wine: `lumo-demo.exe --scene widgets` shows three buttons, a labelled check box,
# a switch and an inline-SVG picture that match the reference screenshot within a tolerance; hovering the
# filled button changes its fill; clicks toggle the check box and slide the switch's thumb; Tab and Enter
# press the filled button.
#   tests/e2e/lumo_demo_widgets.sh [path/to/quorv.exe or path/to/lumo-demo.exe]
# lumo-demo.exe is taken from the argument's folder, else from $QUORV_BUILD_DIR/bin.
# LUMO_DEMO_UPDATE_REFERENCE=1 writes a new reference screenshot instead of comparing.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

reference=$E2E_LIB_DIR/lumo_demo_widgets.png
demo=$(e2e_demo_exe "${1:-}") || exit 1
width=480; height=360  # the scene's client size

e2e_setup
cp "$demo" "$E2E_DIR/" || e2e_fail "cannot copy $demo"
# The pointer away from where the window opens: a pointer left over a button by an earlier scenario
# shows that button's hover colour in the reference shot.
xdotool mousemove 1270 700
log=$E2E_DIR/demo.log
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

e2e_start lumo-demo.exe --scene widgets --log demo.log
e2e_wait_for 60 e2e_has_log "[Demo] first frame" || e2e_fail "the demo presented no frame"
read -r cx cy < <(e2e_client_origin "$log")
grep -qF "size=${width}x${height}" "$log" || e2e_fail "the client area is not ${width}x${height}"

box() { e2e_logged_box "$log" "$1" "$cx" "$cy"; }
for name in button-filled button-outlined button-text checkbox switch image; do
  read -r x y w h < <(box "$name")
  e2e_log "$name: ${w}x${h} at $((x - cx)),$((y - cy))"
  ((w > 0 && h > 0)) || e2e_fail "$name has an empty box"
done

# The scene as drawn.
check_scene_as_drawn() {
  # Screenshots until the desktop has drawn the caption too.
  e2e_settle_on_reference 20 "$E2E_DIR/full.png" "$reference" "$width" "$height" "$cx" "$cy" 1200
}
check_scene_as_drawn

# The pointer on the filled button changes its fill (a fill pixel clear of the label). How soon is logged
# (meant to be within 300 ms); a busy machine may take longer, so only a fill that never changes fails.
check_hover_fill() {
  read -r bx by bw bh < <(box button-filled)
  fill_x=$((bx + 5)); fill_y=$((by + bh / 2))
  fill_before=$(e2e_pixel "$E2E_DIR/full.png" "$fill_x" "$fill_y")
  read -r outcome elapsed fill_now < <(python3 "$E2E_LIB_DIR/tools/x_pixel_watch.py" "$fill_x" "$fill_y" \
    "$fill_before" 20000 xdotool mousemove "$((bx + bw / 2))" "$((by + bh / 2))")
  [[ $outcome == changed ]] || e2e_fail "the filled button's fill was still $fill_now ${elapsed} ms after the pointer arrived"
  e2e_log "hover fill: $fill_before -> $fill_now within ${elapsed} ms"
}
check_hover_fill

# A click on the check box checks it.
check_click_checks_box() {
  read -r kx ky _ _ < <(box checkbox)
  xdotool mousemove "$((kx + 10))" "$((ky + 10))" click 1
  e2e_wait_for 10 e2e_has_log "[Demo] checkbox checked=1" || e2e_fail "the click did not check the check box"
}
check_click_checks_box

# A click on the switch turns it on; 200 ms later the thumb sits at its on end, (28, 12) in the switch.
check_switch_turns_on() {
  read -r sx sy _ _ < <(box switch)
  thumb_x=$((sx + 28)); thumb_y=$((sy + 12))
  xdotool mousemove "$((sx + 12))" "$((sy + 12))" click 1
  clicked=$(now_ms)
  e2e_wait_for 10 e2e_has_log "[Demo] switch on=1" || e2e_fail "the click did not turn the switch on"
  wait_ms=$((200 - ($(now_ms) - clicked)))
  # A pace, not a wait: the check is where the thumb is 200 ms after the click (the slide's own time), so the
  # screenshot is taken at that time, not when the thumb looks settled.
  ((wait_ms > 0)) && sleep "0.$(printf '%03d' "$wait_ms")"
  e2e_screenshot "$E2E_DIR/switch.png"
  thumb=$(e2e_pixel "$E2E_DIR/switch.png" "$thumb_x" "$thumb_y")
  IFS=, read -r tr tg tb <<<"$thumb"
  ((tr >= 235 && tg >= 235 && tb >= 235)) || e2e_fail "no thumb at the switch's on end 200 ms after the click: $thumb"
  e2e_log "thumb at the on end: $thumb"
}
check_switch_turns_on

# From the switch, the last widget that takes the focus, Tab goes round to the filled button; Enter presses it.
check_tab_wraps_to_button() {
  xdotool key Tab
  xdotool key Return
  e2e_wait_for 10 e2e_has_log "[Demo] pressed button-filled" || e2e_fail "Tab and Enter did not press the filled button"
}
check_tab_wraps_to_button
e2e_log "lumo demo widgets: passed"
