# Sourced by the scripts that run Windows programs: one Wine prefix under the cache, quiet,
# no installer dialogs. `wine_prepare` creates the prefix on first use (wineboot, fonts, the
# virtual desktop); `wine_server_start`/`wine_server_stop` keep one wineserver alive for a suite.
# The prepared prefix is the template of the others: the test suite runs each lane on a copy of its
# own and `make run` has a prefix of its own (`wine_prefix_copy`), so no two of them share a
# wineserver, a desktop or a data folder.
QUORV_CACHE=${QUORV_DEPS_CACHE:-$HOME/.cache/quorv-deps}
export WINEPREFIX=${WINEPREFIX:-$QUORV_CACHE/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
export WINEARCH=win64
if [[ -x /usr/lib/wine/wine64 ]]; then WINE=/usr/lib/wine/wine64; else WINE=$(command -v wine64 || command -v wine); fi
WINESERVER=$(command -v wineserver || echo /usr/lib/wine/wineserver)
export WINE WINESERVER

wine_prepare() {
  local stamp=$WINEPREFIX/.quorv-ready-4 lock
  [[ -f $stamp ]] && return 0
  # One preparation of a prefix at a time (two suites started together on a fresh machine).
  mkdir -p "$(dirname "$WINEPREFIX")"
  exec {lock}>>"$WINEPREFIX.lock"
  flock "$lock"
  if [[ -f $stamp ]]; then
    exec {lock}>&-
    return 0
  fi
  echo "[wine] creating the Wine prefix $WINEPREFIX" >&2
  mkdir -p "$WINEPREFIX"
  "$WINE" wineboot -i >/dev/null 2>&1 || true
  "$WINESERVER" -w
  # Stable text: the UI fonts map to Debian's fonts (the CJK family to one with CJK glyphs: Wine's
  # DirectWrite does no font fallback); every program joins one virtual desktop; a program that
  # crashes shows no dialog (it would wait for a click on a lane's desktop, in front of later tests).
  local reg; reg=$(mktemp --suffix=.reg)
  cat >"$reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"Segoe UI"="DejaVu Sans"
"Segoe UI Semibold"="DejaVu Sans"
"Segoe UI Emoji"="DejaVu Sans"
"Segoe UI Variable Display"="DejaVu Sans"
"Consolas"="DejaVu Sans Mono"
"Microsoft YaHei"="WenQuanYi Micro Hei"
"Tahoma"="DejaVu Sans"

[HKEY_CURRENT_USER\Software\Wine\Explorer]
"Desktop"="Default"

[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]
"Default"="1280x800"

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000
REG
  "$WINE" regedit "$(winepath -w "$reg" 2>/dev/null || echo "$reg")" >/dev/null 2>&1 || "$WINE" regedit "$reg" >/dev/null 2>&1 || true
  "$WINESERVER" -w
  rm -f "$reg"
  touch "$stamp"
  exec {lock}>&-
}

# wine_prefix_copy FROM TO: TO becomes a copy of the prepared prefix FROM (replacing what was there).
# The copy has a wineserver of its own: Wine names a server after its prefix's device and inode.
wine_prefix_copy() {
  rm -rf "$2"
  mkdir -p "$(dirname "$2")"
  cp -a "$1" "$2"
}

# wine_server_pid -> the process id of the wineserver of $WINEPREFIX, nothing when none runs (the server
# works in a folder named after its prefix's device and inode).
wine_server_pid() {
  local pid dir
  [[ -d $WINEPREFIX ]] || return 0
  dir=$(printf 'server-%x-%x' $(stat -c '%d %i' "$WINEPREFIX"))
  for pid in $(pgrep -u "$(id -u)" wineserver); do
    [[ $(readlink "/proc/$pid/cwd" 2>/dev/null) == */"$dir" ]] && { echo "$pid"; return 0; }
  done
}

WINE_SERVER_PID=""
wine_server_start() {
  "$WINESERVER" -p >/dev/null 2>&1 &
  WINE_SERVER_PID=$!
  # Start Wine's own services now, detached from our output: a service started by a test program
  # would inherit its output pipe and keep ctest waiting after the program ended.
  "$WINE" cmd /c exit </dev/null >/dev/null 2>&1 || true
}

wine_server_stop() {
  if [[ -n $WINE_SERVER_PID ]]; then
    "$WINESERVER" -k >/dev/null 2>&1 || true
    kill "$WINE_SERVER_PID" 2>/dev/null || true
    wait "$WINE_SERVER_PID" 2>/dev/null || true
    WINE_SERVER_PID=""
  fi
}
