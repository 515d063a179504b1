#!/usr/bin/env bash
# The window's Print Screen and F12 under Xvfb: the window opens at 960x720 on a 1024x768
# screen with the program's title; each key saves the next free vapora-NNN.png, 1280x960, never
# replacing a file, and the title says so. On a full disk (a small tmpfs in a private mount
# namespace) one line on standard error says why, the title says "picture not saved", and no
# file is left.
#
# With the body model (case body) the title names it, and comes back so after a picture.
#
# Usage: save_picture_window.sh CASE BUILD_DIR WORK_DIR    CASE: save, full-disk or body
# Status 77 (skipped): no Xvfb or xdotool here, or, for full-disk, no private mount namespace.
case_name=$1
if [[ $case_name == full-disk ]] && ! unshare -rm true 2>/dev/null; then
    echo "skipped: no private mount namespace here (unshare -rm is refused)"
    exit 77
fi
test_name="save_picture_window ($case_name)"
# shellcheck source=../support/window_case.sh
source "$(dirname "$0")/../support/window_case.sh" "$2" "$3"
mkdir -p "$work/pictures"

# Width and height of a PNG from its header, as "WxH".
png_size() {
    local words
    words=$(od -An -tu1 -j16 -N8 "$1" | tr -s ' ' | sed 's/^ //')
    awk '{ printf "%dx%d\n", $1 * 16777216 + $2 * 65536 + $3 * 256 + $4,
                            $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }' <<<"$words"
}

start_xvfb 1024x768x24
program_title="vapora - inhaled anaesthetic uptake"
case "$case_name" in
body)
    program_title="vapora - inhaled anaesthetic uptake - body model"
    (cd "$work/pictures" && exec "$build/vapora" --model body >"$work/out" 2>"$work/err") &
    ;;
save)
    echo "mine" >"$work/pictures/vapora-000.png" # taken: the first picture goes to 001
    (cd "$work/pictures" && exec "$build/vapora" >"$work/out" 2>"$work/err") &
    ;;
full-disk)
    # The program runs in a directory on a full 64 KiB tmpfs of its own mount namespace.
    unshare -rm bash -c '
        mount -t tmpfs -o size=64k vapora-test "$0/pictures" || exit 1
        head -c 1M /dev/zero >"$0/pictures/filler" 2>/dev/null
        cd "$0/pictures" && exec "$1/vapora" >"$0/out" 2>"$0/err"' "$work" "$build" &
    ;;
*)
    fail "unknown case"
    ;;
esac
vapora_pid=$!
window=$(window_of "$vapora_pid")
[[ -n $window ]] || fail "no window"
sleep 0.5
xdotool key --window "$window" shift

size=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ { print $2 }')
[[ $size == 960x720 ]] || fail "the window opened at $size on a 1024x768 screen, not 960x720"
title_says "$program_title" || fail "the title is '$title'"

case "$case_name" in
body)
    xdotool key --window "$window" F12
    title_says "saved vapora-000.png" || fail "after F12 the title says '$title'"
    title_says "$program_title" || fail "the title stays '$title'"
    ;;
save)
    xdotool key --window "$window" F12
    title_says "saved vapora-001.png" || fail "after F12 the title says '$title'"
    xdotool key --window "$window" Print
    title_says "saved vapora-002.png" || fail "after Print Screen the title says '$title'"
    [[ $(cat "$work/pictures/vapora-000.png") == mine ]] || fail "vapora-000.png was replaced"
    for name in vapora-001.png vapora-002.png; do
        [[ -f $work/pictures/$name ]] || fail "$name was not written: $(cat "$work/err")"
        [[ $(png_size "$work/pictures/$name") == 1280x960 ]] ||
            fail "$name is $(png_size "$work/pictures/$name"), not 1280x960"
        grep -q "vapora: saved $name" "$work/out" || fail "no saved line for $name"
    done
    # Three seconds later the title is the program's again.
    title_says "vapora - inhaled anaesthetic uptake" || fail "the title stays '$title'"
    [[ $(ls -A "$work/pictures" | tr '\n' ' ') == "vapora-000.png vapora-001.png vapora-002.png " ]] ||
        fail "files left: $(ls -A "$work/pictures")"
    ;;
full-disk)
    xdotool key --window "$window" F12
    title_says "picture not saved" || fail "on a full disk the title says '$title'"
    sleep 0.3
    grep -q "^vapora: cannot save the picture in the current directory: No space left on device$" \
        "$work/err" || fail "standard error: $(cat "$work/err")"
    [[ $(grep -c "cannot save" "$work/err") == 1 ]] || fail "more than one line: $(cat "$work/err")"
    ;;
esac
echo "ok"
