#!/usr/bin/env bash
# The page in headless Chromium (tests/web/page.mjs), loaded from a server on loopback that
# serves BUILD_DIR/web/page. Screenshots go to BUILD_DIR/web/artifacts.
# Usage: scripts/web-page-test.sh BUILD_DIR   (after scripts/web-test-build.sh BUILD_DIR)
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
build="$(cd "${1:?usage: scripts/web-page-test.sh BUILD_DIR}" && pwd)"
page="$build/web/page"
modules="$build/web/npm/node_modules"
[ -f "$page/korvex.wasm" ] && [ -d "$modules/puppeteer-core" ] ||
    { echo "no page or puppeteer-core in $build/web: run scripts/web-test-build.sh first" >&2; exit 2; }

work="$(mktemp -d "${TMPDIR:-/tmp}/korvex-page-test-XXXXXX")"
server_pid=""
cleanup() {
    [ -z "$server_pid" ] || kill "$server_pid" 2>/dev/null || true
    [ -z "$server_pid" ] || wait "$server_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The page's server on a free loopback port; its first line names the address.
python3 scripts/serve-web.py "$page" --bind 127.0.0.1 --port 0 >"$work/server.out" 2>&1 &
server_pid=$!
url=""
for _ in $(seq 1 1200); do  # a hang guard only: the server answers at once
    url="$(sed -n 's/^korvex web: open \(http:[^ ]*\)$/\1/p' "$work/server.out")"
    [ -n "$url" ] && break
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
done
[ -n "$url" ] || { echo "the page's server did not start:" >&2; cat "$work/server.out" >&2; exit 1; }

mkdir -p "$build/web/artifacts"
node "$root/tests/web/page.mjs" --url "$url" --modules "$modules" \
    --artifacts "$build/web/artifacts" --source "$root" --scratch "$work"
