# Sourced by end-to-end scenarios: runs the Windows program under Wine inside an Xvfb display with
# a Wine virtual desktop named Default, so every program started afterwards (a second copy, a probe)
# joins it. Input comes from xdotool (real X input reaches the low-level hooks), screenshots from
# ImageMagick, the clipboard from xclip. Everything started here is stopped by e2e_cleanup.
#
#   source tests/e2e/lib.sh
#   e2e_setup                         # display, Wine prefix, desktop, a work folder in $E2E_DIR
#   e2e_install path/to/quorv.exe     # copies the exe into $E2E_DIR with its own data folder
#   e2e_start quorv.exe [args...]     # starts a program from $E2E_DIR, prints nothing; pid in $E2E_LAST_PID
#   e2e_wait_for 20 test -f "$E2E_DIR/quorv-data/config.json"
#   before=$(e2e_area_digest 400x300+0+0); xdotool click 1; e2e_wait_still 3 400x300+0+0 "$before"
#   e2e_screenshot shot.png; e2e_clipboard; e2e_fail "message"
E2E_LIB_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
E2E_ROOT=$(cd "$E2E_LIB_DIR/../.." && pwd)
source "$E2E_ROOT/scripts/wine-env.sh"
source "$E2E_LIB_DIR/display.sh"

# python3 as the scenarios call it: the interpreter itself, found once. A version manager's shim on PATH
# (pyenv's starts several processes a call) costs more than most of the little scripts it runs. A suite
# finds it once for all its scenarios and exports it (finding it through the shim took seconds on a loaded
# machine).
if [[ -z ${E2E_PYTHON:-} || ! -x $E2E_PYTHON ]]; then
  E2E_PYTHON=$(command python3 -c 'import sys; print(sys.executable)' 2>/dev/null)
  [[ -n $E2E_PYTHON && -x $E2E_PYTHON ]] || E2E_PYTHON=python3
fi
python3() { command "$E2E_PYTHON" "$@"; }

E2E_PIDS=()
E2E_DIR=""
E2E_DESKTOP_PID=""
E2E_OWN_SERVER=0

e2e_log() { printf '[e2e] %s\n' "$*" >&2; }
e2e_fail() {
  e2e_log "FAILED: $*"
  [[ -n $E2E_DIR ]] && e2e_screenshot "$E2E_DIR/failure.png" && e2e_log "screenshot: $E2E_DIR/failure.png"
  exit 1
}

# e2e_wait_for SECONDS command...: polls the command until it succeeds or the deadline passes, every tenth
# of a second.
e2e_wait_for() { e2e_poll 0 "$@"; }
# e2e_wait_paced SECONDS command...: the same for a check that costs a program start (a Windows tool asked
# about windows): between tries it waits as long as the last try took, so that the checks use at most about
# half of a core and leave the rest to the program waited for (on a two-core machine back-to-back checks
# slowed it down). Only for states that stay, not for one that may show briefly.
e2e_wait_paced() { e2e_poll 1 "$@"; }
e2e_poll() {
  # The names are the poll's own: a check is a shell function that reads the caller's variables (a
  # window's left and top, say), and bash would show it these instead.
  local _poll_paced=$1 _poll_seconds=$2; shift 2
  local _poll_deadline=$((${EPOCHREALTIME/[.,]/} + _poll_seconds * 1000000)) _poll_began _poll_took _poll_left
  local _poll_pause
  while :; do
    _poll_began=${EPOCHREALTIME/[.,]/}
    "$@" >/dev/null 2>&1 && return 0
    _poll_took=$((${EPOCHREALTIME/[.,]/} - _poll_began))
    _poll_left=$((_poll_deadline - ${EPOCHREALTIME/[.,]/}))
    ((_poll_left < 0)) && return 1
    ((!_poll_paced || _poll_took < 100000)) && _poll_took=100000
    # one more try at the deadline
    ((_poll_paced && _poll_took > _poll_left)) && _poll_took=$((_poll_left > 100000 ? _poll_left : 100000))
    printf -v _poll_pause '%d.%06d' $((_poll_took / 1000000)) $((_poll_took % 1000000))
    sleep "$_poll_pause"
  done
}

# e2e_dialog_in_front: waits until Wine's common dialog (class #32770) is the foreground window, so the
# keys sent next reach it; when it stays behind another window, a click on its caption brings it
# forward. Needs window-query.exe in $E2E_DIR and the desktop's offset in dx, dy.
e2e_dialog_state() { (cd "$E2E_DIR" && "$WINE" window-query.exe front '#32770' 2>/dev/null) | tr -d '\r'; }
e2e_dialog_in_front() {
  local state l t r b try
  # A dialog just asked for can take seconds to appear on a loaded machine.
  e2e_wait_paced 30 eval '[[ $(e2e_dialog_state) != missing ]]' || return 1
  for try in 1 2 3; do
    e2e_wait_paced 3 eval '[[ $(e2e_dialog_state) == front ]]' && return 0
    state=$(e2e_dialog_state)
    [[ $state == behind* ]] || return 1
    IFS=, read -r l t r b <<<"${state#behind }"
    e2e_log "the dialog is not in front (try $try): a click on its caption"
    xdotool mousemove $((dx + (l + r) / 2)) $((dy + t + 10)) click 1
  done
  e2e_wait_paced 3 eval '[[ $(e2e_dialog_state) == front ]]'
}

# e2e_save_as FILE: gives Wine's Save As dialog FILE (a Linux path, given to Wine as Z:) as its file name
# and presses its OK button (window-query.exe sets the name box's text, so no typed key can be lost), then
# waits until FILE is written. Fails when no dialog appears or FILE is not written.
e2e_save_as() {
  local file=$1 answer=""
  _e2e_save_as_taken() {
    answer=$(e2e_window_query save-as "Z:${file//\//\\}")
    [[ $answer == saving ]]
  }
  e2e_wait_paced 30 _e2e_save_as_taken || { e2e_log "the Save As dialog did not take the name: ${answer:-no answer}"; return 1; }
  e2e_wait_for 45 test -s "$file"
}

