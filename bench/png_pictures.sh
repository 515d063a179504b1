#!/usr/bin/env bash
# The pictures' PNG encoding against zlib at level 6 for the same pixels: vapora-replay takes
# Print Screen's pictures (shot43) of the agent menu at start-up and of the bar and trend pages
# after 600 simulated minutes of Isoflurane at X60, and png-bench encodes each ROUNDS times.
# A figure, not a test; png-bench fails when a picture cannot be read or encoded.
#
# Usage: bench/png_pictures.sh [BUILD_DIR]   Settings: ROUNDS (15)
set -euo pipefail
BUILD_DIR=$(cd "${1:-build}" && pwd)
ROUNDS=${ROUNDS:-15}
for program in vapora-replay png-bench; do
    if [[ ! -x "$BUILD_DIR/$program" ]]; then
        echo "png_pictures: no executable $BUILD_DIR/$program" >&2
        exit 2
    fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/pictures.script" <<SCRIPT
shot43 visual $work/agent-menu.png
key down
key enter
key up
key enter
key up
key t
key down 2
key enter
wait-clock 10:00:00
shot43 visual $work/bar-page-600-min.png
key c
shot43 visual $work/trend-page-600-min.png
SCRIPT
"$BUILD_DIR/vapora-replay" --dir "$BUILD_DIR" "$work/pictures.script" >/dev/null
"$BUILD_DIR/png-bench" --rounds "$ROUNDS" "$work/agent-menu.png" "$work/bar-page-600-min.png" \
    "$work/trend-page-600-min.png"
