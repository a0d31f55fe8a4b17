#!/usr/bin/env bash
# The Debian packages of a build tree: they build, lintian finds no errors in them, and what they
# hold works once unpacked into a scratch root (the server's version and its shipped config, the
# game's version, the desktop entry and the systemd unit's paths).
# usage: packages.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
scratch=$(mktemp -d "${TMPDIR:-/tmp}/korvex-packages-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

# gzip rather than xz: the same packages, packed in a fraction of the time.
if ! cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" \
           -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log" >&2
  fail "cpack"
fi
game="$scratch/out/korvex_${version}_$(dpkg --print-architecture).deb"
server="$scratch/out/korvex-server_${version}_$(dpkg --print-architecture).deb"
[ -f "$game" ] || fail "no $game"
[ -f "$server" ] || fail "no $server"

# Warnings and notes are shown; an error fails.
status=0
lintian --fail-on error -I --tag-display-limit 0 "$game" "$server" >"$scratch/lintian.log" 2>&1 ||
  status=$?
grep -v 'root privileges' "$scratch/lintian.log" || true
[ "$status" -eq 0 ] || fail "lintian reports errors"

root="$scratch/root"
dpkg-deb -x "$game" "$root"
dpkg-deb -x "$server" "$root"

out=$("$root/usr/bin/korvex-server" --version)
[[ $out == "korvex-server $version "* ]] || fail "korvex-server --version said: $out"
out=$("$root/usr/games/korvex" --version)
[ "$out" = "korvex $version" ] || fail "korvex --version said: $out"

config="$root/etc/korvex/korvex-server.toml"
out=$("$root/usr/bin/korvex-server" --check-config "$config") ||
  fail "the shipped config is refused: $out"
[ "$out" = "korvex-server: $config: good" ] || fail "--check-config said: $out"
# Every option of --help stands in the shipped config, commented out.
for option in $("$root/usr/bin/korvex-server" --help | grep -o '^  --[a-z-]*' | sed 's/^  --//'); do
  case $option in config|check-config|print-config) continue ;; esac
  grep -q "^#$option = " "$config" || fail "the shipped config lacks $option"
done
# The same file with every option taken in (at its default or example) is good too.
sed 's/^#\([a-z-]* = \)/\1/' "$config" | grep -v '^redis-password-file' >"$scratch/all.toml"
"$root/usr/bin/korvex-server" --check-config "$scratch/all.toml" >/dev/null ||
  fail "the shipped defaults are refused"

desktop="$root/usr/share/applications/korvex.desktop"
desktop-file-validate "$desktop" || fail "desktop entry"
exec=$(sed -n 's/^Exec=//p' "$desktop")
[ -x "$root/usr/games/$exec" ] || fail "the desktop entry starts $exec, not in the package"
icon=$(sed -n 's/^Icon=//p' "$desktop")
for size in 16 32 48 256; do
  png="$root/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png"
  [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || fail "no PNG $png"
done

unit="$root/lib/systemd/system/korvex-server.service"
start=$(sed -n 's/^ExecStart=//p' "$unit")
read -r binary flag file <<<"$start"
[ -x "$root$binary" ] || fail "the unit starts $binary, not in the package"
[ "$flag" = "--config" ] && [ -f "$root$file" ] || fail "the unit's config $file is not in the package"
grep -q '^Type=notify$' "$unit" || fail "the unit does not wait for the server's ready notice"
grep -q '^User=_korvex$' "$unit" || fail "the unit does not run as _korvex"
dpkg-deb --ctrl-tarfile "$server" | tar -xO ./conffiles | grep -qx /etc/korvex/korvex-server.toml ||
  fail "the config is not a conffile"
echo "packages good: $(basename "$game") $(basename "$server")"
