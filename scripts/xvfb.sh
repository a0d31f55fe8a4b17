#!/bin/sh
# Runs a command under a virtual X server of its own (1280 x 720). xvfb-run -a alone starts its
# search for a free display at :99 for everyone, so suites started side by side on one machine
# race for it; the search here starts at a random number.
start=$((100 + $(od -An -N2 -tu2 /dev/urandom) % 5000))
exec xvfb-run -n "$start" -a -s "-screen 0 1280x720x24" "$@"
