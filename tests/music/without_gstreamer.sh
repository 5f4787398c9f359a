#!/usr/bin/env bash
# Starts the music, as the intro's picture button does, on a machine where GStreamer cannot play
# the melodies, and checks that the player fails with its own clear text instead of crashing:
#   library   GStreamer's library is broken (a file in its name that is no library)
#   plugins   GStreamer has none of its plug-ins (the file reader, the wave parser, ...)
#
# usage: without_gstreamer.sh library|plugins <play_probe>
set -uo pipefail

case="$1"
probe="$(realpath "$2")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/lib" "$work/plugins" "$work/cwd"

case "$case" in
  library)
    # The loader takes the first file of the name on the search path, and this one is no library.
    echo "not a library" >"$work/lib/libgstreamer-1.0.so.0"
    export LD_LIBRARY_PATH="$work/lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
    want="Звуковая система не запускается: нет библиотеки libgstreamer-1.0.so.0 (пакет libgstreamer1.0-0): *"
    ;;
  plugins)
    export GST_PLUGIN_SYSTEM_PATH_1_0="$work/plugins" GST_PLUGIN_PATH_1_0="$work/plugins"
    export GST_REGISTRY_1_0="$work/registry.bin"
    # The melody is the one beside the program: the text names it with its folder.
    want="Нет модулей звуковой системы, нужных для файла «*/Music/1.wav» (пакет gstreamer1.0-plugins-good): no element \"filesrc\""
    ;;
  *)
    echo "usage: without_gstreamer.sh library|plugins <play_probe>" >&2
    exit 2
    ;;
esac

cd "$work/cwd"
out="$("$probe" 500 2>&1)"
code=$?
echo "$out"
[ "$code" -eq 1 ] || { echo "FAIL: play_probe ended with $code, not 1 (a failed start)"; exit 1; }
found=0
while IFS= read -r line; do
  # shellcheck disable=SC2053  # $want is a pattern
  [[ "$line" == "play_probe: "$want ]] && found=1
done <<<"$out"
[ "$found" -eq 1 ] || { echo "FAIL: no error \"$want\""; exit 1; }
echo "PASS: $case"
