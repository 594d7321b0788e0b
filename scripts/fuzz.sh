#!/usr/bin/env bash
# Builds the libFuzzer targets and runs each on a copy of its seed corpus, as many at a time as
# there are jobs (JOBS, default: the number of cores).
#   scripts/fuzz.sh [SECONDS]     (default 5 seconds each; the test command uses the default)
#   scripts/fuzz.sh --long SECONDS [TARGET...]
#                                 the run before a release: every target (or the ones named, e.g.
#                                 trigger_text_fuzz) for SECONDS each, an input that runs longer than
#                                 60 s counting as a finding; prints each target's executions, speed
#                                 and coverage, and keeps each finding's input under
#                                 build/native/fuzz/findings/<target>/ (add it to fuzz/corpus/ once mended)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
long=0
if [[ ${1:-} == --long ]]; then
  long=1
  shift
  if [[ ! ${1:-} =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: scripts/fuzz.sh --long SECONDS [TARGET...]" >&2
    exit 2
  fi
fi
seconds=${1:-5}
shift || true
jobs=${JOBS:-$(nproc)}
shopt -s nullglob
targets=(fuzz/*_fuzz.cpp)
if ((long)) && (($# > 0)); then
  targets=()
  for name in "$@"; do
    name=${name%.cpp}
    if [[ ! -f fuzz/$name.cpp ]]; then
      echo "fuzz: no target $name" >&2
      exit 2
    fi
    targets+=("fuzz/$name.cpp")
  done
fi
if ((${#targets[@]} == 0)); then
  echo "fuzz: no fuzz targets"
  exit 0
fi
# The native build (scripts/test.sh) has built them; alone, this configures and builds what is missing.
[[ -f build/native/CMakeCache.txt ]] ||
  cmake --preset native -DQUORV_DEPS_PREFIX="$(bash scripts/deps.sh --prefix native)" >/dev/null
cmake --build build/native --target fuzzers -j "$jobs"

results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
findings=$root/build/native/fuzz/findings
# One target on a private copy of its seeds; its verdict and, on failure, its log's end go to
# $results/<name>.
fuzz_one() {
  local name=$1 corpus seeds options=()
  corpus=$(mktemp -d)
  seeds=fuzz/corpus/${name%_fuzz}
  [[ -d $seeds ]] && cp -r "$seeds/." "$corpus/"
  if ((long)); then
    mkdir -p "$findings/$name"
    options=(-print_final_stats=1 -timeout=60 -artifact_prefix="$findings/$name/")
  else
    options=(-print_final_stats=0)
  fi
  if build/native/fuzz/"$name" -max_total_time="$seconds" "${options[@]}" "$corpus" >"$corpus.log" 2>&1; then
    local summary=""
    if ((long)); then summary=$(figures "$corpus.log"); fi
    echo "fuzz: $name ok ($seconds s$summary)" >"$results/$name"
  else
    { echo "fuzz: $name FAILED"; tail -40 "$corpus.log"; } >"$results/$name"
  fi
  rm -rf "$corpus" "$corpus.log"
}
# ", N runs, N/s, coverage N, features N" from a run's final statistics and last status line.
figures() {
  local runs speed status
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$1" | tail -1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$1" | tail -1)
  status=$(grep -E '^#[0-9]+.*cov: [0-9]+ ft: [0-9]+' "$1" | tail -1 || true)
  printf ', %s runs, %s/s, coverage %s, features %s' "${runs:-?}" "${speed:-?}" \
    "$(sed -nE 's/.*cov: ([0-9]+).*/\1/p' <<<"$status")" "$(sed -nE 's/.*ft: ([0-9]+).*/\1/p' <<<"$status")"
}
for src in "${targets[@]}"; do
  while (($(jobs -rp | wc -l) >= jobs)); do wait -n || true; done
  fuzz_one "$(basename "$src" .cpp)" &
done
wait
status=0
for src in "${targets[@]}"; do
  name=$(basename "$src" .cpp)
  if [[ -f $results/$name ]]; then cat "$results/$name"; else echo "fuzz: $name FAILED (no result)"; fi
  grep -q "^fuzz: $name ok" "$results/$name" 2>/dev/null || status=1
done
exit $status
