# Sourced by the tests of the scenarios' library (tests/e2e/lib.sh): a work folder in $E2E_DIR (removed at the
# end) and a stand-in for Wine that plays one line of a script at each start, so that the library's answer to
# each kind of start (a silent one, a failed one, a good one) is checked without Wine.
#   source tests/scripts/stand_in_wine.sh; stand_in_wine NAME 'bash text'; stand_in_script "a;b"; ...
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$root/tests/e2e/lib.sh"
trap - EXIT

# stand_in_wine NAME PLAY: E2E_DIR is a new folder and WINE the stand-in in it; at each start the stand-in counts
# the start and runs PLAY (bash text) with the start's line of the script in $line and its arguments in "$@".
stand_in_wine() {
  E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/quorv-$1.XXXXXX")
  trap 'rm -rf "$E2E_DIR"' EXIT
  WINE=$E2E_DIR/wine
  cat >"$WINE" <<PLAY
#!/usr/bin/env bash
dir=\$(dirname "\$0")
n=\$((\$(cat "\$dir/count" 2>/dev/null || echo 0) + 1))
echo "\$n" >"\$dir/count"
line=\$(sed -n "\${n}p" "\$dir/script")
$2
PLAY
  chmod +x "$WINE"
}

# stand_in_script SCRIPT: the lines the stand-in plays next, one a start (';' between them), counted from none.
stand_in_script() {
  printf '%s\n' "$1" | tr ';' '\n' >"$E2E_DIR/script"
  rm -f "$E2E_DIR/count"
}

# stand_in_starts -> how many starts the stand-in has played since stand_in_script.
stand_in_starts() { cat "$E2E_DIR/count" 2>/dev/null || echo 0; }