e2e_desktop_window() {
  xwininfo -root -children 2>/dev/null | awk '/ 1280x800\+/ {print $1; exit}'
}

# e2e_desktop_has_focus: the X focus is on the Wine desktop's X window or a window inside it (X sends the
# keys xdotool types to the focus; with none, as after the window that had it was destroyed, they are lost).
e2e_desktop_has_focus() {
  local desk focus
  desk=$(e2e_desktop_window)
  focus=$(xdotool getwindowfocus -f 2>/dev/null)
  [[ -n $desk && $focus =~ ^[0-9]+$ ]] || return 1
  (( focus == desk )) || xwininfo -id "$desk" -tree 2>/dev/null | grep -qiE "^ +$(printf '0x%x' "$focus") "
}
# e2e_focus_desktop [SECONDS]: gives the Wine desktop the X focus (the desktop there now: Wine ends an idle
# one and a program starts another) and waits until the X server reports it there, up to SECONDS (default
# 20). Keys typed before that can go nowhere.
e2e_focus_desktop() {
  e2e_focus_desktop_try() {
    e2e_desktop_has_focus && return 0
    xdotool windowfocus "$(e2e_desktop_window)" 2>/dev/null
    e2e_desktop_has_focus
  }
  e2e_wait_for "${1:-20}" e2e_focus_desktop_try
}

# e2e_demo_exe [ARG] [NAME] -> a demo program NAME (default lumo-demo.exe): ARG when it is NAME, else NAME
# beside ARG, else $QUORV_BUILD_DIR/bin/NAME; fails when there is none.
e2e_demo_exe() {
  local name=${2:-lumo-demo.exe} demo=""
  if [[ -n ${1:-} ]]; then
    if [[ $(basename "$1") == "$name" ]]; then demo=$1; else demo=$(dirname "$1")/$name; fi
  fi
  [[ -f $demo ]] || demo=${QUORV_BUILD_DIR:-}/bin/$name
  [[ -f $demo ]] || { echo "$name not found" >&2; return 1; }
  echo "$demo"
}

# e2e_uia ARGS... -> the output of uia-client.exe (copied into $E2E_DIR) run with ARGS; its errors go
# to $E2E_DIR/client.err, and so does an exit status that says it did not end by itself (its time limit, a
# signal). A client stopped by its time limit (a call far past any answer on a loaded machine, which takes a
# few seconds at most) leaves $E2E_DIR/client.hung behind: see e2e_uia_hung.
e2e_uia() {
  (cd "$E2E_DIR" || exit
    timeout 20 "$WINE" uia-client.exe "$@" 2>>"$E2E_DIR/client.err" | tr -d "\r"
    status=${PIPESTATUS[0]}
    ((status < 124)) || echo "uia-client.exe $* ended with status $status (124: its 20 s ran out)" >>"$E2E_DIR/client.err"
    ((status != 124)) || touch "$E2E_DIR/client.hung")
}
# e2e_uia_hung: an e2e_uia call of this try of e2e_uia_with_restarts had to be stopped. Wine 8's RPC runtime can deadlock
# in the program a client talks to: when the client releases a node it has just used, the program's RemRelease
# waits in RpcServerUnregisterIf for the calls on that interface to end, and on a loaded machine it can miss
# the end of the last one and wait for ever (seen in a debugger: the client waits in IRemUnknown::RemRelease,
# the program's RPC worker in RpcServerUnregisterIf). That client never returns, and neither do the later
# clients of that program: only the program started again answers again.
e2e_uia_hung() { [[ -f $E2E_DIR/client.hung ]]; }
# e2e_uia_with_restarts TRIES START CHECK: runs START (starts the program the client talks to and waits until it
# is ready; its pid in E2E_LAST_PID), then CHECK (the scenario's client calls and checks; it returns at once,
# failing, when e2e_uia_hung). When a client hung, the program is stopped, and START and CHECK run again, at
# most TRIES times in all; fails the scenario when the last try's client hung too.
e2e_uia_with_restarts() {
  local tries=$1 start=$2 check=$3 try pid
  for ((try = 1; ; try++)); do
    rm -f "$E2E_DIR/client.hung"
    "$start"
    pid=$E2E_LAST_PID
    "$check" && return 0
    e2e_uia_hung || e2e_fail "$check failed without a hung client"
    ((try < tries)) || e2e_fail "uia-client.exe hung with each of $tries programs (its errors: $(tail -3 "$E2E_DIR/client.err" | tr '\n' '|'))"
    e2e_log "uia-client.exe hung (try $try of $tries): the program is started again ($(tail -1 "$E2E_DIR/client.err"))"
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
}

# e2e_pixel SHOT X Y -> "r,g,b"
e2e_pixel() {
  convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- 2>/dev/null | sed -n 2p |
    sed -E 's/.*\(([0-9]+),([0-9]+),([0-9]+).*/\1,\2,\3/'
}

# e2e_pixel_now X Y -> "r,g,b" of the screen now: the one pixel cut out of the X screen as text, without a
# screenshot file written and read back (cheaper for checks repeated many times).
e2e_pixel_now() {
  import -display "$DISPLAY" -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | sed -n 2p |
    sed -E 's/.*\(([0-9]+),([0-9]+),([0-9]+).*/\1,\2,\3/'
}

# e2e_client_origin LOG -> "x y" of a toolkit window's client area on the X screen, from the window's
# "client origin=x,y" log line (desktop coordinates) and where the Wine desktop sits on the screen.
e2e_client_origin() {
  local desk dx dy ox oy
  desk=$(e2e_desktop_window)
  dx=$(xwininfo -id "$desk" | awk '/Absolute upper-left X/ {print $4}')
  dy=$(xwininfo -id "$desk" | awk '/Absolute upper-left Y/ {print $4}')
  read -r ox oy < <(grep -oE 'client origin=-?[0-9]+,-?[0-9]+' "$1" | head -1 | sed -E 's/.*=//; s/,/ /')
  echo "$((dx + ox)) $((dy + oy))"
}

