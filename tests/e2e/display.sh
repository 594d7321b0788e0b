# Sourced: a private Xvfb display for programs run under Wine. `display_start` reuses a display
# already given in DISPLAY when QUORV_USE_DISPLAY=1, else starts Xvfb on a free display number.
XVFB_PID=""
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
    # programs the caller is still closing (Xvfb ends on SIGINT).
    setsid Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 {lock}>&- &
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
      exec {lock}>&-
      return 0
    fi
    XVFB_PID=""
  done
  exec {lock}>&-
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
