#!/usr/bin/env bash
# Builds the simulator and starts it in its window. Installs what is missing first (Debian
# packages, when run as root); with everything installed it starts without touching apt.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/lib/packages.sh
ensure_packages cmake g++ make libsdl2-dev libstb-dev libpng-dev zlib1g-dev libgtest-dev libbenchmark-dev
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target vapora
exec ./build/vapora
