#!/usr/bin/env bash
# Leaves a game in the middle and takes it up again with the real program on a virtual X display:
# intro (Enter) -> menu -> F1 opens the help -> Ctrl+N opens the setup, Escape leads back ->
# a game of a person and "Компьютер" -> the person's roll -> Ctrl+Q. Started again, Enter on the
# menu ("Продолжить") resumes at the same question with the same roll on the notes.
# Usage: continue_game.sh <path to torvik>
set -euo pipefail
game="$(readlink -f "$1")"
if [ "${TORVIK_E2E_INNER:-}" != 1 ]; then
  export TORVIK_E2E_INNER=1
  exec timeout 200 xvfb-run -a -n "${TORVIK_E2E_DISPLAY:-120}" -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi
work="$(mktemp -d)"
export XDG_CONFIG_HOME="$work/config"
mkdir "$work/cwd"
pid=""
finish() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap finish EXIT
cd "$work"
fail() {
  echo "FAIL: $*" >&2
  [ -f game.log ] && tail -n 20 game.log >&2
  exit 1
}
wait_window() {
  local pattern="$1" id=""
  for _ in $(seq 150); do
    id="$(xdotool search --name "$pattern" 2>/dev/null | head -n 1 || true)"
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    kill -0 "$pid" 2>/dev/null || fail "the game ended while waiting for \"$pattern\""
    sleep 0.1
  done
  fail "no window \"$pattern\""
}
visible() { [ -n "$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)" ]; }
key() { xdotool windowfocus "$1" 2>/dev/null || true; sleep 0.2; xdotool key "$2"; sleep 0.6; }
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; sleep 0.5; }
start() { (cd cwd && exec "$game") >game.log 2>&1 & pid=$!; }
# The roll's two lines on the notes, as pixels.
roll_lines() { import -window root shot.png; convert shot.png -crop 150x50+470+260 +repage -depth 8 txt:- | md5sum; }

start
w="$(wait_window '^Торвик - введение$')"
sleep 0.5
key "$w" Return
w="$(wait_window '^Торвик - главное меню$')"
key "$w" F1
visible '^Торвик - подсказка$' || fail "F1 did not open the help on the menu"
key "$w" ctrl+n
[ "$(xdotool getwindowname "$w")" = "Торвик - новая игра" ] || fail "Ctrl+N did not open the setup"
key "$w" Escape
[ "$(xdotool getwindowname "$w")" = "Торвик - главное меню" ] || fail "Escape did not lead back from the setup"
key "$w" ctrl+n
click "$w" 148 188             # "ВСЁ!" with the count 2
click "$w" 60 84               # "Человек"
xdotool type --delay 40 Anna; sleep 0.2; xdotool key Return; sleep 0.4
click "$w" 181 84              # "Компьютер"
click "$w" 148 188             # the game starts
w="$(wait_window '^Play$')"
sleep 1
click "$w" 128 104             # "Нет": no sale
click "$w" 128 104             # "Нет": no purchase, the roll
sleep 0.5
before="$(roll_lines)"
key "$w" ctrl+q
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "Ctrl+Q did not end the program"
[ -f cwd/Autosave.tva ] || fail "no autosave after leaving in the middle of a game"

start
w="$(wait_window '^Торвик - введение$')"
sleep 0.5
key "$w" space
w="$(wait_window '^Торвик - главное меню$')"
key "$w" Return                # "Продолжить"
w="$(wait_window '^Play$')"
sleep 1
after="$(roll_lines)"
[ "$before" = "$after" ] || fail "the resumed game shows another roll"
key "$w" ctrl+q
echo "left and resumed at the same question with the same roll; F1, Ctrl+N, Escape, Ctrl+Q, Enter, Space"
