#!/usr/bin/env bash
# What the web tests need, once before them: the web packages and the browser's, the web
# programs built (-O1, the engine and the game compiled once for both) into BUILD_DIR/web, and
# puppeteer-core in BUILD_DIR/web/npm.
# Usage: scripts/web-test-build.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
build="$(cd "${1:?usage: scripts/web-test-build.sh BUILD_DIR}" && pwd)"
source scripts/packages.sh
scripts/ensure-packages.sh "${WEB_PACKAGES[@]}" "${WEB_TEST_PACKAGES[@]}"
# nodejs of another origin than Debian's brings its own npm; Debian's comes as a package.
command -v npm >/dev/null || scripts/ensure-packages.sh npm
KORVEX_WEB_BUILD_DIR="$build/web" KORVEX_WEB_OPT=-O1 scripts/build-web.sh \
    --target korvex-headless korvex-page
npm_dir="$build/web/npm"
want=23
have="$(node -p "require('$npm_dir/node_modules/puppeteer-core/package.json').version" 2>/dev/null || true)"
if [ "${have%%.*}" != "$want" ]; then
    mkdir -p "$npm_dir"
    [ -f "$npm_dir/package.json" ] || echo '{"private": true}' >"$npm_dir/package.json"
    npm install --prefix "$npm_dir" --no-audit --no-fund --loglevel=error "puppeteer-core@$want"
fi
