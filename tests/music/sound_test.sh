#!/usr/bin/env bash
# Proves that the music really reaches a sound server: starts a private PulseAudio with a null
# sink, lets play_probe start melody 1 the way the game does (from a working directory without
# Music/, so the melody is found beside the program), and checks that the server carries its
# stream and that the sink's monitor records sound, not silence. Then the server is stopped
# while the melody plays, and the melody must play on (silently) to the probe's end.
#
# usage: sound_test.sh <play_probe>      exit 77 (skipped) when PulseAudio is not installed
set -uo pipefail

probe="$(realpath "$1")"
command -v parecord >/dev/null 2>&1 || { echo "SKIP: parecord is not installed"; exit 77; }
. "$(dirname "$0")/sound_server.sh"
start_sound_server || exit $?
mkdir "$work/cwd"
probe_pid=""
trap 'finish' EXIT

finish() {
  if [ -n "$probe_pid" ] && kill -0 "$probe_pid" 2>/dev/null; then
    kill "$probe_pid" 2>/dev/null
    wait "$probe_pid" 2>/dev/null
  fi
  stop_sound_server
}

fail() {
  echo "FAIL: $*"
  [ -f "$work/server.log" ] && { echo "--- server log"; tail -n 20 "$work/server.log"; }
  [ -f "$work/probe.log" ] && { echo "--- probe output"; cat "$work/probe.log"; }
  exit 1
}

(cd "$work/cwd" && exec timeout 30 "$probe" 5000) >"$work/probe.log" 2>&1 &
probe_pid=$!

# The stream appears once GStreamer has opened the file and linked its pipeline.
stream=""
for _ in $(seq 100); do
  stream="$(timeout 5 pactl list sink-inputs 2>/dev/null)"
  [ -n "$stream" ] && break
  kill -0 "$probe_pid" 2>/dev/null || break
  sleep 0.1
done
[ -n "$stream" ] || fail "no stream reached the sound server"
echo "$stream" | grep -E 'Sink:|Corked|application.name|media.name'

# Record three seconds from the sink's monitor while the melody plays (a short latency, or
# parecord holds back what it has when it is stopped).
timeout 3 parecord --latency-msec=50 --device=test_sink.monitor --raw --format=s16le \
  --channels=1 --rate=11025 "$work/capture.raw"
samples=$(( $(stat -c %s "$work/capture.raw" 2>/dev/null || echo 0) / 2 ))
peak="$(od -An -v -td2 -w2 "$work/capture.raw" 2>/dev/null |
        awk '{ v = $1 < 0 ? -$1 : $1; if (v > m) m = v } END { print m + 0 }')"
echo "recorded $samples samples, peak $peak of 32767"
[ "$samples" -gt 2000 ] || fail "the monitor recorded nothing"
[ "$peak" -gt 1000 ] || fail "the monitor recorded only silence"

# Now the server goes away in the middle of the melody: the music must go on (silently) and
# the probe still find it playing at the end.
kill "$server_pid" 2>/dev/null
for _ in $(seq 50); do kill -0 "$server_pid" 2>/dev/null || break; sleep 0.1; done
server_pid=""

wait "$probe_pid"
status=$?
probe_pid=""
cat "$work/probe.log"
[ "$status" -eq 0 ] || fail "play_probe ended with status $status"
grep -q '^playing .*Music/1\.wav$' "$work/probe.log" || fail "play_probe did not play Music/1.wav"
echo "PASS: melody 1 played through the sound server"
