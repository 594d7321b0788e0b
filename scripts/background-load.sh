# Sourced: the background load under which scripts/soak.sh and scripts/repeat-test.sh run the tests, so
# that a test that holds only on an idle machine shows itself. stress-ng (installed from Debian's packages
# when missing) with QUORV_LOAD_CPUS workers (default 0: one per core) each busy QUORV_LOAD percent of the
# time (default 50: half of every core); QUORV_SOAK_LOAD_CPUS and QUORV_SOAK_LOAD, their older names, are read
# too. Under `taskset -c 0,1` the load shares those two cores.
#
#   background_load_install          stress-ng there, or installed (fails when it cannot be)
#   background_load_start            starts the load; its pid in BACKGROUND_LOAD_PID
#   background_load_stop             stops it (also safe when none runs)
#   background_load_describe         -> "stress-ng --cpu N --cpu-load P (on C cores)"
BACKGROUND_LOAD_PID=""
BACKGROUND_LOAD_CPUS=${QUORV_LOAD_CPUS:-${QUORV_SOAK_LOAD_CPUS:-0}}
BACKGROUND_LOAD_PERCENT=${QUORV_LOAD:-${QUORV_SOAK_LOAD:-50}}

background_load_install() {
  command -v stress-ng >/dev/null && return 0
  echo "installing stress-ng" >&2
  local sudo=""
  [[ $(id -u) == 0 ]] || sudo=sudo
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends stress-ng >/dev/null ||
    { echo "cannot install stress-ng" >&2; return 1; }
}

background_load_start() {
  [[ $BACKGROUND_LOAD_CPUS =~ ^[0-9]+$ && $BACKGROUND_LOAD_PERCENT =~ ^[0-9]+$ ]] ||
    { echo "QUORV_LOAD_CPUS and QUORV_LOAD must be numbers" >&2; return 1; }
  background_load_install || return 1
  ((BACKGROUND_LOAD_PERCENT > 0)) || return 0
  stress-ng --cpu "$BACKGROUND_LOAD_CPUS" --cpu-load "$BACKGROUND_LOAD_PERCENT" --quiet >/dev/null 2>&1 &
  BACKGROUND_LOAD_PID=$!
  # stress-ng ends at once when it cannot start its workers.
  local tries
  for ((tries = 0; tries < 10; tries++)); do
    pgrep -P "$BACKGROUND_LOAD_PID" >/dev/null 2>&1 && return 0
    kill -0 "$BACKGROUND_LOAD_PID" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$BACKGROUND_LOAD_PID" 2>/dev/null && return 0
  BACKGROUND_LOAD_PID=""
  echo "the background load did not start" >&2
  return 1
}

background_load_stop() {
  [[ -n $BACKGROUND_LOAD_PID ]] || return 0
  kill -TERM "$BACKGROUND_LOAD_PID" 2>/dev/null
  wait "$BACKGROUND_LOAD_PID" 2>/dev/null
  BACKGROUND_LOAD_PID=""
}

background_load_describe() {
  if ((BACKGROUND_LOAD_PERCENT > 0)); then
    echo "stress-ng --cpu $BACKGROUND_LOAD_CPUS --cpu-load $BACKGROUND_LOAD_PERCENT (on $(nproc) cores)"
  else
    echo "none (QUORV_LOAD=0)"
  fi
}
