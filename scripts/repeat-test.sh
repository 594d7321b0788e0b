#!/usr/bin/env bash
# Runs a test of the suite many times under a background load and says how often it passed: the way to show
# that a test holds on a busy machine, test by test (one that fails a run in five is seldom caught by a
# whole `make test`).
#   scripts/repeat-test.sh NAME COUNT     one ctest test, by its ctest name, COUNT times one after the other
#   scripts/repeat-test.sh --all COUNT    both suites COUNT times, and a table of every test
# NAME is a test of the native build, of the Windows build (run under Wine in a lane of its own: its own Xvfb
# display, Wine prefix and wineserver, as scripts/windows-suite.sh makes them), or of both: then a run is the
# test in each build, and passes when each passed; native:NAME or windows:NAME picks one build. GTEST_FILTER
# in the environment picks test cases of a test program (GoogleTest reads it, under Wine too).
# It ends with the line "NAME: P of COUNT passed", and exits with 0 only when every run passed.
# --all runs the native suite and then the Windows suite in the lanes `make test` uses (windows_lanes_default),
# COUNT times, and prints a table: each test's passed and failed runs, its mean time and the first line of its
# first failure, slowest first; it exits with 0 only when every test passed every run.
# The load is scripts/background-load.sh's (stress-ng, half of every core; QUORV_LOAD_CPUS and QUORV_LOAD
# change it). The presets are configured and built first, as `make test` does (QUORV_REPEAT_BUILD=0: the
# builds there are used as they are). Each run's folder is in build/repeat-<time>/ of this checkout: a failed
# run's is kept, with ctest's output, its JUnit report and the folder a failed scenario kept (its programs'
# log, its failure picture); a passed run's is removed (--all keeps the reports for the table).
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

