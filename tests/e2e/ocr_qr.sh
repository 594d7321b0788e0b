#!/usr/bin/env bash
# QR codes and text recognition end to end. A hotkey's script calls quorv.ui.show_qrcode(text): the QR
# window opens, zbarimg reads the text back from a screenshot of it, and Escape closes it.
# quorv.screen.select({mode = 'ocr'}) over a region (a code drawn by qrencode, shown by a window of ours
# that also keeps a window in front for the hotkeys) shows the failure tip, since this machine has no
# system recognizer, and leaves the clipboard as it was. Two QR windows open at once and the program exits
# cleanly with them open.
#   tests/e2e/ocr_qr.sh path/to/quorv.exe   (QUORV_BUILD_DIR: the build with image-window.exe)
set -u
export WINEDEBUG=-all,warn+seh  # Wine 8 prints OutputDebugString text on this channel
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

exe=${1:?usage: ocr_qr.sh path/to/quorv.exe}
for peer in zbarimg qrencode; do
  command -v "$peer" >/dev/null || { echo "[e2e] FAILED: $peer is not installed (scripts/deps.sh)" >&2; exit 1; }
done

e2e_setup
e2e_install "$exe"
e2e_install_tools "$exe" image-window.exe window-probe.exe
config=$E2E_DIR/quorv-data/config.json
touch "$E2E_DIR/wine.log"
shown_text="Quorv e2e $$: https://127.0.0.1/q?id=42"
peer_text="qrencode-$$"
cat >"$config" <<JSON
{
    "general": {"theme": "light"},
    "actions": [
        {"group": "test", "name": "show_qr", "script": "quorv.ui.show_qrcode('$shown_text')"},
        {"group": "test", "name": "read_text", "script": "quorv.screen.select({mode = 'ocr'})"}
    ],
    "hotkey_list": [
        {"action": "show_qr", "enabled": true, "keys": "Ctrl+Alt+Q"},
        {"action": "read_text", "enabled": true, "keys": "Ctrl+Alt+O"}
    ]
}
JSON

e2e_desktop_origin
dx=$desk_x
dy=$desk_y
# Hotkeys are pressed with the image window in front (a click on its corner activates it).
press() {
  xdotool mousemove $((dx + ix + 3)) $((dy + iy + 3)) click 1
  xdotool mousemove $((dx + 1100)) $((dy + 760))
  xdotool windowfocus "$desk" 2>/dev/null || true
  xdotool key "$1"
}

# A code drawn by qrencode, shown by our image window, which is also the foreground window for the
# hotkeys (the bare desktop counts as excluded).
printf '%s' "$peer_text" | qrencode -s 6 -m 4 -o "$E2E_DIR/peer.png" || e2e_fail "qrencode failed"
convert "$E2E_DIR/peer.png" -type TrueColor BMP3:"$E2E_DIR/peer.bmp" || e2e_fail "cannot convert the code to BMP"
size=$(identify -format '%w' "$E2E_DIR/peer.png")
ix=60 iy=60
e2e_start_window 30 QuorvE2EImage image-window.exe $ix $iy peer.bmp || e2e_fail "the image window did not appear"
image_painted() { e2e_screenshot "$E2E_DIR/image.png" && [[ $(zbarimg --quiet --raw "$E2E_DIR/image.png" 2>/dev/null) == "$peer_text" ]]; }
e2e_wait_for 20 image_painted || e2e_fail "the qrencode image is not on screen"

e2e_start_quorv

# The QR window of a script, read back by an independent decoder from the screen.
qr_window_reads_back() {
  from=$(e2e_log_mark)
  press ctrl+alt+q
  e2e_wait_for 30 e2e_log_has_since "$from" "[QrCodeFrame] shown at" ||
    e2e_fail "the QR window did not open: $(e2e_log_since "$from" | grep -E '\[(QrCodeFrame|Hotkey|LumoPopup)\]' | tail -3)"
  read -r qx qy qw qh < <(e2e_log_since "$from" | grep -oE 'QrCodeFrame\] shown at -?[0-9]+,-?[0-9]+ size [0-9]+x[0-9]+' |
    head -1 | sed -E 's/.*at //; s/,/ /; s/ size / /; s/x/ /')
  qr_read() {
    e2e_screenshot "$E2E_DIR/qr-window.png" || return 1
    convert "$E2E_DIR/qr-window.png" -crop "${qw}x${qh}+$((dx + qx))+$((dy + qy))" +repage "$E2E_DIR/qr-window-crop.png"
    [[ $(zbarimg --quiet --raw "$E2E_DIR/qr-window-crop.png" 2>/dev/null) == "$shown_text" ]]
  }
  e2e_wait_for 20 qr_read || e2e_fail "zbarimg did not read the shown text: '$(zbarimg --quiet --raw "$E2E_DIR/qr-window-crop.png" 2>/dev/null)'"
  e2e_log "the QR window shows '$shown_text' (read by zbarimg)"
  # Escape closes it (the window has the keyboard focus).
  from=$(e2e_log_mark)
  xdotool key Escape
  qr_closed() { [[ $(cd "$E2E_DIR" && "$WINE" window-probe.exe Quorv_QrCodeFrame 2>/dev/null | tr -d '\r') != found* ]]; }
  e2e_wait_paced 15 qr_closed || e2e_fail "Escape did not close the QR window"
}
qr_window_reads_back

# Text recognition has no system recognizer here: the failure tip, and the clipboard stays.
text_recognition_fails_with_a_tip() {
  e2e_set_clipboard "kept-after-ocr"
  from=$(e2e_log_mark)
  press ctrl+alt+o
  e2e_wait_for 90 e2e_log_has_since "$from" "[Screenshot] overlay shown" || e2e_fail "the hotkey did not open the OCR overlay"
  xdotool mousemove $((dx + ix - 10)) $((dy + iy - 10)) mousedown 1
  xdotool mousemove $((dx + ix + size / 2)) $((dy + iy + size / 2))
  xdotool mousemove $((dx + ix + size + 10)) $((dy + iy + size + 10)) mouseup 1
  xdotool key Return
  e2e_wait_for 60 e2e_log_has_since "$from" "[Ocr] recognition stopped at" ||
    e2e_fail "no recognition result: $(e2e_log_since "$from" | grep -E '\[(Screenshot|Ocr)\]' | tail -3)"
  e2e_wait_for 10 e2e_log_has_since "$from" "[TipsFrame] tip shown at" || e2e_fail "the failure tip did not show"
  [[ $(e2e_clipboard) == "kept-after-ocr" ]] || e2e_fail "the failed recognition changed the clipboard"
}
text_recognition_fails_with_a_tip

# Two QR windows open at once, and the program exits cleanly with both still open.
two_qr_windows_and_a_clean_exit() {
  for n in 1 2; do
    from=$(e2e_log_mark)
    press ctrl+alt+q
    e2e_wait_for 30 e2e_log_has_since "$from" "[QrCodeFrame] shown at" || e2e_fail "QR window $n did not open"
  done
  qr_windows() { (cd "$E2E_DIR" && "$WINE" window-probe.exe Quorv_QrCodeFrame 2>/dev/null | tr -d '\r'); }
  [[ $(qr_windows) == found* ]] || e2e_fail "no QR window is open before the exit"
}
two_qr_windows_and_a_clean_exit

e2e_stop_quorv
e2e_log "ocr_qr: passed"
