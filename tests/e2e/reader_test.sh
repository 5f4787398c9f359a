#!/usr/bin/env bash
# The game as a screen reader sees it: a virtual display, a D-Bus session of its own with the
# accessibility bus, and reader_walk.py walking the tree over AT-SPI while keys play the screens.
# Usage: reader_test.sh <path to torvik>
set -euo pipefail

game="$(readlink -f "$1")"
here="$(cd "$(dirname "$0")" && pwd)"

if [ "${TORVIK_READER_INNER:-}" != 1 ]; then
  export TORVIK_READER_INNER=1
  exec timeout 200 xvfb-run -a -n "${TORVIK_E2E_DISPLAY:-140}" -s "-screen 0 1280x1024x24" \
    dbus-run-session -- bash "$0" "$@"
fi

work="$(mktemp -d)"
bus=""
finish() {
  if [ -n "$bus" ] && kill -0 "$bus" 2>/dev/null; then kill "$bus" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap finish EXIT

# The accessibility bus of this session; its registry starts on the first question.
launcher=""
for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
  [ -x "$candidate" ] && launcher="$candidate" && break
done
[ -n "$launcher" ] || { echo "FAIL: no at-spi-bus-launcher" >&2; exit 1; }
"$launcher" --launch-immediately &
bus=$!
for _ in $(seq 50); do
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1 && break
  sleep 0.1
done
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
timeout 150 /usr/bin/python3 "$here/reader_walk.py" "$game" "$work"
