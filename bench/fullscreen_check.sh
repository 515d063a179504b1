#!/usr/bin/env bash
# The window program in full screen on a 1920x1080 X screen (Xvfb with a window manager), on the
# bar page with Isoflurane chosen: a picture of the whole screen, and the page's text read back
# from it by sampling the 1440x1080 picture down to 640x350 (bench/screen_check.cpp). The menu bar must read "Exit Agent Patient
# Change display Time ... F1 = Help" with no glyph lost. A check, not a figure: status 1 when
# the menu bar does not read so.
#
# Usage: bench/fullscreen_check.sh [BUILD_DIR] [OUT_PNG]   (defaults: build, fullscreen.png)
# Settings: SCREEN_SIZE (default 1920x1080x24). Needs Xvfb, xdotool and openbox.
set -euo pipefail
FULL_SCREEN=1
SCREEN_SIZE=${SCREEN_SIZE:-1920x1080x24}
# shellcheck source=bench/lib_window.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib_window.sh"

BUILD_DIR=$(cd "${1:-build}" && pwd)
OUT_PNG=$(realpath -m "${2:-fullscreen.png}")
require_window_tools "$BUILD_DIR"
if [[ ! -x $BUILD_DIR/screen-check ]]; then
    echo "fullscreen_check: no $BUILD_DIR/screen-check (build the screen-check target)" >&2
    exit 2
fi

work=$(mktemp -d)
# Xvfb keeps its screen in $work as an XWD file, read as it is.
start_xvfb "$SCREEN_SIZE" -fbdir "$work"
cd "$BUILD_DIR"
./vapora >/dev/null &
vapora_pid=$!
window=$(window_of "$vapora_pid")
sleep 1
xdotool key --window "$window" shift
enter_full_screen "$window"
# Isoflurane from the agent menu, so that the menu bar shows every entry; the pointer goes to the
# black bar at the side.
xdotool mousemove 0 0
xdotool key --window "$window" --delay 150 Down Return Up Return
sleep 1 # the window host presents within one frame; the window manager may move things first
window_size_line "$window"
cp "$work/Xvfb_screen0" "$work/screen.xwd"
"$BUILD_DIR/screen-check" "$work/screen.xwd" "$OUT_PNG" | tee "$work/text"
echo "picture: $OUT_PNG"
menu_bar=$(sed -n 's/^ 1 |\(.*\)|$/\1/p' "$work/text")
if [[ $menu_bar =~ ^Exit\ +Agent\ +Patient\ +Change\ display\ +Time\ .*F1\ =\ Help\ *$ ]]; then
    echo "menu bar reads: $(echo "$menu_bar" | tr -s ' ')"
else
    echo "fullscreen_check: the menu bar reads \"$menu_bar\"" >&2
    exit 1
fi
