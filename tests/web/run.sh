#!/usr/bin/env bash
# The browser tests: the built page in Debian's chromium through playwright-core, its screens
# compared with the replay driver's pictures of the same keys.
#   tests/web/run.sh REPLAY DATA_DIR SITE_DIR [WORK_DIR]
# REPLAY is the native vapora-replay, DATA_DIR the native build folder holding test.tst and
# vapora.txt, SITE_DIR the page (tools/web.sh builds it into build-web/site). playwright-core
# and axe-core are installed into tests/web/node_modules from the lock file when they are not
# there yet. browser.test.mjs is the page on a desktop; pocket.test.mjs the page by touch, offline
# and read aloud.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
if [ $# -lt 3 ]; then
    echo "usage: tests/web/run.sh REPLAY DATA_DIR SITE_DIR [WORK_DIR]" >&2
    exit 2
fi
for file in "$3/vapora.html" "$3/vapora.js" "$3/vapora.wasm"; do
    if [ ! -f "$file" ]; then
        echo "run.sh: no $file (tools/web.sh --build-only builds the page)" >&2
        exit 2
    fi
done
if [ ! -f "$here/node_modules/playwright-core/package.json" ] ||
    [ ! -f "$here/node_modules/axe-core/package.json" ]; then
    npm ci --prefix "$here" --no-audit --no-fund
fi
export VAPORA_REPLAY="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
export VAPORA_DATA_DIR="$(cd "$2" && pwd)"
export VAPORA_SITE_DIR="$(cd "$3" && pwd)"
work="${4:-$VAPORA_DATA_DIR/web-test-work}"
rm -rf "$work"
mkdir -p "$work"
export VAPORA_WORK_DIR="$(cd "$work" && pwd)"
exec node --test "$here/browser.test.mjs" "$here/pocket.test.mjs"
