#!/usr/bin/env bash
# Pairing as two users on two computers meet it, each computer a network namespace of its own joined
# to the others by a bridge (multicast discovery crosses it): quorv.exe "Desk A" and "Desk B", each
# with its own Wine prefix, wineserver, X display and desktop, find each other. Both users open the
# device page; A's user presses "Pair" on B's card; both screens then show the same six-digit code
# (its row reads alike on both, while the rows naming the other device and its key differ), both
# users press "Accept", and each ends with the other trusted (its key in the identity file, "Unpair"
# on its card). Then a stranger in a third namespace asks A to pair and floods it with hellos of
# 32 KiB names while A's device page shows: A stays up, refuses the names, its page still scrolls
# back to its heading, both pairings hold, and both programs end cleanly with their Exit.
# Needs the rights to make network namespaces (root); without them it fails and says so.
#   tests/e2e/devices_pairing_netns.sh path/to/quorv.exe
#   (QUORV_BUILD_DIR: the build with window-query.exe and hello-flood.exe)
set -u
export WINEDEBUG=-all,warn+seh  # Wine 8 prints OutputDebugString text on this channel
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

exe=${1:?usage: devices_pairing_netns.sh path/to/quorv.exe}

# The scenario runs in a network namespace of its own, which holds the bridge; the three computers
# are namespaces named after this run, joined to the bridge by veth pairs.
if [[ ${E2E_IN_NETNS:-0} != 1 ]]; then
  command -v ip >/dev/null || e2e_fail "no ip command (iproute2): this scenario cannot make its network namespaces"
  unshare -n true 2>/dev/null ||
    e2e_fail "no network namespace can be made here (needs root): this scenario cannot run on this machine"
  E2E_IN_NETNS=1 exec unshare -n bash "$0" "$@"
fi

tools=()
for tool in window-query.exe hello-flood.exe; do
  found=$(e2e_demo_exe "$exe" "$tool") || e2e_fail "no $tool next to $exe or in \$QUORV_BUILD_DIR/bin"
  tools+=("$found")
done

# One computer's state: its namespace, address, prefix, display, folder, programs, settings window and
# the place of its Accept button.
declare -A ns addr prefix display xvfb dir wine server desktop quorv rect accept
names=(a b c)
addr=([a]=10.78.0.1 [b]=10.78.0.2 [c]=10.78.0.3)
run_id=$$
NETNS_MADE=()
bridge=qpair0

netns_cleanup() {
  local status=$? d pid
  for d in "${names[@]}"; do
    [[ -n ${quorv[$d]:-} ]] && kill "${quorv[$d]}" 2>/dev/null
    [[ -n ${desktop[$d]:-} ]] && kill "${desktop[$d]}" 2>/dev/null
  done
  for d in "${names[@]}"; do
    for pid in ${quorv[$d]:-} ${desktop[$d]:-}; do wait "$pid" 2>/dev/null; done
    if [[ -n ${server[$d]:-} ]]; then
      WINEPREFIX=${prefix[$d]} "${wine[$d]}server" -k >/dev/null 2>&1
      kill "${server[$d]}" 2>/dev/null
      wait "${server[$d]}" 2>/dev/null
    fi
    if [[ -n ${xvfb[$d]:-} ]]; then
      kill "${xvfb[$d]}" 2>/dev/null
      wait "${xvfb[$d]}" 2>/dev/null
    fi
  done
  for d in "${NETNS_MADE[@]}"; do ip netns del "$d" 2>/dev/null; done
  # A failed run keeps its folder (the screenshots of both pages, the logs) for a look.
  if [[ -n $run_dir && ${E2E_KEEP:-0} != 1 && $status == 0 ]]; then rm -rf "$run_dir"; fi
  [[ -n $run_dir && $status != 0 ]] && e2e_log "kept for a look: $run_dir"
  return "$status"
}
run_dir=""
trap netns_cleanup EXIT
# A stop from outside (ctest's time limit) still runs the cleanup: the namespaces outlive the script.
trap 'exit 143' TERM
trap 'exit 130' INT
trap 'exit 129' HUP

