#!/usr/bin/env bash
# A transparent topmost toolkit window under Wine: `lumo-demo.exe --scene card` shows a rounded card with a
# shadow over the boxes demo; the boxes show through the window's transparent corners (per-pixel alpha), the
# log names the presenter the window got, and with `--scene card-click-through` a click on the card reaches
# the box underneath. Also reports the frame time of the animated card at 1280x800.
#   tests/e2e/lumo_transparent_card.sh [path/to/quorv.exe or path/to/lumo-demo.exe]
# lumo-demo.exe is taken from the argument's folder, else from $QUORV_BUILD_DIR/bin.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

demo=$(e2e_demo_exe "${1:-}") || exit 1

# Geometry in client pixels at scale 1 (the scenes' constants).
gap=40; box_w=150; box_h=120   # boxes scene
card_margin=40                 # room for the shadow around the card

e2e_setup
cp "$demo" "$E2E_DIR/" || e2e_fail "cannot copy $demo"
in_log() { grep -qF "$2" "$E2E_DIR/$1"; }
close_enough() {  # close_enough "r,g,b" "r,g,b" -> every channel within 24
  local IFS=,; local a=($1) b=($2)
  for i in 0 1 2; do (( ${a[i]:-999} - ${b[i]:-0} <= 24 && ${b[i]:-0} - ${a[i]:-999} <= 24 )) || return 1; done
}
origin() { e2e_client_origin "$E2E_DIR/$1"; }  # origin LOG -> "x y" of the client area on the X screen

# The boxes demo as the window behind.
start_boxes_behind() {
  e2e_start lumo-demo.exe --scene boxes --log boxes.log
  boxes_pid=$E2E_LAST_PID
  e2e_wait_for 60 in_log boxes.log "[Demo] first frame" || e2e_fail "the boxes demo presented no frame"
  read -r bx by < <(origin boxes.log)
  if in_log boxes.log "[OpenGL] Surface ready"; then
    e2e_log "window behind: OpenGL $(grep -oE "vendor='[^']*' renderer='[^']*'" "$E2E_DIR/boxes.log" | head -1)"
  else
    e2e_log "window behind: software surface"
  fi
  e2e_wait_still 20 "800x600+$bx+$by" || e2e_fail "the boxes window did not come to rest"
  e2e_screenshot "$E2E_DIR/behind.png"
}
start_boxes_behind

# The transparent card over it.
check_transparent_card() {
  e2e_start lumo-demo.exe --scene card --log card.log
  card_pid=$E2E_LAST_PID
  e2e_wait_for 60 in_log card.log "[Demo] first frame" || e2e_fail "the card presented no frame"
  if in_log card.log "[OpenGL] Surface ready" && ! in_log card.log "Composition presenter unavailable"; then
    presenter="composition"
    in_log card.log "[OpenGL] vendor=" || e2e_fail "the OpenGL path did not log its vendor"
  elif in_log card.log "[Render] Composition presenter unavailable"; then
    presenter="layered"
    in_log card.log "[Software] Layered surface ready" || e2e_fail "the layered presenter did not report ready"
  else
    e2e_fail "the log names no presenter for the transparent window"
  fi
  e2e_log "presenter of the transparent window: $presenter"
  grep -F "[Composition]" "$E2E_DIR/card.log" | head -2 >&2
  read -r kx ky < <(origin card.log)
  read -r kw kh < <(grep -oE 'client origin=[^ ]+ size=[0-9]+x[0-9]+' "$E2E_DIR/card.log" | head -1 | sed -E 's/.*size=//; s/x/ /')
  card_centre_x=$((kx + kw / 2)); card_centre_y=$((ky + kh / 2))
  card_face="250,250,252"
  shows_card() {
    e2e_screenshot "$E2E_DIR/card.png" && close_enough "$(e2e_pixel "$E2E_DIR/card.png" "$card_centre_x" "$card_centre_y")" "$card_face"
  }
  e2e_wait_for 20 shows_card || e2e_fail "the card is not on the screen: $(e2e_pixel "$E2E_DIR/card.png" "$card_centre_x" "$card_centre_y")"
  # The window's corners lie outside the card and its shadow: what is behind shows through unchanged.
  for corner in "1 1" "$((kw - 2)) 1" "1 $((kh - 2))" "$((kw - 2)) $((kh - 2))"; do
    read -r x y <<<"$corner"
    seen=$(e2e_pixel "$E2E_DIR/card.png" $((kx + x)) $((ky + y)))
    behind=$(e2e_pixel "$E2E_DIR/behind.png" $((kx + x)) $((ky + y)))
    close_enough "$seen" "$behind" || e2e_fail "corner $x,$y of the window shows $seen, the window behind shows $behind"
  done
  # Inside the card's rounded corner the window behind shows too; the card's edge itself is drawn.
  e2e_log "window corners show the window behind; card face $(e2e_pixel "$E2E_DIR/card.png" "$card_centre_x" "$card_centre_y")"
  edge=$(e2e_pixel "$E2E_DIR/card.png" "$card_centre_x" $((ky + card_margin + 4)))
  close_enough "$edge" "$card_face" || e2e_fail "the card's top edge shows $edge"

  # A box centre that the card covers, at least 10 pixels inside the card.
  target=""
  for i in $(seq 0 11); do
    x=$((bx + gap + (i % 4) * (box_w + gap) + box_w / 2)); y=$((by + gap + (i / 4) * (box_h + gap) + box_h / 2))
    if ((x > kx + card_margin + 10 && x < kx + kw - card_margin - 10 && y > ky + card_margin + 10 && y < ky + kh - card_margin - 10)); then
      target="$i $x $y"; break
    fi
  done
  [[ -n $target ]] || e2e_fail "no box lies under the card"
  read -r box tx ty <<<"$target"
}
check_transparent_card

