#!/usr/bin/env bash
# Sets up what is missing, builds both presets, runs the native suite and the Windows suite under
# Wine (inside an Xvfb display for tests that open windows), and ends with a pass/fail summary.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
jobs=${JOBS:-$(nproc)}
start=$(date +%s)

bash scripts/deps.sh || { echo "tests: FAILED (dependency set-up)"; exit 1; }
native_prefix=$(bash scripts/deps.sh --prefix native)
windows_prefix=$(bash scripts/deps.sh --prefix windows)

native=skipped windows=skipped
status=0

echo "== native build (g++, sanitizers)"
if cmake --preset native -DQUORV_DEPS_PREFIX="$native_prefix" >/dev/null &&
   cmake --build --preset native -j "$jobs"; then
  if ctest --preset native -j "$jobs"; then native=passed; else native=failed; status=1; fi
else
  native="build failed"; status=1
fi

echo "== Windows build (MinGW-w64), tests under Wine"
if cmake --preset windows -DQUORV_DEPS_PREFIX="$windows_prefix" >/dev/null &&
   cmake --build --preset windows -j "$jobs"; then
  source scripts/wine-env.sh
  source tests/e2e/display.sh
  wine_prepare
  display_start
  wine_server_start
  trap 'wine_server_stop; display_stop' EXIT
  export QUORV_USE_DISPLAY=1
  # Windows tests share one wineserver; run them one at a time.
  if ctest --preset windows; then windows=passed; else windows=failed; status=1; fi
  wine_server_stop
  display_stop
  trap - EXIT
else
  windows="build failed"; status=1
fi

echo
echo "== summary ($(( $(date +%s) - start )) s)"
echo "native suite:  $native"
echo "windows suite: $windows"
if ((status == 0)); then echo "tests: PASSED"; else echo "tests: FAILED"; fi
exit $status
