# Sourced: a private Xvfb display for programs run under Wine. `display_start` reuses a display
# already given in DISPLAY when QUORV_USE_DISPLAY=1, else starts Xvfb on a free display number.
XVFB_PID=""
display_start() {
  if [[ ${QUORV_USE_DISPLAY:-0} == 1 && -n ${DISPLAY:-} ]]; then return 0; fi
  local n
  for n in $(seq 90 140); do
    [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
    # A session of its own: a Ctrl+C in the caller's terminal must not end the display under the
    # programs the caller is still closing (Xvfb ends on SIGINT).
    setsid Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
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
      return 0
    fi
    XVFB_PID=""
  done
  echo "no free X display for Xvfb" >&2
  return 1
}

display_stop() {
  if [[ -n $XVFB_PID ]]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    local i
    for ((i = 0; i < 50; i++)); do
      kill -0 "$XVFB_PID" 2>/dev/null || break
      sleep 0.1
    done
    XVFB_PID=""
  fi
}

# windows_suite_start / windows_suite_stop: what every Windows test of the suite shares — the prefix, one
# Xvfb display and one wineserver (stopped at exit too) — and QUORV_USE_DISPLAY, which lends the display
# to the scenarios. Needs scripts/wine-env.sh sourced.
windows_suite_start() {
  wine_prepare
  display_start
  wine_server_start
  trap windows_suite_stop EXIT
  export QUORV_USE_DISPLAY=1
}
windows_suite_stop() {
  wine_server_stop
  display_stop
  trap - EXIT
}
