# The part the window benchmarks share, sourced by them: the check that the program and the X
# tools are there, a private Xvfb on a free display (SCREEN_SIZE, default 1920x1200x24), a window
# manager where full screen is asked for (FULL_SCREEN=1: F11 needs one), the wait for the
# program's window, and the clean-up, set to run at exit as soon as this is sourced. The sourcing script keeps the program
# it measures in vapora_pid and, if it has one, its scratch directory in work; its name
# (cpu_sdl) starts the messages.
# shellcheck shell=bash

bench_name=$(basename "$0" .sh)
xvfb_pid=""
window_manager_pid=""
vapora_pid=""
work=""
SCREEN_SIZE=${SCREEN_SIZE:-1920x1200x24}
FULL_SCREEN=${FULL_SCREEN:-0}

# Ends with status 2 unless BUILD_DIR holds the program and Xvfb and xdotool are installed.
require_window_tools() {
    local build_dir=$1 tool
    if [[ ! -x "$build_dir/vapora" ]]; then
        echo "$bench_name: no executable $build_dir/vapora (build the vapora target first)" >&2
        exit 2
    fi
    local tools="Xvfb xdotool"
    [[ $FULL_SCREEN == 1 ]] && tools="$tools openbox"
    for tool in $tools; do
        if ! command -v "$tool" >/dev/null; then
            echo "$bench_name: $tool is needed (FULL_SCREEN=1 needs a window manager: openbox)" >&2
            exit 2
        fi
    done
}

# For the tests: ends with status 77 (skipped) where Xvfb or xdotool is not installed.
skip_without_window_tools() {
    local tool
    for tool in Xvfb xdotool; do
        if ! command -v "$tool" >/dev/null; then
            echo "skipped: $tool is not installed"
            exit 77
        fi
    done
}

# Stops the program (the window host quits on SIGTERM), then the X server; removes $work.
window_cleanup() {
    if [[ -n "$vapora_pid" ]] && kill -0 "$vapora_pid" 2>/dev/null; then
        kill -TERM "$vapora_pid" 2>/dev/null || true
        # A program that does not end within 20 s is killed: a failed test says why at once
        # instead of waiting for its time-out.
        for _ in $(seq 200); do
            kill -0 "$vapora_pid" 2>/dev/null || break
            sleep 0.1
        done
        if kill -0 "$vapora_pid" 2>/dev/null; then
            echo "$bench_name: the program did not end within 20 s of SIGTERM" >&2
            program_threads >&2
        fi
        kill -KILL "$vapora_pid" 2>/dev/null || true
        wait "$vapora_pid" 2>/dev/null || true
    fi
    if [[ -n "$window_manager_pid" ]]; then
        kill -TERM "$window_manager_pid" 2>/dev/null || true
        wait "$window_manager_pid" 2>/dev/null || true
    fi
    if [[ -n "$xvfb_pid" ]]; then
        kill -TERM "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    if [[ -n "${work:-}" ]]; then
        rm -rf "$work"
    fi
}
trap window_cleanup EXIT

