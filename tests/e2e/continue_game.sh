#!/usr/bin/env bash
# Leaves a game in the middle and takes it up again with the real program on a virtual X display:
# intro (Enter) -> menu -> F1 opens the help -> Ctrl+N opens the setup, Escape leads back ->
# a game of a person and "Компьютер" -> the person's roll -> Ctrl+Q. Started again, Enter on the
# menu ("Продолжить") resumes at the same question with the same roll on the notes.
# Usage: continue_game.sh <path to torvik>
set -euo pipefail
game="$(readlink -f "$1")"
# shellcheck source=e2e_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
e2e_in_display 200 120 1280x1024x24 bash "$0" "$@"
e2e_workdir
export XDG_CONFIG_HOME="$work/config"
mkdir cwd
# This walk's pace: a moment for the window to take each key and each click.
key() { keys "$@"; sleep 0.6; }
tap() { click "$@"; sleep 0.5; }
start() { (cd cwd && exec "$game") >game.log 2>&1 & pid=$!; e2e_started "$pid"; }
# The roll's two lines on the notes, as pixels.
roll_lines() { shot shot.png; convert shot.png -crop 150x50+470+260 +repage -depth 8 txt:- | md5sum; }

start
w="$(wait_window '^Торвик - введение$')"
sleep 0.5
key "$w" Return
w="$(wait_window '^Торвик - главное меню$')"
key "$w" F1
[ -n "$(visible '^Торвик - подсказка$')" ] || fail "F1 did not open the help on the menu"
key "$w" ctrl+n
[ "$(xdotool getwindowname "$w")" = "Торвик - новая игра" ] || fail "Ctrl+N did not open the setup"
key "$w" Escape
[ "$(xdotool getwindowname "$w")" = "Торвик - главное меню" ] || fail "Escape did not lead back from the setup"
key "$w" ctrl+n
tap "$w" 148 188               # "ВСЁ!" with the count 2
tap "$w" 60 84                 # "Человек"
xdotool type --delay 40 Anna; sleep 0.2; xdotool key Return; sleep 0.4
tap "$w" 181 84                # "Компьютер"
tap "$w" 148 188               # the game starts
w="$(wait_window '^Play$')"
sleep 1
tap "$w" 128 104               # "Нет": no sale
tap "$w" 128 104               # "Нет": no purchase, the roll
sleep 0.5
before="$(roll_lines)"
key "$w" ctrl+q
status=0
e2e_ended "$pid" || status=$?
[ "$status" -ne 124 ] || fail "Ctrl+Q did not end the program"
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