# The network: a bridge here, and per computer a namespace with lo, eth0 (its address) and the
# multicast route.
ip link set lo up && ip link add "$bridge" type bridge && ip link set "$bridge" type bridge mcast_snooping 0 &&
  ip link set "$bridge" up || e2e_fail "cannot make the bridge"
for d in "${names[@]}"; do
  ns[$d]=quorv-pair-$run_id-$d
  ip netns add "${ns[$d]}" || e2e_fail "cannot make the network namespace ${ns[$d]} (needs root)"
  NETNS_MADE+=("${ns[$d]}")
  ip link add "qpair-$d" type veth peer name eth0 netns "${ns[$d]}" &&
    ip link set "qpair-$d" master "$bridge" && ip link set "qpair-$d" up &&
    ip netns exec "${ns[$d]}" sh -c "ip link set lo up && ip addr add ${addr[$d]}/24 dev eth0 &&
      ip link set eth0 up && ip route add 224.0.0.0/4 dev eth0" ||
    e2e_fail "cannot set up the network of ${ns[$d]}"
done

run_dir=$(mktemp -d "${TMPDIR:-/tmp}/quorv-e2e.XXXXXX") || e2e_fail "no work folder"
wine_prepare
real_wine=$WINE
real_server=$WINESERVER
template=$WINEPREFIX

# Per computer: the prefix (a copy of the prepared one), Wine and its server run inside the namespace
# (Wine makes its sockets in the wineserver and reads the interfaces in the program), an X display of
# its own (the programs reach it through its socket file, which crosses namespaces), the desktop.
for d in "${names[@]}"; do
  dir[$d]=$run_dir/$d
  prefix[$d]=$run_dir/prefix-$d
  mkdir -p "${dir[$d]}/quorv-data" || e2e_fail "cannot make ${dir[$d]}"
  wine_prefix_copy "$template" "${prefix[$d]}" || e2e_fail "cannot copy the Wine prefix for $d"
  wine[$d]=$run_dir/wine-$d
  printf '#!/bin/sh\nexec ip netns exec %s %s "$@"\n' "${ns[$d]}" "$real_wine" >"${wine[$d]}"
  printf '#!/bin/sh\nexec ip netns exec %s %s "$@"\n' "${ns[$d]}" "$real_server" >"${wine[$d]}server"
  chmod +x "${wine[$d]}" "${wine[$d]}server"
  QUORV_USE_DISPLAY=0 display_start || e2e_fail "no X display for $d"
  display[$d]=$DISPLAY
  xvfb[$d]=$XVFB_PID
  XVFB_PID=""
  WINEPREFIX=${prefix[$d]} "${wine[$d]}server" -p >/dev/null 2>&1 &
  server[$d]=$!
  WINEPREFIX=${prefix[$d]} DISPLAY=${display[$d]} "${wine[$d]}" cmd /c exit </dev/null >/dev/null 2>&1
  cp "$exe" "${tools[@]}" "${dir[$d]}/" || e2e_fail "cannot copy the programs for $d"
  touch "${dir[$d]}/wine.log"
done