# e2e_logged_box LOG NAME CX CY -> "x y w h" on the X screen of a demo widget, from its
# "[Demo] widget NAME box=X,Y,W,H" log line (client logical pixels) and the client origin CX CY; "0 0 0 0"
# when the line is missing.
e2e_logged_box() {
  local b x y w h
  b=$(grep -oE "\[Demo\] widget $2 box=[0-9]+,[0-9]+,[0-9]+,[0-9]+" "$1" | head -1 | sed -E 's/.*box=//')
  [[ -n $b ]] || { echo "0 0 0 0"; return; }
  IFS=, read -r x y w h <<<"$b"
  echo "$(($3 + x)) $(($4 + y)) $w $h"
}

# e2e_reference_diff SHOT REFERENCE W H CX CY -> how many pixels of the client area W x H at CX CY of a
# screenshot differ from the reference (fuzz 8%), or compare's error; the crop is kept as SHOT-client.png.
e2e_reference_diff() {
  local client="${1%.png}-client.png"
  convert "$1" -crop "${3}x${4}+$5+$6" +repage "$client"
  compare -metric AE -fuzz 8% "$client" "$2" null: 2>&1 | cut -d' ' -f1
}

# e2e_match_reference SHOT REFERENCE W H CX CY LIMIT: crops the client area W x H at CX CY out of a screenshot
# and compares it with the reference (fuzz 8%); fails when LIMIT or more pixels differ. With
# LUMO_DEMO_UPDATE_REFERENCE=1 it writes the crop as the new reference instead.
e2e_match_reference() {
  local client="${1%.png}-client.png" diff_pixels
  if [[ ${LUMO_DEMO_UPDATE_REFERENCE:-0} == 1 ]]; then
    convert "$1" -crop "${3}x${4}+$5+$6" +repage "$client"
    cp "$client" "$2"
    e2e_log "reference written: $2"
    return
  fi
  diff_pixels=$(e2e_reference_diff "$@")
  e2e_log "pixels differing from the reference: $diff_pixels"
  [[ $diff_pixels =~ ^[0-9]+$ ]] || e2e_fail "cannot compare with the reference: $diff_pixels"
  ((diff_pixels < $7)) || e2e_fail "the window differs from the reference in $diff_pixels pixels"
}

# e2e_settle_on_reference SECONDS SHOT REFERENCE WIDTH HEIGHT X Y LIMIT: screenshots into SHOT until the area
# passes e2e_match_reference's check (a window still coming in, or built again by a late reply, on a loaded
# machine) or SECONDS pass; then the last screenshot is checked as e2e_match_reference checks it.
e2e_settle_on_reference() {
  local seconds=$1
  shift
  e2e_shows_reference() {
    local n
    e2e_screenshot "$1" || return 1
    n=$(e2e_reference_diff "$@")
    [[ $n =~ ^[0-9]+$ ]] && ((n < $7))
  }
  if [[ ${LUMO_DEMO_UPDATE_REFERENCE:-0} == 1 ]]; then
    e2e_screenshot "$1"
  else
    e2e_wait_for "$seconds" e2e_shows_reference "$@"
  fi
  e2e_match_reference "$@"
}

# e2e_private_network "$@" (first thing in a scenario that uses the network): runs the scenario again
# in a network namespace of its own, so nothing it or the programs send reaches the machine's network.
# There it has loopback and one veth interface with the address $E2E_NET_ADDRESS/24 and the multicast
# route. Its temporary folder is private (E2E_NETNS_TMP, TMPDIR): Wine finds its wineserver there, so
# the scenario gets one of its own inside the namespace (Wine's sockets live in the wineserver; one
# started outside, e.g. by the suite, would send on the machine's network). Without namespaces (no
# root, no user namespaces) it exits with 77, which the test registration counts as skipped.
E2E_NET_ADDRESS=10.77.0.1
E2E_NETNS_TMP=""
e2e_private_network() {
  if [[ ${E2E_IN_NETNS:-0} != 1 ]]; then
    local flags
    for flags in -n -rn; do
      if unshare "$flags" true 2>/dev/null; then
        E2E_IN_NETNS=1 exec unshare "$flags" bash "$0" "$@"
      fi
    done
    e2e_log "skipped: no network namespace can be made here (unshare -n needs root or user namespaces)"
    exit 77
  fi
  E2E_NETNS_TMP=$(mktemp -d "${TMPDIR:-/tmp}/quorv-netns.XXXXXX") || e2e_fail "no private temporary folder"
  export TMPDIR=$E2E_NETNS_TMP
  # Wine keeps its server's socket under TMPDIR, so the programs started in here get a wineserver of their
  # own (it makes their sockets, which must be in this namespace). Beside a suite's server on the same prefix
  # it would be a second server writing one prefix's registry: the scenario runs on a copy of the prefix.
  # E2E_SHARED_PREFIX names the prefix it was given.
  E2E_SHARED_PREFIX=$WINEPREFIX
  if [[ -f $WINEPREFIX/system.reg ]]; then
    cp -a "$WINEPREFIX" "$E2E_NETNS_TMP/prefix" || e2e_fail "cannot copy the Wine prefix"
    export WINEPREFIX=$E2E_NETNS_TMP/prefix
  fi
  ip link set lo up &&
    ip link add qe2e0 type veth peer name qe2e1 &&
    ip addr add "$E2E_NET_ADDRESS/24" dev qe2e0 &&
    ip link set qe2e0 up && ip link set qe2e1 up &&
    ip route add 224.0.0.0/4 dev qe2e0 || e2e_fail "cannot set up the namespace's network"
}

