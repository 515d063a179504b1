#!/usr/bin/env bash
# The long fuzz: first every libFuzzer harness (tests/fuzz: the parsers of scripts and saved
# runs, and any added there) for FUZZ_SECONDS each (default 300) from its corpus, built with
# clang, ASan and UBSan in FUZZ_BUILD (default build-fuzz); then at least a million keys
# (tools/fuzz_keys.py) through the replay driver of the sanitizer build, on virtual time. Prints
# the figures; a crash input is kept in FUZZ_BUILD/fuzz-long/failures/, a failing key run's
# script in BUILD_DIR/fuzz-long/failures/.
#   bench/fuzz_long.sh [BUILD_DIR (default build-asan)] [KEYS (default 1000000)] [SEED]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-asan}"
keys="${2:-1000000}"
seed="${3:-long}"
fuzz_build="${FUZZ_BUILD:-$root/build-fuzz}"
fuzz_seconds="${FUZZ_SECONDS:-300}"
source "$root/tools/lib/build.sh"
echo "machine: $(uname -srm), $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
echo "date: $(date -u '+%Y-%m-%d %H:%M UTC')"

CC=clang CXX=clang++ build_targets "$fuzz_build" -DVAPORA_FUZZ=ON -DVAPORA_SDL=OFF -- vapora-fuzz
# The corpora as the tests run them: each harness's crash inputs and the repository's seeds.
ctest --test-dir "$fuzz_build" -R '^fuzz\.' >/dev/null
failures="$fuzz_build/fuzz-long/failures"
mkdir -p "$failures"
for harness in "$fuzz_build"/fuzz-*; do
    [[ -x $harness && -f $harness ]] || continue
    name=${harness##*/fuzz-}
    corpus="$fuzz_build/fuzz-long/$name"
    rm -rf "$corpus"
    cp -r "$fuzz_build/fuzz-work/$name/corpus" "$corpus"
    seeds=$(find "$corpus" -type f | wc -l)
    status=0
    "$harness" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$failures/$name-" "$corpus" >"$fuzz_build/fuzz-long/$name.log" 2>&1 \
        || status=$?
    runs=$(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$fuzz_build/fuzz-long/$name.log" | grep -o '[0-9]*$' || echo 0)
    speed=$(grep -m1 -o 'stat::average_exec_per_sec: *[0-9]*' "$fuzz_build/fuzz-long/$name.log" | grep -o '[0-9]*$' || echo 0)
    echo "libFuzzer $name: ${fuzz_seconds} s, $runs runs ($speed a second), corpus $seeds -> $(find "$corpus" -type f | wc -l) inputs, status $status$([[ $status != 0 ]] && echo " (see $fuzz_build/fuzz-long/$name.log)")"
done

build_targets "$build" -DVAPORA_SANITIZE=ON -DVAPORA_SDL=OFF -- vapora-replay vapora-data
echo "driver: $build/vapora-replay ($(grep -q 'VAPORA_SANITIZE:BOOL=ON' "$build/CMakeCache.txt" && echo sanitizers || echo plain))"
exec python3 "$root/tools/fuzz_keys.py" --replay "$build/vapora-replay" --data "$build" \
    --work "$build/fuzz-long" --seed "$seed" --total-keys "$keys" --keys 5000
