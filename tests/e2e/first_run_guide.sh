#!/usr/bin/env bash
# The first-run guide end to end: a fresh data folder shows the guide's card on the first start; clicks on
# Next step through to the last step, whose button reads "Start Experience" and closes the guide; the
# configuration then says the first run is over and a second start shows no guide.
#   tests/e2e/first_run_guide.sh path/to/quorv.exe   (QUORV_BUILD_DIR: the build with the probes)
set -u
export WINEDEBUG=-all,warn+seh  # Wine 8 prints OutputDebugString text on this channel
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

exe=${1:?usage: first_run_guide.sh path/to/quorv.exe}
bin=${QUORV_BUILD_DIR:-$(dirname "$exe")/..}/bin
probe=$bin/window-probe.exe
[[ -f $probe ]] || probe=$(dirname "$exe")/window-probe.exe
[[ -f $probe ]] || { echo "[e2e] FAILED: no window-probe.exe next to $exe or in \$QUORV_BUILD_DIR/bin" >&2; exit 1; }
reference=$(dirname "${BASH_SOURCE[0]}")/first_run_guide_card.png

e2e_setup
e2e_install "$exe"
cp "$probe" "$E2E_DIR/" || e2e_fail "cannot copy the window probe"
config=$E2E_DIR/quorv-data/config.json
guide_shown() { [[ $(e2e_window_probe Quorv_GuideFrame) == found* ]]; }
guide_gone() { [[ $(e2e_window_probe Quorv_GuideFrame) == missing ]]; }
step_built() { e2e_log_since "$1" | grep -qF "[GuideFrame] step $2 built"; }

# A fresh data folder: the guide shows on the first start, centred on the desktop.
check_guide_on_first_start() {
  [[ ! -e $config ]] || e2e_fail "the data folder is not fresh"
  e2e_start_quorv
  from=$E2E_QUORV_FROM
  e2e_wait_for 30 step_built "$from" 0 || e2e_fail "no guide on the first start: $(grep -F '[GuideFrame]' "$E2E_DIR/wine.log" | tail -3)"
  guide_shown || e2e_fail "no guide window: '$(e2e_window_probe Quorv_GuideFrame)'"
  read -r gx gy gw gh < <(e2e_log_since "$from" | grep -oE 'step 0 built at -?[0-9]+,-?[0-9]+ size [0-9]+x[0-9]+' | head -1 |
    sed -E 's/step 0 built at (-?[0-9]+),(-?[0-9]+) size ([0-9]+)x([0-9]+)/\1 \2 \3 \4/')
  e2e_log "guide window at $gx,$gy size ${gw}x$gh"
  ((gw == 680 && gh == 460)) || e2e_fail "the guide window is ${gw}x$gh"
  desk=$(e2e_desktop_window)
  dx=$(xwininfo -id "$desk" | awk '/Absolute upper-left X/ {print $4}')
  dy=$(xwininfo -id "$desk" | awk '/Absolute upper-left Y/ {print $4}')
}
check_guide_on_first_start

# The card as drawn (the window less its 24 px margin), once its violet heading and Next button show.
check_card_as_drawn() {
  shot=$E2E_DIR/guide.png
  card_x=$((dx + gx + 24)); card_y=$((dy + gy + 24)); card_w=$((gw - 48)); card_h=$((gh - 48))
  card_drawn() {
    e2e_screenshot "$shot" || return 1
    local violet
    violet=$(convert "$shot" -crop "${card_w}x${card_h}+$card_x+$card_y" +repage -fuzz 6% -fill '#ff0000' \
      -opaque 'rgb(139,92,246)' txt:- 2>/dev/null | grep -ciF '#FF0000')
    ((violet >= 400))
  }
  e2e_wait_for 60 card_drawn || e2e_fail "the guide's card did not appear on the screen (see $shot)"
  # Screenshots until the card's fade-in and the first step's switch have ended.
  e2e_settle_on_reference 30 "$shot" "$reference" "$card_w" "$card_h" "$card_x" "$card_y" 2000
}
check_card_as_drawn

# Next steps through: the primary button sits at the card's bottom right, inside its 32 px padding.
step_through_the_guide() {
  next_x=$((card_x + card_w - 33 - 24)); next_y=$((card_y + card_h - 33 - 19))
  local card_area="${card_w}x${card_h}+$card_x+$card_y" before
  for step in 1 2 3; do
    mark=$(e2e_log_mark)
    before=$(e2e_area_digest "$card_area")
    xdotool mousemove "$next_x" "$next_y" click 1
    e2e_wait_for 10 step_built "$mark" "$step" || e2e_fail "Next did not go to step $step (see $(e2e_screenshot "$shot"; echo "$shot"))"
  done
  e2e_log_since "$from" | grep -qF "[GuideFrame] step 3 built" || e2e_fail "no last step"
  # The last step's switch has ended: the card has changed since the last click and come to rest.
  e2e_wait_still 20 "$card_area" "$before" || e2e_fail "the card did not come to rest on the last step"
  e2e_screenshot "$shot"
  # The last step's button is wider: "Start Experience" instead of "Next".
  label_width() {
    convert "$shot" -crop "260x1+$((card_x + card_w - 33 - 260))+$((next_y - 15))" +repage -fuzz 6% -fill '#ff0000' \
      -opaque 'rgb(139,92,246)' txt:- 2>/dev/null | grep -ciF '#FF0000'
  }
  width=$(label_width)
  e2e_log "the last step's primary button is about $width px wide"
  ((width >= 110)) || e2e_fail "the last step's button is only $width px wide: it does not read Start Experience (see $shot)"
}
step_through_the_guide

# The last click closes the guide; the first run is over in the configuration.
check_last_click_closes_it() {
  xdotool mousemove "$next_x" "$next_y" click 1
  e2e_wait_for 10 guide_gone || e2e_fail "Start Experience did not close the guide"
  first_run_off() { python3 -c 'import json,sys; sys.exit(0 if json.load(open(sys.argv[1]))["general"]["first_run"] is False else 1)' "$config"; }
  e2e_wait_for 10 first_run_off || e2e_fail "config.json still asks for the first-run guide"
  e2e_stop_quorv
}
check_last_click_closes_it

# A second start shows no guide.
check_second_start_shows_no_guide() {
  e2e_start_quorv  # returns once the deferred start-up, which would show the guide, has finished
  guide_gone || e2e_fail "the guide showed again on the second start"
  ! e2e_log_since "$E2E_QUORV_FROM" | grep -qF "[GuideFrame]" || e2e_fail "the guide was built on the second start"
  e2e_stop_quorv
}
check_second_start_shows_no_guide
e2e_log "first-run guide: passed"
