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
# shellcheck source=e2e_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
e2e_in_display 400 140 1280x1300x24 bash "$0" "$@"
E2E_KEEP="${2:-}"
E2E_LOGS=(host.err guest.err)
e2e_workdir
mkdir -p host guest host-config guest-config

# The host, set up with keys.
(cd host && XDG_CONFIG_HOME="$work/host-config" exec "$game" --port "${TORVIK_E2E_PORT:-47461}") >host.out 2>host.err &
hpid=$!
e2e_started "$hpid" "the hosting game"
intro="$(wait_window '^Торвик - введение$' 20 "$hpid")"
sleep 0.3
keys "$intro" Return
menu="$(wait_window '^Торвик - главное меню$' 20 "$hpid")"
sleep 0.3
# "Новая игра" has the focus; Tab leads past the disabled buttons to "Сетевая игра".
keys "$menu" Tab space
dialog="$(wait_window '^Торвик - сетевая игра$' 20 "$hpid")"
sleep 0.3
shot network-dialog.png
# The address field has the focus; "Создать игру…" stands before it.
keys "$dialog" shift+Tab space
setup="$(wait_window '^Торвик - новая игра$' 20 "$hpid")"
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
shot setup-ready.png
keys "$setup" Return
room="$(wait_window '^Торвик - сетевая игра$' 20 "$hpid")"
for _ in $(seq 100); do
  grep -q '^port: ' host.out && break
  sleep 0.1
done
code="$(sed -n 's/^code: //p' host.out)"
port="$(sed -n 's/^port: //p' host.out)"
[ -n "$code" ] && [ -n "$port" ] || fail "the host printed no code and port"
sleep 0.5
shot room-waiting.png
# The phone page, answered on the same port by the very game that hosts (one request, then the end).
page="$(timeout 5 bash -c 'exec 3<>"/dev/tcp/127.0.0.1/$1"; printf "GET /?code=%s&seat=2 HTTP/1.1\r\nHost: x\r\n\r\n" "$2" >&3; cat <&3' \
  page "$port" "$code")" || fail "the hosting game did not answer the phone page and end its connection"
case "$page" in
  "HTTP/1.1 200 OK"*"<!"[Dd][Oo][Cc][Tt][Yy][Pp][Ee]" "[Hh][Tt][Mm][Ll]">"*) ;;
  *) fail "the hosting game answered the phone page with: ${page:0:200}" ;;
esac

# The guest joins as player 2.
(cd guest && XDG_CONFIG_HOME="$work/guest-config" exec "$game" --join "127.0.0.1:$port" --code "$code" --seat 2) >guest.out 2>guest.err &
gpid=$!
e2e_started "$gpid" "the joined game"
guest="$(wait_window '^Play$' 40 "$gpid")"
host="$(wait_window '^Play$' 40 "$hpid")"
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
  e2e_alive
  box="$(visible '^Information$' "$hpid")"
  if [ -n "$box" ]; then
    keys "$box" Return
    for _ in $(seq 10); do
      [ -z "$(visible '^Information$' "$hpid")" ] && break
      sleep 0.05
    done
    boxes=$((boxes + 1))
    continue
  fi
  if person_waits 0; then
    keys "$host" Escape Escape 1 Return Escape Escape
    turns_host=$((turns_host + 1))
    [ "$turns_host" -eq 1 ] && shot first-turn-host.png
    sleep 0.3
    continue
  fi
  if person_waits "$offset"; then
    keys "$guest" Escape Escape 1 Return Escape Escape
    turns_guest=$((turns_guest + 1))
    [ "$turns_guest" -eq 1 ] && shot first-turn-guest.png
    sleep 0.3
    continue
  fi
  sleep 0.1
done
[ "$turns_host" -ge 25 ] || fail "Anna played $turns_host turns, not 25"
[ "$turns_guest" -ge 25 ] || fail "Boris played $turns_guest turns, not 25"
sleep 2
shot end.png
shot end-host.png "$host"
shot end-guest.png "$guest"
# Both windows show the final sheet, with the same standings and winner.
images="$(dirname "$game")/Images"
want="$(pixel "bmp:$images/TOfRec.tvk" 3 3)"
[ "$(pixel end.png 259 192)" = "$want" ] || fail "no final sheet on the host's window"
[ "$(pixel end.png 259 $((192 + offset)))" = "$want" ] || fail "no final sheet on the joined window"
convert end.png -crop "260x60+250+190" +repage host-standings.png
convert end.png -crop "260x60+250+$((190 + offset))" +repage guest-standings.png
[ "$(compare -metric AE host-standings.png guest-standings.png null: 2>&1)" = 0 ] ||
  fail "the two windows end with different standings"
records_hold host/Records.tvk Anna Boris ||
  fail "neither player in the host's records"
[ ! -f guest/Records.tvk ] || fail "the joined window wrote a records file of its own"
[ ! -f guest/Autosave.tva ] || fail "the joined window wrote an autosave"

keys "$guest" ctrl+q
keys "$host" ctrl+q
e2e_ended "$gpid" || true
e2e_ended "$hpid" || true
echo "network game played: $turns_host turns here, $turns_guest from the joined window, $boxes boxes, same final sheet"