# Starts Xvfb with a screen of SIZE (default SCREEN_SIZE) on a free display of its own
# choosing, exports DISPLAY once the server listens (5 s at most); then, with FULL_SCREEN=1, the
# window manager. EXTRA Xvfb options may follow the size. The server picks the number itself
# (-displayfd): two tests that look for a free number at once could pick the same one. It
# repeats no key (-r): each xdotool key is one press, even when a loaded machine holds it down
# past the repeat delay, or its release cannot reach a window that the press closed (Back, a
# Re-start), where the repeats would go on into the fresh program's window.
start_xvfb() {
    local size=${1:-$SCREEN_SIZE} answer number=""
    shift $(($# < 1 ? $# : 1))
    answer=$(mktemp)
    Xvfb -displayfd 3 -screen 0 "$size" -nolisten tcp -r "$@" 3>"$answer" >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do
        number=$(head -n 1 "$answer")
        [[ -n $number ]] && break
        sleep 0.1
    done
    rm -f "$answer"
    export DISPLAY=:$number
    if [[ $FULL_SCREEN == 1 ]]; then
        openbox >/dev/null 2>&1 &
        window_manager_pid=$!
        # A window mapped before the manager has taken the screen is taken over while the
        # program still sets it up, which a loaded machine turns into X errors: wait (60 s at
        # most: a new machine's first start of it builds the font cache) for the manager's mark
        # on the root window.
        for _ in $(seq 600); do
            xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
            sleep 0.1
        done
    fi
}

# Waits (TENTHS tenths of a second at most) until WINDOW covers the screen SCREEN (WxH).
covers_screen_within() {
    for _ in $(seq "$3"); do
        [[ $(xdotool getwindowgeometry "$1" | awk '/Geometry/ { print $2 }') == "$2" ]] && return 0
        sleep 0.1
    done
    return 1
}

# The program's threads (name, state, where each waits, its system call) and open files.
program_threads() {
    local task
    [[ -n ${vapora_pid:-} && -d /proc/$vapora_pid ]] || return 0
    echo "--- the program's threads (name, state, wchan, syscall):"
    for task in /proc/"$vapora_pid"/task/*; do
        echo "$(cat "$task/comm") $(awk '{ print $3 }' "$task/stat") $(cat "$task/wchan")" \
            "$(cat "$task/syscall" 2>/dev/null)"
    done
    echo "--- its files:" "$(for fd in /proc/"$vapora_pid"/fd/*; do readlink "$fd"; done)"
}

# What a window that did not go full screen shows of the cause: the window's properties and the
# root's, the focus, the program's threads and where each waits, and whether a key that changes
# the screen (Down, then Up) reaches the program, where Xvfb keeps its screen in $work/screen.
full_screen_diagnostics() {
    local window=$1 screenFile="${work:-}/screen/Xvfb_screen0" before after
    echo "--- the window $window: $(xwininfo -id "$window" 2>&1 | grep -i "map state")"
    xprop -id "$window" 2>&1 | grep -v '^\s' | grep -v ICON
    echo "--- the root window:"
    xprop -root _NET_ACTIVE_WINDOW _NET_SUPPORTING_WM_CHECK _NET_CLIENT_LIST 2>&1
    echo "--- focus: $(xdotool getwindowfocus 2>&1), active: $(xdotool getactivewindow 2>&1)"
    echo "--- the keyboard: $(setxkbmap -print 2>&1 | tr '\n' ' ')"
    echo "--- xdotool key F11 (verbose): $(xdotool key --window "$window" F11 2>&1)"
    program_threads
    if [[ -f $screenFile ]]; then
        before=$(cksum <"$screenFile")
        xdotool key --window "$window" --delay 120 Down
        sleep 1
        after=$(cksum <"$screenFile")
        xdotool key --window "$window" Up
        [[ $before != "$after" ]] && echo "--- Down changed the screen: keys reach the program" ||
            echo "--- Down did not change the screen: no key reaches the program"
    fi
    echo "--- the window manager: $(tr '\0' ' ' <"/proc/${window_manager_pid:-0}/cmdline" 2>&1)," \
        "state $(awk '{ print $3 }' "/proc/${window_manager_pid:-0}/stat" 2>&1)"
}

# With FULL_SCREEN=1, presses F11 in WINDOW and waits (20 s at most: a loaded machine is slow)
# until it covers the screen. The key waits for the window manager to give the window the focus
# (a key that comes before it is lost on a loaded machine), and is pressed once more when, after
# 10 s, the window has not even asked the manager for full screen.
enter_full_screen() {
    local window=$1 screen attempt
    [[ $FULL_SCREEN == 1 ]] || return 0
    screen=$(xdotool getdisplaygeometry | tr ' ' x)
    for _ in $(seq 100); do
        [[ $(xdotool getwindowfocus 2>/dev/null) == "$window" ]] && break
        xdotool windowfocus "$window" 2>/dev/null || true
        sleep 0.1
    done
    for attempt in 1 2; do
        xdotool key --window "$window" F11
        covers_screen_within "$window" "$screen" 100 && return 0
        xprop -id "$window" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_FULLSCREEN && break
    done
    covers_screen_within "$window" "$screen" 100 && return 0
    full_screen_diagnostics "$window" >&2
    echo "$bench_name: the window did not go full screen ($(xdotool getwindowgeometry "$window" |
        awk '/Geometry/ { print $2 }') on $screen; window manager: $(xprop -root \
        _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -c "window id"))" >&2
    exit 1
}

# One line: the window's size and the screen's.
window_size_line() {
    echo "window $(xdotool getwindowgeometry "$1" | awk '/Geometry/ { print $2 }') on a" \
        "$(xdotool getdisplaygeometry | tr ' ' x) screen"
}

# Waits (20 s at most, a loaded machine is slow) until the title of $window holds TEXT; the
# title last seen is left in $title.
title=""
title_says() {
    for _ in $(seq 200); do
        title=$(xdotool getwindowname "$window")
        [[ $title == *"$1"* ]] && return 0
        sleep 0.1
    done
    return 1
}

# Prints the window of process PID once it is mapped (20 s at most). Openbox, when the window
# asks to be mapped while the manager still starts (slow on a new machine's first run), leaves
# the request in its queue until another event wakes it, and SDL waits for the map without end
# (a stop signal included): a change of a property of the root window is that event.
window_of() {
    local found deadline=$((SECONDS + 20))
    found=$(timeout 20 xdotool search --sync --pid "$1" | tail -n 1)
    [[ -n $found ]] || return 0
    while ((SECONDS < deadline)); do
        xwininfo -id "$found" 2>/dev/null | grep -q "Map State: IsViewable" && break
        [[ -n $window_manager_pid ]] &&
            xprop -root -f _VAPORA_TEST_WAKE 32c -set _VAPORA_TEST_WAKE "$SECONDS" 2>/dev/null
        sleep 0.1
    done
    echo "$found"
}
