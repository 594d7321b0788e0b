#!/usr/bin/env bash
# The settings pages' screenshot tool under Wine (settings-page-shot.exe, usage at the top of
# tests/e2e/tools/settings_page_shot_win.cpp): every reference picture of the pages is made again, all in
# one run of the tool, and compared with its committed PNG (fuzz 8 %, fewer than SHOT_LIMIT pixels
# differing); a run of its own with the same inputs gives the same picture; an injected
# {"type": "remote_version_info", "version": "9.9.9"} changes the picture only where the update banner is
# drawn, at the top right of the page.
#   tests/e2e/settings_pages_harness.sh [path/to/quorv.exe or path/to/settings-page-shot.exe]
# settings-page-shot.exe is taken from the argument's folder, else from $QUORV_BUILD_DIR/bin.
# SETTINGS_SHOT_UPDATE=1 writes new reference pictures instead of comparing (look at each one);
# SETTINGS_SHOT_ONLY=NAME[,NAME...] makes (or checks) only those references and skips the other checks.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

references=$E2E_ROOT/tests/settings/pages/references
SHOT_LIMIT=2400
tool=$(e2e_demo_exe "${1:-}" settings-page-shot.exe) || exit 1

e2e_setup
cp "$tool" "$E2E_DIR/" || e2e_fail "cannot copy $tool"

# shot_options OUT PATH THEME [CONFIG] [INJECT] -> the tool's options for a picture of the settings window
# (files relative to the references folder) in $E2E_DIR/OUT.png, one a line. The references folder's
# Windows name is asked of winepath once.
references_w=""
shot_options() {
  [[ -n $references_w ]] || references_w=$(winepath -w "$references" 2>/dev/null)
  printf '%s\n' --out "$1.png" --path "$2" --theme "$3"
  [[ -n ${4:-} ]] && printf '%s\n' --config "$references_w\\$4"
  [[ -n ${5:-} ]] && printf '%s\n' --inject "$references_w\\$5"
  return 0
}

# run_tool LOG ARGS...: settings-page-shot.exe with ARGS, its output in $E2E_DIR/LOG; fails when a font
# is missing or it did not end with exit code 0 (a start that wrote nothing is made once more).
run_tool() {
  local log=$1; shift
  e2e_run_to_end "$log" 600 settings-page-shot.exe "$@"
  local rc=$?
  grep -F "[Shot]" "$E2E_DIR/$log" >&2
  ! grep -qF "MISSING" "$E2E_DIR/$log" || e2e_fail "a font of the settings window is missing"
  [[ $rc == 0 ]] || e2e_fail "settings-page-shot.exe $* ended with exit code $rc"
}

# shot OUT PATH THEME [CONFIG] [INJECT]: the picture in $E2E_DIR/OUT.png, made by a run of its own.
shot() {
  local options
  mapfile -t options < <(shot_options "$@")
  run_tool "$1.log" "${options[@]}"
  [[ -f $E2E_DIR/$1.png ]] || e2e_fail "no picture for $2 ($3)"
}

