#!/usr/bin/env bash
# The window program on a 1920x1080 X screen (Xvfb, with openbox as its window manager), read
# back from the screen itself (bench/screen_check.cpp):
#   notice      in full screen, F12 and Ctrl+S each show their notice in the black margin
#               beside the picture, and the picture's pixels stay as they were; three seconds
#               later the margin is black again
#   full-disk   on a full disk F12's notice reads "picture not saved: disk full"
#   restart     --user-agent sevoflurane: the agent parameters viewer shows help exercise 8's
#               values; Re-start in full screen comes back in full screen with the same agent
#   window      Re-start of an 800x600 window comes back at 800x600 (the default on this
#               screen is 1280x960)
#
# Usage: screen_test.sh CASE BUILD_DIR WORK_DIR
# Status 77 (skipped): no Xvfb, xdotool or openbox here, or, for full-disk, no private mount
# namespace.
set -euo pipefail
case_name=$1
build=$(cd "$2" && pwd)
FULL_SCREEN=1
SCREEN_SIZE=1920x1080x24
if [[ $case_name == full-disk ]] && ! unshare -rm true 2>/dev/null; then
    echo "skipped: no private mount namespace here (unshare -rm is refused)"
    exit 77
fi
# shellcheck source=../../bench/lib_window.sh
source "$(dirname "$0")/../../bench/lib_window.sh"
skip_without_window_tools
if ! command -v openbox >/dev/null; then
    echo "skipped: openbox is not installed"
    exit 77
fi
require_window_tools "$build"
work=$3 # after lib_window.sh, which starts with no work directory
[[ -n $work ]] || exit 2
rm -rf "$work"
mkdir -p "$work/run" "$work/screen"
cp "$build/test.tst" "$build/vapora.txt" "$work/run/"

fail() {
    echo "screen_test ($case_name): $*" >&2
    [[ -f $work/text ]] && cat "$work/text" >&2
    cat "$work/out" "$work/err" >&2 2>/dev/null || true
    exit 1
}

# The screen as Xvfb keeps it, read: the page's text, "notice ..." and "picture CHECKSUM";
# left in $work/text.
read_screen() {
    cp "$work/screen/Xvfb_screen0" "$work/screen.xwd"
    "$build/screen-check" "$work/screen.xwd" "$work/screen.png" >"$work/text"
}
notice() { sed -n 's/^notice //p' "$work/text"; }
picture() { sed -n 's/^picture //p' "$work/text"; }
row() { sed -n "s/^ *$1 |\\(.*\\)|\$/\\1/p" "$work/text"; }

# Waits (20 s at most) until the screen's notice reads TEXT.
notice_reads() {
    for _ in $(seq 100); do
        read_screen
        [[ $(notice) == "$1" ]] && return 0
        sleep 0.2
    done
    return 1
}

size_of() { xdotool getwindowgeometry "$1" | awk '/Geometry/ { print $2 }'; }

# Waits (30 s at most: a loaded machine is slow) until the window of the program is WxH; a
# Re-start gives the same process a new window.
size_becomes() {
    local found deadline=$((SECONDS + 30))
    while ((SECONDS < deadline)); do
        kill -0 "$vapora_pid" 2>/dev/null || fail "the program ended: $(cat "$work/err")"
        found=$(xdotool search --pid "$vapora_pid" 2>/dev/null | tail -n 1)
        if [[ -n $found ]]; then
            window=$found
            [[ $(size_of "$window") == "$1" ]] && return 0
        fi
        sleep 0.2
    done
    return 1
}

keys() { xdotool key --window "$window" --delay 120 "$@"; }
# Re-start from the exit menu. Its last key, Return, goes to the focused window through the X
# server: sent to the window itself, the key's release would go to a window that no longer
# exists, and the server would repeat the key into the new one.
restart() {
    keys e Down Down
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    sleep 0.3
    xdotool key Return
}

