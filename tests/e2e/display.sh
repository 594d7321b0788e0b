# Sourced: a private Xvfb display for programs run under Wine. `display_start` reuses a display
# already given in DISPLAY when QUORV_USE_DISPLAY=1, else starts Xvfb on a free display number with
# the keyboard map of display_keymap.
XVFB_PID=""
XVFB_FB_DIR=""

# The characters beyond a US keyboard that scenarios type, each pair on a spare keycode of Xvfb's map
# (the second one with Shift). xdotool types a character missing from the map by remapping a spare
# keycode just before the press, and Wine, reading the new map late on a loaded machine, then loses
# the key or takes another; with every character in the map from the start nothing is remapped.
DISPLAY_EXTRA_KEYS=(
  "I120 eacute Eacute" "I149 odiaeresis Odiaeresis" "I154 udiaeresis Udiaeresis"
  "I168 adiaeresis Adiaeresis" "I178 egrave Egrave" "I183 agrave Agrave" "I184 ccedilla Ccedilla"
  "I217 ntilde Ntilde" "I219 ssharp" "I222 EuroSign"
)

# display_keymap: loads Xvfb's map on DISPLAY with DISPLAY_EXTRA_KEYS added, before any program reads it.
display_keymap() {
  local map key name syms
  map=$(mktemp --suffix=.xkb) || return 1
  if ! xkbcomp -xkb "$DISPLAY" "$map" >/dev/null 2>&1; then
    rm -f "$map"
    return 1
  fi
  local extra=""
  for key in "${DISPLAY_EXTRA_KEYS[@]}"; do
    read -r name syms <<<"$key"
    extra+="    key <$name> { [ ${syms// /, } ] };"$'\n'
  done
  # The lines go at the end of the symbols section.
  awk -v extra="$extra" '/^xkb_symbols/ { in_symbols = 1 } in_symbols && /^};/ { printf "%s", extra; in_symbols = 0 } { print }' \
    "$map" >"$map.new" && xkbcomp -w 0 "$map.new" "$DISPLAY" >/dev/null 2>&1
  local rc=$?
  rm -f "$map" "$map.new"
  return $rc
}
display_start() {
  if [[ ${QUORV_USE_DISPLAY:-0} == 1 && -n ${DISPLAY:-} ]]; then return 0; fi
  local n lock
  # One display picked and started at a time (parallel test lanes, a scenario's second display): two
  # callers must not both take a number free when they looked. Xvfb does not inherit the lock.
  exec {lock}>>/tmp/.quorv-display-pick.lock
  flock "$lock"
  for n in $(seq 90 140); do
    [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
    # A session of its own: a Ctrl+C in the caller's terminal must not end the display under the
    # programs the caller is still closing (Xvfb ends on SIGINT). -noreset: an X server resets itself
    # (its keyboard map too) whenever its last client leaves, as between two tests of a lane.
    # -fbdir: the screen's pixels also lie in a file the server maps (display_frame_buffer_dir), which the
    # scenarios' pixel waits read without a request to the server for each look.
    rm -rf "$(display_frame_buffer_dir "$n")"
    mkdir -p "$(display_frame_buffer_dir "$n")" || { exec {lock}>&-; return 1; }
    setsid Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp -noreset -fbdir "$(display_frame_buffer_dir "$n")" \
      >/dev/null 2>&1 {lock}>&- &
    XVFB_PID=$!
    local i
    for i in $(seq 1 100); do
      [[ -e /tmp/.X11-unix/X$n ]] && break
      kill -0 "$XVFB_PID" 2>/dev/null || break
      sleep 0.05
    done
    if [[ -e /tmp/.X11-unix/X$n ]]; then
      # setsid forks when the caller has job control; the lock file names the server itself.
      XVFB_PID=$(tr -d ' \n' <"/tmp/.X$n-lock" 2>/dev/null || echo "$XVFB_PID")
      export DISPLAY=":$n"
      XVFB_FB_DIR=$(display_frame_buffer_dir "$n")
      exec {lock}>&-
      display_keymap || echo "display $DISPLAY: the keyboard map could not be extended" >&2
      return 0
    fi
    XVFB_PID=""
    rm -rf "$(display_frame_buffer_dir "$n")"
  done
  exec {lock}>&-
  echo "no free X display for Xvfb" >&2
  return 1
}

# display_frame_buffer_dir N -> the folder of display :N's frame buffer file (Xvfb_screen0, in the XWD
# format; tests/e2e/tools/x_area_still.py reads it when the display's server maps it). In memory (/dev/shm):
# on a disk the server's drawing would be written back to it.
display_frame_buffer_dir() {
  if [[ -d /dev/shm && -w /dev/shm ]]; then echo "/dev/shm/quorv-xvfb-fb-$1"; else echo "/tmp/.quorv-xvfb-fb-$1"; fi
}

display_stop() {
  if [[ -n $XVFB_PID ]]; then
    # The frame buffer's folder, as the server was told it (else as the last display_start named it).
    local fb_dir
    fb_dir=$(tr '\0' '\n' <"/proc/$XVFB_PID/cmdline" 2>/dev/null | grep -A1 -x -- -fbdir | tail -n +2)
    fb_dir=${fb_dir:-$XVFB_FB_DIR}
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    local i
    for ((i = 0; i < 50; i++)); do
      kill -0 "$XVFB_PID" 2>/dev/null || break
      sleep 0.1
    done
    [[ $fb_dir == /dev/shm/quorv-xvfb-fb-* || $fb_dir == /tmp/.quorv-xvfb-fb-* ]] && rm -rf "$fb_dir"
    XVFB_PID="" XVFB_FB_DIR=""
  fi
}
