#!/usr/bin/env bash
# Runs one Windows program under Wine with the project's prefix (ctest's cross-compiling emulator).
# When the program's last thread has ended, Wine's server waits about half a second for its Unix process to
# go and then ends it with SIGKILL (status 137); on a loaded machine the process can take longer. A test
# program has written its whole report by then: a 137 with a report of no failures and no errors is the
# program's own 0 (the report goes to GTEST_OUTPUT unless the caller names one).
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/wine-env.sh"
wine_prepare
report=""
if [[ -z ${GTEST_OUTPUT:-} ]]; then
  report=$(mktemp "${TMPDIR:-/tmp}/quorv-gtest.XXXXXX") && rm -f "$report" && report=$report.xml
  # Wine's Z: drive is the Unix root.
  export GTEST_OUTPUT="xml:Z:${report//\//\\}"
fi
"$WINE" "$@" &
program=$!
trap 'kill -TERM "$program" 2>/dev/null' TERM INT
while :; do
  wait "$program"
  rc=$?
  kill -0 "$program" 2>/dev/null || break
done
if ((rc == 137)) && [[ -n $report && -s $report ]] &&
   grep -qE '<testsuites [^>]*failures="0"[^>]*errors="0"' "$report"; then
  echo "wine-run.sh: $1 was ended by Wine's server after it finished with no failure; taken as exit code 0" >&2
  rc=0
fi
[[ -n $report ]] && rm -f "$report"
exit "$rc"
