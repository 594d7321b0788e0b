#!/usr/bin/env bash
# One clipboard for two paired computers, as a user meets it: two quorv.exe, A and B, each in a Wine
# prefix, wineserver, X display and virtual desktop of its own, paired through their identity files.
# Text put on A's X clipboard is on B's X clipboard soon after (pasted through B's data object, its
# bytes read from A), and A's clipboard keeps its own text. A 500,000-byte file copied on A (a file
# list on A's X clipboard, which Wine turns into a drop list) is pasted on B by window-query.exe through
# OleGetClipboard, FileGroupDescriptorW and FileContents, byte for byte.
#   tests/e2e/devices_clipboard.sh path/to/quorv.exe
set -u
export WINEDEBUG=-all,warn+seh  # Wine 8 prints OutputDebugString text on this channel
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_private_network "$@"
source "$E2E_LIB_DIR/tools/paired_devices.sh"

exe=${1:?usage: devices_clipboard.sh path/to/quorv.exe}
marker="quorv-e2e-$$-$(date +%s%N)"

paired_setup "$exe"
for folder in "$E2E_DIR" "$b_dir"; do
  cat >"$folder/quorv-data/config.json" <<'JSON'
{
  "general": {"first_run": false},
  "rerevire_dozez": {"enabled": true, "clipboard_sync": true}
}
JSON
done
paired_connect 1

# A conversion its owner never answers would keep xclip waiting: each read gets 5 s.
b_clipboard() { DISPLAY=$b_display timeout 5 xclip -o -selection clipboard 2>/dev/null; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Text copied on A is on B's clipboard.
text_copied_on_a_reaches_b() {
  e2e_set_clipboard "$marker"
  copied_at=$(now_ms)
  e2e_wait_for 10 eval '[[ $(b_clipboard) == "$marker" ]]' ||
    e2e_fail "A's text is not on B's clipboard: '$(b_clipboard)' ($(grep -F "[Devices]" "$b_log" | tail -2))"
  e2e_log "A's text on B's clipboard after $(($(now_ms) - copied_at)) ms"
  # B took A's offer and offers nothing back: A's clipboard still holds what A copied. The pause is a time
  # window, not a wait: an offer back would come at one of B's clipboard polls (every 500 ms), and nothing
  # shows that none came.
  sleep 1.5
  [[ $(e2e_clipboard) == "$marker" ]] || e2e_fail "A's clipboard changed: '$(e2e_clipboard)'"
}
text_copied_on_a_reaches_b

# A file copied on A is pasted on B.
file_copied_on_a_pastes_on_b() {
  mkdir -p "$E2E_DIR/share"
  head -c 500000 /dev/urandom >"$E2E_DIR/share/report.bin"
  printf 'file://%s\r\n' "$E2E_DIR/share/report.bin" | xclip -selection clipboard -t text/uri-list >/dev/null 2>&1
  pasted_win=$(on_b winepath -w "$b_dir/pasted.bin")
  # The paste's own complaints (which step failed) go to a file of their own, not into the Wine log.
  paste_errors=$E2E_DIR/paste-errors.txt
  paste_on_b() {
    (cd "$b_dir" && on_b "$WINE" window-query.exe pasted-file 0 "$pasted_win" 2>"$paste_errors" | tr -d '\r')
  }
  e2e_wait_for 20 eval '[[ $(paste_on_b) == "report.bin 500000" ]]' ||
    e2e_fail "B pasted no file of A's: '$(paste_on_b)' ($(grep -v ':warn:\|^wine:' "$paste_errors" | tail -2)); A: $(grep -F "[Devices]" "$a_log" | tail -3); B: $(grep -F "[Devices]" "$b_log" | tail -3)"
  cmp -s "$E2E_DIR/share/report.bin" "$b_dir/pasted.bin" ||
    e2e_fail "the pasted file differs from A's ($(stat -c %s "$b_dir/pasted.bin") bytes)"
  e2e_log "A's file pasted on B, 500000 bytes equal"

  stop_both
  ! grep -m1 "^wine: Unhandled" "$a_log" "$b_log" >&2 || e2e_fail "a program crashed"
}
file_copied_on_a_pastes_on_b

e2e_log "devices clipboard: passed"
