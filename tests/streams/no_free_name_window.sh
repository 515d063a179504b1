#!/usr/bin/env bash
# The window's Ctrl+S and F12 under Xvfb with every file name taken, vapora-run-000.csv to
# vapora-run-9999.csv and vapora-000.png to vapora-9999.png: nothing is replaced, the title says
# the file was not saved, and standard error says that no free name is left (not "File exists").
#
# Usage: no_free_name_window.sh BUILD_DIR WORK_DIR      (status 77: no Xvfb or xdotool here)
test_name=no_free_name_window
# shellcheck source=../support/window_case.sh
source "$(dirname "$0")/../support/window_case.sh"
(cd "$work" && for n in $(seq -f %03g 0 999) $(seq 1000 9999); do
    echo mine >"vapora-run-$n.csv"
    echo mine >"vapora-$n.png"
done)

start_xvfb 1280x1024x24
start_program
sleep 0.5
keys Down Return Up Return Up
sleep 2.5
keys ctrl+s
title_says "run not saved" || fail "after Ctrl+S the title says '$title'"
keys F12
title_says "picture not saved" || fail "after F12 the title says '$title'"
expected="vapora: cannot save the run in the current directory: no free name is left: every one from vapora-run-000.csv to vapora-run-9999.csv is taken
vapora: cannot save the picture in the current directory: no free name is left: every one from vapora-000.png to vapora-9999.png is taken"
[[ $(cat "$work/err") == "$expected" ]] || fail "standard error says: $(cat "$work/err")"
[[ $(cat "$work"/vapora-run-*.csv "$work"/vapora-*.png | sort -u) == mine ]] || fail "a file was replaced"
echo "ok"
