#!/usr/bin/env bash
# The profile reader's fuzzer (scripts/fuzz.sh profile_reader).
# Usage: scripts/fuzz-profile.sh [runs] [more libFuzzer flags, e.g. -jobs=8 -workers=8]
exec "$(dirname "$0")/fuzz.sh" profile_reader "$@"
