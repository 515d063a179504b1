#!/usr/bin/env bash
# Rewrites the expected output, the exit status (and standard error, where a scenario keeps
# NAME.expected-stderr) and the golden images of the named scenarios
# (all of them when none is named) from what the replay driver does now, and vapora-plot's
# golden picture (plot_cardiac_outputs). This is the only way
# goldens change: look at the diff, and say in the commit why it changed.
#   tools/regen-goldens.sh [-B BUILD_DIR] [NAME ...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"
if [ "${1:-}" = "-B" ]; then
    build="$(cd "$2" && pwd)"
    shift 2
fi
scenarios="$root/tests/scenarios"
goldens="$root/tests/golden"

source "$root/tools/lib/build.sh"
build_targets "$build" -DVAPORA_SDL=OFF -- vapora-replay vapora-data

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
    for script in "$scenarios"/*.script; do
        names+=("$(basename "$script" .script)")
    done
    names+=(plot_cardiac_outputs)
fi

for name in "${names[@]}"; do
    if [ "$name" = plot_cardiac_outputs ]; then
        # vapora-plot's picture of the three runs of docs/figures/cardiac-output.script.
        "$root/tools/make-figures.sh" -B "$build" --golden
        echo "$name: 1 golden image"
        continue
    fi
    script="$scenarios/$name.script"
    if [ ! -f "$script" ]; then
        echo "regen-goldens: no scenario $name" >&2
        exit 2
    fi
    work="$build/scenario-work/$name"
    rm -rf "$work" "$work-bin"
    mkdir -p "$work"
    replay="$build/vapora-replay"
    if [ -d "$scenarios/$name.files" ]; then
        # A copy of the driver, so that no data file beside the executable stands in.
        cp -a "$scenarios/$name.files/." "$work/"
        mkdir -p "$work-bin"
        cp "$replay" "$work-bin/"
        replay="$work-bin/vapora-replay"
    else
        cp "$build/test.tst" "$build/vapora.txt" "$build/vapora-body.txt" "$work/"
    fi

    status=0
    "$replay" --dir "$work" "$script" >"$scenarios/$name.expected" \
        2>"$work/actual.err" || status=$?

    # The status file is needed only where the output does not end with the status.
    implied=0
    last="$(tail -n 1 "$scenarios/$name.expected")"
    if [[ "$last" =~ ^exit\ ([0-9]+)$ ]]; then implied="${BASH_REMATCH[1]}"; fi
    if [ "$status" != "$implied" ]; then
        echo "$status" >"$scenarios/$name.expected-status"
    else
        rm -f "$scenarios/$name.expected-status"
    fi

    # Standard error is compared only where the scenario keeps NAME.expected-stderr.
    if [ -f "$scenarios/$name.expected-stderr" ]; then
        cp "$work/actual.err" "$scenarios/$name.expected-stderr"
    fi

    shots=0
    while read -r image; do
        [ -n "$image" ] || continue
        if [ -f "$work/$image" ]; then
            mkdir -p "$goldens"
            cp "$work/$image" "$goldens/$image"
            shots=$((shots + 1))
        fi
    done < <(sed -n 's/^[[:space:]]*shot\(43\)\?[[:space:]]\+[^[:space:]]\+[[:space:]]\+\([^[:space:]]\+\).*/\2/p' "$script")
    echo "$name: status $status, $shots golden image(s)"
    if [ -s "$work/actual.err" ]; then sed 's/^/  stderr: /' "$work/actual.err"; fi
done
