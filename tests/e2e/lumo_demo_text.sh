#!/usr/bin/env bash
# The toolkit's text labels under Wine: `lumo-demo.exe --scene text` shows wrapped, centred, ellipsised,
# right-to-left and Chinese/Japanese/Korean labels that match the reference screenshot label by label;
# the log shows the labels drawn through the bitmap path and, on later frames, placed again from its cache.
#   tests/e2e/lumo_demo_text.sh [path/to/quorv.exe or path/to/lumo-demo.exe]
# lumo-demo.exe is taken from the argument's folder, else from $QUORV_BUILD_DIR/bin.
# LUMO_DEMO_UPDATE_REFERENCE=1 writes a new reference screenshot instead of comparing.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

reference=$E2E_LIB_DIR/lumo_demo_text.png
demo=$(e2e_demo_exe "${1:-}") || exit 1

# Scene geometry in client pixels at scale 1 (the scene's constants): a column with padding 24 and
# spacing 16 of labels 400 wide.
padding=24; spacing=16; label_w=400
names=(title wrapped centred ellipsis right-to-left cjk)
heights=(32 66 40 44 40 40)

e2e_setup
cp "$demo" "$E2E_DIR/" || e2e_fail "cannot copy $demo"
# The CJK label names "Microsoft YaHei": the prefix must map it to an installed font with CJK glyphs.
yahei=$("$WINE" reg query 'HKCU\Software\Wine\Fonts\Replacements' /v "Microsoft YaHei" 2>/dev/null |
  tr -d '\r' | sed -n 's/.*REG_SZ[[:space:]]*//p')
fc-list ":family=$yahei:charset=4e2d" family 2>/dev/null | grep -q . ||
  e2e_fail "the Wine prefix maps \"Microsoft YaHei\" to \"$yahei\", which has no CJK glyphs (scripts/wine-env.sh)"
log=$E2E_DIR/demo.log

# --animate asks for a repaint that changes no pixel on every frame, so frames after the first draw the
# same labels again.
e2e_start lumo-demo.exe --scene text --animate --frame-log --log demo.log
pid=$E2E_LAST_PID
e2e_wait_for 60 e2e_has_log "[Demo] first frame" || e2e_fail "the demo presented no frame"
read -r cx cy < <(e2e_client_origin "$log")
grep -qF "size=800x600" "$log" || e2e_fail "the client area is not 800x600"

# The bitmap path draws the labels, and a later frame places them again from its cache.
check_labels_from_cache() {
  e2e_wait_for 30 e2e_has_log "[TextDraw] bitmap rendered" || e2e_fail "no label was drawn through the bitmap path"
  e2e_wait_for 30 e2e_has_log "[TextDraw] bitmap cache hit" || e2e_fail "no later frame re-used a cached text bitmap"
  first_hit=$(grep -nF "[TextDraw] bitmap cache hit" "$log" | head -1 | cut -d: -f1)
  first_frame=$(grep -nF "[FrameTiming]" "$log" | head -1 | cut -d: -f1)
  [[ -n $first_frame && $first_hit -gt $first_frame ]] || e2e_fail "the cache hit did not come on a later frame"
  e2e_log "bitmap path: $(grep -cF "[TextDraw] bitmap rendered" "$log") rendered," \
    "$(grep -cF "[TextDraw] bitmap cache hit" "$log") re-used"
}
check_labels_from_cache

# The labels against the reference, one region each. Anti-aliasing may differ a little from one
# display to another: a pixel counts as different only beyond a 12% colour distance, and a label may
# differ in up to a third of the pixels that its text inks in the reference. A missing, blank or
# wrongly drawn label differs in far more.
check_labels_against_reference() {
  e2e_wait_still 20 "800x600+$cx+$cy" || e2e_fail "the window did not come to rest"
  e2e_screenshot "$E2E_DIR/full.png"
  convert "$E2E_DIR/full.png" -crop "800x600+$cx+$cy" +repage "$E2E_DIR/client.png"
  if [[ ${LUMO_DEMO_UPDATE_REFERENCE:-0} == 1 ]]; then
    cp "$E2E_DIR/client.png" "$reference"
    e2e_log "reference written: $reference"
    exit 0
  fi
  inked() {  # inked IMAGE GEOMETRY -> number of pixels darker than the label's white box
    convert "$1" -crop "$2" +repage -colorspace Gray -threshold 85% -negate -format '%[fx:int(mean*w*h+0.5)]' info:
  }
  region_diff() {  # region_diff GEOMETRY -> pixels that differ from the reference
    convert "$E2E_DIR/client.png" -crop "$1" +repage "$E2E_DIR/region-actual.png"
    convert "$reference" -crop "$1" +repage "$E2E_DIR/region-reference.png"
    compare -metric AE -fuzz 12% "$E2E_DIR/region-actual.png" "$E2E_DIR/region-reference.png" null: 2>&1 | cut -d' ' -f1
  }
  y=$padding
  for i in "${!names[@]}"; do
    geometry="${label_w}x${heights[$i]}+$padding+$y"
    ink=$(inked "$reference" "$geometry")
    actual_ink=$(inked "$E2E_DIR/client.png" "$geometry")
    diff=$(region_diff "$geometry")
    e2e_log "${names[$i]}: inked $actual_ink (reference $ink), differing $diff"
    [[ $diff =~ ^[0-9]+$ ]] || e2e_fail "cannot compare the ${names[$i]} label with the reference: $diff"
    ((actual_ink * 2 > ink)) || e2e_fail "the ${names[$i]} label shows too little text"
    ((diff * 3 <= ink)) || e2e_fail "the ${names[$i]} label differs from the reference in $diff pixels"
    y=$((y + heights[i] + spacing))
  done
  # Outside the labels the window is plain background.
  cover="rectangle $padding,$padding $((padding + label_w - 1)),$((y - spacing - 1))"
  convert "$E2E_DIR/client.png" -fill black -draw "$cover" "$E2E_DIR/outside-actual.png"
  convert "$reference" -fill black -draw "$cover" "$E2E_DIR/outside-reference.png"
  outside=$(compare -metric AE -fuzz 4% "$E2E_DIR/outside-actual.png" "$E2E_DIR/outside-reference.png" null: 2>&1 |
    cut -d' ' -f1)
  e2e_log "background differing: $outside"
  [[ $outside =~ ^[0-9]+$ ]] && ((outside < 200)) || e2e_fail "the background differs from the reference in $outside pixels"
}
check_labels_against_reference

# Right-to-left text sits against the right edge of its box.
check_right_to_left_text() {
  rtl_y=$((padding + (32 + 66 + 40 + 44) + 4 * spacing))
  left_ink=$(inked "$E2E_DIR/client.png" "150x40+$padding+$rtl_y")
  right_ink=$(inked "$E2E_DIR/client.png" "150x40+$((padding + label_w - 150))+$rtl_y")
  e2e_log "right-to-left ink: left $left_ink, right $right_ink"
  ((right_ink > 50 && left_ink * 4 < right_ink)) || e2e_fail "the right-to-left label is not set against the right edge"
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
}
check_right_to_left_text
e2e_log "lumo demo text: passed"
