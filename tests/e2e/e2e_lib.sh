# shellcheck shell=bash
# The helpers every script that drives the real game on a virtual X display shares: the display,
# a work folder, the games started and watched, their windows found, clicked and typed into, and
# screenshots read pixel by pixel. Sourced (never run) by tests/e2e/*.sh and scripts/compare-screens.
# xdotool finds the windows by their captions, which the game gives in Russian under LC_ALL=C.UTF-8.

# e2e_in_display SECONDS DISPLAY SIZE COMMAND...
# Starts COMMAND again (usually: bash "$0" "$@") inside a virtual display of its own, at most
# SECONDS long, and ends this shell with its status; in the restarted shell it does nothing. Scripts
# that run side by side search for a free display from different numbers (DISPLAY, or
# TORVIK_E2E_DISPLAY), since two searches from the same one can pick the same display.
e2e_in_display() {
  local seconds="$1" display="$2" size="$3"
  shift 3
  [ "${TORVIK_E2E_INNER:-}" != 1 ] || return 0
  export TORVIK_E2E_INNER=1
  exec timeout "$seconds" xvfb-run -a -n "${TORVIK_E2E_DISPLAY:-$display}" -s "-screen 0 $size" "$@"
}

# The games started (e2e_started), the name each is called by when it ends too early, the logs
# whose tails a failure shows, and the folder the screenshots are copied to at the end (if any).
E2E_PIDS=()
E2E_NAMES=()
E2E_LOGS=(game.log)
E2E_KEEP=""
work=""

# Makes the work folder $work and enters it; on exit every game still running is ended, the
# screenshots copied to E2E_KEEP when set, and the folder removed.
e2e_workdir() {
  work="$(mktemp -d)"
  trap e2e_finish EXIT
  cd "$work" || exit 1
}

e2e_finish() {
  local p
  for p in "${E2E_PIDS[@]}"; do
    if kill -0 "$p" 2>/dev/null; then kill "$p" 2>/dev/null || true; fi
  done
  if [ -n "$E2E_KEEP" ]; then mkdir -p "$E2E_KEEP" && cp "$work"/*.png "$E2E_KEEP"/ 2>/dev/null || true; fi
  cd /
  rm -rf "$work"
}

# Ends the script: the reason, a screenshot of the display (failed.png), the logs' last lines.
fail() {
  echo "FAIL: $*" >&2
  import -window root failed.png 2>/dev/null || true
  local log
  for log in "${E2E_LOGS[@]}"; do
    [ -f "$log" ] || continue
    [ "${#E2E_LOGS[@]}" -eq 1 ] || echo "--- $log" >&2
    tail -n 20 "$log" >&2
  done
  exit 1
}

# e2e_started PID [NAME]: a game to watch; it must not end until e2e_ended says so.
e2e_started() {
  E2E_PIDS+=("$1")
  E2E_NAMES+=("${2:-the game}")
}

# Fails when a watched game has ended.
e2e_alive() {
  local i
  for i in "${!E2E_PIDS[@]}"; do
    kill -0 "${E2E_PIDS[$i]}" 2>/dev/null || fail "${E2E_NAMES[$i]} ended in the middle${1:+ $1}"
  done
}

# e2e_ended PID [SECONDS]: waits until the game ends (at most SECONDS, 10 by default), then no
# longer watches it and returns its exit status; returns 124 while it still runs.
e2e_ended() {
  local pid="$1" seconds="${2:-10}" i status=0
  for _ in $(seq $((seconds * 10))); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && return 124
  for i in "${!E2E_PIDS[@]}"; do
    [ "${E2E_PIDS[$i]}" != "$pid" ] || unset "E2E_PIDS[$i]" "E2E_NAMES[$i]"
  done
  E2E_PIDS=("${E2E_PIDS[@]}")
  E2E_NAMES=("${E2E_NAMES[@]}")
  wait "$pid" 2>/dev/null || status=$?
  return "$status"
}

# visible PATTERN [PID]: the id of a visible window whose caption matches (of that process only,
# when given), or nothing.
visible() {
  if [ -n "${2:-}" ]; then
    xdotool search --all --onlyvisible --pid "$2" --name "$1" 2>/dev/null | head -n 1 || true
  else
    xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true
  fi
}

# wait_window PATTERN [SECONDS] [PID]: waits until such a window is visible (20 s by default) and
# prints its id; fails if it does not come or a watched game ends meanwhile.
wait_window() {
  local pattern="$1" seconds="${2:-20}" pid="${3:-}" id=""
  for _ in $(seq $((seconds * 10))); do
    id="$(visible "$pattern" "$pid")"
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    e2e_alive "while waiting for \"$pattern\""
    sleep 0.1
  done
  fail "no window \"$pattern\" within $seconds s"
}

# click WINDOW X Y: a left click at X, Y of the window.
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; }

# keys WINDOW KEY...: gives the window the keyboard, as a window manager would, and presses the keys.
keys() {
  local window="$1"
  shift
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key --delay 80 "$@"
}

# shot FILE [WINDOW]: a screenshot of the whole display, or of one window.
shot() { import -window "${2:-root}" "$1"; }

# pixel IMAGE X Y: the colour there as six hex digits (RRGGBB).
pixel() {
  convert "$1" -crop "1x1+$2+$3" +repage -depth 8 txt:- | awk 'NR == 2 { print substr($3, 2, 6) }'
}

# colour_pixels IMAGE X Y W H RRGGBB: how many pixels of exactly that colour the W x H area at X, Y holds.
colour_pixels() {
  convert "$1" -crop "$4x$5+$2+$3" +repage -depth 8 txt:- | grep -c "#$6" || true
}

# person_waits [DY]: whether the play screen (moved down by DY) asks its person: "Да" is enabled,
# its caption then drawn in black.
person_waits() {
  import -window root -crop "30x11+58+$((99 + ${1:-0}))" +repage yes.png 2>/dev/null || return 1
  [ "$(convert yes.png -colorspace gray -threshold 35% -format '%[fx:round(w*h*(1-mean))]' info:)" -gt 10 ]
}

# records_hold FILE NAME...: whether the records file holds one of the names. It keeps them in code
# page 1251 beside the scores' raw bytes, which no converter reads whole (8600 holds 0x98), so the
# names are turned into its bytes instead.
records_hold() {
  local file="$1" name patterns=()
  shift
  for name in "$@"; do patterns+=(-e "$(printf '%s' "$name" | iconv -f utf-8 -t cp1251)"); done
  LC_ALL=C grep -a -q -F "${patterns[@]}" "$file"
}