e2e_setup() {
  trap e2e_cleanup EXIT
  # The program logs each hook event (never which key) only with this developer switch on.
  export QUORV_LOG_INPUT_EVENTS=1
  display_start || e2e_fail "no display"
  wine_prepare
  # The prefix's own server: a suite's lane keeps one running; another prefix's server (a `make run`, a
  # scenario on another prefix) is no reason to go without one.
  if [[ ${E2E_IN_NETNS:-0} == 1 || -z $(wine_server_pid) ]]; then
    wine_server_start
    E2E_OWN_SERVER=1
  fi
  E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/quorv-e2e.XXXXXX")
  # A display lent by the suite keeps its state between tests: no modifier is left held by one
  # that ended in the middle of a press.
  xdotool keyup Control_L Control_R Shift_L Shift_R Alt_L Alt_R Super_L Super_R 2>/dev/null || true
  e2e_desktop_start || e2e_fail "the Wine desktop did not appear"
  # Only a first try: with no program in it, Wine soon ends this desktop, and the next program starts
  # another (e2e_focus_desktop waits for the focus before typing).
  xdotool windowfocus "$(e2e_desktop_window)" 2>/dev/null || true
}

# e2e_desktop_start: the Wine virtual desktop on the display, started when it is not there yet (in a
# session of its own, so a Ctrl+C in the caller's terminal leaves it to the caller). On a loaded
# machine its first start can stall; after a deadline it is started once more.
e2e_desktop_start() {
  [[ -n $(e2e_desktop_window) ]] && return 0
  local attempt
  for attempt in 1 2; do
    setsid "$WINE" explorer /desktop=Default,1280x800 >/dev/null 2>&1 &
    E2E_DESKTOP_PID=$!
    e2e_wait_for 60 sh -c "xwininfo -root -children | grep -q ' 1280x800+'" && return 0
    e2e_log "the Wine desktop did not appear within 60 s (attempt $attempt)"
    kill "$E2E_DESKTOP_PID" 2>/dev/null || true
    wait "$E2E_DESKTOP_PID" 2>/dev/null || true
    E2E_DESKTOP_PID=""
  done
  return 1
}

# e2e_install_tools EXE TOOL...: copies each tool program of the scenarios (found beside EXE, else in
# $QUORV_BUILD_DIR/bin) into $E2E_DIR; fails when one is missing. After e2e_setup.
e2e_install_tools() {
  local exe=$1 tool path
  shift
  for tool in "$@"; do
    path=$(e2e_demo_exe "$exe" "$tool" 2>/dev/null) || e2e_fail "no $tool next to $exe or in \$QUORV_BUILD_DIR/bin"
    cp "$path" "$E2E_DIR/" || e2e_fail "cannot copy $tool"
  done
}

# e2e_start_click_probe NAME [LEFT TOP]: starts click-probe.exe (already in $E2E_DIR) writing $E2E_DIR/NAME and
# waits for its "ready" line; E2E_PROBE_PID is its process. The log is named relative to the probe's working folder:
# a Windows path would cost a winepath start, one more Windows program start on a loaded machine. A probe that ends
# before it is ready fails the scenario at once, with its exit status; one that ends before it wrote anything (a
# start Wine did not carry out, seen on a loaded machine: status 1 and no line) is named and started once more.
e2e_start_click_probe() {
  local _probe_name=$1
  shift
  local _probe_file=$E2E_DIR/$_probe_name _probe_try _probe_status how="it still runs"
  _probe_ready() { tr -d '\r' <"$_probe_file" 2>/dev/null | grep -q '^ready '; }
  _probe_ready_or_ended() { _probe_ready || e2e_exited "$E2E_PROBE_PID"; }
  for _probe_try in 1 2; do
    e2e_start click-probe.exe "$_probe_name" "$@"
    E2E_PROBE_PID=$E2E_LAST_PID
    e2e_wait_for 90 _probe_ready_or_ended
    _probe_ready && return 0
    e2e_exited "$E2E_PROBE_PID" || break
    wait "$E2E_PROBE_PID"
    _probe_status=$?
    how="it ended with status $_probe_status"
    [[ -s $_probe_file ]] && break
    ((_probe_try == 1)) &&
      e2e_log "the click probe ($_probe_name) ended with status $_probe_status before it wrote anything; starting it again"
  done
  e2e_fail "the click probe ($_probe_name) did not start ($how; its log: '$(tr -d '\r' <"$_probe_file" 2>/dev/null | head -3)')"
}

# e2e_setup_with_window_query EXE: e2e_setup, then EXE and window-query.exe copied into $E2E_DIR.
e2e_setup_with_window_query() {
  e2e_setup
  e2e_install "$1"
  e2e_install_tools "$1" window-query.exe
}

