# Sourced: the Windows programs of one Wine prefix, read from /proc (no Windows program is started to ask).
#   wine_prefix_programs PREFIX -> "PID NAME" of each Windows program running in the prefix PREFIX: a process of
#   Wine's loader whose WINEPREFIX is PREFIX; NAME is the file name of its program (as "notepad.exe"), followed by
#   " /desktop" for Wine's desktop, which runs as explorer.exe too.
wine_prefix_programs() {
  local pid exe line name
  # Wine shows a program's Windows command line, whose program ends in .exe.
  for pid in $(pgrep -u "$(id -u)" -f '\.exe'); do
    exe=$(readlink "/proc/$pid/exe" 2>/dev/null) || continue
    [[ ${exe##*/} =~ ^wine(64)?(-preloader)?$ ]] || continue
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$1" || continue
    # The program (quoted when it holds a space), then its arguments.
    line=$(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)
    if [[ $line == '"'* ]]; then name=${line#\"} name=${name%%\"*}; else name=${line%% *}; fi
    name=${name##*\\}
    [[ $line == *' /desktop'* ]] && name+=" /desktop"
    echo "$pid ${name:-?}"
  done
}
