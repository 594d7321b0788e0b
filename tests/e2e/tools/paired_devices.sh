# Sourced by the two-device scenarios, after lib.sh and e2e_private_network: two quorv.exe, A and B,
# each in a Wine prefix, wineserver, X display and virtual desktop of its own (so each has its own
# pointer and clipboard), on the scenario's network namespace, paired through their identity files.
#
#   paired_setup path/to/quorv.exe   # A: the usual display, prefix (the namespace's copy) and desktop in
#                                    # $E2E_DIR; B: a second display ($b_display), prefix (a copy of A's
#                                    # in $E2E_DIR),
#                                    # wineserver and desktop, its programs in $b_dir; window-query.exe
#                                    # beside both programs
#   paired_connect B_X               # writes $E2E_DIR/quorv-data/config.json and $b_dir/quorv-data/config.json
#                                    # first; starts both once for their identities, pairs them while stopped
#                                    # (B at (B_X, 0) in A's layout, A at (-B_X, 0) in B's), starts both again
#                                    # and waits until each has connected to the other
#   stop_both                        # closes both as the user's Exit does and checks how they ended
#   on_b COMMAND...                  # runs COMMAND with B's prefix and display
# Everything started here is stopped on exit.

peer_tool="python3 $E2E_LIB_DIR/tools/mdns_peer.py"
desktop_key='HKCU\Control Panel\Desktop'
b_xvfb=""
b_server=""
b_desktop=""
b_quorv=""
wallpapers_set=0

on_b() { WINEPREFIX=$b_prefix DISPLAY=$b_display "$@"; }

paired_cleanup() {
  local pid
  if ((wallpapers_set)); then
    "$WINE" reg delete "$desktop_key" /v Wallpaper /f >/dev/null 2>&1
    on_b "$WINE" reg delete "$desktop_key" /v Wallpaper /f >/dev/null 2>&1
  fi
  for pid in $b_quorv $b_desktop; do kill "$pid" 2>/dev/null || true; done
  for pid in $b_quorv $b_desktop; do wait "$pid" 2>/dev/null || true; done
  if [[ -n $b_server ]]; then
    on_b "$WINESERVER" -k >/dev/null 2>&1 || true
    kill "$b_server" 2>/dev/null || true
    wait "$b_server" 2>/dev/null || true
  fi
  if [[ -n $b_xvfb ]]; then
    kill "$b_xvfb" 2>/dev/null || true
    wait "$b_xvfb" 2>/dev/null || true
  fi
  e2e_cleanup
}

paired_setup() {
  local exe=$1 query_exe a_xvfb
  query_exe=$(e2e_demo_exe "$exe" window-query.exe) || e2e_fail "window-query.exe not found"
  e2e_setup
  trap paired_cleanup EXIT
  e2e_install "$exe"
  cp "$query_exe" "$E2E_DIR/" || e2e_fail "cannot copy window-query.exe"
  a_display=$DISPLAY
  a_log=$E2E_DIR/wine.log
  touch "$a_log"

  b_dir=$E2E_DIR/peer
  b_log=$b_dir/wine.log
  # B's prefix: a copy of A's made for this run (its name is the run's own, so two runs never share it).
  b_prefix=$E2E_DIR/peer-prefix
  a_xvfb=$XVFB_PID
  QUORV_USE_DISPLAY=0 display_start || e2e_fail "no second display"  # its own, also when the suite lends A one
  b_display=$DISPLAY
  b_xvfb=$XVFB_PID
  XVFB_PID=$a_xvfb
  export DISPLAY=$a_display

  wine_prefix_copy "$WINEPREFIX" "$b_prefix" || e2e_fail "cannot copy the Wine prefix for B"
  (export WINEPREFIX=$b_prefix DISPLAY=$b_display && wine_prepare)
  on_b "$WINESERVER" -p >/dev/null 2>&1 &
  b_server=$!
  on_b "$WINE" cmd /c exit </dev/null >/dev/null 2>&1 || true
  on_b setsid "$WINE" explorer /desktop=Default,1280x800 >/dev/null 2>&1 &
  b_desktop=$!
  e2e_wait_for 60 eval '[[ -n $(b_desktop_window) ]]' || e2e_fail "B's Wine desktop did not appear"
  mkdir -p "$b_dir/quorv-data"
  cp "$exe" "$query_exe" "$b_dir/" || e2e_fail "cannot copy the programs for B"
  touch "$b_log"

  # A desktop wallpaper in both prefixes for this run only: each fetches the other's picture once.
  convert -size 320x180 xc:'rgb(30,90,160)' "$E2E_DIR/wall.png" || e2e_fail "cannot make the wallpaper picture"
  "$WINE" reg add "$desktop_key" /v Wallpaper /d "$(winepath -w "$E2E_DIR/wall.png")" /f >/dev/null 2>&1 ||
    e2e_fail "cannot set A's wallpaper"
  on_b "$WINE" reg add "$desktop_key" /v Wallpaper /d "$(on_b winepath -w "$E2E_DIR/wall.png")" /f >/dev/null 2>&1 ||
    e2e_fail "cannot set B's wallpaper"
  wallpapers_set=1
}

