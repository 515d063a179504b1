#!/usr/bin/env bash
# Makes every picture and table of the documents from the replay scripts beside them in
# docs/figures/, with the real program:
#   - the README's pictures of the pages and dialogs: readme.script takes them in vapora-replay;
#   - the comparison of three cardiac outputs: cardiac-output.script runs three runs in
#     vapora-replay, each saved as CSV, and vapora-plot draws docs/figures/cardiac-output.png;
#   - the validation tables and pictures: tools/validation.py.
# With --check it changes nothing: it makes everything afresh in a scratch folder and compares it
# with what is committed, the pictures pixel for pixel; status 1 when anything is not current
# (the test run does this). With --golden it writes only the cardiac outputs picture, as the
# test's golden image (tests/golden/plot_cardiac_outputs.png); tools/regen-goldens.sh
# plot_cardiac_outputs calls that.
#   tools/make-figures.sh [-B BUILD_DIR] [--check | --golden]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"
figures="$root/docs/figures"
mode=write
while [ $# -gt 0 ]; do
    case "$1" in
        -B) build="$(cd "$2" && pwd)"; shift 2 ;;
        --golden) mode=golden; shift ;;
        --check) mode=check; shift ;;
        *) echo "usage: tools/make-figures.sh [-B BUILD_DIR] [--check | --golden]" >&2; exit 2 ;;
    esac
done
# The check runs inside the test run, which has built everything already.
if [ "$mode" != check ]; then
    source "$root/tools/lib/build.sh"
    build_targets "$build" -DVAPORA_SDL=OFF -- vapora-replay vapora-plot png-compare vapora-data
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
out="$figures"
[ "$mode" = write ] || out="$work/out"
mkdir -p "$out"

# Runs a replay script of docs/figures/ in a folder of its own; its files stay there.
replay() {
    local name="$1"
    mkdir -p "$work/$name"
    cp "$build/test.tst" "$build/vapora.txt" "$work/$name/"
    "$build/vapora-replay" --dir "$work/$name" "$figures/$name.script" >/dev/null
}

replay cardiac-output
picture="$out/cardiac-output.png"
[ "$mode" = golden ] && picture="$root/tests/golden/plot_cardiac_outputs.png"
# vapora-plot never replaces a picture: the old one goes first.
rm -f "$picture"
(cd "$work/cardiac-output" && "$build/vapora-plot" -o "$picture" \
    --label "cardiac output 2.5 l/min" cardiac-output-2.5.csv \
    --label "cardiac output 5.0 l/min" cardiac-output-5.0.csv \
    --label "cardiac output 9.9 l/min" cardiac-output-9.9.csv) >/dev/null
[ "$mode" = golden ] && exit 0

replay readme
cp "$work/readme/"readme-*.png "$out/"

if [ "$mode" = write ]; then
    python3 "$root/tools/validation.py" -B "$build"
    exit 0
fi

status=0
python3 "$root/tools/validation.py" -B "$build" --check || status=1
for fresh in "$out"/*.png; do
    name="$(basename "$fresh")"
    if ! "$build/png-compare" "$fresh" "$figures/$name" >"$work/compare.txt" 2>&1; then
        echo "make-figures: docs/figures/$name is not current: $(cat "$work/compare.txt");" \
            "run tools/make-figures.sh" >&2
        status=1
    fi
done
exit "$status"
