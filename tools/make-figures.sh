#!/usr/bin/env bash
# Makes the README's comparison of three cardiac outputs: runs docs/figures/cardiac-output.script
# in vapora-replay (three runs, each saved as CSV) and draws docs/figures/cardiac-output.png from
# them with vapora-plot. With --golden it writes the test's golden image instead
# (tests/golden/plot_cardiac_outputs.png); tools/regen-goldens.sh plot_cardiac_outputs calls that.
#   tools/make-figures.sh [-B BUILD_DIR] [--golden]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"
picture="$root/docs/figures/cardiac-output.png"
while [ $# -gt 0 ]; do
    case "$1" in
        -B) build="$(cd "$2" && pwd)"; shift 2 ;;
        --golden) picture="$root/tests/golden/plot_cardiac_outputs.png"; shift ;;
        *) echo "usage: tools/make-figures.sh [-B BUILD_DIR] [--golden]" >&2; exit 2 ;;
    esac
done
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -DVAPORA_SDL=OFF >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target vapora-replay vapora-plot vapora-data >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$build/test.tst" "$build/vapora.txt" "$work/"
"$build/vapora-replay" --dir "$work" "$root/docs/figures/cardiac-output.script" >/dev/null
# vapora-plot never replaces a picture: the old one goes first.
rm -f "$picture"
(cd "$work" && "$build/vapora-plot" -o "$picture" \
    --label "cardiac output 2.5 l/min" cardiac-output-2.5.csv \
    --label "cardiac output 5.0 l/min" cardiac-output-5.0.csv \
    --label "cardiac output 9.9 l/min" cardiac-output-9.9.csv)
