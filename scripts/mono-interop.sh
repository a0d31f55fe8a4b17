#!/usr/bin/env bash
# Checks the profile codec against the .NET binary formatter as Mono ships it:
#  1. the C# side reads the fixtures and prints exactly their .json (the harness is faithful,
#     and the hand-made fixtures are streams the formatter reads);
#  2. it reads profiles our writer produced and prints the values we wrote;
#  3. writing the same values itself gives the same bytes as our writer;
#  4. our reader reads its files back;
#  5. it reads the files a first launch of the game writes as the first-launch values.
# Usage: scripts/mono-interop.sh BUILD_DIR   (BUILD_DIR holds a built korvex and tests/test_profile)
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
build="$(cd "${1:?usage: scripts/mono-interop.sh BUILD_DIR}" && pwd)"
tests="$build/tests/test_profile"
korvex="$build/korvex"
[ -x "$tests" ] || { echo "no $tests: build the test_profile target first" >&2; exit 2; }
[ -x "$korvex" ] || { echo "no $korvex: build the korvex target first" >&2; exit 2; }

scripts/ensure-packages.sh mono-mcs mono-runtime

work="$build/interop"
rm -rf "$work"
mkdir -p "$work/mono"
# Built as Korvex 1.0.0.0 so that what it writes names the library the game writes.
mcs -nologo -out:"$work/Korvex.exe" tests/interop/ProfileDump.cs
dump() { mono "$work/Korvex.exe" "$@"; }

passes=0
failures=0
check() {  # name, command...
    local name="$1"
    shift
    if "$@"; then
        echo "ok   $name"
        passes=$((passes + 1))
    else
        echo "FAIL $name"
        failures=$((failures + 1))
    fi
}

for json in tests/fixtures/nrbf/*.json; do
    stem="$(basename "$json" .json)"
    case "$stem" in
        *_badlibraryname)
            # The formatter decodes the library name strictly and gives up; the game reads
            # past it, since nothing depends on that name.
            check "mono refuses fixture $stem, which we read" \
                bash -c '! mono "$1" dump "$2" >/dev/null 2>&1' _ "$work/Korvex.exe" \
                "tests/fixtures/nrbf/$stem.dat"
            ;;
        *)
            check "mono reads fixture $stem" \
                cmp -s <(dump dump "tests/fixtures/nrbf/$stem.dat") "$json"
            ;;
    esac
done

KORVEX_INTEROP_DIR="$work" "$tests" --gtest_filter=MonoInterop.WriteProfiles >/dev/null
library="Korvex, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null"
for ours in "$work"/ours/*.dat; do
    stem="$(basename "$ours" .dat)"
    check "mono reads our $stem" cmp -s <(dump dump "$ours") "$work/$stem.json"
    dump rewrite "$ours" "$work/mono/$stem.dat" "$library"
    check "mono writes the same bytes for $stem" cmp -s "$work/mono/$stem.dat" "$ours"
done
check "we read mono's files" env KORVEX_INTEROP_DIR="$work" "$tests" \
    --gtest_filter=MonoInterop.ReadProfilesWrittenByMono --gtest_brief=1

first="$work/first-launch"
mkdir -p "$first"
echo "frames 1" >"$work/first-launch.kvx"
check "the game makes a first launch" \
    "$korvex" --headless --data-dir "$first" --script "$work/first-launch.kvx" 2>/dev/null
for stem in myData myStats myAchievements; do
    check "mono reads the first launch's $stem" \
        cmp -s <(dump dump "$first/$stem.dat") "tests/fixtures/firstlaunch/$stem.json"
done

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
