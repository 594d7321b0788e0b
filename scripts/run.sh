#!/usr/bin/env bash
# Builds quorv.exe if needed and runs it under Wine in a Wine virtual desktop on the current display;
# with no display, under a fresh Xvfb (a screenshot of that screen is written every few seconds to
# build/run-screen.png). The program's own log lines are shown here as it writes them, and its data
# folder is named once it has started. The desktop gets the keyboard focus, so keys reach the program
# at once.
#
# It runs in a Wine prefix of its own, "run-wineprefix" beside the prepared one (made from it on first
# use; a WINEPREFIX given by the caller is used as it is): nothing it starts meets the test suite's
# programs, which run on copies of the prepared prefix.
#
# Ctrl+C closes the program the way its Exit does (its main window is asked to close, it saves and
# stops in order and ends with exit code 0); everything this script started is then stopped.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

say() { printf '[run] %s\n' "$*"; }

bash scripts/deps.sh || exit 1
cmake --preset windows -DQUORV_DEPS_PREFIX="$(bash scripts/deps.sh --prefix windows)" >/dev/null || exit 1
cmake --build --preset windows --target quorv -j "${JOBS:-$(nproc)}" || exit 1
exe=$root/build/windows/bin/quorv.exe

# The program's debug output reaches Wine's log on this channel.
export WINEDEBUG=${QUORV_RUN_WINEDEBUG:--all,warn+seh}
given_prefix=${WINEPREFIX:-}
source tests/e2e/lib.sh  # Wine's environment, the display and the Wine desktop
wine_prepare
if [[ -z $given_prefix ]]; then
  run_prefix=$(dirname "$WINEPREFIX")/run-wineprefix
  if [[ ! -d $run_prefix ]]; then
    say "making the Wine prefix $run_prefix (a copy of $WINEPREFIX)"
    wine_prefix_copy "$WINEPREFIX" "$run_prefix" || exit 1
  fi
  export WINEPREFIX=$run_prefix
  wine_prepare
fi

log=$root/build/run.log
screen=$root/build/run-screen.png

# Keeps the program's own lines of Wine's log ("[Quorv] ..." written through OutputDebugString),
# with Wine's prefix and quoting removed.
program_lines() {
  sed -u -n -E '/OutputDebugString/ {
      s/^.*OutputDebugString[AW]? *L?"(.*)"[^"]*$/\1/
      s/\\n$//
      s/\\t/\t/g
      s/\\"/"/g
      s/\\\\/\\/g
      p
    }'
}

# Gives the Wine desktop the keyboard focus (without it, no key reaches a Wine window until one is
# clicked).
run_focus_desktop() {
  local desk
  desk=$(e2e_desktop_window)
  [[ -n $desk ]] && xdotool windowfocus "$desk" 2>/dev/null
}

# One run of the program; Ctrl+C (SIGINT) or SIGTERM asks it to close.
session() {
  local stop_asked=0 close_sent=0 app viewer data="" rc
  trap 'stop_asked=1' INT TERM
  if [[ -n ${DISPLAY:-} ]]; then
    QUORV_USE_DISPLAY=1
    say "display $DISPLAY"
  else
    display_start || return 1
    say "no display given; started Xvfb on $DISPLAY, its screen is written to $screen every 5 s"
  fi
  if ! e2e_desktop_start; then
    display_stop
    return 1
  fi
  run_focus_desktop
  : >"$log"
  # A session of its own: the terminal's Ctrl+C reaches this script, which closes the program.
  setsid -w "$WINE" "$exe" >>"$log" 2>&1 &
  app=$!
  # The viewer ignores Ctrl+C, so the program's last lines (its stop order) are still shown.
  (trap '' INT; exec tail -n +1 -F "$log" 2>/dev/null) > >(trap '' INT; program_lines) &
  viewer=$!
  say "quorv.exe started; Wine's full log is $log"
  say "to stop it: Ctrl+C here, or Exit in its tray menu"
  local tick=0 deadline=0
  while kill -0 "$app" 2>/dev/null; do
    if [[ -z $data ]]; then
      data=$(program_lines <"$log" | sed -n 's/.*services started with data folder //p' | head -1)
      if [[ -n $data ]]; then
        say "data folder: $data = $(realpath -m "$(winepath -u "$data" 2>/dev/null)")"
        # Once more now the program runs: the desktop may not have been ready to take it at its start.
        run_focus_desktop
      fi
    fi
    if ((stop_asked && !close_sent)); then
      say "closing quorv.exe (its main window is asked to close, as Exit does)"
      "$WINE" taskkill /im quorv.exe >/dev/null 2>&1
      close_sent=1
      deadline=$((SECONDS + 30))
    fi
    if ((close_sent && SECONDS > deadline)); then
      say "quorv.exe did not end within 30 s of the close request; ending it"
      kill "$app" 2>/dev/null
      "$WINE" taskkill /f /im quorv.exe >/dev/null 2>&1
    fi
    if [[ -n $XVFB_PID ]] && ((tick % 5 == 0)); then
      import -display "$DISPLAY" -window root "$screen" 2>/dev/null
    fi
    tick=$((tick + 1))
    sleep 1 &
    wait $! 2>/dev/null  # a signal interrupts the wait at once
  done
  wait "$app"
  rc=$?
  sleep 1  # the viewer shows the last lines
  kill "$viewer" 2>/dev/null; wait "$viewer" 2>/dev/null
  if [[ -n $E2E_DESKTOP_PID ]]; then
    kill "$E2E_DESKTOP_PID" 2>/dev/null; wait "$E2E_DESKTOP_PID" 2>/dev/null
  fi
  display_stop
  # A fault ends the program through its crash handling, which logs one "[Crash]" line; Wine hands this
  # script the low byte of the exit code (5 for an access violation).
  local crash
  crash=$(program_lines <"$log" | grep -F "[Quorv] [Crash] " | tail -1)
  if [[ -n $crash ]]; then
    say "quorv.exe CRASHED (exit code $rc): $crash"
    say "the whole log is in $log; the next start tells of the crash in a tip"
    ((rc != 0)) || rc=1
  elif grep -q "^wine: Unhandled" "$log"; then
    say "quorv.exe CRASHED (exit code $rc): $(grep -m1 "^wine: Unhandled" "$log"); the whole log is in $log"
    ((rc != 0)) || rc=1
  else
    say "quorv.exe ended with exit code $rc"
  fi
  return "$rc"
}

# With a terminal, the session runs as its own foreground job: Ctrl+C then reaches only the session
# (which closes the program), not make or this script, so `make run` ends with the program's code.
if [[ -t 0 ]] && set -m 2>/dev/null; then
  session &
  trap 'kill -TERM %% 2>/dev/null' TERM HUP
  fg %% >/dev/null
  exit $?
fi
session
