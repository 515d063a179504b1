#!/usr/bin/env bash
# The replay driver's shots on a device that refuses the bytes and on a full disk: status 4, one
# line that names the file and the cause, and no partial file; a shot that replaces another
# keeps the old one when it fails.
#
# Usage: shot_failures.sh CASE REPLAY DATA_DIR WORK_DIR    CASE: dev-full or full-disk
# The full-disk case mounts a small tmpfs in a private mount namespace (unshare -rm) and ends
# with status 77 (skipped) where that is impossible.
set -euo pipefail
case_name=$1 replay=$2 data=$3 work=$4
rm -rf "$work"
mkdir -p "$work"

fail() {
    echo "shot_failures ($case_name): $*" >&2
    exit 1
}

# Runs the script $1 in the data directory; sets status and message (standard error).
run_shot() {
    status=0
    "$replay" --dir "$data" "$1" >"$work/out" 2>"$work/err" || status=$?
    message=$(cat "$work/err")
}

case "$case_name" in
dev-full)
    for command in shot shot43; do
        printf '%s 0 /dev/full\n' "$command" >"$work/shot.script"
        run_shot "$work/shot.script"
        [[ $status == 4 ]] || fail "$command: status $status, not 4"
        [[ $message == *"$command: cannot write /dev/full: No space left on device"* ]] ||
            fail "$command: message: $message"
        [[ $(wc -l <"$work/err") == 1 ]] || fail "$command: more than one line: $message"
        [[ -c /dev/full ]] || fail "$command: /dev/full is no longer a device"
    done
    ;;
full-disk)
    if ! unshare -rm true 2>/dev/null; then
        echo "skipped: no private mount namespace here (unshare -rm is refused)"
        exit 77
    fi
    printf 'shot 0 %s/disk/shot.png\n' "$work" >"$work/first.script"
    # A page full of text compresses far worse than the empty start-up page.
    printf 'key h\nshot visual %s/disk/shot.png\n' "$work" >"$work/second.script"
    mkdir -p "$work/disk"
    export -f run_shot fail
    export replay data work case_name
    unshare -rm bash -c '
        set -euo pipefail
        mount -t tmpfs -o size=256k vapora-test "$work/disk"
        run_shot "$work/first.script"
        [[ $status == 0 ]] || fail "the first shot failed: $message"
        cp "$work/disk/shot.png" "$work/before.png"
        head -c 10M /dev/zero >"$work/disk/filler" 2>/dev/null || true
        run_shot "$work/second.script"
        [[ $status == 4 ]] || fail "status $status on a full disk, not 4"
        [[ $message == *"cannot write $work/disk/shot.png: No space left on device"* ]] ||
            fail "message: $message"
        cmp -s "$work/disk/shot.png" "$work/before.png" || fail "the old shot was not kept"
        left=$(cd "$work/disk" && ls -A | tr "\n" " ")
        [[ $left == "filler shot.png " ]] || fail "files left on the disk: $left"
    ' || exit 1
    ;;
*)
    fail "unknown case"
    ;;
esac
echo "ok"
