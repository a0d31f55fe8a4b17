#!/usr/bin/env bash
# Plays the same runs natively and in the web build (the headless game under node) and checks
# that they are the same run: every line printed (state lines hold every float in its shortest
# exact form, so equal text means equal bits), the exit code and every file left in the data
# directory. The runs: tests/web/same_run.kvx, every tests/e2e/*.kvx (with their header lines
# as tests/e2e/RunScript.cmake reads them), the ten-minute headless demo and a run with a config
# file that does not parse.
# Installs the web packages when missing; builds the web program into BUILD_DIR/web.
# Usage: scripts/web-same-run.sh BUILD_DIR   (BUILD_DIR holds a built korvex)
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
build="$(cd "${1:?usage: scripts/web-same-run.sh BUILD_DIR}" && pwd)"
korvex="$build/korvex"
[ -x "$korvex" ] || { echo "no $korvex: build the korvex target first" >&2; exit 2; }

source scripts/packages.sh
scripts/ensure-packages.sh "${WEB_PACKAGES[@]}"
# -O1: a cheaper build, and the run must not depend on the optimisation anyway.
KORVEX_WEB_BUILD_DIR="$build/web" KORVEX_WEB_OPT=-O1 scripts/build-web.sh \
    --target korvex-headless
web="$build/web/korvex-headless.js"

work="$(mktemp -d "${TMPDIR:-/tmp}/korvex-same-run-XXXXXX")"
trap 'rm -rf "$work"' EXIT

failures=0
# Runs one side in its own directory, with the data directory at the same relative path on
# both sides so that messages naming it read the same.
play() {  # side, name, data seed dir or "", arguments...
    local side="$1" name="$2" seed="$3"
    shift 3
    local dir="$work/$name/$side"
    mkdir -p "$dir/data"
    [ -z "$seed" ] || cp "$seed"/*.dat "$seed"/preferences.txt "$dir/data/" 2>/dev/null || true
    local program=("$korvex")
    [ "$side" = native ] || program=(node "$web")
    local rc=0
    (cd "$dir" && "${program[@]}" "$@" >out 2>err) || rc=$?
    echo "$rc" >"$dir/rc"
    (cd "$dir" && "${program[@]}" profile show --data-dir data >profile 2>&1) || true
    (cd "$dir/data" && find . -type f -print0 | sort -z | xargs -0 -r sha256sum) >"$dir/files"
}

compare() {  # name
    local name="$1" what
    for what in rc out err profile files; do
        if ! cmp -s "$work/$name/native/$what" "$work/$name/web/$what"; then
            echo "FAIL $name: the $what differs (native <, web >):"
            diff "$work/$name/native/$what" "$work/$name/web/$what" | head -n 6 | cut -c1-400
            failures=$((failures + 1))
            return
        fi
    done
    echo "ok   $name ($(wc -l <"$work/$name/native/out") lines, exit code $(cat "$work/$name/native/rc"))"
}

for script in tests/web/same_run.kvx tests/e2e/*.kvx; do
    name="$(basename "$script" .kvx)"
    args=()
    first="$(head -n 1 "$script")"
    [[ "$first" == "#! "* ]] && read -r -a args <<<"${first#\#! }"
    seed=""
    data="$(sed -n 's/^#@ data \([A-Za-z0-9_]*\)$/\1/p' "$script")"
    [ -z "$data" ] || seed="$root/tests/e2e/data/$data"
    for side in native web; do
        play "$side" "$name" "$seed" --headless --data-dir data --script "$root/$script" \
            "${args[@]}"
    done
    compare "$name"
done

for side in native web; do
    play "$side" demo "" --headless --data-dir data --seed 1
done
compare demo

# A config file that does not parse: the reader's error (an exception inside the TOML library)
# is reported the same way, and the defaults stand.
mkdir -p "$work/bad-config/korvex"
printf '[online\nserver = 3\n' >"$work/bad-config/korvex/korvex.toml"
for side in native web; do
    (export XDG_CONFIG_HOME="$work/bad-config"
     play "$side" bad_config "" --headless --data-dir data --script "$root/tests/e2e/first_launch.kvx")
done
grep -q "using the default settings" "$work/bad_config/native/err" || {
    echo "FAIL bad_config: the broken config file went unreported"
    failures=$((failures + 1))
}
compare bad_config

[ "$failures" -eq 0 ] || { echo "$failures runs differ"; exit 1; }
echo "every run is the same natively and in the web build"