usage() { echo "usage: scripts/repeat-test.sh NAME COUNT | --all COUNT" >&2; exit 2; }
(($# == 2)) || usage
name=$1 count=$2
[[ $count =~ ^[1-9][0-9]*$ ]] || usage
jobs=${JOBS:-$(nproc)}
# As scripts/test.sh: the tests' time limits are doubled on fewer than four cores.
time_scale=${QUORV_TEST_TIME_SCALE:-$(( $(nproc) < 4 ? 2 : 1 ))}

say() { printf '[repeat] %s\n' "$*"; }

source scripts/background-load.sh
source scripts/wine-env.sh
source tests/e2e/display.sh
source scripts/windows-suite.sh

bash scripts/deps.sh >/dev/null || { say "the dependencies could not be set up" >&2; exit 1; }

# configure PRESET: configures the preset as scripts/test.sh does (which tells the tests it has); with
# QUORV_REPEAT_BUILD=0 a build folder configured before is taken as it is (so that several of these can run
# side by side on one build).
configure() {
  [[ ${QUORV_REPEAT_BUILD:-1} == 0 && -f build/$1/CTestTestfile.cmake ]] && return 0
  cmake --preset "$1" -DQUORV_DEPS_PREFIX="$(bash scripts/deps.sh --prefix "$1")" \
    -DQUORV_TEST_TIME_SCALE="$time_scale" >/dev/null || { say "cannot configure the $1 preset" >&2; return 1; }
}
# build PRESET: builds the preset unless QUORV_REPEAT_BUILD=0.
build() {
  [[ ${QUORV_REPEAT_BUILD:-1} == 0 ]] && return 0
  say "building the $1 preset"
  cmake --build --preset "$1" -j "$jobs" >"$logs/build-$1.log" 2>&1 ||
    { say "the $1 build failed (see $logs/build-$1.log)" >&2; return 1; }
  rm -f "$logs/build-$1.log"
}

# has_test PRESET NAME: the preset's build has a test of that exact name.
has_test() {
  ctest --preset "$1" -N 2>/dev/null | sed -nE 's/^ *Test +#[0-9]+: (.*)$/\1/p' | grep -qxF "$2"
}

# keep_scenario_folder PRESET RUN_FOLDER: moves each folder a failed scenario kept (named in its output) into
# the run's folder, and names it there in the run's output and report.
keep_scenario_folder() {
  local folder
  while read -r folder; do
    [[ -d $folder ]] && mv "$folder" "$2/" 2>/dev/null || continue
    sed -i "s|$folder|$2/${folder##*/}|g" "$2/$1.log" "$2/$1.xml" 2>/dev/null
  done < <(sed -nE 's/.*\[e2e\] kept for a look: (.*)$/\1/p' "$2/$1.log" | tr -d '\r' | sort -u)
}

# run_ctest PRESET FOLDER ARGS...: one ctest run of the preset into FOLDER (PRESET.log, PRESET.xml); the Windows
# preset in lanes set up for this run alone (ARGS may say how many with -j; one without).
run_ctest() {
  local preset=$1 folder=$2 lanes=1 rc
  shift 2
  [[ ${1:-} == -j ]] && lanes=$2
  if [[ $preset == windows ]]; then
    windows_suite_start "$lanes" >"$folder/lanes.log" 2>&1
    rc=$?
    trap finish EXIT  # the suite's start set its own
    ((rc == 0)) || { say "the Windows lanes could not be set up (see $folder/lanes.log)" >&2; return 1; }
  fi
  ctest --preset "$preset" --output-on-failure --output-junit "$folder/$preset.xml" "$@" >"$folder/$preset.log" 2>&1
  rc=$?
  if [[ $preset == windows ]]; then
    windows_suite_stop >/dev/null 2>&1
    trap finish EXIT  # the suite's stop took away every exit trap
  fi
  keep_scenario_folder "$preset" "$folder"
  return $rc
}

mkdir -p build || exit 1
logs=$(mktemp -d "$root/build/repeat-$(date +%Y%m%d-%H%M%S).XXXX") || exit 1
background_load_install || exit 1

if [[ $name == --all ]]; then
  presets=(native windows)
else
  case $name in
    native:* | windows:*) presets=("${name%%:*}"); name=${name#*:} ;;
    *) presets=(native windows) ;;
  esac
fi
found=()
for preset in "${presets[@]}"; do
  configure "$preset" || exit 1
  [[ $name == --all ]] || has_test "$preset" "$name" && found+=("$preset")
done
((${#found[@]})) || { say "no test named $name in the ${presets[*]} build(s)" >&2; exit 2; }
for preset in "${found[@]}"; do build "$preset" || exit 1; done

finish() { windows_suite_stop >/dev/null 2>&1; background_load_stop; }
trap finish EXIT
trap 'exit 130' INT TERM
background_load_start || exit 1
say "background load: $(background_load_describe); runs in $logs"
began=$(date +%s)

if [[ $name == --all ]]; then
  lanes=$(windows_lanes_default) || exit 1
  for ((run = 1; run <= count; run++)); do
    folder=$logs/run-$run
    mkdir -p "$folder"
    run_began=$(date +%s)
    run_ctest native "$folder" -j "$jobs"
    run_ctest windows "$folder" -j "$lanes"
    failed=$(python3 scripts/test_failures.py "$folder/native.xml" "$folder/windows.xml" | grep -c '^  [^ ]')
    say "run $run of $count: $((failed)) failed test(s) in $(($(date +%s) - run_began)) s"
    # A passed run leaves only its reports; a failed one its output and the scenarios' folders too.
    ((failed)) || rm -f "$folder"/*.log
  done
  say "$count run(s) of both suites in $(($(date +%s) - began)) s"
  python3 scripts/repeat_table.py "$logs"/run-*/native.xml "$logs"/run-*/windows.xml
  exit $?
fi

passed=0
for ((run = 1; run <= count; run++)); do
  folder=$logs/$name/run-$run
  mkdir -p "$folder"
  run_began=$(date +%s)
  ok=1
  for preset in "${found[@]}"; do
    run_ctest "$preset" "$folder" -R "^${name}\$" || ok=0
  done
  took=$(($(date +%s) - run_began))
  if ((ok)); then
    passed=$((passed + 1))
    rm -rf "$folder"
    say "run $run: passed in $took s"
  else
    why=$(for preset in "${found[@]}"; do python3 scripts/test_failures.py "$folder/$preset.xml"; done)
    say "run $run: FAILED in $took s (kept: $folder)"
    [[ -n $why ]] && printf '%s\n' "$why"
  fi
done
rmdir "$logs/$name" "$logs" 2>/dev/null
say "$count run(s) in $(($(date +%s) - began)) s"
echo "$name: $passed of $count passed"
((passed == count))
