#!/usr/bin/env bash
# The desktop renderer benchmark as its figures are quoted: 1280 x 720 under a virtual X server,
# Mesa's software renderer, the game and the renderer's threads pinned to two cores (CORES, by
# default 2,3), five repetitions, medians reported.
#   bench/desktop/run.sh [BUILD_DIR] [benchmark options]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
shift || true
LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy scripts/xvfb.sh \
    taskset -c "${CORES:-2,3}" "$build/bench/korvex_bench_desktop" --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true "$@" 2>&1 | grep -v '^ALSA'