b_desktop_window() { DISPLAY=$b_display xwininfo -root -children 2>/dev/null | awk '/ 1280x800\+/ {print $1; exit}'; }
b_mark() { wc -l <"$b_log"; }
b_has_since() { tail -n "+$(($1 + 1))" "$b_log" | grep -qF "$2"; }

start_b() {
  B_FROM=$(b_mark)
  (cd "$b_dir" && WINEPREFIX=$b_prefix DISPLAY=$b_display exec "$WINE" "$b_dir/quorv.exe" >>"$b_log" 2>&1) &
  b_quorv=$!
  e2e_wait_for 60 b_has_since "$B_FROM" "message loop running" || e2e_fail "B did not reach its message loop"
}
stop_b() {
  on_b "$WINE" taskkill /im quorv.exe >/dev/null 2>&1
  e2e_wait_for 30 e2e_exited "$b_quorv" || e2e_fail "B did not end after WM_CLOSE"
  wait "$b_quorv"
  local rc
  rc=$(e2e_exit_code $? b_has_since "$B_FROM" "$E2E_QUORV_EXIT_LINE")
  b_quorv=""
  ! grep -m1 "^wine: Unhandled" "$b_log" >&2 || e2e_fail "B crashed"
  [[ $rc == 0 ]] || e2e_fail "B ended with exit code $rc"
}
start_both() {
  e2e_start_quorv
  start_b
  e2e_wait_for 30 e2e_log_has_since "$E2E_QUORV_FROM" "[Devices] network started" || e2e_fail "A's network did not start"
  e2e_wait_for 30 b_has_since "$B_FROM" "[Devices] network started" || e2e_fail "B's network did not start"
}
stop_both() {
  e2e_stop_quorv
  stop_b
}

paired_device_id() { sed -nE 's/.*"device_id": *"([^"]*)".*/\1/p' "$1/quorv-data/rerevire_dozez.json" | head -1; }
# paired_fingerprint ID OTHER_ID -> the fingerprint in ID's announcement
paired_fingerprint() {
  $peer_tool query "$E2E_NET_ADDRESS" 20 "$2" | python3 -c '
import json, sys
v = json.load(sys.stdin)
t = dict(s.split("=", 1) for s in v["txt"] if "=" in s)
print(t["fp"] if t.get("id") == sys.argv[1] else "")' "$1"
}
# paired_write DATA_FOLDER PEER_ID PEER_FINGERPRINT X: the peer trusted and placed at (X, 0).
paired_write() {
  python3 - "$@" <<'PY' || e2e_fail "cannot write the pairing into $1"
import json, sys
folder, peer, fp, x = sys.argv[1:]
path = folder + "/quorv-data/rerevire_dozez.json"
state = json.load(open(path))
state["paired"] = [{"device_id": peer, "name": "e2e peer", "fingerprint": fp}]
state["layout"] = [{"device_id": peer, "x": float(x), "y": 0.0}]
state["layout_revision"] = 1
state["layout_author"] = state["device_id"]
json.dump(state, open(path, "w"), indent=2)
PY
}

paired_connect() {
  local b_x=$1
  # First start: each makes its identity; the fingerprints come from the announcements.
  start_both
  a_id=$(paired_device_id "$E2E_DIR")
  b_id=$(paired_device_id "$b_dir")
  [[ -n $a_id && -n $b_id && $a_id != "$b_id" ]] || e2e_fail "no two device ids: '$a_id' '$b_id'"
  a_fp=$(paired_fingerprint "$a_id" "$b_id")
  b_fp=$(paired_fingerprint "$b_id" "$a_id")
  [[ $a_fp =~ ^[0-9a-f]{64}$ && $b_fp =~ ^[0-9a-f]{64}$ ]] || e2e_fail "no fingerprints announced: '$a_fp' '$b_fp'"
  e2e_log "A $a_id, B $b_id"
  stop_both

  # Paired while stopped.
  paired_write "$E2E_DIR" "$b_id" "$b_fp" "$b_x"
  paired_write "$b_dir" "$a_id" "$a_fp" "-$b_x"
  start_both
  e2e_wait_for 40 e2e_log_has_since "$E2E_QUORV_FROM" "[Devices] first peer connected" ||
    e2e_fail "A did not connect to B: $(grep -F "[Devices]" "$a_log" | tail -3)"
  e2e_wait_for 40 b_has_since "$B_FROM" "[Devices] first peer connected" ||
    e2e_fail "B did not connect to A: $(grep -F "[Devices]" "$b_log" | tail -3)"
}
