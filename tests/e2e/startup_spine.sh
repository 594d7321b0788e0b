#!/usr/bin/env bash
# Start-up and shutdown of quorv.exe under Wine: the first copy stays resident with its data folder
# next to the exe, a second copy hands over and exits 0, WM_CLOSE (taskkill without /f) ends the run
# with exit code 0 and the stop order in the log, and a data folder that cannot be created ends
# start-up with exit code 1.
#   tests/e2e/startup_spine.sh path/to/quorv.exe
set -u
export WINEDEBUG=-all,warn+seh  # Wine 8 prints OutputDebugString text on this channel
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

exe=${1:?usage: startup_spine.sh path/to/quorv.exe}
e2e_setup
e2e_install "$exe"
log=$E2E_DIR/wine.log
profile_folder=$("$WINE" cmd /c 'echo %USERPROFILE%' 2>/dev/null | tr -d '\r')
profile_unix=$(winepath -u "$profile_folder" 2>/dev/null)
had_profile_folder=0
[[ -n $profile_unix && -e $profile_unix/.quorv ]] && had_profile_folder=1
close_program() { "$WINE" taskkill /im quorv.exe >/dev/null 2>&1; }

# First start: resident, loop running.
check_first_start() {
  e2e_start quorv.exe
  first=$E2E_LAST_PID
  e2e_wait_for 60 e2e_has_log "message loop running" || e2e_fail "the first copy did not reach its message loop"
  grep -o 'message loop running [0-9-]* ms after the process started' "$log" | head -1 >&2
  [[ -d $E2E_DIR/quorv-data ]] || e2e_fail "the data folder next to the exe is gone"
  if ((had_profile_folder == 0)) && [[ -e $profile_unix/.quorv ]]; then
    e2e_fail "a data folder was created under the profile"
  fi
  e2e_exited "$first" && e2e_fail "the first copy did not stay resident"
  # A first start writes the complete configuration and the language list into the data folder.
  data=$E2E_DIR/quorv-data
  e2e_wait_for 20 test -s "$data/config.json" || e2e_fail "no config.json in the data folder"
  e2e_wait_for 20 test -s "$data/language.json" || e2e_fail "no language.json in the data folder"
  # Read until a whole file is seen: a save replaces the file (Wine's ReplaceFileW moves the old one aside
  # first), and a read in between finds none.
  lacking=""
  config_has_every_section() {
    local section
    lacking=""
    for section in actions find_mouse general ocr telemetry gesture gesture_list global hotkey_list input_stats \
                   key_echo match_custom match_global screen_edge schedule rerevire_dozez selection_toolbar; do
      grep -q "\"$section\": " "$data/config.json" 2>/dev/null || lacking+=" $section"
    done
    [[ -z $lacking ]]
  }
  e2e_wait_for 20 config_has_every_section || e2e_fail "config.json lacks the section(s)$lacking"
}
check_first_start

# Second start: hands over and exits 0 at once; the first is asked to open its settings.
check_second_start_hands_over() {
  (cd "$E2E_DIR" && "$WINE" "$E2E_DIR/quorv.exe" >>"$E2E_DIR/second.log" 2>&1)
  second_rc=$(e2e_exit_code $? grep -qF "[Startup] another instance is running; handed over" "$E2E_DIR/second.log")
  [[ $second_rc == 0 ]] || e2e_fail "the second copy exited with $second_rc"
  e2e_wait_for 20 e2e_has_log "asked to open the settings window" || e2e_fail "the first copy was not asked to open its settings"
  grep -qF "starting" "$E2E_DIR/second.log" && e2e_fail "the second copy went on starting"
}
check_second_start_hands_over

# WM_CLOSE to the main window: teardown, stop order, exit code 0.
check_close_tears_down() {
  close_program
  e2e_wait_for 30 e2e_exited "$first" ||
    e2e_fail "the program did not end after WM_CLOSE (last lines: $(grep -F '[Quorv]' "$log" | grep -v dispatch_exception | tail -3 | sed 's/.*\[Quorv\] //'))"
  wait "$first"
  first_rc=$(e2e_exit_code $? e2e_has_log "$E2E_QUORV_EXIT_LINE")
  [[ $first_rc == 0 ]] || e2e_fail "the program ended with exit code $first_rc"
  expected=("teardown: Lua runner" "teardown: UI dispatch window" "teardown: pending private messages"
            "stop: Lua runner" "stop: brightness worker" "stop: schedules" "stop: save dialogs" "stop: error reports"
            "stop: thread pools" "stop: frame module" "stop: GDI+ and OLE"
            "stop: single-instance mutex" "exiting")
  last=0
  for step in "${expected[@]}"; do
    line=$(grep -nF "$step" "$log" | head -1 | cut -d: -f1)
    [[ -n $line ]] || e2e_fail "no log line for '$step'"
    ((line > last)) || e2e_fail "'$step' is out of order"
    last=$line
  done
}
check_close_tears_down

# A data folder that cannot be created: exit code 1 after the error message box (closed by WM_CLOSE).
check_unmakeable_data_folder() {
  if [[ -n $profile_unix && ! -e $profile_unix/.quorv ]]; then
    blocked=$(mktemp -d "${TMPDIR:-/tmp}/quorv-e2e-blocked.XXXXXX")
    cp "$exe" "$blocked/quorv.exe"
    touch "$profile_unix/.quorv"  # a file where the data folder should be
    trap 'rm -f "$profile_unix/.quorv"; rm -rf "$blocked"; e2e_cleanup' EXIT
    (cd "$blocked" && exec "$WINE" "$blocked/quorv.exe" >>"$blocked/wine.log" 2>&1) &
    failing=$!
    E2E_PIDS+=("$failing")
    e2e_wait_for 60 grep -qF "start-up failed" "$blocked/wine.log" || e2e_fail "no start-up failure was logged"
    e2e_wait_for 30 sh -c "'$WINE' taskkill /im quorv.exe >/dev/null 2>&1; sleep 0.3; ! kill -0 $failing 2>/dev/null" ||
      e2e_fail "the failing copy did not end"
    wait "$failing"
    failing_rc=$?
    rm -f "$profile_unix/.quorv"
    [[ $failing_rc == 1 ]] || e2e_fail "a data folder that cannot be created gave exit code $failing_rc"
  else
    e2e_log "skipped the data-folder failure: the profile already holds .quorv"
  fi
}
check_unmakeable_data_folder

e2e_log "startup spine: passed"
