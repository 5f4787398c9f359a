#!/usr/bin/env bash
# Two game windows on one virtual X display play a two-player game over the loopback to its end.
# The host is set up with the keyboard alone: the intro, the menu's "Сетевая игра", "Создать
# игру…", two players (Anna here, Boris "По сети"), "ВСЁ!"; its room window shows the code, which
# the host also prints. The second window joins with that code as player 2 (--join). Each window
# plays its own player's turns through its keypad ("Нет" to selling and to buying, firm 1 for the
# free move, "Нет" twice), while the other's turns play out on it. Both end on the final sheet
# with the same standings; screenshots of both windows are kept.
# Usage: network_game.sh <path to torvik> [folder to keep the screenshots in]
set -euo pipefail

game="$(readlink -f "$1")"
keep="${2:-}"

if [ "${TORVIK_E2E_INNER:-}" != 1 ]; then
  export TORVIK_E2E_INNER=1
  exec timeout 400 xvfb-run -a -n "${TORVIK_E2E_DISPLAY:-140}" -s "-screen 0 1280x1300x24" bash "$0" "$@"
fi

work="$(mktemp -d)"
mkdir -p "$work/host" "$work/guest" "$work/host-config" "$work/guest-config"
hpid=""
gpid=""
finish() {
  for p in "$hpid" "$gpid"; do
    if [ -n "$p" ] && kill -0 "$p" 2>/dev/null; then kill "$p" 2>/dev/null || true; fi
  done
  if [ -n "$keep" ]; then mkdir -p "$keep" && cp "$work"/*.png "$keep"/ 2>/dev/null || true; fi
  rm -rf "$work"
}
trap finish EXIT
cd "$work"

fail() {
  echo "FAIL: $*" >&2
  import -window root failed.png 2>/dev/null || true
  for log in host.err guest.err; do
    [ -f "$log" ] && { echo "--- $log" >&2; tail -n 15 "$log" >&2; }
  done
  exit 1
}

alive() {
  kill -0 "$hpid" 2>/dev/null || fail "the hosting game ended in the middle"
  if [ -n "$gpid" ]; then kill -0 "$gpid" 2>/dev/null || fail "the joined game ended in the middle"; fi
}

# The visible window of process $1 whose caption matches $2.
window_of() { xdotool search --all --onlyvisible --pid "$1" --name "$2" 2>/dev/null | head -n 1 || true; }

wait_window() {
  local pid="$1" pattern="$2" seconds="${3:-20}" id=""
  for _ in $(seq $((seconds * 10))); do
    id="$(window_of "$pid" "$pattern")"
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    alive
    sleep 0.1
  done
  fail "no window \"$pattern\" within $seconds s"
}

keys() {
  local window="$1"
  shift
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key --delay 80 "$@"
}

pixel() {
  convert "$1" -crop "1x1+$2+$3" +repage -depth 8 txt:- | awk 'NR == 2 { print substr($3, 2, 6) }'
}

# Whether the window at vertical offset $1 asks its person: "Да" is enabled, its caption black.
person_waits() {
  import -window root -crop "30x11+58+$((99 + $1))" +repage yes.png 2>/dev/null || return 1
  [ "$(convert yes.png -colorspace gray -threshold 35% -format '%[fx:round(w*h*(1-mean))]' info:)" -gt 10 ]
}

# The host, set up with keys.
(cd host && XDG_CONFIG_HOME="$work/host-config" exec "$game" --port "${TORVIK_E2E_PORT:-47461}") >host.out 2>host.err &
hpid=$!
intro="$(wait_window "$hpid" '^Торвик - введение$')"
sleep 0.3
keys "$intro" Return
menu="$(wait_window "$hpid" '^Торвик - главное меню$')"
sleep 0.3
# "Новая игра" has the focus; Tab leads past the disabled buttons to "Сетевая игра".
keys "$menu" Tab space
dialog="$(wait_window "$hpid" '^Торвик - сетевая игра$')"
sleep 0.3
import -window root network-dialog.png
# The address field has the focus; "Создать игру…" stands before it.
keys "$dialog" shift+Tab space
setup="$(wait_window "$hpid" '^Торвик - новая игра$')"
sleep 0.3
keys "$setup" ctrl+a 2 Return
sleep 0.3
keys "$setup" Return
sleep 0.3
xdotool type --delay 80 "Anna"
keys "$setup" Return
sleep 0.3
# "По сети" stands under "Компьютер+".
keys "$setup" Right Down Down Return
sleep 0.3
xdotool type --delay 80 "Boris"
keys "$setup" Return
sleep 0.3
import -window root setup-ready.png
keys "$setup" Return
room="$(wait_window "$hpid" '^Торвик - сетевая игра$')"
for _ in $(seq 100); do
  grep -q '^port: ' host.out && break
  sleep 0.1
done
code="$(sed -n 's/^code: //p' host.out)"
port="$(sed -n 's/^port: //p' host.out)"
[ -n "$code" ] && [ -n "$port" ] || fail "the host printed no code and port"
sleep 0.5
import -window root room-waiting.png

# The guest joins as player 2.
(cd guest && XDG_CONFIG_HOME="$work/guest-config" exec "$game" --join "127.0.0.1:$port" --code "$code" --seat 2) >guest.out 2>guest.err &
gpid=$!
guest="$(wait_window "$gpid" '^Play$' 40)"
host="$(wait_window "$hpid" '^Play$' 40)"
# The guest's window below the host's, so both are seen whole.
offset=650
xdotool windowmove "$guest" 0 "$offset"
sleep 1
grep -q "joined seat 1" guest.err || fail "the guest did not say it joined"

turns_host=0
turns_guest=0
boxes=0
deadline=$((SECONDS + 320))
while [ ! -f host/Records.tvk ]; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the game did not end in time ($turns_host and $turns_guest turns)"
  alive
  box="$(window_of "$hpid" '^Information$')"
  if [ -n "$box" ]; then
    keys "$box" Return
    for _ in $(seq 10); do
      [ -z "$(window_of "$hpid" '^Information$')" ] && break
      sleep 0.05
    done
    boxes=$((boxes + 1))
    continue
  fi
  if person_waits 0; then
    keys "$host" Escape Escape 1 Return Escape Escape
    turns_host=$((turns_host + 1))
    [ "$turns_host" -eq 1 ] && import -window root first-turn-host.png
    sleep 0.3
    continue
  fi
  if person_waits "$offset"; then
    keys "$guest" Escape Escape 1 Return Escape Escape
    turns_guest=$((turns_guest + 1))
    [ "$turns_guest" -eq 1 ] && import -window root first-turn-guest.png
    sleep 0.3
    continue
  fi
  sleep 0.1
done
[ "$turns_host" -ge 25 ] || fail "Anna played $turns_host turns, not 25"
[ "$turns_guest" -ge 25 ] || fail "Boris played $turns_guest turns, not 25"
sleep 2
import -window root end.png
import -window "$host" end-host.png
import -window "$guest" end-guest.png
# Both windows show the final sheet, with the same standings and winner.
images="$(dirname "$game")/Images"
want="$(pixel "bmp:$images/TOfRec.tvk" 3 3)"
[ "$(pixel end.png 259 192)" = "$want" ] || fail "no final sheet on the host's window"
[ "$(pixel end.png 259 $((192 + offset)))" = "$want" ] || fail "no final sheet on the joined window"
convert end.png -crop "260x60+250+190" +repage host-standings.png
convert end.png -crop "260x60+250+$((190 + offset))" +repage guest-standings.png
[ "$(compare -metric AE host-standings.png guest-standings.png null: 2>&1)" = 0 ] ||
  fail "the two windows end with different standings"
iconv -f cp1251 -t utf-8 host/Records.tvk 2>/dev/null | tr -d '\0' | grep -q -e Anna -e Boris ||
  fail "neither player in the host's records"
[ ! -f guest/Records.tvk ] || fail "the joined window wrote a records file of its own"
[ ! -f guest/Autosave.tva ] || fail "the joined window wrote an autosave"

keys "$guest" ctrl+q
keys "$host" ctrl+q
for _ in $(seq 100); do
  kill -0 "$hpid" 2>/dev/null || kill -0 "$gpid" 2>/dev/null || break
  sleep 0.1
done
echo "network game played: $turns_host turns here, $turns_guest from the joined window, $boxes boxes, same final sheet"
