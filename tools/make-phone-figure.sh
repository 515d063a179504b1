#!/usr/bin/env bash
# Makes docs/figures/readme-phone.png, the README's picture of the page on a phone: builds the page
# (tools/web.sh --build-only) and photographs it in Debian's chromium with mobile emulation
# (tests/web/phone_figure.mjs). A picture of a real browser, with its fonts on the buttons, so
# tools/make-figures.sh --check leaves it out.
#   tools/make-phone-figure.sh [--build-dir DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-web"
if [ "${1:-}" = --build-dir ] && [ $# -eq 2 ]; then
    build="$2"
elif [ $# -gt 0 ]; then
    echo "usage: tools/make-phone-figure.sh [--build-dir DIR]" >&2
    exit 2
fi
bash "$root/tools/web.sh" --build-only --build-dir "$build"
web="$root/tests/web"
if [ ! -f "$web/node_modules/playwright-core/package.json" ]; then
    npm ci --prefix "$web" --no-audit --no-fund
fi
picture="$root/docs/figures/readme-phone.png"
node "$web/phone_figure.mjs" "$build/site" "$picture.new"
mv "$picture.new" "$picture"
echo "make-phone-figure: $picture"
