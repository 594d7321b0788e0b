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

native=skipped windows=skipped fuzz=skipped
passed=0 failed=0

# Runs one ctest preset and adds its test programs to the totals.
run_ctest() {
  local out rc p t
  out=$(mktemp)
  ctest --preset "$@" 2>&1 | tee "$out"
  rc=${PIPESTATUS[0]}
  read -r p t < <(sed -nE 's/.*tests passed, ([0-9]+) tests? failed out of ([0-9]+).*/\1 \2/p' "$out" | tail -1)
  if [[ -n ${t:-} ]]; then
    passed=$((passed + t - p)); failed=$((failed + p))
  elif ((rc != 0)); then
    failed=$((failed + 1))
  fi
  rm -f "$out"
  return $rc
}
status=0

echo "== native build (g++, sanitizers)"
if cmake --preset native -DQUORV_DEPS_PREFIX="$native_prefix" >/dev/null &&
   cmake --build --preset native -j "$jobs"; then
  if run_ctest native -j "$jobs"; then native=passed; else native=failed; status=1; fi
else
  native="build failed"; status=1
fi

echo "== fuzz targets (a few seconds each)"
if bash scripts/fuzz.sh; then fuzz=passed; else fuzz=failed; status=1; fi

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
  if run_ctest windows; then windows=passed; else windows=failed; status=1; fi
  wine_server_stop
  display_stop
  trap - EXIT
else
  windows="build failed"; status=1
fi

echo
echo "== summary ($(( $(date +%s) - start )) s)"
echo "native suite:  $native"
echo "fuzz targets:  $fuzz"
echo "windows suite: $windows"
# Test programs (each holds many test cases), over both suites.
if ((status != 0 && failed == 0)); then failed=1; fi
echo "tests: $passed passed, $failed failed"
exit $status
