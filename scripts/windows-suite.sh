# Sourced (after scripts/wine-env.sh and tests/e2e/display.sh): what the Windows tests of the suite run in.
# `windows_suite_start [LANES]` sets up LANES isolated lanes (default 1), each with an Xvfb display, a Wine
# prefix and a wineserver of its own, and exports QUORV_USE_DISPLAY, which lends the lane's display to the
# scenarios. Every lane, the first included, runs on a fresh copy of the prefix of scripts/wine-env.sh (the
# prepared template, which no test uses itself), made at each start (about a second) in a folder of this run
# beside the template ("$WINEPREFIX-run.XXXXXX/laneK") and removed at the end: nothing the suite runs meets a
# program started on the template, by `make run` (a prefix of its own) or by a suite of another clone.
# Lane 1's display is the caller's when QUORV_USE_DISPLAY=1 gives one.
# With one lane, DISPLAY and WINEPREFIX are the lane's and ctest runs one test at a time, as before.
# With more, ctest runs up to LANES tests at once (`ctest -j "$WINDOWS_LANES"`), and scripts/windows-lane.sh
# gives each Windows test a free lane's display and prefix from the files in $QUORV_WINDOWS_LANES_DIR.
# Everything started here is stopped by windows_suite_stop (also at exit).
#
#   windows_lanes_default -> the number of lanes for this machine: QUORV_WINDOWS_LANES when set, else 1 on one
#   core, 2 on two or three, 3 on more (the cores the process may run on, so `taskset` counts).
WINDOWS_LANES=1
WINDOWS_LANE_XVFB_PIDS=()
WINDOWS_LANE_SERVER_PIDS=()
WINDOWS_RUN_PREFIXES=""
# The caller's display settings, given back by windows_suite_stop: a later start (the next run of
# scripts/repeat-test.sh) must not take the stopped lane's display for one lent to it.
WINDOWS_CALLER_DISPLAY=()

windows_lanes_default() {
  if [[ -n ${QUORV_WINDOWS_LANES:-} ]]; then
    [[ $QUORV_WINDOWS_LANES =~ ^[1-9][0-9]*$ ]] || { echo "QUORV_WINDOWS_LANES must be a number from 1: $QUORV_WINDOWS_LANES" >&2; return 1; }
    echo "$QUORV_WINDOWS_LANES"
    return
  fi
  local cores; cores=$(nproc)
  if ((cores <= 1)); then echo 1; elif ((cores <= 3)); then echo 2; else echo 3; fi
}

# windows_lane_prefix K -> the folder of lane K's prefix in this run.
windows_lane_prefix() { echo "$WINDOWS_RUN_PREFIXES/lane$1"; }

windows_suite_start() {
  local lanes=${1:-1} k display prefix started=() copied=1
  WINDOWS_CALLER_DISPLAY=("${DISPLAY-}" "${QUORV_USE_DISPLAY-}")
  wine_prepare
  WINDOWS_LANES=$lanes
  QUORV_WINDOWS_LANES_DIR=$(mktemp -d "${TMPDIR:-/tmp}/quorv-lanes.XXXXXX")
  WINDOWS_RUN_PREFIXES=$(mktemp -d "$WINEPREFIX-run.XXXXXX")
  export QUORV_WINDOWS_LANES_DIR
  trap windows_suite_stop EXIT
  for ((k = 1; k <= lanes; k++)); do
    wine_prefix_copy "$WINEPREFIX" "$(windows_lane_prefix "$k")" &
    started+=("$!")
  done
  for k in "${started[@]}"; do wait "$k" || copied=0; done
  ((copied)) || { echo "windows-suite: cannot copy the Wine prefix $WINEPREFIX" >&2; return 1; }
  # Lane K's display and prefix in the file K, as scripts/windows-lane.sh reads them.
  local base_display
  display_start || return 1
  base_display=$DISPLAY
  WINDOWS_LANE_XVFB_PIDS=("$XVFB_PID")
  echo "$base_display $(windows_lane_prefix 1)" >"$QUORV_WINDOWS_LANES_DIR/1"
  for ((k = 2; k <= lanes; k++)); do
    QUORV_USE_DISPLAY=0 display_start || return 1
    WINDOWS_LANE_XVFB_PIDS+=("$XVFB_PID")
    echo "$DISPLAY $(windows_lane_prefix "$k")" >"$QUORV_WINDOWS_LANES_DIR/$k"
  done
  XVFB_PID=""  # windows_suite_stop stops the lanes' displays
  export DISPLAY=$base_display
  # Each lane's wineserver, and Wine's services started now, detached from our output: a service started
  # by a test program would inherit its output pipe and keep ctest waiting after the program ended.
  WINDOWS_LANE_SERVER_PIDS=()
  started=()
  for ((k = 1; k <= lanes; k++)); do
    read -r display prefix <"$QUORV_WINDOWS_LANES_DIR/$k"
    WINEPREFIX=$prefix "$WINESERVER" -p >/dev/null 2>&1 &
    WINDOWS_LANE_SERVER_PIDS+=("$!")
    DISPLAY=$display WINEPREFIX=$prefix "$WINE" cmd /c exit </dev/null >/dev/null 2>&1 &
    started+=("$!")
  done
  wait "${started[@]}"
  # With one lane, the tests run in the shell's own environment.
  ((lanes > 1)) || export WINEPREFIX=$(windows_lane_prefix 1)
  export QUORV_USE_DISPLAY=1
  # The scenarios' python3, found once here (tests/e2e/lib.sh takes it from the environment).
  local python
  python=$(command python3 -c 'import sys; print(sys.executable)' 2>/dev/null)
  [[ -n $python && -x $python ]] && export E2E_PYTHON=$python
  return 0
}

windows_suite_stop() {
  local k pid prefix
  for ((k = 1; k <= ${#WINDOWS_LANE_SERVER_PIDS[@]}; k++)); do
    read -r _ prefix <"$QUORV_WINDOWS_LANES_DIR/$k" 2>/dev/null || continue
    WINEPREFIX=$prefix "$WINESERVER" -k >/dev/null 2>&1 || true
  done
  for pid in "${WINDOWS_LANE_SERVER_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${WINDOWS_LANE_SERVER_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  WINDOWS_LANE_SERVER_PIDS=()
  for pid in "${WINDOWS_LANE_XVFB_PIDS[@]}"; do
    XVFB_PID=$pid
    display_stop
  done
  WINDOWS_LANE_XVFB_PIDS=()
  [[ -n ${QUORV_WINDOWS_LANES_DIR:-} ]] && rm -rf "$QUORV_WINDOWS_LANES_DIR"
  if [[ -n $WINDOWS_RUN_PREFIXES ]]; then
    # The one-lane run set WINEPREFIX to its lane; the template is beside the run's folder.
    [[ $WINEPREFIX == "$WINDOWS_RUN_PREFIXES"/* ]] && export WINEPREFIX=${WINDOWS_RUN_PREFIXES%-run.*}
    rm -rf "$WINDOWS_RUN_PREFIXES"
    WINDOWS_RUN_PREFIXES=""
  fi
  if ((${#WINDOWS_CALLER_DISPLAY[@]})); then
    export DISPLAY=${WINDOWS_CALLER_DISPLAY[0]} QUORV_USE_DISPLAY=${WINDOWS_CALLER_DISPLAY[1]}
    [[ -n $DISPLAY ]] || unset DISPLAY
    [[ -n $QUORV_USE_DISPLAY ]] || unset QUORV_USE_DISPLAY
    WINDOWS_CALLER_DISPLAY=()
  fi
  trap - EXIT
}
