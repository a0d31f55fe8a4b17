#!/usr/bin/env bash
# `./run web [--port P] [--bind ADDR]`: builds the page (Release, build-web/page) and serves it
# with the room server, whose rooms the page's games play in beside the desktop's; prints
# `korvex web: open http://ADDR:PORT/` once it listens. Ctrl-C stops it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
scripts/ensure-packages.sh "${WEB_PACKAGES[@]}"
port=47800
bind=0.0.0.0
while [ $# -gt 0 ]; do
  case "$1" in
    --port) port="${2:?--port needs a number}"; shift 2 ;;
    --bind) bind="${2:?--bind needs an address}"; shift 2 ;;
    *) echo "./run web: unknown option $1 (--port P, --bind ADDR)" >&2; exit 2 ;;
  esac
done
scripts/build-web.sh --target korvex-page
page="$(pwd)/build-web/page"
# The address to tell: the machine's own on the network when serving every interface.
shown="$bind"
if [ "$bind" = 0.0.0.0 ]; then
  shown="$(hostname -I 2>/dev/null | awk '{print $1}')"
  [ -n "$shown" ] || shown=127.0.0.1
fi
cmake --build build -j"$(nproc)" --target korvex-server
if build/korvex-server --help 2>&1 | grep -q -- '--web'; then
  build/korvex-server --web "$page" --port "$port" --bind "$bind" &
  server=$!
  trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null' INT TERM EXIT
  echo "korvex web: open http://$shown:$port/"
  wait "$server"
else
  # A room server without web serving: the page alone, without online play.
  exec python3 scripts/serve-web.py "$page" --bind "$bind" --port "$port" --shown "$shown"
fi
