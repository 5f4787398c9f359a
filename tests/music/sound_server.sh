# Shared by the sound tests (sourced, not run): a private PulseAudio server with one null sink,
# "test_sink", in a temporary runtime directory, and its removal. Every client started after
# start_sound_server finds this server and no other.
#
#   start_sound_server        sets up $work, XDG_RUNTIME_DIR, HOME; returns 77 when PulseAudio
#                             is not installed, 1 when it does not come up
#   stop_sound_server         ends the server and removes $work (installed as the EXIT trap)

server_pid=""

stop_sound_server() {
  if [ -z "$server_pid" ] && [ -n "${XDG_RUNTIME_DIR:-}" ] && [ -f "$XDG_RUNTIME_DIR/pulse/pid" ]; then
    server_pid="$(cat "$XDG_RUNTIME_DIR/pulse/pid")"
  fi
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null
    for _ in $(seq 50); do kill -0 "$server_pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$server_pid" 2>/dev/null
    server_pid=""
  fi
  [ -n "${work:-}" ] && rm -rf "$work"
}

start_sound_server() {
  for tool in pulseaudio pactl timeout; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "SKIP: $tool is not installed"
      return 77
    fi
  done
  work="$(mktemp -d)"
  trap stop_sound_server EXIT
  export XDG_RUNTIME_DIR="$work/runtime"
  export HOME="$work/home"  # the server's cookie and state stay out of the real home
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  mkdir "$HOME"
  unset PULSE_SERVER PULSE_SINK DBUS_SESSION_BUS_ADDRESS

  # -n: no configuration script, only the modules named here, so that the set-up is the same
  # on every machine. As root PulseAudio warns but runs.
  if ! timeout 20 pulseaudio -n --daemonize=yes --exit-idle-time=-1 --use-pid-file=yes \
      --log-target="file:$work/server.log" \
      --load="module-native-protocol-unix" \
      --load="module-null-sink sink_name=test_sink"; then
    echo "FAIL: pulseaudio did not start"
    tail -n 20 "$work/server.log" 2>/dev/null
    return 1
  fi
  server_pid="$(cat "$XDG_RUNTIME_DIR/pulse/pid" 2>/dev/null)"
  for _ in $(seq 50); do timeout 5 pactl info >/dev/null 2>&1 && break; sleep 0.2; done
  if ! timeout 5 pactl set-default-sink test_sink; then
    echo "FAIL: the server does not answer"
    tail -n 20 "$work/server.log" 2>/dev/null
    return 1
  fi
  return 0
}
