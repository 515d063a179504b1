#!/usr/bin/env bash
# A lesson in the window under Xvfb (tests/lessons/window.lesson): the first step's caption is
# drawn in the band below the page; Next (Space) shows the next step; Back (PgUp) from the third
# step starts the program afresh, plays the lesson unseen and shows the second step again with
# the very same page (Print Screen's pictures of it are byte for byte the same), while the third
# step's page differs. A bad lesson ends before any window opens, with one line and status 2.
#
# While a step waits for Next the clock stands still: a second picture later, at Time X60 (a
# simulated minute a second), is the same.
#
# Usage: lesson_window.sh BUILD_DIR WORK_DIR SOURCE_DIR
# Status 77 (skipped): no Xvfb or xdotool here.
source_dir=$3
test_name=lesson_window
# shellcheck source=../support/window_case.sh
source "$(dirname "$0")/../support/window_case.sh" "$1" "$2"

# Print Screen, and the wait (10 s at most) for the program's word that the picture is saved:
# the name is taken by an empty file first, which the whole picture replaces once written.
picture() {
    xdotool key --window "$window" F12
    for _ in $(seq 100); do
        grep -qxF "vapora: saved $1" "$work/out" && return 0
        sleep 0.1
    done
    fail "no picture $1"
}

(cd "$work" && exec "$build/vapora" --lesson nonexistent-lesson >"$work/bad.out" 2>"$work/bad.err") &&
    fail "a missing lesson started the program" || status=$?
[[ $status == 2 ]] || fail "a missing lesson ended with status $status, not 2"
[[ $(wc -l <"$work/bad.err") == 1 ]] && grep -q "cannot read lesson nonexistent-lesson" "$work/bad.err" ||
    fail "a missing lesson gave: $(cat "$work/bad.err")"

# A user agent from the command line goes with neither a lesson (whose steps are written for
# the program as it starts: lessons 07 and 08 type their own) nor the body model, in either order
# of the options; each is refused with one line and status 2 before any window opens.
refusals=("--user-agent sevoflurane --lesson 08-modern-agents|does not go with --lesson"
    "--model classic --user-agent desflurane --lesson 01-blood-solubility|does not go with --lesson"
    "--user-agent sevoflurane --model body|goes with the classic model"
    "--model body --user-agent sevoflurane|goes with the classic model")
for refusal in "${refusals[@]}"; do
    read -ra arguments <<<"${refusal%%|*}"
    (cd "$work" && exec "$build/vapora" "${arguments[@]}" >"$work/bad.out" 2>"$work/bad.err") &&
        fail "vapora ${refusal%%|*} started the program" || status=$?
    [[ $status == 2 ]] || fail "vapora ${refusal%%|*} ended with status $status, not 2"
    head -1 "$work/bad.err" | grep -q -- "${refusal#*|}" ||
        fail "vapora ${refusal%%|*} gave: $(cat "$work/bad.err")"
done

start_xvfb 1280x1024x24
(cd "$work" && VAPORA_TRACE_LESSON=1 exec "$build/vapora" --lesson \
    "$source_dir/tests/lessons/window.lesson" >"$work/out" 2>"$work/err") &
vapora_pid=$!
window=$(window_of "$vapora_pid")
[[ -n $window ]] || fail "no window"

shown "lesson step 1 of 4 shown: Step one: isoflurane alone" || fail "the first caption was not drawn"
xdotool key --window "$window" space
shown "lesson step 2 of 4 shown: Step two: the bar page after a minute." ||
    fail "Next did not show the second step"
picture vapora-000.png
sleep 1.5
picture vapora-001.png
cmp -s "$work/vapora-000.png" "$work/vapora-001.png" ||
    fail "the clock ran while the second step waited for Next"
xdotool key --window "$window" space
shown "lesson step 3 of 4 shown: Step three: which page is on show?" ||
    fail "Next did not show the third step"
picture vapora-002.png
# The window closes at the key press, before xdotool sends the release.
xdotool key --window "$window" Prior 2>/dev/null || true
shown "lesson step 2 of 4 shown: Step two" 2 || fail "Back did not show the second step again"
window=$(window_of "$vapora_pid") # the fresh program's window
picture vapora-003.png
cmp -s "$work/vapora-000.png" "$work/vapora-003.png" ||
    fail "after Back the second step's page is not the same"
cmp -s "$work/vapora-000.png" "$work/vapora-002.png" && fail "the third step's page did not change"
kill -0 "$vapora_pid" 2>/dev/null || fail "the program ended"
exit 0
