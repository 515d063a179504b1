# The part the window benchmarks share, sourced by them: the check that the program and the X
# tools are there, a private Xvfb on a free display, the wait for the program's window, and the
# clean-up, set to run at exit as soon as this is sourced. The sourcing script keeps the program
# it measures in vapora_pid and, if it has one, its scratch directory in work; its name
# (cpu_sdl) starts the messages.
# shellcheck shell=bash

bench_name=$(basename "$0" .sh)
xvfb_pid=""
vapora_pid=""
work=""

# Ends with status 2 unless BUILD_DIR holds the program and Xvfb and xdotool are installed.
require_window_tools() {
    local build_dir=$1 tool
    if [[ ! -x "$build_dir/vapora" ]]; then
        echo "$bench_name: no executable $build_dir/vapora (build the vapora target first)" >&2
        exit 2
    fi
    for tool in Xvfb xdotool; do
        if ! command -v "$tool" >/dev/null; then
            echo "$bench_name: $tool is needed" >&2
            exit 2
        fi
    done
}

# Stops the program (the window host quits on SIGTERM), then the X server; removes $work.
window_cleanup() {
    if [[ -n "$vapora_pid" ]] && kill -0 "$vapora_pid" 2>/dev/null; then
        kill -TERM "$vapora_pid" 2>/dev/null || true
        wait "$vapora_pid" 2>/dev/null || true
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

# Starts Xvfb with a screen of SIZE (default 1920x1200x24) on the first free display from
# FIRST_NUMBER on, exports DISPLAY and waits (5 s at most) for the server's socket.
start_xvfb() {
    local number=$1 size=${2:-1920x1200x24}
    while [[ -e /tmp/.X11-unix/X$number || -e /tmp/.X$number-lock ]]; do
        number=$((number + 1))
    done
    export DISPLAY=:$number
    Xvfb "$DISPLAY" -screen 0 "$size" -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do
        [[ -e /tmp/.X11-unix/X$number ]] && break
        sleep 0.1
    done
}

# Prints the window of process PID once it is mapped (20 s at most).
window_of() {
    timeout 20 xdotool search --sync --pid "$1" | tail -n 1
}
