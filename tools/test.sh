#!/usr/bin/env bash
# Installs what the build and the tests need (Debian packages, when run as root), builds
# everything and runs every test headless: once in build/, and once more in build-asan/ with
# AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer, where any report or leak
# fails the test that caused it (status 86). The browser tests build the page with Emscripten
# and drive Debian's Chromium through playwright-core (from npm, pinned by its lock file).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
    packages="cmake g++ make libsdl2-dev libstb-dev libgtest-dev libbenchmark-dev python3"
    packages="$packages emscripten chromium"
    # Node.js and npm from Debian only where none is installed: another Node.js may bring its own.
    command -v node >/dev/null || packages="$packages nodejs"
    command -v npm >/dev/null || packages="$packages npm"
    apt-get update -q
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $packages
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"

# The sanitizer build has no window host; its executables carry these options as their
# defaults too (tests/support/sanitizer_ends.cpp), so a test run by hand behaves the same.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVAPORA_SANITIZE=ON -DVAPORA_SDL=OFF
cmake --build build-asan -j"$(nproc)"
ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:exitcode=86:detect_stack_use_after_return=1 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:exitcode=86 \
    ctest --test-dir build-asan --output-on-failure -j"$(nproc)" -E '^web\.'
