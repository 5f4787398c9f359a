#!/usr/bin/env bash
# Runs a command while a private PulseAudio server (with a null sink) is up, so that the music
# plays through a real sound server rather than silently.
#
# usage: with_sound_server.sh <command> [arguments...]   exit 77 when PulseAudio is missing
set -uo pipefail
. "$(dirname "$0")/sound_server.sh"
start_sound_server || exit $?
"$@"
