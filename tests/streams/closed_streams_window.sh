#!/usr/bin/env bash
# The window program started with its standard output and error closed, under Xvfb: Ctrl+S
# saves the run and says so in the title, the window goes on answering, and SIGTERM ends it.
# (With the streams left closed, the window system's connection would take number 1, and the
# "saved" line would be written into it.)
#
# Usage: closed_streams_window.sh BUILD_DIR WORK_DIR      (status 77: no Xvfb or xdotool here)
test_name=closed_streams_window
# shellcheck source=../support/window_case.sh
source "$(dirname "$0")/../support/window_case.sh"

start_xvfb 1280x1024x24
(cd "$work" && exec "$build/vapora" >&- 2>&-) &
vapora_pid=$!
find_window
keys() { timeout 20 xdotool key --window "$window" --delay 100 "$@"; }
sleep 0.5
keys Down Return Up Return # Isoflurane, Selection completed
keys Up                    # the run begins
sleep 2.5
keys ctrl+s
title_says "saved vapora-run-000.csv" || fail "after Ctrl+S the title says '$title'"
keys ctrl+s
title_says "saved vapora-run-001.csv" || fail "after a second Ctrl+S the title says '$title'"
head -c 9 "$work/vapora-run-001.csv" | grep -q '^time_min,' || fail "vapora-run-001.csv is no run"
kill -TERM "$vapora_pid"
for _ in $(seq 50); do
    kill -0 "$vapora_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$vapora_pid" 2>/dev/null && fail "SIGTERM did not end the program within 5 s"
vapora_pid=""
echo "ok"
