#!/usr/bin/env bash
# Plays a whole game of two computer players with the real program on a virtual X display:
# intro -> main menu -> setup (2 players, "Компьютер" twice) -> 50 turns, closing every
# "Переход хода!" box with Enter -> end screen -> "Выход". On the way it takes screenshots and
# checks their pixels: the exchange panel in the band beside an unchanged 812 x 605 play area,
# the pictures where the play screen puts them, one red marker on every
# firm's track at one of its 33 level places, the mover's name in red on the notes, the records
# picture and the winner's name on the end screen, and the 120-byte records file.
# Usage: computer_game.sh <path to torvik> [folder to keep the screenshots in]
# The install test runs the installed game its own way, through these (all or none):
#   TORVIK_E2E_EXEC   the command line that starts the game (split on blanks), instead of the path
#   TORVIK_E2E_DATA   the folder holding Images/, instead of the program's own folder
#   TORVIK_E2E_SAVES  the folder where the records file must appear, instead of the working
#                     directory, which must then stay empty
set -euo pipefail

game="$(readlink -f "$1")"
# shellcheck source=e2e_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
e2e_in_display 280 99 1280x1024x24 bash "$0" "$@"
E2E_KEEP="${2:-}"
e2e_workdir
# The settings of a run of its own: a count or a muted melody remembered elsewhere must not steer it.
export XDG_CONFIG_HOME="$work/config"
# The game runs in a folder of its own, apart from this script's screenshots and log.
mkdir cwd
saves="${TORVIK_E2E_SAVES:-$work/cwd}"

# Number of pure red pixels in a w x h area at x, y.
red_pixels() { colour_pixels "$@" FF0000; }

# One red marker on every firm's track: of the 33 level places of each firm (the game's board
# rule), exactly one shows red in the middle of its 5 x 10 marker.
check_markers() {
  convert "$1" -crop 460x170+200+340 +repage -depth 8 txt:- | awk '
    NR > 1 { split($1, p, /[,:]/); red[p[1] + 200, p[2] + 340] = ($3 == "#FF0000") }
    END {
      D[1] = 0; D[2] = 17; D[3] = 34; D[4] = 51; D[5] = 68; D[6] = 85; D[7] = 100; D[8] = 115
      v = 347
      for (l = 1; l <= 33; l++) {
        R[l] = v
        less = (l == 8 || l == 13 || l == 17 || l == 21 || l == 25 || l == 29 || l == 33)
        v += 2 - (less ? 0 : (l == 2 || l == 4) ? 1 : 2)
      }
      bad = 0
      for (f = 1; f <= 8; f++) {
        found = 0
        for (l = 1; l <= 33; l++) {
          x = 201 - f + 13 * l
          y = R[l] + D[f]
          if (f == 8 && (l == 7 || l == 8 || (l >= 11 && l <= 30))) y += 2
          if (f == 8 && l >= 31) y += 3
          if (red[x + 2, y + 5]) found++
        }
        if (found != 1) { printf "firm %d: %d markers\n", f, found; bad = 1 }
      }
      exit bad
    }' || fail "markers not on their tracks in $1"
}

# The screenshot shows a picture file's pixel at the place the game draws that picture.
check_picture() {
  local shot="$1" file="$2" left="$3" top="$4" x="$5" y="$6"
  local want got
  want="$(pixel "bmp:$file" "$x" "$y")"
  got="$(pixel "$shot" $((left + x)) $((top + y)))"
  [ "$want" = "$got" ] || fail "$file not shown at $left,$top ($got instead of $want at +$x,+$y)"
}

images="${TORVIK_E2E_DATA:-$(dirname "$game")}/Images"
[ -f "$images/Play.tvk" ] || fail "no pictures beside the game"

read -r -a command <<<"${TORVIK_E2E_EXEC:-$game}"
(cd cwd && exec "${command[@]}") >game.log 2>&1 &
pid=$!
e2e_started "$pid"