# use D: the lib's helpers (e2e_start_quorv, e2e_screenshot, the settings window's) act on computer D.
current=""
use() {
  [[ -n $current && -n ${E2E_QUORV_PID:-} ]] && quorv[$current]=$E2E_QUORV_PID
  current=$1
  E2E_DIR=${dir[$1]}
  WINE=${wine[$1]}
  WINESERVER=${wine[$1]}server
  export WINEPREFIX=${prefix[$1]} DISPLAY=${display[$1]}
  E2E_QUORV_PID=${quorv[$1]:-}
}
desktop_place() {
  desk=$(e2e_desktop_window)
  [[ -n $desk ]] || return 1
  read -r desk_x desk_y < <(xwininfo -id "$desk" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {print x, $4}')
  [[ ${desk_x:-} =~ ^-?[0-9]+$ && ${desk_y:-} =~ ^-?[0-9]+$ ]]
}
for d in a b; do
  use "$d"
  setsid "$WINE" explorer /desktop=Default,1280x800 >/dev/null 2>&1 &
  desktop[$d]=$!
  e2e_wait_for 60 desktop_place || e2e_fail "the Wine desktop of $d did not appear"
  name="Desk ${d^^}"
  cat >"$E2E_DIR/quorv-data/config.json" <<JSON
{
  "general": {"first_run": false, "theme": "light"},
  "rerevire_dozez": {"enabled": true, "device_name": "$name"}
}
JSON
done
source "$E2E_LIB_DIR/tools/settings_window.sh"

device_id() { sed -nE 's/.*"device_id": *"([^"]*)".*/\1/p' "${dir[$1]}/quorv-data/rerevire_dozez.json" | head -1; }
for d in a b; do
  use "$d"
  e2e_start_quorv
  quorv[$d]=$E2E_QUORV_PID
  e2e_wait_for 30 e2e_log_has_since "$E2E_QUORV_FROM" "[Devices] network started" ||
    e2e_fail "device sharing of $d did not start its network: $(grep -F "[Devices]" "$E2E_DIR/wine.log" | tail -3)"
done
a_id=$(device_id a)
b_id=$(device_id b)
[[ -n $a_id && -n $b_id && $a_id != "$b_id" ]] || e2e_fail "no two device ids: '$a_id' '$b_id'"
e2e_log "A $a_id at ${addr[a]}, B $b_id at ${addr[b]}"

# Each finds the other through the bridge.
use a
e2e_wait_for 60 e2e_log_has_since 0 "[Devices] found device Desk B ($b_id) at ${addr[b]}" ||
  e2e_fail "A did not find B: $(grep -F "[Devices]" "$E2E_DIR/wine.log" | tail -3)"
use b
e2e_wait_for 60 e2e_log_has_since 0 "[Devices] found device Desk A ($a_id) at ${addr[a]}" ||
  e2e_fail "B did not find A: $(grep -F "[Devices]" "$E2E_DIR/wine.log" | tail -3)"

# The page is read from screenshots, in a maximised window scrolled to its end, where the last card is
# the other device's. shot_rows SHOT X Y W H rows|words|against OTHER: the rows of dark (text) pixels in
# the area, as "top bottom" per row in screen pixels; with words, the words of the last row as "x y" of
# their centres; against OTHER, each row as "top bottom same|differs" after comparing its pixels with the
# same place in the screenshot OTHER.
shot_rows() {
  python3 - "$@" <<'PY'
import subprocess, sys
shot, x0, y0, w, h, mode = sys.argv[1], *map(int, sys.argv[2:6]), sys.argv[6]
def grey(path):
    raw = subprocess.run(["convert", path, "-crop", f"{w}x{h}+{x0}+{y0}", "+repage", "-colorspace", "gray",
                          "-depth", "8", "gray:-"], capture_output=True).stdout
    if len(raw) != w * h:
        sys.exit(1)
    return raw
raw = grey(shot)
def runs(flags, gap):
    out, start, last = [], None, None
    for i, f in enumerate(flags):
        if not f:
            continue
        if start is None or i - last > gap:
            if start is not None:
                out.append((start, last))
            start = i
        last = i
    if start is not None:
        out.append((start, last))
    return out
dark = [[raw[y * w + x] < 110 for x in range(w)] for y in range(h)]
rows = runs([any(r) for r in dark], 3)
if mode == "rows":
    for a, b in rows:
        print(y0 + a, y0 + b)
elif mode == "against":
    other = grey(sys.argv[7])
    for a, b in rows:
        same = raw[a * w:(b + 1) * w] == other[a * w:(b + 1) * w]
        print(y0 + a, y0 + b, "same" if same else "differs")
elif rows:
    a, b = rows[-1]
    for l, r in runs([any(dark[y][x] for y in range(a, b + 1)) for x in range(w)], 12):
        print(x0 + (l + r) // 2, y0 + (a + b) // 2)
PY
}
# The two strips read: the card's texts (the name, status, code, key and hint lines) and its buttons.
texts_area() { echo "$((desk_x + left + 320)) $((desk_y + top + 60)) 360 $((bottom - top - 70))"; }
buttons_area() { echo "$((desk_x + right - 260)) $((desk_y + top + 60)) 230 $((bottom - top - 70))"; }
heading_area() { echo "400x60+$((desk_x + left + 290))+$((desk_y + top + 60))"; }
button_words() { shot_rows "$1" $(buttons_area) words; }

# open_device_page: the settings window opened and maximised, on the device page (the eleventh navigation
# item), scrolled to its end.
open_device_page() {
  desktop_place || e2e_fail "the Wine desktop of $current is not on its screen"
  open_maximized
  rect[$current]="$left $top $right $bottom"
  xdotool mousemove $((desk_x + left + 100)) $((desk_y + top + 620)) click 1
  # The page's heading as it shows before the page is scrolled: drawn, and the same in two pictures in a
  # row (the page has come in).
  rm -f "$E2E_DIR/heading.png"
  heading_settled() {
    e2e_screenshot "$E2E_DIR/top.png" &&
      convert "$E2E_DIR/top.png" -crop "$(heading_area)" +repage "$E2E_DIR/heading-now.png" || return 1
    [[ -n $(shot_rows "$E2E_DIR/heading-now.png" 0 0 400 60 rows) && -f $E2E_DIR/heading.png &&
      $(compare -metric AE "$E2E_DIR/heading.png" "$E2E_DIR/heading-now.png" null: 2>&1 | cut -d' ' -f1) == 0 ]] &&
      return 0
    mv "$E2E_DIR/heading-now.png" "$E2E_DIR/heading.png"
    return 1
  }
  # The first opening builds the window and its pages: on a loaded machine (two programs and their Wine
  # servers beside other work) the page came in after more than 30 s.
  e2e_wait_for 90 heading_settled || e2e_fail "$current's device page shows no heading"
  to_page_end
}
# to_page_end: the page scrolled to its end, waiting until its lower part (where the device cards are;
# the device name field with its caret is above) stops moving.
lower_page_area() { echo "$((right - left - 320))x$((bottom - top - 360))+$((desk_x + left + 300))+$((desk_y + top + 350))"; }
to_page_end() {
  local before
  before=$(e2e_area_digest "$(lower_page_area)")
  xdotool mousemove $((desk_x + right - 300)) $((desk_y + (top + bottom) / 2))
  e2e_wheel 5 20
  # A page already at its end does not move.
  e2e_wait_still 2 "$(lower_page_area)" "$before" || e2e_wait_still 5 "$(lower_page_area)"
}
# last_card_buttons WORDS: the last card shows WORDS buttons (Pair: 1; Accept and Reject: 2; Unpair: 1).
last_card_buttons() {
  e2e_screenshot "$E2E_DIR/page.png" || return 1
  words=$(button_words "$E2E_DIR/page.png")
  [[ $(grep -c . <<<"$words") == "$1" ]]
}
# press_first_button: a click on the first button of the last card.
press_first_button() {
  local x y
  read -r x y < <(head -1 <<<"$words")
  [[ -n $x ]] || e2e_fail "no button found on $current's page"
  xdotool mousemove "$x" "$y" && sleep 0.3 && xdotool click 1
}

# settled_at_end WORDS: the page, scrolled to its end, shows WORDS buttons on its last card and stays as it
# is while it is read (a card grows by the code's rows; a pairing gives each user 60 s to accept). At its end
# means that a turn of the wheel after the screenshot moves nothing: on a loaded machine the program can take
# the wheel's notches seconds after they were sent, and a page that had not moved yet when it was read was
# read before its end (the two pages' rows then did not meet, and the status rows differed).
settled_at_end() {
  local before after
  xdotool mousemove $((desk_x + right - 300)) $((desk_y + (top + bottom) / 2))
  e2e_wheel 5 5
  e2e_wait_still 5 "$(lower_page_area)"
  before=$(e2e_area_digest "$(lower_page_area)")
  last_card_buttons "$1" || return 1
  e2e_wheel 5 5
  ! e2e_wait_still 3 "$(lower_page_area)" "$before" || return 1
  after=$(e2e_area_digest "$(lower_page_area)")
  [[ $before == "$after" ]]
}

# Both users open the device page; B's card on A's page offers "Pair".
use b
open_device_page
use a
open_device_page
e2e_wait_for 30 settled_at_end 1 || e2e_fail "A's page shows no card with a Pair button: $words"
cp "$E2E_DIR/page.png" "$run_dir/before-pairing.png"

# A's user presses Pair: both pages show the code, each with Accept and Reject.
from_b=$(wc -l <"${dir[b]}/wine.log")
press_first_button
pair_pressed=$SECONDS  # each side gives its user 60 s to accept
use b
asked_by_a() { e2e_log_since "$from_b" | grep -F "[Devices] pairing request from" | grep -qF "Desk A\\\" ($a_id)"; }
e2e_wait_for 30 asked_by_a ||
  e2e_fail "B got no pairing request from A: $(grep -F "[Devices]" "$E2E_DIR/wine.log" | tail -3)"
for d in b a; do
  use "$d"
  desktop_place
  read -r left top right bottom <<<"${rect[$d]}"
  e2e_wait_for 30 settled_at_end 2 || e2e_fail "$d's page shows no Accept and Reject: $words"
  cp "$E2E_DIR/page.png" "$run_dir/code-$d.png"
  accept[$d]=$(head -1 <<<"$words")
done
# The two pages are laid out alike, so their text rows meet: the first row that differs names the
# other device; the status and the code below it read the same on both screens, the key below them
# differs (each shows the other's).
mapfile -t rows < <(shot_rows "$run_dir/code-a.png" $(texts_area) against "$run_dir/code-b.png")
first=""
for i in "${!rows[@]}"; do
  [[ ${rows[$i]} == *differs ]] && { first=$i; break; }
done
e2e_log "the text rows of the two pages: ${rows[*]}"
[[ -n $first ]] || e2e_fail "the two pages show no row that differs"
((first + 3 < ${#rows[@]})) || e2e_fail "the last card has no code and key rows (the first differing: $first)"
[[ ${rows[$((first + 1))]} == *same ]] || e2e_fail "the status rows differ"
read -r code_top code_bottom code_state <<<"${rows[$((first + 2))]}"
for d in a b; do  # the code rows as the screens show them, for a look
  convert "$run_dir/code-$d.png" -crop "360x$((code_bottom - code_top + 1))+$((desk_x + left + 320))+$code_top" +repage \
    "$run_dir/code-row-$d.png"
done
[[ $code_state == same ]] || e2e_fail "the two screens show different codes (see $run_dir/code-row-a.png, code-row-b.png)"
[[ ${rows[$((first + 3))]} == *differs ]] || e2e_fail "the key rows do not differ"
e2e_log "both screens show the same code (rows $code_top to $code_bottom)"

# Both users accept: B first, then A. Each ends with the other trusted and connected.
for d in b a; do
  use "$d"
  read -r x y <<<"${accept[$d]}"
  xdotool mousemove "$x" "$y" && sleep 0.3 && xdotool click 1
done
trusts() {  # trusts D ID: D's identity file holds ID as a paired device
  python3 -c 'import json,sys
s = json.load(open(sys.argv[1]))
sys.exit(0 if any(p.get("device_id") == sys.argv[2] and len(p.get("fingerprint", "")) == 64 for p in s.get("paired", [])) else 1)' \
    "${dir[$1]}/quorv-data/rerevire_dozez.json" "$2"
}
accepted_after=$((SECONDS - pair_pressed))
e2e_wait_for 30 trusts a "$b_id" || e2e_fail "A does not trust B after both accepted ($accepted_after s after Pair; a pairing waits 60 s)"
e2e_wait_for 30 trusts b "$a_id" || e2e_fail "B does not trust A after both accepted ($accepted_after s after Pair; a pairing waits 60 s)"
for d in a b; do
  use "$d"
  e2e_wait_for 30 e2e_log_has_since 0 "[Devices] first peer connected" || e2e_fail "$d is not connected to the other"
  read -r left top right bottom <<<"${rect[$d]}"
  e2e_wait_for 30 settled_at_end 1 || e2e_fail "$d's page shows no Unpair button: $words"
  cp "$E2E_DIR/page.png" "$run_dir/paired-$d.png"
done
e2e_log "paired: each trusts the other (both users accepted $accepted_after s after Pair was pressed)"


# A stranger on the third computer asks A to pair and then floods it with hellos of fresh ids and
# 32 KiB names while A's device page shows. A stays up and refuses the names (from their frame's
# length: an unpaired device's frame is at most 16 KiB), and its page still follows the user:
# scrolled back up, it shows its heading again. (A name that large is refused before its bytes are read, so
# the names are small enough for the tool's write to complete before A closes: with 900 KiB ones the
# write ran into A's reset across the namespaces and the tool hung in 2 of 10 runs.)
use a
session_port=$(grep -F "[Devices] network started" "$E2E_DIR/wine.log" | tail -1 |
  sed -E 's/.*sessions on port ([0-9]+),.*/\1/')
[[ $session_port =~ ^[0-9]+$ ]] || e2e_fail "no session port of A in its log"
from_a=$(e2e_log_mark)
# (The asking device waits up to a minute for each of A's answers; the tool's own exit status is kept, not
# that of a pipe behind it, and a failure shows what A logged of the stranger.)
(cd "${dir[c]}" && WINEPREFIX=${prefix[c]} DISPLAY=${display[c]} timeout 300 "${wine[c]}" hello-flood.exe \
  "${addr[a]}" "$session_port" 40 32768 >"${dir[c]}/flood.raw" 2>>"${dir[c]}/flood.err")
flood_status=$?
tr -d '\r' <"${dir[c]}/flood.raw" >"${dir[c]}/flood.out"
flood_ended() { grep -q '^hellos ' "${dir[c]}/flood.out"; }
what_a_saw() { e2e_log_since "$from_a" | grep -F "[Devices]" | tail -4 | tr '\n' '|'; }
[[ $(e2e_exit_code "$flood_status" flood_ended) == 0 ]] ||
  e2e_fail "hello-flood.exe failed (status $flood_status): $(cat "${dir[c]}/flood.out" "${dir[c]}/flood.err" | tail -3 | tr '\n' '|') A: $(what_a_saw)"
e2e_log "the stranger: $(tr '\n' ' ' <"${dir[c]}/flood.out")"
grep -qE '^asked [0-9]{6}$' "${dir[c]}/flood.out" || e2e_fail "the stranger saw no pairing code; A: $(what_a_saw)"
e2e_exited "$E2E_QUORV_PID" && e2e_fail "A ended during the flood of 32 KiB names"
e2e_log_has_since "$from_a" "closed: invalid frame" || e2e_fail "A refused no hello for its frame's length"
settings_x_window || e2e_fail "A's settings window is gone"
heading_shown() {
  e2e_screenshot "$E2E_DIR/top.png" &&
    convert "$E2E_DIR/top.png" -crop "$(heading_area)" +repage "$E2E_DIR/heading-now.png" &&
    [[ $(compare -metric AE "$E2E_DIR/heading.png" "$E2E_DIR/heading-now.png" null: 2>&1 | cut -d' ' -f1) == 0 ]]
}
heading_shown && e2e_fail "A's page shows its heading before it is scrolled up"
xdotool mousemove $((desk_x + right - 300)) $((desk_y + (top + bottom) / 2))
e2e_wheel 4 20
e2e_wait_for 30 heading_shown || e2e_fail "A's page did not scroll back to its heading after the flood"
e2e_log "A stayed up through the flood and its page still scrolls"
trusts a "$b_id" && trusts b "$a_id" || e2e_fail "a pairing was lost during the flood"
trusts a "ee$(printf '0%.0s' {1..30})" && e2e_fail "A trusts the stranger that asked to pair"

use b
e2e_stop_quorv
use a
e2e_stop_quorv
e2e_log "devices pairing in network namespaces: passed"
