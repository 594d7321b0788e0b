#!/usr/bin/env bash
# The text field's text read by a UI Automation client in another process: text typed with xdotool into
# "name" of `lumo-demo.exe --scene textfield` comes back through the field's text pattern (document range,
# GetText) in `uia-client.exe`.
#   tests/e2e/lumo_demo_uia_text.sh [path/to/quorv.exe or path/to/lumo-demo.exe]
# lumo-demo.exe and uia-client.exe are taken from the argument's folder, else from $QUORV_BUILD_DIR/bin.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

demo=$(e2e_demo_exe "${1:-}") || exit 1
client=$(e2e_demo_exe "${1:-}" uia-client.exe) || exit 1

e2e_setup
cp "$demo" "$client" "$E2E_DIR/" || e2e_fail "cannot copy the programs"
log=$E2E_DIR/demo.log

# The demo, started afresh (with a log of its own) for each try of e2e_uia_with_restarts, and the place of "name".
start_demo() {
  rm -f "$log"
  e2e_start lumo-demo.exe --scene textfield --log demo.log
  e2e_wait_for 60 e2e_has_log "[Demo] first frame" || e2e_fail "the demo presented no frame"
  read -r cx cy < <(e2e_client_origin "$log")
  read -r nx ny nw nh < <(e2e_logged_box "$log" name "$cx" "$cy")
  ((nw > 0)) || e2e_fail "the box of name is empty"
  e2e_wait_still 20 "480x360+$cx+$cy" || e2e_fail "the window did not come to rest"
}

# Type into "name" (plain keys of the keyboard map, so none is lost).
type_into_name() {
  typed="read me 42"
  # The field and a few pixels around it: the focus ring and the caret change them.
  local area="$((nw + 8))x$((nh + 8))+$((nx - 4))+$((ny - 4))" before
  xdotool mousemove "$((nx + 40))" "$((ny + nh / 2))"
  before=$(e2e_still_digest 10 "$area") || e2e_fail "the field did not come to rest under the pointer"
  xdotool click 1
  field_focused() { [[ $(e2e_area_digest "$area") != "$before" ]]; }
  e2e_wait_for 10 field_focused || e2e_fail "the click did not focus the field"
  xdotool type --delay 60 "$typed"
  e2e_wait_for 10 e2e_has_log "[Demo] field name text=\"$typed\"" || e2e_fail "the typed text was not logged"
}

# Read it back through the text pattern. Wine 8 has no UiaGetPatternProvider: the client then reports
# the call as unsupported, and the in-process tests of the text pattern stand for this step.
check_text_pattern() {
  result=$(e2e_uia text "Your name")
  ! e2e_uia_hung || return 1
  e2e_log "client: $result"
  if [[ $result == unsupported* ]]; then
    e2e_log "the text pattern across processes: ${result#unsupported } is not implemented here; reading it back skipped"
  else
    [[ $result == "text $typed" ]] || e2e_fail "the text pattern read '$result', expected 'text $typed'"
  fi

  ! grep -m1 "^wine: Unhandled" "$E2E_DIR/wine.log" >&2 || e2e_fail "a program crashed"
}
type_and_read_back() { type_into_name && check_text_pattern; }
e2e_uia_with_restarts 5 start_demo type_and_read_back
e2e_log "passed"