intro="$(wait_window '^Торвик - введение$')"
# GStreamer is opened with the first melody, when the intro is left, and not before.
! grep -q libgstreamer "/proc/$pid/maps" || fail "GStreamer was loaded before the intro was left"
click "$intro" 148 16
menu="$(wait_window '^Торвик - главное меню$')"
grep -q libgstreamer "/proc/$pid/maps" || fail "GStreamer was not loaded with the first melody"
sleep 0.5
shot menu.png
check_picture menu.png "$images/QXlog.tvk" "$(xdotool getwindowgeometry "$menu" | awk '/Position/ { split($2, p, ","); print p[1] }')" \
  "$(xdotool getwindowgeometry "$menu" | awk '/Position/ { split($2, p, ","); print p[2] }')" 20 40
click "$menu" 148 144
setup="$(wait_window '^Торвик - новая игра$')"
click "$setup" 148 188   # "ВСЁ!" with the count 2
sleep 0.5
click "$setup" 181 84    # "Компьютер"
sleep 0.5
click "$setup" 181 84    # "Компьютер"
sleep 0.5
click "$setup" 148 188   # "ВСЁ!": the game starts
play="$(wait_window '^Play$')"

# The box stays the same window from turn to turn, only mapped and unmapped: box_turns follows
# that and answers each showing with Enter.
box_turns="${TORVIK_BOX_TURNS:-$(dirname "$game")/box_turns}"
"$box_turns" Information 9 >/dev/null || fail "fewer than 9 turn-change boxes"
wait_window '^Information$' 30 >/dev/null
sleep 0.3
shot turn10.png
"$box_turns" Information 41 >/dev/null || fail "fewer than 50 turn-change boxes"

# The play screen during the game.
check_picture turn10.png "$images/Play.tvk" 0 0 790 590
check_picture turn10.png "$images/Tablo.tvk" 205 340 3 3
check_picture turn10.png "$images/Copybook.tvk" 320 190 2 2
check_picture turn10.png "$images/Notes.tvk" 465 200 150 115
check_markers turn10.png
[ "$(red_pixels turn10.png 480 208 110 24)" -gt 30 ] || fail "no name in red on the notes"

# The exchange panel in the band right of the play area: its paper sheets and the firms' colours
# are drawn there, and the 812 x 605 play area keeps the background's own pixels up to its edge.
[ "$(colour_pixels turn10.png 812 0 468 605 F8F4E8)" -gt 50000 ] || fail "no panel in the band"
[ "$(colour_pixels turn10.png 812 0 468 605 1C3A78)" -gt 40 ] || fail "no firm 1 colour in the panel"
for y in 5 150 300 450 600; do
  for x in 806 811; do
    check_picture turn10.png "$images/Play.tvk" 0 0 "$x" "$y"
  done
done

# The end screen and the records file.
for _ in $(seq 100); do
  [ -f "$saves/Records.tvk" ] && break
  sleep 0.1
done
[ -f "$saves/Records.tvk" ] || fail "no records file in $saves after the last turn"
[ "$(stat -c %s "$saves/Records.tvk")" -eq 120 ] || fail "records file of $(stat -c %s "$saves/Records.tvk") bytes"
sleep 0.5
shot end.png
check_picture end.png "$images/TOfRec.tvk" 256 189 3 3
[ "$(red_pixels end.png 353 217 90 18)" -gt 20 ] || fail "no winner's name on the end screen"

# "Выход" ends the program.
click "$play" 60 298
status=0
e2e_ended "$pid" || status=$?
[ "$status" -ne 124 ] || fail "the game is still running after \"Выход\""
[ "$status" -eq 0 ] || fail "the game ended with status $status"
if [ -n "${TORVIK_E2E_SAVES:-}" ] && [ -n "$(ls -A cwd)" ]; then
  fail "the game wrote into its working directory: $(ls -A cwd | tr '\n' ' ')"
fi
echo "computer game played: 50 turns, end screen, records file of 120 bytes"
