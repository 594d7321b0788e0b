#!/usr/bin/env bash
# Builds the libFuzzer targets and runs each on a copy of its seed corpus, as many at a time as
# there are jobs (JOBS, default: the number of cores).
#   scripts/fuzz.sh [SECONDS]     (default 5 seconds each; the test command uses the default)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
seconds=${1:-5}
jobs=${JOBS:-$(nproc)}
shopt -s nullglob
targets=(fuzz/*_fuzz.cpp)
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
# One target on a private copy of its seeds; its verdict and, on failure, its log's end go to
# $results/<name>.
fuzz_one() {
  local name=$1 corpus seeds
  corpus=$(mktemp -d)
  seeds=fuzz/corpus/${name%_fuzz}
  [[ -d $seeds ]] && cp -r "$seeds/." "$corpus/"
  if build/native/fuzz/"$name" -max_total_time="$seconds" -print_final_stats=0 "$corpus" >"$corpus.log" 2>&1; then
    echo "fuzz: $name ok ($seconds s)" >"$results/$name"
  else
    { echo "fuzz: $name FAILED"; tail -40 "$corpus.log"; } >"$results/$name"
  fi
  rm -rf "$corpus" "$corpus.log"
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
