#!/usr/bin/env bash
# Builds the profile reader fuzzer with clang in a build dir of its own and runs it.
# Usage: scripts/fuzz-profile.sh [runs] [more libFuzzer flags, e.g. -jobs=8 -workers=8]
# With -jobs, each job runs `runs` executions. Findings go to $BUILD/fuzz/ (crash-*, leak-*).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
runs="${1:-200000}"
shift || true
build="${KORVEX_FUZZ_BUILD_DIR:-build-fuzz}"

scripts/ensure-packages.sh cmake make clang libclang-rt-14-dev
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DKORVEX_FUZZ=ON -DKORVEX_TESTS=OFF -DKORVEX_BENCH=OFF -DKORVEX_DESKTOP=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target profile_reader_fuzzer

# libFuzzer adds what it finds to the first corpus dir, so seed a working copy.
corpus="$build/fuzz/corpus"
mkdir -p "$corpus"
cp -n tests/fixtures/nrbf/*.dat fuzz/corpus/* "$corpus"/
cd "$build/fuzz"
exec ./profile_reader_fuzzer -runs="$runs" -max_len=4096 -dict="$root/fuzz/nrbf.dict" \
     "$@" corpus
