#!/usr/bin/env bash
# Runs one Windows program under Wine with the project's prefix (ctest's cross-compiling emulator).
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/wine-env.sh"
wine_prepare
exec "$WINE" "$@"
