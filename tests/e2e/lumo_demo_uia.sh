#!/usr/bin/env bash
# The toolkit's widgets reached by a UI Automation client in another process: `uia-client.exe` finds
# `lumo-demo.exe --scene widgets` through the node calls of UIAutomationCore, reads the framework id and
# the control types of the widgets, invokes the filled button and toggles the switch.
#   tests/e2e/lumo_demo_uia.sh [path/to/quorv.exe or path/to/lumo-demo.exe]
# lumo-demo.exe and uia-client.exe are taken from the argument's folder, else from $QUORV_BUILD_DIR/bin.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

demo=$(e2e_demo_exe "${1:-}") || exit 1
client=$(e2e_demo_exe "${1:-}" uia-client.exe) || exit 1

e2e_setup
cp "$demo" "$client" "$E2E_DIR/" || e2e_fail "cannot copy the programs"
log=$E2E_DIR/demo.log

# The demo, started afresh (with a log of its own) for each try of e2e_uia_with_restarts.
start_demo() {
  rm -f "$log"
  e2e_start lumo-demo.exe --scene widgets --log demo.log
  e2e_wait_for 60 e2e_has_log "[Demo] first frame" || e2e_fail "the demo presented no frame"
}

# The window and its widgets as UI Automation presents them. The client's calls go through the demo's UI
# thread; on a loaded machine one can fail (the client then ends its tree with "error navigate ..."), so the
# tree is asked for until it is whole or 30 s have passed, and the last one is checked.
tree_whole() {
  tree=$(e2e_uia tree)
  e2e_uia_hung && return 0  # a hung client: the demo is started again
  ! grep -q "^error" <<<"$tree" && grep -qxF "node 50000 LUMO Filled" <<<"$tree" &&
    grep -qxF "node 50000 LUMO Text" <<<"$tree" && grep -q "^node 50006 LUMO" <<<"$tree"
}
check_automation_tree() {
  e2e_wait_paced 30 tree_whole
  ! e2e_uia_hung || return 1
  e2e_log "tree:"$'\n'"$tree"
  ! grep -q "^error" <<<"$tree" || e2e_fail "the client's tree ended with an error (its errors: $(tail -3 "$E2E_DIR/client.err" 2>/dev/null | tr '\n' '|'))"
  grep -qx "window LUMO 50032" <<<"$tree" || e2e_fail "the window element does not report the framework LUMO"
  for expected in "node 50000 LUMO Filled" "node 50000 LUMO Outlined" "node 50000 LUMO Text"; do
    grep -qxF "$expected" <<<"$tree" || e2e_fail "missing element: $expected"
  done
  (($(grep -c "^node 50002 LUMO" <<<"$tree") == 2)) || e2e_fail "expected two check-box elements (the check box and the switch)"
  grep -q "^node 50006 LUMO" <<<"$tree" || e2e_fail "missing the image element"
}

# Invoke presses the filled button; Toggle turns the switch (the second check-box element) on.
# Wine 8 has no UiaGetPatternProvider: the client then reports the call as unsupported, and the in-process
# tests of the element's Invoke and Toggle stand for these steps.
check_invoke_and_toggle() {
  result=$(e2e_uia invoke Filled)
  ! e2e_uia_hung || return 1
  if [[ $result == unsupported* ]]; then
    e2e_log "patterns across processes: ${result#unsupported } is not implemented here; Invoke and Toggle skipped"
  else
    [[ $result == "invoke done" ]] ||
      e2e_fail "invoke: '$result' (uia-client.exe's errors: $(tail -3 "$E2E_DIR/client.err" 2>/dev/null | tr '\n' '|'))"
    e2e_wait_for 10 e2e_has_log "[Demo] pressed button-filled" || e2e_fail "the invoke did not press the filled button"
    result=$(e2e_uia toggle 50002 1)
    ! e2e_uia_hung || return 1
    [[ $result == "toggle done" ]] ||
      e2e_fail "toggle: '$result' (uia-client.exe's errors: $(tail -3 "$E2E_DIR/client.err" 2>/dev/null | tr '\n' '|'))"
    e2e_wait_for 10 e2e_has_log "[Demo] switch on=1" || e2e_fail "the toggle did not turn the switch on"
  fi

  ! grep -m1 "^wine: Unhandled" "$E2E_DIR/wine.log" >&2 || e2e_fail "a program crashed"
}
check_all() { check_automation_tree && check_invoke_and_toggle; }
e2e_uia_with_restarts 5 start_demo check_all
e2e_log "passed"
