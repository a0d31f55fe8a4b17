#!/usr/bin/env bash
# The page in headless Chromium (tests/web/page.mjs), loaded from a server on loopback that
# serves BUILD_DIR/web/page, with a room server for its online match against the desktop game
# of BUILD_DIR. Screenshots go to BUILD_DIR/web/artifacts.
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
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

# Waits for a line of a program's output and prints what the pattern caught.
address_of() {  # file, sed pattern, pid
    local found=""
    for _ in $(seq 1 1200); do  # a hang guard only: the programs answer at once
        found="$(sed -n "$2" "$1" | head -n 1)"
        [ -n "$found" ] && break
        kill -0 "$3" 2>/dev/null || break
        sleep 0.1
    done
    [ -n "$found" ] || { echo "no address from $1:" >&2; cat "$1" >&2; return 1; }
    echo "$found"
}

# A room server on a free loopback port. It serves the page itself once it speaks WebSocket;
# until then a relay of the test's own (tests/web/WsRelay.cpp) serves the page and carries the
# page's WebSockets to it over ENet.
server="$build/korvex-server"
"$server" --port 0 --bind 127.0.0.1 --max-per-address 16 >"$work/server.out" 2>&1 &
pids+=($!)
room="$(address_of "$work/server.out" 's/^korvex-server: listening on \([0-9.:]*\)$/\1/p' $!)"
"$build/tests/korvex-test-ws-relay" --page "$page" --server "$room" >"$work/relay.out" 2>&1 &
pids+=($!)
url="http://$(address_of "$work/relay.out" 's/^relay: listening on \([0-9.:]*\)$/\1/p' $!)/"

mkdir -p "$build/web/artifacts"
node "$root/tests/web/page.mjs" --url "$url" --modules "$modules" \
    --artifacts "$build/web/artifacts" --source "$root" --scratch "$work" \
    --server "$room" --korvex "$build/korvex"
