# Sourced by the window tests that run the program in a work directory of their own, after they
# set test_name, with the arguments BUILD_DIR WORK_DIR: ends with status 77 (skipped) without
# Xvfb or xdotool, checks the build's programs, makes WORK_DIR afresh holding the data files, and
# gives fail (which shows the program's standard error kept in WORK_DIR/err), shown,
# find_window, start_program and keys.
set -euo pipefail
build=$1
# shellcheck source=../../bench/lib_window.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../bench/lib_window.sh"
skip_without_window_tools
require_window_tools "$build"
work=$2 # after lib_window.sh, which starts with no work directory
[[ -n $work ]] || exit 2
rm -rf "$work"
mkdir -p "$work"
cp "$build/test.tst" "$build/vapora.txt" "$work/"

fail() {
    echo "$test_name: $*" >&2
    [[ -f $work/err ]] && sed 's/^/  stderr: /' "$work/err" >&2
    exit 1
}

# Waits (20 s at most) until the program's standard error holds LINE as often as COUNT.
shown() {
    local line=$1 count=${2:-1}
    for _ in $(seq 200); do
        [[ $(grep -cF -- "$line" "$work/err" || true) -ge $count ]] && return 0
        sleep 0.1
    done
    return 1
}

# The window of the program started as $vapora_pid, in $window.
find_window() {
    window=$(window_of "$vapora_pid")
    [[ -n $window ]] || fail "no window"
}

# Starts the program in the work directory with ARGS, its standard output and error kept in out
# and err there, and finds its window.
start_program() {
    (cd "$work" && exec "$build/vapora" "$@" >"$work/out" 2>"$work/err") &
    vapora_pid=$!
    find_window
}

keys() { xdotool key --window "$window" --delay 100 "$@"; }