# e2e_window_probe CLASS -> window-probe.exe's answer for a window class ("found ..." or "missing").
e2e_window_probe() { (cd "$E2E_DIR" && "$WINE" window-probe.exe "$1" 2>/dev/null | tr -d '\r'); }
# e2e_window_query ARGS... -> window-query.exe's output (its windows of a role, the front window, ...).
e2e_window_query() { (cd "$E2E_DIR" && "$WINE" window-query.exe "$@" 2>/dev/null | tr -d '\r'); }
# e2e_notepad_geometry -> xwininfo's line of notepad's top-level window ("WxH+X+Y  +X+Y"), empty while
# there is none.
e2e_notepad_geometry() {
  xwininfo -root -tree | grep -E '\("notepad.exe" "notepad.exe"\) +[0-9]{2,}x[0-9]{2,}' | head -1
}
# e2e_notepad_shown: notepad's top-level window exists on the X screen. Wine makes that X window when notepad
# creates its window, before Windows shows and activates it: wait for e2e_notepad_visible before clicking it.
e2e_notepad_shown() { [[ -n $(e2e_notepad_geometry) ]]; }
# e2e_notepad_visible: Windows shows notepad's window (in front or behind another); needs window-query.exe.
e2e_notepad_visible() { [[ $(e2e_window_query front Notepad) != missing ]]; }
# e2e_notepad_in_front: notepad is the foreground window; needs window-query.exe.
e2e_notepad_in_front() { [[ $(e2e_window_query front Notepad) == front ]]; }
# e2e_start_notepad FILE: starts notepad on FILE (a name in $E2E_DIR; its output goes to $E2E_DIR/notepad.log) and
# waits until Windows shows its window (needs window-query.exe); then nx ny hold its X window's place and nw nh its
# size. A notepad that shows no window within 60 s (seen once on a loaded machine: its X window was made, and no
# window came) is named, with whether its process still ran, ended and started once more. Its process is in
# E2E_NOTEPAD_PID.
e2e_start_notepad() {
  local attempt geometry
  for attempt in 1 2; do
    (cd "$E2E_DIR" && exec "$WINE" notepad "$1" >>"$E2E_DIR/notepad.log" 2>&1) &
    E2E_NOTEPAD_PID=$!
    E2E_PIDS+=("$E2E_NOTEPAD_PID")
    if e2e_wait_paced 60 e2e_notepad_visible && e2e_wait_for 10 e2e_notepad_shown; then
      geometry=$(e2e_notepad_geometry)
      read -r nx ny < <(grep -oE '\+[0-9]+\+[0-9]+ *$' <<<"$geometry" | sed -E 's/^\+([0-9]+)\+([0-9]+).*/\1 \2/')
      read -r nw nh < <(grep -oE '[0-9]+x[0-9]+' <<<"$geometry" | head -1 | tr x ' ')
      return 0
    fi
    e2e_log "notepad showed no window within 60 s (start $attempt; its process" \
      "$(kill -0 "$E2E_NOTEPAD_PID" 2>/dev/null && echo 'still ran' || echo 'had ended'); its output:" \
      "$(tail -3 "$E2E_DIR/notepad.log" 2>/dev/null | tr -d '\r' | tr '\n' '|'))"
    kill "$E2E_NOTEPAD_PID" 2>/dev/null
    wait "$E2E_NOTEPAD_PID" 2>/dev/null
  done
  return 1
}
# e2e_has_log TEXT: the scenario's log ($log when the scenario names one, else $E2E_DIR/wine.log) holds TEXT.
e2e_has_log() { grep -qF "$1" "${log:-$E2E_DIR/wine.log}"; }

# e2e_desktop_origin: the Wine desktop's X window in desk and its place on the X screen in desk_x desk_y.
# A desktop that ended since e2e_setup (Wine ends an idle one) is started again.
e2e_desktop_origin() {
  desk=$(e2e_desktop_window)
  if [[ -z $desk ]]; then
    e2e_desktop_start || e2e_fail "the Wine desktop did not appear"
    desk=$(e2e_desktop_window)
  fi
  [[ -n $desk ]] || e2e_fail "the Wine desktop window is not on the X screen"
  desk_x=$(xwininfo -id "$desk" | awk '/Absolute upper-left X/ {print $4}')
  desk_y=$(xwininfo -id "$desk" | awk '/Absolute upper-left Y/ {print $4}')
}

e2e_install() {
  cp "$1" "$E2E_DIR/" || e2e_fail "cannot copy $1"
  mkdir -p "$E2E_DIR/quorv-data"
}

e2e_start() {
  local exe=$1; shift
  (cd "$E2E_DIR" && exec "$WINE" "$E2E_DIR/$exe" "$@" >>"$E2E_DIR/wine.log" 2>&1) &
  E2E_LAST_PID=$!
  E2E_PIDS+=("$E2E_LAST_PID")
}

# e2e_window_shown CLASS: window-probe.exe (copied into $E2E_DIR) finds a top-level window of class CLASS.
e2e_window_shown() { (cd "$E2E_DIR" && "$WINE" window-probe.exe "$1" >/dev/null 2>&1); }
# e2e_start_window SECONDS CLASS EXE ARGS...: starts EXE as e2e_start does and waits, at most SECONDS, until
# a window of class CLASS is there (e2e_window_shown) or the program has ended. A start that shows no window
# (seen on a loaded machine: the program showed none and wrote nothing, and Wine wrote nothing either) is
# named, with whether its process ended (and its status) or still ran, ended, and made once more. Returns 1
# when the second start shows none either; E2E_LAST_PID is the last start's process.
e2e_start_window() {
  local seconds=$1 class=$2 _window_try _window_seen _window_status
  shift 2
  _window_up() { e2e_window_shown "$class" && _window_seen=1 || e2e_exited "$E2E_LAST_PID"; }
  for _window_try in 1 2; do
    _window_seen=0
    e2e_start "$@"
    e2e_wait_paced "$seconds" _window_up
    ((_window_seen)) && return 0
    if e2e_exited "$E2E_LAST_PID"; then
      wait "$E2E_LAST_PID" 2>/dev/null
      _window_status="ended with status $?"
    else
      _window_status="still ran"
      kill "$E2E_LAST_PID" 2>/dev/null
      wait "$E2E_LAST_PID" 2>/dev/null
    fi
    e2e_log "$1 showed no window of class $class (start $_window_try; its process $_window_status)"
  done
  return 1
}

# e2e_run_to_end LOG SECONDS EXE ARGS...: runs EXE (in $E2E_DIR) with ARGS to its end, at most SECONDS, its output
# in $E2E_DIR/LOG, and returns its status. A run that ended with a failure before it wrote anything (a start Wine
# did not carry out, seen on a loaded machine: status 1 and not even Wine's own lines) is named and run once more.
# Only for programs that always write a line when they run.
e2e_run_to_end() {
  local log=$1 seconds=$2 _run_try _run_status
  shift 2
  for _run_try in 1 2; do
    (cd "$E2E_DIR" && timeout "$seconds" "$WINE" "$@" >"$E2E_DIR/$log" 2>&1)
    _run_status=$?
    ((_run_status == 0)) || [[ -s $E2E_DIR/$log ]] || ((_run_try == 2)) || {
      e2e_log "$1 ended with status $_run_status before it wrote anything; running it again"
      continue
    }
    return "$_run_status"
  done
  return "$_run_status"
}

