#!/usr/bin/env bash
# Builds the web targets with Debian's emscripten into build-web/ (or the directory given as
# KORVEX_WEB_BUILD_DIR): today the headless game for node, build-web/korvex-headless.js.
# Extra arguments go to the build step (for example --target korvex-headless).
set -euo pipefail
cd "$(dirname "$0")/.."
# Debian's emscripten finds its JavaScript tools (acorn, ...) only here.
export NODE_PATH=/usr/share/nodejs
dir=${KORVEX_WEB_BUILD_DIR:-build-web}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
emcmake cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
cmake --build "$dir" -j"${KORVEX_WEB_JOBS:-4}" "$@"
