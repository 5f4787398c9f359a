#!/usr/bin/env bash
# A whole game with the keyboard alone, on a virtual X display: the intro passed with Enter, the
# menu's "Новая игра" with Enter, the setup typed (three players: a person, then "Компьютер" by an
# arrow and Enter, then "Компьютер+" by two arrows and Space), and every one of the person's 25
# turns answered with keys (Tab twice first, as a player who wanders off the keypad does, then
# Escape for "Нет", a digit and Enter for the free move), every "Переход хода!" box closed with
# Enter, to the records and Ctrl+Q. Not one of those keys may save: no save slot is written.
# No mouse event is sent at all; xdotool only gives the keyboard to the window that asks for it,
# as a window manager would.
# Usage: keys_game.sh <path to torvik> [folder to keep the screenshots in]
set -euo pipefail

game="$(readlink -f "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=e2e_lib.sh
source "$here/e2e_lib.sh"
e2e_in_display 380 120 1280x1024x24 bash "$0" "$@"
E2E_KEEP="${2:-}"
e2e_workdir
export XDG_CONFIG_HOME="$work/config"
mkdir cwd

(cd cwd && exec "$game") >game.log 2>&1 &
pid=$!
e2e_started "$pid"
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
# The setup: the count, a person by Enter, the name, the computer by the arrow and Enter, the
# strong computer by two arrows (right, down) and Space, "ВСЁ!" by Enter.
setup="$(wait_window '^Торвик - новая игра$')"
sleep 0.3
keys "$setup" ctrl+a 3 Return
sleep 0.3
keys "$setup" Return
sleep 0.3
xdotool type --delay 80 "Anna"
keys "$setup" Return
sleep 0.3
shot setup-kinds.png
keys "$setup" Right Return
sleep 0.3
keys "$setup" Right Down space
sleep 0.3
shot setup-ready.png
keys "$setup" Return
play="$(wait_window '^Play$' 30)"

# Until the records: close each "Переход хода!" box with Enter (the box is one window, mapped
# for each box; one caught while still being mapped cannot take the keyboard yet, so Enter again
# after a moment), and answer each of the person's turns with keys: "Нет" to selling and to
# buying (the roll), firm 1 and Enter for the free move, "Нет" twice.
turns=0
boxes=0
deadline=$((SECONDS + 320))
while [ ! -f cwd/Records.tvk ]; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the game did not end in time ($turns turns of the person, $boxes boxes)"
  e2e_alive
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
  if person_waits 0; then
    # The focus wanders to the buttons first; Enter still answers, and "4" + Enter is the free
    # move, not "Сохранить".
    keys "$play" Tab Tab Escape Escape 4 Return Escape Escape
    turns=$((turns + 1))
    [ "$turns" -eq 1 ] && shot first-turn.png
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
shot end.png
images="$(dirname "$game")/Images"
want="$(pixel "bmp:$images/TOfRec.tvk" 3 3)"
[ "$(pixel end.png 259 192)" = "$want" ] || fail "no records sheet on the end screen"
records_hold cwd/Records.tvk Anna Компьютер ||
  fail "neither player in the records"
# Not one key saved the game: no slot and no slots' index was written.
saved="$(cd cwd && find . -maxdepth 1 \( -name 'Save[1-8].tvk' -o -name Saves.tvk \) -printf '%f ')"
[ -z "$saved" ] || fail "the keys saved the game: $saved"

# Ctrl+Q ends the program.
keys "$play" ctrl+q
status=0
e2e_ended "$pid" || status=$?
[ "$status" -ne 124 ] || fail "the game is still running after Ctrl+Q"
[ "$status" -eq 0 ] || fail "the game ended with status $status"
echo "keys-only game played: a person, Компьютер and Компьютер+; 25 turns of the person, end screen, records file of 120 bytes, no slot written"