# The programs' log: everything e2e_start runs writes to $E2E_DIR/wine.log.
# e2e_log_mark -> lines so far; e2e_log_since N -> the lines after the first N; e2e_log_has_since N TEXT.
e2e_log_mark() { wc -l <"$E2E_DIR/wine.log"; }
e2e_log_since() { tail -n "+$(($1 + 1))" "$E2E_DIR/wine.log"; }
e2e_log_has_since() { e2e_log_since "$1" | grep -qF "$2"; }
e2e_exited() { ! kill -0 "$1" 2>/dev/null; }
# e2e_exit_code STATUS command... -> a Windows program's own exit code, from STATUS, the exit status of its
# Unix process. When a program's last thread has ended, Wine's server waits about half a second for its Unix
# process to go and then ends it with SIGKILL (status 137); on a loaded machine the process can take longer.
# So 137 stands for 0 when the command succeeds: it finds the line the program writes just before it ends
# itself with exit code 0. Any other status is the program's.
e2e_exit_code() {
  local status=$1
  shift
  if [[ $status == 137 ]] && "$@"; then echo 0; else echo "$status"; fi
}
# The line quorv.exe writes just before its ExitProcess(0) at the end of a run.
E2E_QUORV_EXIT_LINE="[Startup] exiting"
# The start of the line its crash handling writes when a fault ends it (a grep pattern).
E2E_CRASH_LINE='\[Quorv\] \[Crash\] '


# e2e_press_until TRIES SECONDS KEYS TEXT: presses KEYS (xdotool's names) until the log shows TEXT, waiting
# SECONDS after each press, with the X focus on the Wine desktop before each. Under Wine the first keys after
# the desktop takes the focus can be lost; only for keys whose effect a second press repeats harmlessly.
e2e_press_until() {
  local from
  from=$(e2e_log_mark)
  e2e_press_until_true "$1" "$2" "$3" e2e_log_has_since "$from" "$4"
}
# e2e_press_until_true TRIES SECONDS KEYS command...: the same until the command succeeds.
e2e_press_until_true() {
  local _press_tries=$1 _press_seconds=$2 _press_keys=$3 _press_try
  shift 3
  for ((_press_try = 0; _press_try < _press_tries; _press_try++)); do
    e2e_focus_desktop 5 || e2e_log "the Wine desktop has not taken the X focus"
    xdotool key "$_press_keys"
    e2e_wait_for "$_press_seconds" "$@" && return 0
    e2e_log "nothing came of $_press_keys within $_press_seconds s (try $((_press_try + 1)) of $_press_tries)"
  done
  return 1
}

# e2e_click_until_true TRIES SECONDS command...: clicks the left button where the pointer is until the command
# succeeds, waiting SECONDS after each click. Under Wine the first click on a window that has just appeared
# under the pointer can be lost on a loaded machine; only for clicks whose window goes or stops answering once
# one of them has worked (a second one cannot repeat the effect).
e2e_click_until_true() {
  local _click_tries=$1 _click_seconds=$2 _click_try
  shift 2
  for ((_click_try = 0; _click_try < _click_tries; _click_try++)); do
    xdotool click 1
    e2e_wait_for "$_click_seconds" "$@" && return 0
    e2e_log "nothing came of a click within $_click_seconds s (try $((_click_try + 1)) of $_click_tries)"
  done
  return 1
}

# e2e_wheel BUTTON NOTCHES: rolls the wheel where the pointer is by NOTCHES notches (button 4 up, 5 down) in one
# xdotool call, each notch a press and release of its own (an xdotool start for each notch took a quarter
# second on a loaded machine).
e2e_wheel() { xdotool click --repeat "$2" --delay 30 "$1"; }

# e2e_keyboard_ready: taps Shift until the hook reports a key release to the hub (the log line "hook
# event: key 0x101"). Timed key sequences start only after this succeeds.
e2e_keyboard_ready() { e2e_press_until 5 3 shift "hook event: key 0x101"; }

# e2e_start_quorv: starts quorv.exe from $E2E_DIR and waits until its message loop runs and has
# started the features (tray, hotkeys, hub, hooks), which it leaves until the loop runs; its pid is in
# E2E_QUORV_PID and the log line count before the start in E2E_QUORV_FROM. A quorv that ends before it wrote a
# line (a start Wine did not carry out, seen on a loaded machine: no line at all) is named and started once more;
# one that wrote and ended fails at once.
e2e_start_quorv() {
  local _start_try _start_status
  _quorv_looping_or_ended() {
    e2e_log_has_since "$E2E_QUORV_FROM" "message loop running" || e2e_exited "$E2E_QUORV_PID"
  }
  touch "$E2E_DIR/wine.log"
  for _start_try in 1 2; do
    E2E_QUORV_FROM=$(e2e_log_mark)
    e2e_start quorv.exe "$@"
    E2E_QUORV_PID=$E2E_LAST_PID
    e2e_wait_for 60 _quorv_looping_or_ended
    e2e_log_has_since "$E2E_QUORV_FROM" "message loop running" && break
    e2e_exited "$E2E_QUORV_PID" ||
      e2e_fail "quorv did not reach its message loop (it still runs; its last lines:" \
        "$(e2e_log_since "$E2E_QUORV_FROM" | tail -4 | tr '\n' '|'))"
    wait "$E2E_QUORV_PID"
    _start_status=$?
    if ((_start_try == 1)) && ! e2e_log_since "$E2E_QUORV_FROM" | grep -qF '[Quorv]'; then
      e2e_log "quorv.exe ended with status $_start_status before it wrote a line (the log's lines since:" \
        "'$(e2e_log_since "$E2E_QUORV_FROM" | tail -3 | tr -d '\r' | tr '\n' '|')'); starting it again"
      continue
    fi
    e2e_fail "quorv did not reach its message loop (it ended with status $_start_status; its last lines:" \
      "$(e2e_log_since "$E2E_QUORV_FROM" | tail -4 | tr '\n' '|'))"
  done
  e2e_wait_for 30 e2e_log_has_since "$E2E_QUORV_FROM" "deferred start-up finished" ||
    e2e_fail "quorv did not start its features"
}

