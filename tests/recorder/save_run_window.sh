#!/usr/bin/env bash
# The window's Ctrl+S under Xvfb: before the run starts it writes nothing; once the run goes it
# writes vapora-run-000.csv, then vapora-run-001.csv, each a whole saved run (the header and
# rows ending CR LF), and a file that is there already is never replaced.
#
# Usage: save_run_window.sh BUILD_DIR WORK_DIR      (status 77: no Xvfb or xdotool here)
test_name=save_run_window
# shellcheck source=../support/window_case.sh
source "$(dirname "$0")/../support/window_case.sh"
echo "mine" >"$work/vapora-run-000.csv" # taken: the first save goes to 001

start_xvfb 1280x1024x24
start_program
sleep 0.5
keys ctrl+s # nothing recorded yet
title_says "no run to save yet" || fail "before the run the title says '$title'"
[[ $(ls "$work" | grep -c '^vapora-run') == 1 ]] || fail "a file was saved before the run began"
keys Down Return Up Return # Isoflurane, Selection completed
keys Up                    # the run begins
sleep 3.5
keys ctrl+s
keys ctrl+s
title_says "saved vapora-run-002.csv" || fail "the title says '$title'"
[[ $(cat "$work/vapora-run-000.csv") == mine ]] || fail "vapora-run-000.csv was replaced"
for name in vapora-run-001.csv vapora-run-002.csv; do
    file=$work/$name
    [[ -f $file ]] || fail "$name was not written; stdout: $(cat "$work/out") stderr: $(cat "$work/err")"
    head -c 9 "$file" | grep -q '^time_min,' || fail "$name does not begin with the header"
    rows=$(grep -c $'\r$' "$file")
    [[ $rows -ge 3 ]] || fail "$name has $rows lines ending CR LF, expected the header and rows"
    grep -q ',start,Isoflurane'$'\r$' "$file" || fail "$name has no first row marked start"
done
grep -q "vapora: saved vapora-run-001.csv" "$work/out" || fail "no saved line: $(cat "$work/out")"
echo "ok: $(wc -l <"$work/vapora-run-002.csv") lines in vapora-run-002.csv"
