#!/usr/bin/env bash
# Runs the window's tests on Wayland: a headless weston of our own, Qt's wayland platform. Every
# screen is built and driven there as on the offscreen platform.
# Usage: on_wayland.sh <gui_tests>
set -euo pipefail
tests="$(readlink -f "$1")"
runtime="$(mktemp -d)"
chmod 700 "$runtime"
weston_pid=""
finish() {
  if [ -n "$weston_pid" ]; then kill "$weston_pid" 2>/dev/null || true; wait "$weston_pid" 2>/dev/null || true; fi
  rm -rf "$runtime"
}
trap finish EXIT
export XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wayland-torvik-test
weston --backend=headless-backend.so --socket="$WAYLAND_DISPLAY" --idle-time=0 --width=1280 --height=1024 \
  >"$runtime/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 100); do
  [ -S "$runtime/$WAYLAND_DISPLAY" ] && break
  sleep 0.1
done
[ -S "$runtime/$WAYLAND_DISPLAY" ] || { cat "$runtime/weston.log" >&2; echo "FAIL: weston did not start" >&2; exit 1; }
# A headless weston has no seat; Qt 6.4's text-input support then crashes on the tests' typed
# keys (QWaylandInputDevice::textInput on a null device). A player's desktop always has a seat.
QT_QPA_PLATFORM=wayland QT_IM_MODULE=none "$tests"
