#!/usr/bin/env bash
# Pictures of the same moments of the game, for looking at the renderer's work side by side:
# home, garage, tutorial, a solo match, a solo car's explosion, an online match with its bots.
#   bench/desktop/screenshots.sh [BUILD_DIR [OUT_DIR]]     (default build, BUILD_DIR/screenshots)
# Runs the window under a virtual X server with Mesa's software renderer, each moment from a
# first launch of its own with a fixed frame time and seed, so two runs show the same frames.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
out=${2:-$build/screenshots}
mkdir -p "$out"
work=$(mktemp -d)
server_pid=
cleanup() {
    if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

# shoot NAME SECONDS [ARGS...]: the script on standard input, the picture after SECONDS.
shoot() {
    local name=$1 after=$2
    shift 2
    cat > "$work/$name.kvx"
    rm -rf "$work/data-$name"
    LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work/config" \
        scripts/xvfb.sh \
        "$build/korvex" --data-dir "$work/data-$name" --seed 5 --dt 0.0166666667 \
        --width 1280 --height 720 --script "$work/$name.kvx" \
        --screenshot "$out/$name.png" --after "$after" "$@" > "$work/$name.log" 2>&1 ||
        { echo "$name failed:"; grep -v ALSA "$work/$name.log" | tail -5; }
}

shoot tutorial 2.5 <<< 'frames 1'
shoot home 3 <<'KVX'
click button_endTutorial
KVX
shoot garage 3.5 <<'KVX'
click button_endTutorial
seconds 1.5
click btn_Garage
KVX
shoot solo 5 <<'KVX'
click button_endTutorial
click btn_PlaySolo
hold 0.62
KVX
# The solo car runs dry at about 15 s and explodes.
shoot explosion 16.3 <<'KVX'
click button_endTutorial
click btn_PlaySolo
hold 0.8
KVX

port=$((47900 + RANDOM % 900))
"$build/korvex-server" --bind 127.0.0.1 --port "$port" --log-level warn > "$work/server.log" 2>&1 &
server_pid=$!
sleep 0.5
shoot online 6 --server "127.0.0.1:$port" <<'KVX'
click button_endTutorial
click btn_PlayOnline
hold 0.55
KVX
ls -1 "$out"/*.png
