#!/usr/bin/env bash
# Builds the page (vapora.html, vapora.js, vapora.wasm) with Debian's Emscripten and serves it on
# 127.0.0.1 with a local static server. Installs what it needs from Debian's packages first when
# run as root and something is missing.
#   tools/web.sh [--build-only] [--build-dir DIR] [--port PORT]
# The files to put on a web host are the contents of DIR/site (default build-web/site).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-web"
port=8000
serve=1
while [ $# -gt 0 ]; do
    case "$1" in
    --build-only) serve=0 ;;
    --build-dir)
        build="$2"
        shift
        ;;
    --port)
        port="$2"
        shift
        ;;
    *)
        echo "usage: tools/web.sh [--build-only] [--build-dir DIR] [--port PORT]" >&2
        exit 2
        ;;
    esac
    shift
done

# Debian's packages only where a tool is missing: an Emscripten of another kind may be in use.
missing=()
for tool in emcc cmake make node; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
    source "$root/tools/lib/packages.sh"
    packages=(emscripten cmake make)
    command -v node >/dev/null || packages+=(nodejs)
    ensure_packages "${packages[@]}"
fi
for tool in emcc emcmake cmake node; do
    if ! command -v "$tool" >/dev/null; then
        echo "web.sh: $tool is needed (Debian: apt-get install emscripten cmake make)" >&2
        exit 2
    fi
done

# Debian's emcc loads acorn and its other node modules from where Debian's packages put them.
if [ -d /usr/share/nodejs ]; then
    export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
fi
# Configured every time, so that a build folder from before a new target still knows it.
emcmake cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_COMPILE_WARNING_AS_ERROR="${VAPORA_WERROR:-OFF}" >/dev/null
cmake --build "$build" -j"$(nproc)" --target vapora-site
site="$build/site"
echo "web.sh: the page is in $site (vapora.html, vapora.js, vapora.wasm, its manifest, icons and service worker)"
[ "$serve" = 1 ] || exit 0

echo "web.sh: open http://127.0.0.1:$port/vapora.html (Ctrl+C stops the server)"
if command -v python3 >/dev/null; then
    exec python3 -m http.server --bind 127.0.0.1 --directory "$site" "$port"
fi
exec node "$root/tools/static_server.mjs" "$site" "$port"
