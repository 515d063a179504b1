#!/usr/bin/env bash
# Builds the simulator and starts it in its window, in the directory this was started from: its
# pictures and saved runs land there, not in the source tree. Arguments go to the program
# (bash tools/run.sh --user-agent sevoflurane). Installs what is missing first (Debian
# packages, when run as root); with everything installed it starts without touching apt.
set -euo pipefail
caller=$(pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
source tools/lib/packages.sh
ensure_packages cmake g++ make libsdl2-dev libstb-dev libpng-dev zlib1g-dev libgtest-dev libbenchmark-dev
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target vapora
# The help text and the digit images lie beside the program, where it looks after the current
# directory.
cd "$caller"
exec "$root/build/vapora" "$@"
