#!/usr/bin/env bash
# Installs the game into a temporary DESTDIR and checks the installed tree: every file in its
# place, the menu entry and the AppStream metadata clean under their validators, the icon at every
# size, the manual page, the options. Then it plays a whole computer game with the installed
# program, started from an unrelated folder through the menu entry's own Exec line with a fresh
# HOME and XDG_DATA_HOME: the records file must land in the player's data folder and nothing in
# the working directory.
# Usage: install_test.sh <build folder> <source folder> <application id>
set -euo pipefail
build="$(readlink -f "$1")"
source="$(readlink -f "$2")"
id="$3"

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

dest="$tmp/dest"
DESTDIR="$dest" cmake --install "$build" --prefix /usr >/dev/null
usr="$dest/usr"
[ -z "$(find "$dest" -mindepth 1 -maxdepth 1 ! -name usr)" ] || fail "files outside the prefix: $(ls "$dest")"

for file in bin/torvik share/torvik/Thelp.hlp share/torvik/Thelp.en.hlp share/torvik/Images/en/Play.tvk \
  share/applications/$id.desktop share/metainfo/$id.metainfo.xml share/man/man6/torvik.6 share/man/ru/man6/torvik.6 \
  share/doc/torvik/LICENSE share/icons/hicolor/scalable/apps/$id.svg; do
  [ -s "$usr/$file" ] || fail "$file not installed"
done
[ -x "$usr/bin/torvik" ] || fail "bin/torvik is not executable"
for picture in QXlog Play Copybook Notes Tablo Note Next TOfRec; do
  [ -s "$usr/share/torvik/Images/$picture.tvk" ] || fail "Images/$picture.tvk not installed"
done
for n in 1 2 3 4 5 6 7; do
  [ -s "$usr/share/torvik/Music/$n.wav" ] || fail "Music/$n.wav not installed"
done

# The validators, strict: a warning fails too.
desktop-file-validate "$usr/share/applications/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net --explain "$usr/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"

# The metadata's screenshots are the repository's own images, of the sizes it gives.
shots="$(grep -o '<image [^>]*>[^<]*' "$usr/share/metainfo/$id.metainfo.xml" |
  sed 's/.*width="\([0-9]*\)" height="\([0-9]*\)">.*\/\([^/]*\)$/\3 \1x\2/')"
[ "$(wc -l <<<"$shots")" -ge 1 ] || fail "no screenshots in the metadata"
while read -r name size; do
  [ -f "$source/dist/screenshots/$name" ] || fail "screenshot $name is not in dist/screenshots"
  got="$(identify -format '%wx%h' "$source/dist/screenshots/$name")"
  [ "$got" = "$size" ] || fail "screenshot $name is $got, the metadata says $size"
done <<<"$shots"

# Every icon size, of its size; the SVG opens as SVG.
for size in 16 24 32 48 64 128 256; do
  png="$usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
  [ -s "$png" ] || fail "no ${size}x${size} icon"
  got="$(identify -format '%m %wx%h' "$png")"
  [ "$got" = "PNG ${size}x${size}" ] || fail "${size}x${size} icon is $got"
done
grep -q '<svg xmlns="http://www.w3.org/2000/svg"' "$usr/share/icons/hicolor/scalable/apps/$id.svg" ||
  fail "the scalable icon is no SVG"
# The menu entry names the installed icon and starts the game with the player's data folder.
grep -qx "Icon=$id" "$usr/share/applications/$id.desktop" || fail "the menu entry's icon is not $id"
exec_line="$(sed -n 's/^Exec=//p' "$usr/share/applications/$id.desktop")"
[[ " $exec_line " == *" --user-data "* ]] || fail "the Exec line \"$exec_line\" does not pass --user-data"

# The manual pages, English and Russian, format without a warning.
if command -v man >/dev/null; then
  for page in man6/torvik.6 ru/man6/torvik.6; do
    warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$usr/share/man/$page" 2>&1 >/dev/null)"
    [ -z "$warnings" ] || fail "manual page $page: $warnings"
  done
fi

# The options answer without a display and without opening a window.
game="$usr/bin/torvik"
run() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" >"$tmp/out" 2>"$tmp/err" && status=0 || status=$?
}
run "$game" --help
[ "$status" -eq 0 ] && [ ! -s "$tmp/err" ] || fail "--help: status $status, $(cat "$tmp/err")"
head -n 1 "$tmp/out" | grep -q '^Usage: torvik ' || fail "--help printed: $(head -n 1 "$tmp/out")"
grep -q -- '--user-data' "$tmp/out" || fail "--help does not mention --user-data"
run "$game" --version
[ "$status" -eq 0 ] && [ ! -s "$tmp/err" ] || fail "--version: status $status"
version="$(sed -n '1s/^torvik //p' "$tmp/out")"
grep -q "<release version=\"$version\"" "$usr/share/metainfo/$id.metainfo.xml" ||
  fail "--version says \"$(head -n 1 "$tmp/out")\", unlike the metadata's release"
for bad in --frobnicate -x stray; do
  run "$game" "$bad"
  [ "$status" -eq 2 ] || fail "$bad: status $status"
  [ ! -s "$tmp/out" ] && [ "$(wc -l <"$tmp/err")" -eq 1 ] || fail "$bad: not one line of error: $(cat "$tmp/err")"
  grep -q -- "$bad" "$tmp/err" || fail "$bad: the error does not name it"
done
# A data folder that cannot be made is reported, and nothing starts.
touch "$tmp/file"
run env XDG_DATA_HOME="$tmp/file" "$game" --user-data
[ "$status" -eq 1 ] && grep -q "$tmp/file/torvik" "$tmp/err" || fail "--user-data under a file: status $status"

# Network play: the installed game opens its module from the installed tree.
module="$(find "$usr/lib" -name torvik-network.so)"
[ -n "$module" ] || fail "the network module is not installed"
mkdir "$tmp/join"
xvfb-run -a -n 151 -s "-screen 0 1280x1024x24" bash "$source/tests/install/network_module.sh" "$game" "$module" "$tmp/join" ||
  fail "the installed game did not open its network module"

# A whole game through the menu entry's Exec line, with the installed program on PATH.
mkdir -p "$tmp/home"
export HOME="$tmp/home" XDG_DATA_HOME="$tmp/home/data" PATH="$usr/bin:$PATH"
[ ! -e "$XDG_DATA_HOME" ] || fail "the data folder exists before the first start"
TORVIK_E2E_EXEC="$(sed 's/ *%[fFuUick]//g' <<<"$exec_line")" TORVIK_E2E_DATA="$usr/share/torvik" \
  TORVIK_E2E_SAVES="$XDG_DATA_HOME/torvik" TORVIK_E2E_DISPLAY=150 TORVIK_BOX_TURNS="$build/box_turns" bash "$source/tests/e2e/computer_game.sh" "$game"
[ -z "$(find "$HOME" -mindepth 1 ! -path "$XDG_DATA_HOME*" ! -path "$HOME/.config*" ! -path "$HOME/.cache*")" ] ||
  fail "files outside the data folder: $(find "$HOME" -mindepth 1 ! -path "$XDG_DATA_HOME*")"
echo "installed tree checked; a game from the menu entry kept its records in the data folder"
