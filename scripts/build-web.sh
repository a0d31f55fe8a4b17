#!/usr/bin/env bash
# Builds the web targets with Debian's emscripten into build-web/ (or the directory given as
# KORVEX_WEB_BUILD_DIR): the headless game for node, build-web/korvex-headless.js, played as
# `node build-web/korvex-headless.js --seed N --script FILE`. Extra arguments go to the build
# step (for example --target korvex-headless).
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v emcmake >/dev/null; then
    echo "scripts/build-web.sh: emscripten is missing; install it with" >&2
    echo "  bash -c 'source scripts/packages.sh && scripts/ensure-packages.sh \"\${WEB_PACKAGES[@]}\"'" >&2
    exit 2
fi
# Debian's emscripten finds its JavaScript tools (acorn, ...) only here.
export NODE_PATH=/usr/share/nodejs
dir=${KORVEX_WEB_BUILD_DIR:-build-web}
options=(-DCMAKE_BUILD_TYPE=Release)
command -v ccache >/dev/null && options+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# KORVEX_WEB_OPT=-O1 (say) builds faster than the release's -O3.
[ -z "${KORVEX_WEB_OPT:-}" ] || options+=("-DCMAKE_CXX_FLAGS_RELEASE=$KORVEX_WEB_OPT -DNDEBUG")
emcmake cmake -S . -B "$dir" "${options[@]}" >/dev/null
cmake --build "$dir" -j"${KORVEX_WEB_JOBS:-4}" "$@"
