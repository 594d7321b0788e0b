#!/usr/bin/env bash
# Sets up what is missing, builds both presets, runs the native suite, the ThreadSanitizer suite (the
# test programs of the threaded folders, preset native-tsan), the fuzz targets and the Windows suite
# under Wine (inside an Xvfb display for tests that open windows; every end-to-end scenario of
# tests/e2e/ is part of it), and ends with a pass/fail summary and the time of each phase.
# The ThreadSanitizer suite runs on four or more cores (counted as `taskset` allows); with fewer its
# own build tree would cost too much of the run, and scripts/soak.sh runs it instead. QUORV_TEST_TSAN=1
# runs it always, QUORV_TEST_TSAN=0 never.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
jobs=${JOBS:-$(nproc)}
# The tests' time limits are set for four or more cores; with fewer (counted as `taskset` allows) every limit
# is doubled: there each Windows lane has about one core, and a scenario takes about twice as long.
time_scale=${QUORV_TEST_TIME_SCALE:-$(( $(nproc) < 4 ? 2 : 1 ))}
start=$(date +%s)
case ${QUORV_TEST_TSAN:-auto} in
  1) run_tsan=1 ;;
  0) run_tsan=0 ;;
  *) run_tsan=$(( $(nproc) >= 4 ? 1 : 0 )) ;;
esac

# Phase times for the summary: wall-clock seconds and the CPU seconds (user + system) of the
# commands the phase ran.
phases=()
times_file=$(mktemp)
children_cpu() { # CPU seconds of every ended child so far -> $cpu (`times` must run in this shell)
  times >"$times_file"
  cpu=$(awk 'NR == 2 { s = 0; for (i = 1; i <= 2; i++) { split($i, p, "m"); s += p[1] * 60 + p[2] } printf "%.0f", s }' "$times_file")
}
phase_begin() { phase_wall=$(date +%s); children_cpu; phase_cpu=$cpu; }
phase_end() {
  children_cpu
  phases+=("$(printf '%-16s %5d s wall %6d s cpu' "$1:" $(( $(date +%s) - phase_wall )) $((cpu - phase_cpu)))")
}

phase_begin
bash scripts/deps.sh || { echo "tests: FAILED (dependency set-up)"; exit 1; }
native_prefix=$(bash scripts/deps.sh --prefix native)
windows_prefix=$(bash scripts/deps.sh --prefix windows)
phase_end "dependencies"

native=skipped tsan=skipped windows=skipped fuzz=skipped
passed=0 failed=0

# Each ctest run's JUnit report and printed output (its verdicts: a time limit, a killed process), read at
# the end for the failed tests and why each failed.
reports_dir=$(mktemp -d)
reports=()

# Runs one ctest preset and adds its test programs to the totals.
run_ctest() {
  local out rc p t report
  out=$reports_dir/$1.out
  report=$reports_dir/$1.xml
  reports+=(--ctest-output "$out" "$report")
  ctest --preset "$@" --output-junit "$report" 2>&1 | tee "$out"
  rc=${PIPESTATUS[0]}
  read -r p t < <(sed -nE 's/.*tests passed, ([0-9]+) tests? failed out of ([0-9]+).*/\1 \2/p' "$out" | tail -1)
  if [[ -n ${t:-} ]]; then
    passed=$((passed + t - p)); failed=$((failed + p))
  elif ((rc != 0)); then
    failed=$((failed + 1))
  fi
  return $rc
}
status=0

echo "== native build (clang, sanitizers; the fuzz targets too)"
phase_begin
if cmake --preset native -DQUORV_DEPS_PREFIX="$native_prefix" -DQUORV_TEST_TIME_SCALE="$time_scale" >/dev/null &&
   cmake --build --preset native -j "$jobs"; then
  phase_end "native build"
  phase_begin
  if run_ctest native -j "$jobs"; then native=passed; else native=failed; status=1; fi
  phase_end "native tests"
else
  phase_end "native build"
  native="build failed"; status=1
fi

if ((run_tsan)); then
  echo "== ThreadSanitizer build (clang) and the test programs of the threaded folders"
  phase_begin
  if cmake --preset native-tsan -DQUORV_DEPS_PREFIX="$native_prefix" -DQUORV_TEST_TIME_SCALE="$time_scale" >/dev/null &&
     cmake --build --preset native-tsan -j "$jobs"; then
    phase_end "tsan build"
    phase_begin
    if run_ctest native-tsan -j "$jobs"; then tsan=passed; else tsan=failed; status=1; fi
    phase_end "tsan tests"
  else
    phase_end "tsan build"
    tsan="build failed"; status=1
  fi
else
  tsan="skipped (fewer than 4 cores: scripts/soak.sh runs it)"
fi

echo "== fuzz targets (a few seconds each)"
phase_begin
if bash scripts/fuzz.sh; then fuzz=passed; else fuzz=failed; status=1; fi
phase_end "fuzz"

echo "== Windows build (MinGW-w64), tests under Wine"
phase_begin
if cmake --preset windows -DQUORV_DEPS_PREFIX="$windows_prefix" -DQUORV_TEST_TIME_SCALE="$time_scale" >/dev/null &&
   cmake --build --preset windows -j "$jobs"; then
  phase_end "Windows build"
  phase_begin
  source scripts/wine-env.sh
  source tests/e2e/display.sh
  source scripts/windows-suite.sh
  # The Windows tests run in lanes, each with a display, Wine prefix and wineserver of its own, one test
  # at a time in each (QUORV_WINDOWS_LANES=1: all of them one after the other in one lane).
  if lanes=$(windows_lanes_default) && windows_suite_start "$lanes"; then
    echo "== Windows tests in $lanes lane(s)"
    if run_ctest windows -j "$lanes"; then windows=passed; else windows=failed; status=1; fi
  else
    windows="set-up failed"; status=1
  fi
  windows_suite_stop
  phase_end "Windows tests"
else
  phase_end "Windows build"
  windows="build failed"; status=1
fi

rm -f "$times_file"
echo
echo "== summary ($(( $(date +%s) - start )) s)"
printf '%s\n' "${phases[@]}"
echo "native suite:  $native"
echo "tsan suite:    $tsan"
echo "fuzz targets:  $fuzz"
echo "windows suite: $windows"
# Test programs (each holds many test cases), over every suite.
if ((status != 0 && failed == 0)); then failed=1; fi
echo "tests: $passed passed, $failed failed"
if ((${#reports[@]})) && [[ $native == failed || $tsan == failed || $windows == failed ]]; then
  echo "failed tests:"
  python3 scripts/test_failures.py "${reports[@]}"
fi
rm -rf "$reports_dir"
exit $status
