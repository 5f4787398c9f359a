#!/usr/bin/env bash
# A whole game with the keyboard alone, on a virtual X display: the intro passed with Enter, the
# menu's "Новая игра" with Enter, the setup typed (two players: a person, then "Компьютер" by an
# arrow and Enter), and every one of the person's 25 turns answered with keys (Escape for "Нет", a digit and
# Enter for the free move), every "Переход хода!" box closed with Enter, to the records and Ctrl+Q.
# No mouse event is sent at all; xdotool only gives the keyboard to the window that asks for it,
# as a window manager would.
# Usage: keys_game.sh <path to torvik> [folder to keep the screenshots in]
set -euo pipefail

game="$(readlink -f "$1")"
keep="${2:-}"
here="$(cd "$(dirname "$0")" && pwd)"

if [ "${TORVIK_E2E_INNER:-}" != 1 ]; then
  export TORVIK_E2E_INNER=1
  exec timeout 280 xvfb-run -a -n "${TORVIK_E2E_DISPLAY:-120}" -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi

work="$(mktemp -d)"
export XDG_CONFIG_HOME="$work/config"
mkdir "$work/cwd"
pid=""
finish() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null || true; fi
  if [ -n "$keep" ]; then mkdir -p "$keep" && cp "$work"/*.png "$keep"/ 2>/dev/null || true; fi
  rm -rf "$work"
}
trap finish EXIT
cd "$work"

fail() {
  echo "FAIL: $*" >&2
  import -window root failed.png 2>/dev/null || true
  [ -f game.log ] && tail -n 20 game.log >&2
  exit 1
}

visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true; }

wait_window() {
  local pattern="$1" seconds="${2:-20}" id=""
  for _ in $(seq $((seconds * 10))); do
    id="$(visible "$pattern")"
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || fail "the game ended while waiting for \"$pattern\""
    sleep 0.1
  done
  fail "no window \"$pattern\" within $seconds s"
}

# Gives the window the keyboard and presses the keys there.
keys() {
  local window="$1"
  shift
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key --delay 80 "$@"
}

pixel() {
  convert "$1" -crop "1x1+$2+$3" +repage -depth 8 txt:- | awk 'NR == 2 { print substr($3, 2, 6) }'
}

(cd cwd && exec "$game") >game.log 2>&1 &
pid=$!
# The intro, passed by Enter on its logo.
intro="$(wait_window '^Торвик - введение$')"
# Docks tie the window to the menu entry by its class: the entry's StartupWMClass names it.
if command -v xprop >/dev/null; then
  wm_class="$(sed -n 's/^StartupWMClass=//p' "$here/../../dist/torvik.desktop.in")"
  [ -n "$wm_class" ] || fail "the menu entry has no StartupWMClass"
  xprop -id "$intro" WM_CLASS | grep -q "= \"$wm_class\"," || fail "WM_CLASS $(xprop -id "$intro" WM_CLASS) is not $wm_class"
fi
sleep 0.3
keys "$intro" Return
# The menu: the focus is on "Новая игра", and Enter presses it.
menu="$(wait_window '^Торвик - главное меню$')"
sleep 0.3
keys "$menu" Return
# The setup: the count, a person by Enter, the name, the computer by the arrow and Enter, "ВСЁ!" by Enter.
setup="$(wait_window '^Торвик - новая игра$')"
sleep 0.3
keys "$setup" ctrl+a 2 Return
sleep 0.3
keys "$setup" Return
sleep 0.3
xdotool type --delay 80 "Anna"
keys "$setup" Return
sleep 0.3
import -window root setup-kinds.png
keys "$setup" Right Return
sleep 0.3
import -window root setup-ready.png
keys "$setup" Return
play="$(wait_window '^Play$' 30)"

# The person's question waits while "Да" is enabled: its caption is then drawn in black.
person_waits() {
  import -window root -crop 30x11+58+99 +repage yes.png 2>/dev/null || return 1
  [ "$(convert yes.png -colorspace gray -threshold 35% -format '%[fx:round(w*h*(1-mean))]' info:)" -gt 10 ]
}

# Until the records: close each "Переход хода!" box with Enter (the box is one window, mapped
# for each box; one caught while still being mapped cannot take the keyboard yet, so Enter again
# after a moment), and answer each of the person's turns with keys: "Нет" to selling and to
# buying (the roll), firm 1 and Enter for the free move, "Нет" twice.
turns=0
boxes=0
deadline=$((SECONDS + 220))
while [ ! -f cwd/Records.tvk ]; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the game did not end in time ($turns turns of the person, $boxes boxes)"
  kill -0 "$pid" 2>/dev/null || fail "the game ended in the middle"
  box="$(visible '^Information$')"
  if [ -n "$box" ]; then
    keys "$box" Return
    for _ in $(seq 10); do
      [ -z "$(visible '^Information$')" ] && break
      sleep 0.05
    done
    [ -z "$(visible '^Information$')" ] && boxes=$((boxes + 1))
    continue
  fi
  if person_waits; then
    keys "$play" Escape Escape 1 Return Escape Escape
    turns=$((turns + 1))
    [ "$turns" -eq 1 ] && import -window root first-turn.png
    sleep 0.3
    continue
  fi
  sleep 0.1
done
[ "$turns" -ge 25 ] || fail "the person played $turns turns, not 25"
for _ in $(seq 100); do
  [ -f cwd/Records.tvk ] && break
  sleep 0.1
done
[ -f cwd/Records.tvk ] || fail "no records file after the last turn"
[ "$(stat -c %s cwd/Records.tvk)" -eq 120 ] || fail "records file of $(stat -c %s cwd/Records.tvk) bytes"
sleep 0.5
import -window root end.png
images="$(dirname "$game")/Images"
want="$(pixel "bmp:$images/TOfRec.tvk" 3 3)"
[ "$(pixel end.png 259 192)" = "$want" ] || fail "no records sheet on the end screen"
iconv -f cp1251 -t utf-8 cwd/Records.tvk 2>/dev/null | tr -d '\0' | grep -q -e Anna -e Компьютер ||
  fail "neither player in the records"

# Ctrl+Q ends the program.
keys "$play" ctrl+q
for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then fail "the game is still running after Ctrl+Q"; fi
wait "$pid" || fail "the game ended with status $?"
pid=""
echo "keys-only game played: 25 turns of the person, end screen, records file of 120 bytes"