start_xvfb "$SCREEN_SIZE" -fbdir "$work/screen"
case "$case_name" in
full-disk)
    # The program runs in a directory on a full 64 KiB tmpfs of its own mount namespace.
    unshare -rm bash -c '
        mount -t tmpfs -o size=64k vapora-test "$0/run" || exit 1
        cp "$1/test.tst" "$1/vapora.txt" "$0/run/" 2>/dev/null
        head -c 1M /dev/zero >"$0/run/filler" 2>/dev/null
        cd "$0/run" && exec "$1/vapora" >"$0/out" 2>"$0/err"' "$work" "$build" &
    ;;
restart)
    (cd "$work/run" && exec "$build/vapora" --user-agent sevoflurane >"$work/out" 2>"$work/err") &
    ;;
window)
    # An 800x600 window, as a Re-start hands it over: resizing it with xdotool while a loaded
    # machine's program still sets its window up can end the program with an X error.
    (cd "$work/run" && VAPORA_WINDOW=800x600+100+80 exec "$build/vapora" >"$work/out" \
        2>"$work/err") &
    ;;
*)
    (cd "$work/run" && exec "$build/vapora" >"$work/out" 2>"$work/err") &
    ;;
esac
vapora_pid=$!
window=$(window_of "$vapora_pid")
[[ -n $window ]] || fail "no window"
sleep 0.5
# The pointer in a corner no notice uses (the window case reads no screen).
[[ $case_name == window ]] || xdotool mousemove 1919 1079
keys shift

case "$case_name" in
notice | full-disk)
    enter_full_screen "$window"
    keys Down Return Up Return # Isoflurane, Selection completed
    sleep 1
    read_screen
    before=$(picture)
    [[ $(notice) == none ]] || fail "a notice before any save: $(notice)"
    keys F12
    if [[ $case_name == notice ]]; then
        notice_reads "|saved|vapora-000.png|" || fail "after F12 the margin reads $(notice)"
        [[ $(picture) == "$before" ]] || fail "the notice changed the picture's pixels"
        [[ -f $work/run/vapora-000.png ]] || fail "no vapora-000.png"
        keys ctrl+s
        notice_reads "|no run to save|yet: it begins|with the first|Up|" ||
            fail "after Ctrl+S the margin reads $(notice)"
        [[ $(picture) == "$before" ]] || fail "the notice changed the picture's pixels"
        notice_reads none || fail "the notice stays: $(notice)"
        [[ $(picture) == "$before" ]] || fail "the picture changed when the notice went"
    else
        notice_reads "|picture not|saved: disk|full|" || fail "on a full disk the margin reads $(notice)"
        [[ $(picture) == "$before" ]] || fail "the notice changed the picture's pixels"
    fi
    ;;
restart)
    screen=$(xdotool getdisplaygeometry | tr ' ' x)
    enter_full_screen "$window"
    for run in first restarted; do
        keys Up Up Return # View agent parameters, opening on the user agent
        sleep 1
        read_screen
        for expected in "Agent :    Sevoflurane" "MAC                  2.05" \
            "blood / gas          0.65" "brain / blood        1.70" "muscle / blood       3.10" \
            "fat / blood         48.70"; do
            grep -qF "$expected" "$work/text" || fail "$run run: the viewer does not show '$expected'"
        done
        [[ $run == restarted ]] && break
        keys Return Up Up Return Escape # Sevoflurane shown, the menu closed
        restart
        sleep 1
        size_becomes "$screen" || fail "Re-start came back at $(size_of "$window"), not $screen"
        xdotool mousemove 1919 1079 # the pointer in a corner no notice uses
    done
    ;;
window)
    size_becomes 800x600 || fail "the window opened at $(size_of "$window"), not 800x600"
    keys Down Return Up Return          # Isoflurane
    restart
    sleep 1
    size_becomes 800x600 || fail "Re-start came back at $(size_of "$window"), not 800x600"
    ;;
*)
    fail "unknown case"
    ;;
esac
echo "ok"
