#!/usr/bin/env bash
# The long key fuzz: at least a million keys (tools/fuzz_keys.py) through the replay driver of
# the sanitizer build, on virtual time; prints the figures as JSON. A failing run's script is
# kept in BUILD_DIR/fuzz-long/failures/.
#   bench/fuzz_long.sh [BUILD_DIR (default build-asan)] [KEYS (default 1000000)] [SEED]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-asan}"
keys="${2:-1000000}"
seed="${3:-long}"
source "$root/tools/lib/build.sh"
build_targets "$build" -DVAPORA_SANITIZE=ON -DVAPORA_SDL=OFF -- vapora-replay vapora-data
echo "machine: $(uname -srm), $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
echo "date: $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "driver: $build/vapora-replay ($(grep -q 'VAPORA_SANITIZE:BOOL=ON' "$build/CMakeCache.txt" && echo sanitizers || echo plain))"
exec python3 "$root/tools/fuzz_keys.py" --replay "$build/vapora-replay" --data "$build" \
    --work "$build/fuzz-long" --seed "$seed" --total-keys "$keys" --keys 5000
