# Sourced by the scripts that run programs of a build: build_targets BUILD_DIR [CMAKE_OPTION...]
# -- TARGET... configures BUILD_DIR with the options where it is not configured yet (a build that
# is keeps its own settings), then builds the targets; quietly, errors still on standard error.
# shellcheck shell=bash

build_targets() {
    local build=$1 options=()
    shift
    while [ "$1" != -- ]; do
        options+=("$1")
        shift
    done
    shift
    if [ ! -f "$build/CMakeCache.txt" ]; then
        cmake -S "$(dirname "${BASH_SOURCE[0]}")/../.." -B "$build" "${options[@]}" >/dev/null
    fi
    cmake --build "$build" -j"$(nproc)" --target "$@" >/dev/null
}
