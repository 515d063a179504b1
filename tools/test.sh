#!/usr/bin/env bash
# Installs what is missing for the build and the tests (Debian packages, when run as root),
# builds everything and runs every test headless: once in build/, and once more in build-asan/
# with AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer, where any report or leak
# fails the test that caused it (status 86). The browser tests build the page with Emscripten
# and drive Debian's Chromium through playwright-core (from npm, pinned by its lock file). The
# window tests run the program in Xvfb, driven by xdotool. The install tests check the menu
# entry and the AppStream file with desktop-file-validate and appstreamcli, the manual pages
# with man, and the Debian package with dpkg-shlibdeps and lintian. Last the fuzzing harnesses
# (tests/fuzz) are built with clang's libFuzzer, ASan and UBSan in build-fuzz, and each runs its
# corpus once; bench/fuzz_long.sh runs them for minutes.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/lib/packages.sh
packages=(cmake g++ make libsdl2-dev libstb-dev libpng-dev zlib1g-dev libgtest-dev libbenchmark-dev python3
    emscripten chromium desktop-file-utils appstream man-db dpkg-dev lintian xvfb xdotool
    openbox x11-utils clang libclang-rt-14-dev libfuzzer-14-dev)
# Node.js and npm from Debian only where none is installed: another Node.js may bring its own.
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)
ensure_packages "${packages[@]}"
# Every warning is an error, as in CI; VAPORA_WERROR=OFF builds through them (another compiler).
werror="-DCMAKE_COMPILE_WARNING_AS_ERROR=${VAPORA_WERROR:-ON}"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "$werror"
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"

# The sanitizer build has no window host; its executables carry these options as their
# defaults too (tests/support/sanitizer_ends.cpp), so a test run by hand behaves the same.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVAPORA_SANITIZE=ON -DVAPORA_SDL=OFF \
    "$werror"
cmake --build build-asan -j"$(nproc)"
ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:exitcode=86:detect_stack_use_after_return=1 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:exitcode=86 \
    ctest --test-dir build-asan --output-on-failure -j"$(nproc)" -E '^web\.'

# Only the harnesses and what they link are built here.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVAPORA_FUZZ=ON \
    -DVAPORA_SDL=OFF "$werror"
cmake --build build-fuzz -j"$(nproc)" --target vapora-fuzz
ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:exitcode=86 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:exitcode=86 \
    ctest --test-dir build-fuzz --output-on-failure -j"$(nproc)" -R '^fuzz\.'
