#!/usr/bin/env bash
# Builds the libFuzzer targets and runs each on a copy of its seed corpus.
#   scripts/fuzz.sh [SECONDS]     (default 5 seconds each; the test command uses the default)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
seconds=${1:-5}
shopt -s nullglob
targets=(fuzz/*_fuzz.cpp)
if ((${#targets[@]} == 0)); then
  echo "fuzz: no fuzz targets"
  exit 0
fi
# The native build (scripts/test.sh) has built them; alone, this configures and builds what is missing.
[[ -f build/native/CMakeCache.txt ]] ||
  cmake --preset native -DQUORV_DEPS_PREFIX="$(bash scripts/deps.sh --prefix native)" >/dev/null
cmake --build build/native --target fuzzers -j "${JOBS:-$(nproc)}"
status=0
for src in "${targets[@]}"; do
  name=$(basename "$src" .cpp)
  corpus=$(mktemp -d)
  seeds=fuzz/corpus/${name%_fuzz}
  [[ -d $seeds ]] && cp -r "$seeds/." "$corpus/"
  if build/native/fuzz/"$name" -max_total_time="$seconds" -print_final_stats=0 "$corpus" >"$corpus.log" 2>&1; then
    echo "fuzz: $name ok ($seconds s)"
  else
    echo "fuzz: $name FAILED"; tail -40 "$corpus.log"; status=1
  fi
  rm -rf "$corpus" "$corpus.log"
done
exit $status
