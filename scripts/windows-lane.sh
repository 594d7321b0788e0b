#!/usr/bin/env bash
# Runs a command in the lane ctest gave the test (every Windows test goes through here: the emulator of the
# test programs and the command of the scenarios). A test registered with RESOURCE_GROUPS "lane:1", run by
# `ctest --resource-spec-file`, finds its lane's id in CTEST_RESOURCE_GROUP_0_LANE ("id:K,slots:1"); the file
# K in $QUORV_WINDOWS_LANES_DIR (scripts/windows-suite.sh) names the lane's display and Wine prefix. Without
# a lane (plain ctest, one lane) the command runs with the display and prefix it was given.
#   scripts/windows-lane.sh COMMAND [ARGS...]
set -u
if [[ -n ${CTEST_RESOURCE_GROUP_0_LANE:-} && -n ${QUORV_WINDOWS_LANES_DIR:-} ]]; then
  lane=${CTEST_RESOURCE_GROUP_0_LANE#id:}
  lane=${lane%%,*}
  read -r DISPLAY WINEPREFIX <"$QUORV_WINDOWS_LANES_DIR/$lane" || {
    echo "windows-lane.sh: no lane $lane in $QUORV_WINDOWS_LANES_DIR" >&2
    exit 1
  }
  export DISPLAY WINEPREFIX QUORV_WINDOWS_LANE=$lane
  echo "[lane $lane] display $DISPLAY, Wine prefix $WINEPREFIX" >&2
fi
exec "$@"
