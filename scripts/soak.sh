#!/usr/bin/env bash
# Runs `make test` N times in a fresh clone of this checkout's HEAD while a background load keeps the
# cores busy, and prints each run's result and failed tests: the way to find tests that fail for
# reasons other than a fault in the program (a busy machine, a shared CI host). The monkey scenario
# plays 10 minutes in each run (QUORV_MONKEY_SECONDS).
#   scripts/soak.sh N
# The load is stress-ng (installed from Debian's packages when missing), started before the first run and
# stopped at the end: QUORV_SOAK_LOAD_CPUS workers (default 0: one per core) each busy QUORV_SOAK_LOAD percent of the
# time (default 50). The clone is made in QUORV_SOAK_DIR (default: TMPDIR or /tmp) and removed at the
# end unless QUORV_SOAK_KEEP=1; each run's full log is kept in build/soak-<time>/ of this checkout.
# Each run includes the ThreadSanitizer suite, also on fewer than four cores (QUORV_TEST_TSAN=0 leaves it out).
# What `make test` reads (JOBS, QUORV_WINDOWS_LANES, WINEPREFIX, ...) passes through; under
# `taskset -c 0,1` the runs and the load share those two cores.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
runs=${1:-}
[[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "usage: scripts/soak.sh N (the number of runs)" >&2; exit 2; }
load_cpus=${QUORV_SOAK_LOAD_CPUS:-0}
# The monkey scenario plays 10 minutes in each run (90 s in a plain make test).
export QUORV_MONKEY_SECONDS=${QUORV_MONKEY_SECONDS:-600}
load_percent=${QUORV_SOAK_LOAD:-50}

say() { printf '[soak] %s\n' "$*"; }

bash "$root/scripts/deps.sh" || exit 1
if ! command -v stress-ng >/dev/null; then
  say "installing stress-ng"
  sudo=""
  [[ $(id -u) == 0 ]] || sudo=sudo
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends stress-ng >/dev/null ||
    { say "cannot install stress-ng" >&2; exit 1; }
fi

logs=$root/build/soak-$(date +%Y%m%d-%H%M%S)
mkdir -p "$logs" || exit 1
clone=$(mktemp -d "${QUORV_SOAK_DIR:-${TMPDIR:-/tmp}}/quorv-soak.XXXXXX") || exit 1
load_pid=""

finish() {
  if [[ -n $load_pid ]]; then
    kill -TERM "$load_pid" 2>/dev/null
    wait "$load_pid" 2>/dev/null
    load_pid=""
  fi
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

stress-ng --cpu "$load_cpus" --cpu-load "$load_percent" --quiet >/dev/null 2>&1 &
load_pid=$!
sleep 1
kill -0 "$load_pid" 2>/dev/null || { load_pid=""; say "the background load did not start" >&2; exit 1; }
say "background load: stress-ng --cpu $load_cpus --cpu-load $load_percent (on $(nproc) cores)"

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
