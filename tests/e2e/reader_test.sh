#!/usr/bin/env bash
# The game as a screen reader sees it: a virtual display, a D-Bus session of its own with the
# accessibility bus, and reader_walk.py walking the tree over AT-SPI while keys play the screens.
# Usage: reader_test.sh <path to torvik>
set -euo pipefail

game="$(readlink -f "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=e2e_lib.sh
source "$here/e2e_lib.sh"
e2e_in_display 200 140 1280x1024x24 dbus-run-session -- bash "$0" "$@"
e2e_workdir

# The accessibility bus of this session; its registry starts on the first question.
launcher=""
for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
  [ -x "$candidate" ] && launcher="$candidate" && break
done
[ -n "$launcher" ] || fail "no at-spi-bus-launcher"
"$launcher" --launch-immediately &
e2e_started $! "the accessibility bus"
for _ in $(seq 50); do
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1 && break
  sleep 0.1
done
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
timeout 150 /usr/bin/python3 "$here/reader_walk.py" "$game" "$work"
