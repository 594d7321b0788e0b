#!/usr/bin/env bash
# Runs `make test` N times in a fresh clone of this checkout's HEAD while a background load keeps the
# cores busy, and prints each run's result and failed tests: the way to find tests that fail for
# reasons other than a fault in the program (a busy machine, a shared CI host). The monkey scenario
# plays 10 minutes in each run (QUORV_MONKEY_SECONDS).
#   scripts/soak.sh N
# The load is scripts/background-load.sh's (stress-ng, half of every core unless QUORV_LOAD_CPUS and QUORV_LOAD
# say otherwise), started before the first run and stopped at the end. The clone is made in QUORV_SOAK_DIR (default: TMPDIR or /tmp) and removed at the
# end unless QUORV_SOAK_KEEP=1; each run's full log is kept in build/soak-<time>/ of this checkout.
# Each run includes the ThreadSanitizer suite, also on fewer than four cores (QUORV_TEST_TSAN=0 leaves it out).
# What `make test` reads (JOBS, QUORV_WINDOWS_LANES, WINEPREFIX, ...) passes through; under
# `taskset -c 0,1` the runs and the load share those two cores.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
runs=${1:-}
[[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "usage: scripts/soak.sh N (the number of runs)" >&2; exit 2; }
source "$root/scripts/background-load.sh"
# The monkey scenario plays 10 minutes in each run (90 s in a plain make test).
export QUORV_MONKEY_SECONDS=${QUORV_MONKEY_SECONDS:-600}

say() { printf '[soak] %s\n' "$*"; }

bash "$root/scripts/deps.sh" || exit 1
background_load_install || exit 1

logs=$root/build/soak-$(date +%Y%m%d-%H%M%S)
mkdir -p "$logs" || exit 1
clone=$(mktemp -d "${QUORV_SOAK_DIR:-${TMPDIR:-/tmp}}/quorv-soak.XXXXXX") || exit 1

finish() {
  background_load_stop
  if [[ ${QUORV_SOAK_KEEP:-0} == 1 ]]; then
    say "the clone is kept: $clone"
  else
    rm -rf "$clone"
  fi
}
trap finish EXIT
trap 'exit 130' INT TERM

git clone --quiet --no-local "$root" "$clone" || { say "cannot clone $root" >&2; exit 1; }
say "clone of $(git -C "$clone" rev-parse --short HEAD) in $clone; logs in $logs"

background_load_start || exit 1
say "background load: $(background_load_describe)"

green=0
results=()
for ((run = 1; run <= runs; run++)); do
  log=$logs/run-$run.log
  began=$(date +%s)
  (cd "$clone" && QUORV_TEST_TSAN=${QUORV_TEST_TSAN:-1} make test) >"$log" 2>&1
  rc=$?
  took=$(($(date +%s) - began))
  counts=$(grep -E '^tests: [0-9]+ passed' "$log" | tail -1)
  if ((rc == 0)); then
    green=$((green + 1))
    results+=("run $run: passed in $took s (${counts:-no summary})")
  else
    results+=("run $run: FAILED in $took s (${counts:-no summary}; log: $log)")
  fi
  say "${results[-1]}"
  # The summary's list of failed tests, each with its first failure line.
  sed -n '/^failed tests:$/,$p' "$log" | tail -n +2
  grep -E '^(native suite|tsan suite|fuzz targets|windows suite): +(build failed|set-up failed|failed)' "$log"
done

echo
say "$green of $runs runs green"
printf '  %s\n' "${results[@]}"
((green == runs))
