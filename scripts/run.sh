#!/usr/bin/env bash
# Builds quorv.exe if needed and starts it under Wine in a Wine virtual desktop on the current
# display; with no display, under a fresh Xvfb (a screenshot of that screen is written every few
# seconds to build/run-screen.png). Stop it with Ctrl+C.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/deps.sh
cmake --preset windows -DQUORV_DEPS_PREFIX="$(bash scripts/deps.sh --prefix windows)" >/dev/null
cmake --build --preset windows -j "$(nproc)"
exe=$root/build/windows/bin/quorv.exe
if [[ ! -f $exe ]]; then
  echo "run: the libraries and tests build, but there is no quorv.exe program yet." >&2
  exit 1
fi
source scripts/wine-env.sh
source tests/e2e/display.sh
wine_prepare
if [[ -n ${DISPLAY:-} ]]; then
  QUORV_USE_DISPLAY=1
  echo "run: starting quorv.exe on display $DISPLAY"
else
  display_start
  echo "run: no display; started Xvfb on $DISPLAY. A screenshot of it is written to build/run-screen.png"
fi
trap 'kill $(jobs -p) 2>/dev/null; display_stop' EXIT
"$WINE" explorer /desktop=Default,1280x800 >/dev/null 2>&1 &
"$WINE" "$exe" &
app=$!
while kill -0 "$app" 2>/dev/null; do
  [[ -n $XVFB_PID ]] && import -display "$DISPLAY" -window root build/run-screen.png 2>/dev/null || true
  sleep 5
done
wait "$app"