# A click on the ordinary transparent card stays with the card.
check_click_stays_with_card() {
  xdotool mousemove "$tx" "$ty" click 1
  kill "$card_pid" 2>/dev/null; wait "$card_pid" 2>/dev/null
}
check_click_stays_with_card

# A click-through card lets the click reach the box below it.
check_click_through_card() {
  e2e_start lumo-demo.exe --scene card-click-through --log through.log
  through_pid=$E2E_LAST_PID
  e2e_wait_for 60 in_log through.log "[Demo] first frame" || e2e_fail "the click-through card presented no frame"
  e2e_wait_for 20 shows_card || e2e_fail "the click-through card is not on the screen"
  xdotool mousemove "$tx" "$ty" click 1
  e2e_wait_for 10 in_log boxes.log "[Demo] focus box=$((box + 1))" || e2e_fail "the click did not reach box $((box + 1)) below the card"
  clicks=$(grep -cF "[Demo] focus box=" "$E2E_DIR/boxes.log")
  ((clicks == 1)) || e2e_fail "the box below got $clicks clicks; the ordinary card let a click through"
  e2e_log "click-through: box $((box + 1)) below the card took the click"
  kill "$through_pid" "$boxes_pid" 2>/dev/null; wait "$through_pid" "$boxes_pid" 2>/dev/null
}
check_click_through_card

# Frame time of the animated transparent card at 1280x800 (reported, not asserted).
report_card_frame_time() {
  e2e_start lumo-demo.exe --scene card-1280x800 --animate --frame-log --log large.log
  large_pid=$E2E_LAST_PID
  e2e_wait_for 60 in_log large.log "[Demo] first frame" || e2e_fail "the 1280x800 card presented no frame"
  # A report, not a check: it averages up to the last 120 frames once 60 have come (a loaded machine draws a
  # few a second), or whatever came within 30 s.
  frame_lines() { grep -cF "[FrameTiming]" "$E2E_DIR/large.log"; }
  has_frame_lines() { (($(frame_lines) >= 60)); }
  e2e_wait_for 30 has_frame_lines || e2e_log "the animated card logged $(frame_lines) frame times in 30 s"
  grep -F "[FrameTiming]" "$E2E_DIR/large.log" | tail -n 120 | grep -oE 'paint=[0-9.]+ms submit=[0-9.]+ms total=[0-9.]+ms' |
    sed -E 's/[a-z]+=//g; s/ms//g' |
    awk '{p += $1; s += $2; t += $3; n++} END {if (n) printf "[e2e] card 1280x800 (%d frames): paint %.2f ms, submit %.2f ms, total %.2f ms a frame\n", n, p/n, s/n, t/n}' >&2
  grep -qF "size=1280x800" "$E2E_DIR/large.log" || e2e_fail "the large card is not 1280x800"
  kill "$large_pid" 2>/dev/null; wait "$large_pid" 2>/dev/null
}
report_card_frame_time
e2e_log "lumo transparent card: passed"
