#!/usr/bin/env bash
# The body model in the window under Xvfb, across the program's restarts:
#   restart: vapora --model body, the Exit menu's Re-start: the fresh program's title still
#   names the body model;
#   lesson: a lesson whose model line chooses the body model (tests/lessons/body_window.lesson)
#   shows its first step in a window whose title names the body model; the lesson's own
#   Re-start and then Back each start the program afresh, and it stays in the body model, at
#   the step it should; --model classic with that lesson ends at once with one line and
#   status 2.
# A fresh program shows itself by a second (third) "trace zero" line of VAPORA_TRACE_FRAMES=1.
#
# Usage: body_window.sh CASE BUILD_DIR WORK_DIR SOURCE_DIR    CASE: restart or lesson
# Status 77 (skipped): no Xvfb or xdotool here.
case_name=$1 source_dir=$4
test_name="body_window ($case_name)"
# shellcheck source=../support/window_case.sh
source "$(dirname "$0")/../support/window_case.sh" "$2" "$3"
cp "$build/vapora-body.txt" "$work/"
body_title="vapora - inhaled anaesthetic uptake - body model"
lesson=$source_dir/tests/lessons/body_window.lesson

# The window of the program that runs now, and its title naming the body model.
body_window_again() {
    window=$(window_of "$vapora_pid")
    [[ -n $window ]] || fail "no window $1"
    title_says "$body_title" || fail "$1 the title is '$title'"
}

start_xvfb 1280x1024x24
case "$case_name" in
restart)
    (cd "$work" && VAPORA_TRACE_FRAMES=1 exec "$build/vapora" --model body >"$work/out" \
        2>"$work/err") &
    vapora_pid=$!
    body_window_again "at the start:"
    shown "wait " || fail "the program never waited for a key"
    # Sevoflurane in the agent menu, then the Exit menu.
    xdotool key --window "$window" Down Down Down Down Down Return Up Up Up Up Up Return
    xdotool key --window "$window" e
    xdotool key --window "$window" Down Down
    # The window closes at the key press, before xdotool sends the release.
    xdotool key --window "$window" Return 2>/dev/null || true
    shown "trace zero" 2 || fail "Re-start did not start the program afresh"
    body_window_again "after Re-start"
    ;;
lesson)
    (cd "$work" && exec "$build/vapora" --model classic --lesson "$lesson" >"$work/bad.out" \
        2>"$work/bad.err") && fail "a body lesson started with --model classic" || status=$?
    [[ $status == 2 ]] || fail "a body lesson with --model classic ended with status $status"
    [[ $(wc -l <"$work/bad.err") == 1 ]] &&
        grep -qF "plays in the body model, not with --model classic" "$work/bad.err" ||
        fail "a body lesson with --model classic gave: $(cat "$work/bad.err")"

    (cd "$work" && VAPORA_TRACE_FRAMES=1 VAPORA_TRACE_LESSON=1 exec "$build/vapora" \
        --lesson "$lesson" >"$work/out" 2>"$work/err") &
    vapora_pid=$!
    body_window_again "at the start:"
    shown "lesson step 1 of 4 shown: Step one: sevoflurane alone" ||
        fail "the first caption was not drawn"
    xdotool key --window "$window" space
    shown "lesson step 2 of 4 shown: Step two" || fail "Next did not show the second step"
    xdotool key --window "$window" space 2>/dev/null || true
    shown "lesson step 3 of 4 shown: Step three" || fail "the lesson did not go on after Re-start"
    [[ $(grep -c "trace zero" "$work/err") == 2 ]] ||
        fail "the lesson's Re-start did not start the program afresh"
    body_window_again "after the lesson's Re-start"
    xdotool key --window "$window" Prior 2>/dev/null || true
    shown "lesson step 2 of 4 shown: Step two" 2 || fail "Back did not show the second step again"
    shown "trace zero" 3 || fail "Back did not start the program afresh"
    body_window_again "after Back"
    ;;
*)
    fail "unknown case"
    ;;
esac
kill -0 "$vapora_pid" 2>/dev/null || fail "the program ended"
exit 0
