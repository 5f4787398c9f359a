#!/usr/bin/env bash
# Builds the Debian package with scripts/package, checks it with lintian (no error), extracts it
# with dpkg-deb -x and runs the extracted game from an unrelated folder: --version, and under a
# virtual display the intro and the main menu, which needs the melodies and pictures it carries.
# Usage: package_test.sh <source folder>
set -euo pipefail
source="$(readlink -f "$1")"
tmp="$(mktemp -d)"
pid=""
finish() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap finish EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

deb="$("$source/scripts/package" "$tmp" | tail -n 1)"
[ -f "$deb" ] || fail "scripts/package made no package"
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Section)" = games ] || fail "section $(field Section)"
[ -n "$(field Maintainer)" ] && [ -n "$(field Description)" ] || fail "no maintainer or description"
for lib in libqt6widgets6 libqt6websockets6 libqt6network6 libqrencode4 libgstreamer1.0-0 libc6; do
  field Depends | grep -q "\b$lib\b" || fail "Depends lacks $lib: $(field Depends)"
done
bad="$(dpkg-deb -c "$deb" | awk '{ print $6 }' | grep -v '^\./$' | grep -v '^\./usr/' || true)"
[ -z "$bad" ] || fail "files outside /usr: $bad"

# Lintian: errors fail, the rest is shown.
lintian --fail-on error --allow-root --tag-display-limit 0 "$deb" || fail "lintian reports errors"

mkdir "$tmp/x" "$tmp/elsewhere"
dpkg-deb -x "$deb" "$tmp/x"
# Network play is the module's: the game itself starts without the network's libraries.
module="$(find "$tmp/x/usr/lib" -name torvik-network.so)"
[ -n "$module" ] || fail "the network module is not in the package"
needed="$(readelf -d "$tmp/x/usr/games/torvik" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')"
! grep -E 'libQt6Network|libQt6WebSockets|libqrencode' <<<"$needed" || fail "the game links the network's libraries"
grep -q libQt6WebSockets <<<"$(readelf -d "$module")" || fail "the network module does not link Qt WebSockets"
cd "$tmp/elsewhere"
out="$("$tmp/x/usr/games/torvik" --version)" || fail "the extracted game's --version failed"
[ "$(head -n 1 <<<"$out")" = "torvik $(field Version)" ] || fail "--version says \"$out\""

# The extracted game opens its intro, and the logo leads to the main menu: melody 1 and the
# menu picture are found in the extracted share/torvik.
if command -v xvfb-run >/dev/null && command -v xdotool >/dev/null; then
  cat >"$tmp/menu.sh" <<'SCRIPT'
set -euo pipefail
"$1" >"$2/game.log" 2>&1 &
pid=$!
wait_window() {
  for _ in $(seq 200); do
    id="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)"
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
intro="$(wait_window '^Торвик - введение$')" || { echo "no intro"; kill $pid; exit 1; }
xdotool mousemove --window "$intro" 148 16 click 1
wait_window '^Торвик - главное меню$' >/dev/null || { echo "no main menu"; cat "$2/game.log"; kill $pid; exit 1; }
kill $pid
SCRIPT
  xvfb-run -a -n 200 -s "-screen 0 1280x1024x24" bash "$tmp/menu.sh" "$tmp/x/usr/games/torvik" "$tmp" ||
    fail "the extracted game did not reach its main menu"
  mkdir "$tmp/join"
  xvfb-run -a -n 201 -s "-screen 0 1280x1024x24" bash "$source/tests/install/network_module.sh" \
    "$tmp/x/usr/games/torvik" "$module" "$tmp/join" || fail "the extracted game did not open its network module"
  [ -z "$(ls -A "$tmp/elsewhere")" ] || fail "the game wrote into its working directory"
fi
echo "package built, lintian clean of errors, extracted game runs"
