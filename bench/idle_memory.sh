#!/usr/bin/env bash
# How much memory quorv.exe keeps resident once started and idle, beside the smallest GUI program
# (startup-reference.exe) under the same Wine prefix and display. quorv.exe starts as a user runs it (no
# input event log, the first-run guide done), settles, and its resident set is read from /proc and split
# into the program's image (quorv.exe's own mappings, file-backed or copied), thread stacks (Wine gives
# each thread a block of about 3 MB, of which about 1 MB is resident), the rest of the private memory and
# the shared libraries. The image is the one at the program's preferred base (0x140000000). Figures are
# printed, never asserted.
#   bench/idle_memory.sh path/to/quorv.exe [settle-seconds]   (5 unless given)
# startup-reference.exe is taken from beside quorv.exe, else from $QUORV_BUILD_DIR/bin.
set -u
export WINEDEBUG=-all,warn+seh
source "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/lib.sh"

exe=${1:?usage: idle_memory.sh path/to/quorv.exe [settle-seconds]}
settle=${2:-5}
reference=$(e2e_demo_exe "$exe" startup-reference.exe) || exit 1

# breakdown PID LABEL: the resident set of the process and its parts, in MB.
breakdown() {
  awk -v label="$2" '
    /^[0-9a-f]+-[0-9a-f]+ / {
      split($1, range, "-")
      size = 0; name = (NF >= 6) ? $6 : "[anon]"
      part = (name ~ /\.exe$/ || (name == "[anon]" && length(range[1]) == 9 && substr(range[1], 1, 2) == "14")) ? "image" : \
             (name == "[anon]" || name == "[heap]") ? "private" : "libraries"
      next
    }
    /^Size:/ { size = $2; if (part == "private" && size >= 2900 && size <= 3300) part = "stacks"; next }
    /^Rss:/ { rss[part] += $2; total += $2; if (part == "stacks") stacks++ }
    END {
      printf "%s: %.1f MB resident (image %.1f, thread stacks %.1f in %d blocks, other private %.1f, libraries %.1f)\n",
        label, total / 1024, rss["image"] / 1024, rss["stacks"] / 1024, stacks, rss["private"] / 1024, rss["libraries"] / 1024
    }' "/proc/$1/smaps"
}

e2e_setup_with_window_query "$exe"
unset QUORV_LOG_INPUT_EVENTS  # as a user runs it
cp "$reference" "$E2E_DIR/" || e2e_fail "cannot copy $reference"
printf '%s\n' '{"general": {"first_run": false}}' >"$E2E_DIR/quorv-data/config.json"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"

e2e_start_quorv
sleep "$settle"
breakdown "$E2E_QUORV_PID" "quorv.exe after start"

(cd "$E2E_DIR" && exec "$WINE" "$E2E_DIR/startup-reference.exe" >>"$E2E_DIR/reference.log" 2>&1) &
ref=$!
E2E_PIDS+=("$ref")
e2e_wait_for 60 grep -qF "message loop running" "$E2E_DIR/reference.log" || e2e_fail "the reference did not start"
sleep "$settle"
breakdown "$ref" "startup-reference.exe"
"$WINE" taskkill /im startup-reference.exe >/dev/null 2>&1
e2e_wait_for 30 e2e_exited "$ref" || kill "$ref" 2>/dev/null
e2e_stop_quorv
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
