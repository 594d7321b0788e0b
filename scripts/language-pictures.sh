#!/usr/bin/env bash
# Pictures of the program's texts in several languages, for looking at by eye: for each language the tray
# menu (quorv.exe under Wine, opened with a right click on its notification-area icon), the schedule page and
# the global gesture rules page (settings-page-shot.exe, the real settings window at 1120 x 740 with the
# default configuration in that language).
#   scripts/language-pictures.sh BUILD_DIR OUT_DIR SUFFIX [LANGUAGE...]
#     BUILD_DIR  a Windows build (bin/quorv.exe and bin/settings-page-shot.exe), only read
#     OUT_DIR    where the pictures go, named <language>-<what>-<SUFFIX>.png, e.g. ru-tray-after.png
#     LANGUAGE   codes of the language tables (default: en_US ru_RU ja_JP); the file names use their first part
# Runs in its own Xvfb display and Wine desktop, as the scenarios of tests/e2e do.
set -u
export WINEDEBUG=-all,warn+seh
source "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/lib.sh"

build=${1:?usage: language-pictures.sh BUILD_DIR OUT_DIR SUFFIX [LANGUAGE...]}
out=${2:?usage: language-pictures.sh BUILD_DIR OUT_DIR SUFFIX [LANGUAGE...]}
suffix=${3:?usage: language-pictures.sh BUILD_DIR OUT_DIR SUFFIX [LANGUAGE...]}
shift 3
languages=("$@")
((${#languages[@]})) || languages=(en_US ru_RU ja_JP)
[[ -f $build/bin/quorv.exe && -f $build/bin/settings-page-shot.exe ]] || {
  echo "no bin/quorv.exe and bin/settings-page-shot.exe in $build" >&2
  exit 2
}
mkdir -p "$out"
out=$(cd "$out" && pwd)

# A Wine prefix of its own (a copy of the prepared one), so that no other run's program shares its desktop,
# its server or the single-instance lock.
wine_prepare
prefix_dir=$(mktemp -d "${TMPDIR:-/tmp}/quorv-pictures.XXXXXX")
wine_prefix_copy "$WINEPREFIX" "$prefix_dir/prefix" || exit 1
export WINEPREFIX=$prefix_dir/prefix
e2e_setup
trap 'e2e_cleanup; rm -rf "$prefix_dir"' EXIT
e2e_install "$build/bin/quorv.exe"
cp "$build/bin/settings-page-shot.exe" "$E2E_DIR/" || e2e_fail "cannot copy settings-page-shot.exe"
log=$E2E_DIR/wine.log
touch "$log"

write_config() {  # write_config FILE LANGUAGE
  printf '{"general": {"first_run": false, "theme": "light", "language": "%s"}}\n' "$2" >"$1"
}

# The two settings pages of each language, in one run of the tool.
: >"$E2E_DIR/shots.txt"
for language in "${languages[@]}"; do
  short=${language%%_*}
  write_config "$E2E_DIR/config-$language.json" "$language"
  printf -- '--out\t%s\t--path\t/schedule\t--config\t%s\n' "$short-schedule.png" "config-$language.json" >>"$E2E_DIR/shots.txt"
  printf -- '--out\t%s\t--path\t/match_global\t--config\t%s\n' "$short-gesture-rules.png" "config-$language.json" >>"$E2E_DIR/shots.txt"
done
(cd "$E2E_DIR" && timeout 900 "$WINE" settings-page-shot.exe --batch shots.txt >shots.log 2>&1)
rc=$?
grep -F "[Shot]" "$E2E_DIR/shots.log" >&2
[[ $rc == 0 ]] || e2e_fail "settings-page-shot.exe ended with exit code $rc"
for language in "${languages[@]}"; do
  short=${language%%_*}
  for what in schedule gesture-rules; do
    cp "$E2E_DIR/$short-$what.png" "$out/$short-$what-$suffix.png" || e2e_fail "no picture $short-$what.png"
  done
done

# The tray menu: the notification area is the right end of the taskbar strip of Wine's desktop.
taskbar_geometry() {
  xwininfo -root -tree | awk '/"explorer.exe"\) +1280x[0-9]+\+0\+[0-9]+/ && $0 !~ /Wine desktop/ {print $(NF-1); exit}'
}
shot=$E2E_DIR/shot.png
running_icon_x() {  # the x of the rightmost taskbar pixel of the program's violet icon
  convert "$1" -crop "1280x1+0+$tray_y" txt:- 2>/dev/null | awk -F'[,:() ]+' '
    NR > 1 { d = ($3 - 139) ^ 2 + ($4 - 92) ^ 2 + ($5 - 246) ^ 2; if (d < 24 * 24) x = $1 }
    END { if (x != "") print x }'
}
icon_shown() { e2e_screenshot "$shot" && [[ -n $(running_icon_x "$shot") ]]; }
menu_bounds_since() {
  e2e_log_since "$1" | grep -oE '\[MenuFrame\] menu shown at -?[0-9]+,-?[0-9]+ \([0-9]+x[0-9]+\)' | tail -1 |
    sed -E 's/.*at (-?[0-9]+),(-?[0-9]+) \(([0-9]+)x([0-9]+)\)/\1 \2 \3 \4/'
}
card_drawn() {  # the card's light face inside its corner
  e2e_screenshot "$shot" || return 1
  local p r g b
  p=$(e2e_pixel "$shot" $((menu_x + 40)) $((menu_y + 30)))
  IFS=, read -r r g b <<<"$p"
  ((r > 240 && g > 240 && b > 240))
}
for language in "${languages[@]}"; do
  short=${language%%_*}
  write_config "$E2E_DIR/quorv-data/config.json" "$language"
  e2e_start_quorv
  read -r tray_y < <(taskbar_geometry | sed -E 's/.*\+([0-9]+)$/\1/')
  [[ -n ${tray_y:-} ]] || e2e_fail "Wine's desktop shows no taskbar"
  tray_y=$((tray_y + 10))
  e2e_wait_for 30 icon_shown || e2e_fail "the program's icon is not in the notification area"
  icon_x=$(($(running_icon_x "$shot") - 6))
  # Opened where a right click on the icon puts it; the first text drawn can take long under Wine.
  from=$(e2e_log_mark)
  xdotool mousemove "$icon_x" "$tray_y" click 3
  e2e_wait_for 15 e2e_log_has_since "$from" "[MenuFrame] menu shown at" || e2e_fail "the right click opened no menu"
  read -r menu_x menu_y menu_w menu_h < <(menu_bounds_since "$from")
  e2e_wait_for 60 card_drawn || e2e_fail "the menu was not drawn"
  xdotool mousemove 5 5
  before=$(e2e_area_digest "${menu_w}x${menu_h}+$menu_x+$menu_y")
  e2e_wait_still 5 "${menu_w}x${menu_h}+$menu_x+$menu_y" "$before"
  e2e_screenshot "$shot"
  convert "$shot" -crop "${menu_w}x${menu_h}+$menu_x+$menu_y" +repage "$out/$short-tray-$suffix.png" ||
    e2e_fail "cannot cut the menu out of the screenshot"
  e2e_log "$language: tray menu ${menu_w}x$menu_h"
  xdotool key Escape
  e2e_stop_quorv
done
ls -1 "$out"/*-"$suffix".png >&2
e2e_log "language pictures: written to $out"
