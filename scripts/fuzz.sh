#!/usr/bin/env bash
# Builds a libFuzzer target with clang in a build dir of its own and runs it.
# Usage: scripts/fuzz.sh TARGET [runs] [more libFuzzer flags, e.g. -jobs=8 -workers=8]
#   TARGET profile_reader: the profile file decoders
#   TARGET room_messages:  the room protocol's decoders (server and client side)
# With -jobs, each job runs `runs` executions. Findings go to $BUILD/fuzz/ (crash-*, leak-*).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
target="${1:?usage: scripts/fuzz.sh profile_reader|room_messages [runs] [libFuzzer flags]}"
shift
runs="${1:-200000}"
shift || true
build="${KORVEX_FUZZ_BUILD_DIR:-build-fuzz}"

case "$target" in
  profile_reader)
    binary=profile_reader_fuzzer
    seeds=(tests/fixtures/nrbf/*.dat fuzz/corpus/*)
    dict=fuzz/nrbf.dict ;;
  room_messages)
    binary=room_message_fuzzer
    seeds=(fuzz/corpus-room/*)
    dict=fuzz/room.dict ;;
  *) echo "scripts/fuzz.sh: unknown target $target" >&2; exit 2 ;;
esac

scripts/ensure-packages.sh cmake make clang libclang-rt-14-dev libenet-dev pkg-config
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DKORVEX_FUZZ=ON -DKORVEX_TESTS=OFF -DKORVEX_BENCH=OFF -DKORVEX_DESKTOP=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target "$binary"

# libFuzzer adds what it finds to the first corpus dir, so seed a working copy.
corpus="$build/fuzz/corpus-$target"
mkdir -p "$corpus"
cp -n "${seeds[@]}" "$corpus"/
cd "$build/fuzz"
exec "./$binary" -runs="$runs" -max_len=4096 -dict="$root/$dict" "$@" "corpus-$target"
