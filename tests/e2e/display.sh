# Sourced: a private Xvfb display for programs run under Wine. `display_start` reuses a display
# already given in DISPLAY when QUORV_USE_DISPLAY=1, else starts Xvfb on a free display number.
XVFB_PID=""
display_start() {
  if [[ ${QUORV_USE_DISPLAY:-0} == 1 && -n ${DISPLAY:-} ]]; then return 0; fi
  local n
  for n in $(seq 90 140); do
    [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
    Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    local i
    for i in $(seq 1 100); do
      [[ -e /tmp/.X11-unix/X$n ]] && break
      kill -0 "$XVFB_PID" 2>/dev/null || break
      sleep 0.05
    done
    if [[ -e /tmp/.X11-unix/X$n ]]; then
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
    XVFB_PID=""
  fi
}