# e2e_stop_quorv: closes quorv.exe as the user's Exit does (WM_CLOSE to its main window) and fails when
# it does not end, crashed (its "[Crash]" line, or Wine's own unhandled-exception line) or ended with an exit
# code other than 0. Programs quorv starts (a folder window, say) write to the same log: Wine's line of a
# fault is quorv's unless quorv then ended as Exit ends it (status 0, after its last line), and is named as
# another program's otherwise.
e2e_stop_quorv() {
  local said try sent
  # taskkill says with its status whether it found the process and sent the message; one that did not is
  # tried again while the program runs.
  for try in 1 2 3; do
    said=$("$WINE" taskkill /im quorv.exe 2>&1)
    sent=$?
    said=${said//$'\r'/}
    ((sent == 0)) && break
    e2e_exited "$E2E_QUORV_PID" && break
  done
  if ! e2e_wait_for 30 e2e_exited "$E2E_QUORV_PID"; then
    e2e_log_since "$E2E_QUORV_FROM" | grep -m1 -e "^wine: Unhandled" -e "$E2E_CRASH_LINE" >&2 &&
      e2e_fail "quorv crashed while closing"
    e2e_quorv_threads "$E2E_DIR/quorv-threads.txt"
    e2e_fail "quorv did not end after WM_CLOSE (taskkill: $said; last line: $(grep -F '[Quorv]' "$E2E_DIR/wine.log" | tail -1); its threads' stacks: $E2E_DIR/quorv-threads.txt)"
  fi
  wait "$E2E_QUORV_PID"
  local rc=$? unhandled
  rc=$(e2e_exit_code "$rc" e2e_log_has_since "$E2E_QUORV_FROM" "$E2E_QUORV_EXIT_LINE")
  ! e2e_log_since "$E2E_QUORV_FROM" | grep -m1 -e "$E2E_CRASH_LINE" >&2 || e2e_fail "quorv crashed"
  unhandled=$(e2e_log_since "$E2E_QUORV_FROM" | grep -m1 "^wine: Unhandled")
  if [[ -n $unhandled ]]; then
    [[ $rc == 0 ]] && e2e_log_has_since "$E2E_QUORV_FROM" "$E2E_QUORV_EXIT_LINE" || e2e_fail "quorv crashed: $unhandled"
    e2e_log "another program crashed; quorv ran on and ended as Exit ends it: $unhandled"
  fi
  [[ $rc == 0 ]] || e2e_fail "quorv ended with exit code $rc"
}

# e2e_quorv_answers SECONDS -> "answers" when quorv's main window handles a message within SECONDS, "hung" when
# it does not, "missing" when there is none (needs window-query.exe). The tool's start can fail under Wine on a
# loaded machine without a word (its answer empty, seen while quorv sat idle in its message loop): such a try
# is named and made again, up to three times; then the answer is empty.
e2e_quorv_answers() {
  local try answer rc
  for try in 1 2 3; do
    answer=$(cd "$E2E_DIR" && "$WINE" window-query.exe answers Quorv_MainManager "$1" 2>>"$E2E_DIR/window-query.err")
    rc=$?
    answer=${answer//$'\r'/}
    [[ -n $answer ]] && { echo "$answer"; return; }
    e2e_log "window-query.exe gave no answer (status $rc, try $try of 3)"
  done
}

# e2e_quorv_crashed_since FROM: whether quorv crashed since log line FROM while it was running: its own crash
# line, or Wine's "wine: Unhandled ..." line when quorv then ends (within 30 s) or its main window no longer
# answers (needs window-query.exe). A crash of a program quorv started (it writes to the same log) leaves quorv
# running and answering: that line is named as another program's, once. The lines found go to stderr.
E2E_OTHER_CRASHES=0
e2e_quorv_crashed_since() {
  local lines
  e2e_log_since "$1" | grep -m1 -e "$E2E_CRASH_LINE" >&2 && return 0
  lines=$(e2e_log_since "$1" | grep "^wine: Unhandled" | tail -n "+$((E2E_OTHER_CRASHES + 1))")
  [[ -n $lines ]] || return 1
  echo "$lines" >&2
  # A fault of quorv's ends it, or leaves it stopped for a debugger.
  e2e_wait_for 30 e2e_exited "$E2E_QUORV_PID" && return 0
  [[ $(e2e_quorv_answers 10) == answers ]] || return 0
  E2E_OTHER_CRASHES=$((E2E_OTHER_CRASHES + $(wc -l <<<"$lines")))
  e2e_log "another program crashed; quorv runs on and answers"
  return 1
}

# e2e_quorv_threads FILE: the stacks of quorv.exe's threads, as Wine's debugger reads them, into FILE, with the
# program's own frames named from its symbols: what a program that does not end is waiting for.
e2e_quorv_threads() {
  local nm
  timeout 120 "$WINE" winedbg --command "bt all" 2>&1 | tr -d '\r' |
    awk '/^Backtracing for thread / {keep = /quorv\.exe\)/} keep' >"$1"
  [[ -s $1 ]] || { echo "no stacks of quorv.exe from winedbg" >"$1"; return; }
  nm=$(command -v x86_64-w64-mingw32-nm) && [[ -f $E2E_DIR/quorv.exe ]] &&
    "$E2E_PYTHON" -S "$E2E_LIB_DIR/tools/name_stack_frames.py" "$nm" "$E2E_DIR/quorv.exe" "$1"
}

e2e_screenshot() { import -display "$DISPLAY" -window root "$1" 2>/dev/null; }

# e2e_area_digest AREA -> a digest of the pixels the screen shows in AREA (WxH+X+Y, screen pixels), for
# e2e_wait_still. (python -S: the tool needs nothing beyond the standard library, and the site packages'
# start-up cost a tenth of a second of CPU a call, which these waits make many of.)
e2e_area_digest() { "$E2E_PYTHON" -S "$E2E_LIB_DIR/tools/x_area_still.py" digest "$1"; }
# e2e_area_differs AREA DIGEST: the screen's AREA no longer shows what e2e_area_digest gave as DIGEST.
e2e_area_differs() { [[ $(e2e_area_digest "$1") != "$2" ]]; }
# e2e_wait_still SECONDS AREA [BEFORE]: waits until the screen's AREA has stopped changing (the same pixels
# for a quarter of a second). With BEFORE (e2e_area_digest of the area before the action), it first waits
# until the area differs from it, so that a change that has not begun yet is not taken for stillness.
# Returns 1 when the deadline passes first.
e2e_wait_still() {
  "$E2E_PYTHON" -S "$E2E_LIB_DIR/tools/x_area_still.py" wait "$2" $(($1 * 1000)) ${3:+"$3"} >/dev/null
}

# e2e_still_digest SECONDS AREA [BEFORE] -> the e2e_area_digest of AREA once e2e_wait_still has seen it still
# (the same wait, and no second look for the digest); nothing, and status 1, when the deadline passes first.
e2e_still_digest() {
  local out
  out=$("$E2E_PYTHON" -S "$E2E_LIB_DIR/tools/x_area_still.py" wait "$2" $(($1 * 1000)) ${3:+"$3"}) || return 1
  echo "${out##* }"
}

# e2e_pattern_region LEFT TOP WIDTH HEIGHT: the start of the capture scenarios. Finds the Wine desktop on the
# X screen (its X window in `desk`, its place in `dx` `dy`; regions are in desktop pixels), shows the
# pattern window (pattern-window.exe and window-probe.exe copied into $E2E_DIR) under the region, starts
# quorv.exe, and keeps the screen in $E2E_DIR/screen.png and the region as shown in $E2E_DIR/region.png.
e2e_pattern_region() {
  e2e_desktop_origin
  dx=$desk_x
  dy=$desk_y
  e2e_start_window 30 QuorvE2EPattern pattern-window.exe 40 60 520 360 || e2e_fail "the pattern window did not appear"
  e2e_start_quorv
  e2e_wait_for 20 e2e_pattern_shown ||
    e2e_fail "the pattern is not on screen: $(e2e_pixel "$E2E_DIR/screen.png" $((dx + 140)) $((dy + 120)))"
  convert "$E2E_DIR/screen.png" -crop "${3}x${4}+$((dx + $1))+$((dy + $2))" +repage "$E2E_DIR/region.png"
}
e2e_pattern_shown() {
  e2e_screenshot "$E2E_DIR/screen.png" &&
    [[ $(e2e_pixel "$E2E_DIR/screen.png" $((dx + 140)) $((dy + 120))) == "100,60,200" ]]
}
# e2e_region_shown_at LEFT TOP: whether the screen shows $E2E_DIR/region.png (as e2e_pattern_region kept
# it) with its top-left corner at desktop pixel (LEFT, TOP), away from the corners' radius of 10 (a pin
# rounds them). On a difference E2E_REGION_DIFF says where.
e2e_region_shown_at() {
  local shot=$E2E_DIR/shown.png size w h band diff
  e2e_screenshot "$shot" || return 1
  size=$(identify -format '%w %h' "$E2E_DIR/region.png") || return 1
  read -r w h <<<"$size"
  for band in "$((w - 20))x${h}+10+0" "${w}x$((h - 20))+0+10"; do
    convert "$shot" -crop "${w}x${h}+$((dx + $1))+$((dy + $2))" +repage -crop "$band" +repage "$E2E_DIR/band.png"
    convert "$E2E_DIR/region.png" -crop "$band" +repage "$E2E_DIR/band-region.png"
    diff=$(compare -metric AE "$E2E_DIR/band.png" "$E2E_DIR/band-region.png" null: 2>&1 | cut -d' ' -f1)
    [[ $diff == 0 ]] || { E2E_REGION_DIFF="$diff pixels in $band"; return 1; }
  done
}
# e2e_clipboard: the X clipboard's text (a conversion its owner never answers is given up after 5 s).
e2e_clipboard() { timeout 5 xclip -o -selection clipboard 2>/dev/null; }
# e2e_clipboard_is TEXT: the X clipboard holds exactly TEXT.
e2e_clipboard_is() { [[ $(e2e_clipboard) == "$1" ]]; }
# e2e_set_clipboard TEXT: xclip stays behind to serve the selection; it must not hold the test's
# output open (ctest waits for every holder of its pipe), so its output goes nowhere.
e2e_set_clipboard() { printf '%s' "$1" | xclip -selection clipboard >/dev/null 2>&1; }

e2e_cleanup() {
  local status=$? pid
  for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${E2E_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  E2E_PIDS=()
  if [[ -n $E2E_DESKTOP_PID ]]; then
    kill "$E2E_DESKTOP_PID" 2>/dev/null || true
    wait "$E2E_DESKTOP_PID" 2>/dev/null || true
  fi
  ((E2E_OWN_SERVER)) && wine_server_stop
  display_stop
  # A failed scenario keeps its folder (its log and failure picture, named in its output); the private
  # temporary folder of a namespace run holds only a prefix copy and Wine's sockets.
  local keep=${E2E_KEEP:-0}
  ((status == 0 || status == 77)) || keep=1
  if [[ -n $E2E_DIR && $keep != 1 ]]; then rm -rf "$E2E_DIR"; fi
  if [[ -n $E2E_NETNS_TMP && ${E2E_KEEP:-0} != 1 ]]; then rm -rf "$E2E_NETNS_TMP"; fi
  [[ $keep == 1 && $status != 0 && -n $E2E_DIR ]] && e2e_log "kept for a look: $E2E_DIR"
  return "$status"
}
