#!/usr/bin/env bash
# Run on a display: an installed game asked to join a game that nobody hosts opens its network
# module from where the installation put it, then says that it found no game (the only
# connection it tries is to the loopback).
# Usage: network_module.sh <game> <the module it must open> <a folder to run in>
set -euo pipefail
game="$(readlink -f "$1")"
module="$(readlink -f "$2")"
cd "$3"
"$game" --join 127.0.0.1:9 --code ABCD2345 --seat 2 >join.log 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
for _ in $(seq 300); do
  if [ -n "$(xdotool search --all --onlyvisible --pid "$pid" --name '^Error$' 2>/dev/null || true)" ]; then
    grep -qF " $module" "/proc/$pid/maps" && exit 0
    echo "the game did not open $module: $(grep -o '/.*torvik-network.so' "/proc/$pid/maps" | sort -u)"
    cat join.log
    exit 1
  fi
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
echo "no box after the join"
cat join.log
exit 1
