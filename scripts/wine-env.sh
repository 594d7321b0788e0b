# Sourced by the scripts that run Windows programs: one Wine prefix under the cache, quiet,
# no installer dialogs. `wine_prepare` creates the prefix on first use (wineboot, fonts, the
# virtual desktop); `wine_server_start`/`wine_server_stop` keep one wineserver alive for a suite.
QUORV_CACHE=${QUORV_DEPS_CACHE:-$HOME/.cache/quorv-deps}
export WINEPREFIX=${WINEPREFIX:-$QUORV_CACHE/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
export WINEARCH=win64
if [[ -x /usr/lib/wine/wine64 ]]; then WINE=/usr/lib/wine/wine64; else WINE=$(command -v wine64 || command -v wine); fi
WINESERVER=$(command -v wineserver || echo /usr/lib/wine/wineserver)
export WINE WINESERVER

wine_prepare() {
  local stamp=$WINEPREFIX/.quorv-ready-3
  [[ -f $stamp ]] && return 0
  echo "[wine] creating the Wine prefix $WINEPREFIX" >&2
  mkdir -p "$WINEPREFIX"
  "$WINE" wineboot -i >/dev/null 2>&1 || true
  "$WINESERVER" -w
  # Stable text: the UI fonts map to Debian's fonts (the CJK family to one with CJK glyphs: Wine's
  # DirectWrite does no font fallback); every program joins one virtual desktop.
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
REG
  "$WINE" regedit "$(winepath -w "$reg" 2>/dev/null || echo "$reg")" >/dev/null 2>&1 || "$WINE" regedit "$reg" >/dev/null 2>&1 || true
  "$WINESERVER" -w
  rm -f "$reg"
  touch "$stamp"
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