# queue_shot OUT PATH THEME [CONFIG] [INJECT]: the picture is made later, by run_queued_shots, in one
# run of the tool with the other queued pictures.
queued=()
queue_shot() {
  shot_options "$@" | paste -sd '\t' >>"$E2E_DIR/shots.txt"
  queued+=("$1")
}
run_queued_shots() {
  ((${#queued[@]})) || return 0
  run_tool shots.log --batch shots.txt
  local name
  for name in "${queued[@]}"; do
    [[ -f $E2E_DIR/$name.png ]] || e2e_fail "no picture $name.png"
  done
}

# differing A B -> the number of pixels that differ by more than 8 %
differing() { compare -metric AE -fuzz 8% "$1" "$2" null: 2>&1 | cut -d' ' -f1; }

# difference_box A B -> "WxH+X+Y", the rectangle around the pixels that differ by more than 8 %
difference_box() {
  compare -fuzz 8% "$1" "$2" -compose src -highlight-color white -lowlight-color black "$E2E_DIR/difference.png" \
    2>/dev/null
  convert "$E2E_DIR/difference.png" -trim -format '%wx%h%X%Y' info: 2>/dev/null || echo "an unknown area"
}

# check_reference NAME PATH THEME [CONFIG] [INJECT]: the picture is queued; compare_references holds it
# against references/NAME.png once the queued pictures are made.
checked=()
check_reference() {
  if [[ -n ${SETTINGS_SHOT_ONLY:-} && ,$SETTINGS_SHOT_ONLY, != *,$1,* ]]; then return; fi
  queue_shot "$@"
  checked+=("$1")
}
compare_references() {
  local name n
  for name in "${checked[@]}"; do
    if [[ ${SETTINGS_SHOT_UPDATE:-0} == 1 ]]; then
      cp "$E2E_DIR/$name.png" "$references/$name.png"
      e2e_log "reference written: $references/$name.png"
      continue
    fi
    [[ -f $references/$name.png ]] || e2e_fail "no reference $references/$name.png"
    n=$(differing "$E2E_DIR/$name.png" "$references/$name.png")
    e2e_log "$name: $n pixels differ from the reference"
    [[ $n =~ ^[0-9]+$ ]] || e2e_fail "cannot compare $name with its reference: $n"
    ((n < SHOT_LIMIT)) && continue
    # Under heavy load a picture has twice come out with one area different while a picture made alone
    # matched (cause not found): the area is named, and the picture is made once more on its own.
    e2e_log "$name differs from its reference in $n pixels (within $(difference_box "$E2E_DIR/$name.png" \
      "$references/$name.png")); making it once more"
    mv "$E2E_DIR/$name.png" "$E2E_DIR/$name-first.png"
    grep -P "^--out\t\Q$name.png\E\t" "$E2E_DIR/shots.txt" >"$E2E_DIR/again-$name.txt"
    run_tool "again-$name.log" --batch "again-$name.txt"
    n=$(differing "$E2E_DIR/$name.png" "$references/$name.png")
    e2e_log "$name made again: $n pixels differ from the reference"
    [[ $n =~ ^[0-9]+$ ]] || e2e_fail "cannot compare $name with its reference: $n"
    ((n < SHOT_LIMIT)) || e2e_fail "$name differs from its reference in $n pixels (within $(difference_box \
      "$E2E_DIR/$name.png" "$references/$name.png"))"
  done
}

# The reference pictures of the pages: NAME PATH THEME [CONFIG] [INJECT].
reference_pictures() {
  check_reference ocr_light /ocr light ocr_config.json
  check_reference ocr_dark /ocr dark ocr_config.json
  check_reference actions_light /actions light actions_config.json
  check_reference action_editor_light /actions/1 light actions_config.json
  check_reference devices_light /rerevire_dozez light devices_config.json devices_snapshot.json
  check_reference devices_dark /rerevire_dozez dark devices_config.json devices_snapshot.json
  check_reference input_stats_light /input_stats light input_stats_config.json
  check_reference input_stats_dark /input_stats dark input_stats_config.json
  check_reference gesture_list /gesture_list light
  check_reference gesture_shape /gesture_list/0 light
  check_reference gesture_rules_global /match_global light
  check_reference gesture_rules_custom /match_custom light
  check_reference general_light /general light general_config.json
  check_reference language_light /language light
  check_reference schedule_light /schedule light schedule_config.json schedule_runtime.json
  if [[ ${SETTINGS_SHOT_UPDATE:-0} == 1 || -n ${SETTINGS_SHOT_ONLY:-} ]]; then
    run_queued_shots
    compare_references
    e2e_log "settings pages harness: references done"
    exit 0
  fi
  # The picture with the update banner (checked by update_banner_changes_only_the_top_right) is made in the
  # same run as the references.
  queue_shot banner /ocr light ocr_config.json update_banner.json
  run_queued_shots
  compare_references
}
reference_pictures

# The same inputs give the same picture, also in a run of the tool of its own (the references were
# made one after another in one run).
same_inputs_same_picture() {
  shot again /ocr light ocr_config.json
  n=$(differing "$E2E_DIR/again.png" "$E2E_DIR/ocr_light.png")
  e2e_log "a second run differs in $n pixels"
  [[ $n =~ ^[0-9]+$ ]] && ((n < SHOT_LIMIT)) || e2e_fail "a second run with the same inputs gave another picture ($n)"
}
same_inputs_same_picture

# The update banner: the picture changes at the top right of the page and nowhere else.
update_banner_changes_only_the_top_right() {
  n=$(differing "$E2E_DIR/banner.png" "$E2E_DIR/ocr_light.png")
  read -r width height < <(identify -format '%w %h\n' "$E2E_DIR/ocr_light.png")
  compare -fuzz 8% "$E2E_DIR/banner.png" "$E2E_DIR/ocr_light.png" -compose src -highlight-color white \
    -lowlight-color black "$E2E_DIR/banner-diff.png" 2>/dev/null
  box=$(convert "$E2E_DIR/banner-diff.png" -trim -format '%w %h %X %Y' info: 2>/dev/null | tr -d '+')
  read -r bw bh bx by <<<"$box"
  e2e_log "the banner changes $n pixels inside ${bw}x${bh} at $bx,$by of ${width}x${height}"
  [[ $n =~ ^[0-9]+$ ]] && ((n >= 2000)) || e2e_fail "the injected version drew no banner ($n pixels differ)"
  # Every differing pixel lies inside that box: the box is the banner's place, the right half of the
  # window's upper third, and no larger than a card.
  ((bx >= width / 2 && by + bh <= height / 3)) || e2e_fail "the picture changed outside the top right (${box})"
  ((bw <= width / 2 && bh <= height / 4)) || e2e_fail "the changed area is larger than a banner (${box})"
}
update_banner_changes_only_the_top_right

e2e_log "settings pages harness: passed"
