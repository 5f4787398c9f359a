// The play screen's layout in window pixels, and the colours the pictures share with what the
// game draws over them: the program places its controls, texts and pictures by these numbers,
// and the picture generator draws the pictures to fit the same numbers. No Qt here, so that
// both sides take them from this one place.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/board_tracks.h"
#include "model/constants.h"

namespace torvik::layout {

struct Point {
  int x = 0;
  int y = 0;
};
struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};
struct Rgb {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
};

// The play area: the background picture's size, and the most of the window the canvas uses.
inline constexpr int PlayWidth = 812;
inline constexpr int PlayHeight = 605;

// Where the pictures that carry the game's texts lie.
inline constexpr Point TabloAt{205, 340};
inline constexpr Point NotesAt{465, 200};
inline constexpr Point CopybookAt{320, 190};
inline constexpr Point RecordsAt{256, 189};

// A firm's marker: a red ellipse this size with its top-left corner at MarkerAt.
inline constexpr int MarkerWidth = 5;
inline constexpr int MarkerHeight = 10;

// Top-left corner of firm f's marker at rate level l, from the game's board tables; outside the
// board, the origin.
constexpr Point MarkerAt(int firm, int level) {
  if (firm < 1 || firm > FirmCount || level < 1 || level > MaxLevel) return {};
  return {Tracks.X[static_cast<std::size_t>(firm)][static_cast<std::size_t>(level)],
          Tracks.Y[static_cast<std::size_t>(firm)][static_cast<std::size_t>(level)]};
}

// The copybook's lines: firm f's price range at HoldingsAt(f), its shares a little further.
inline constexpr int HoldingsPitch = 16;
constexpr Point HoldingsAt(int firm) {
  return {CopybookAt.x + 15 - (firm - 1), CopybookAt.y + 3 + HoldingsPitch * (firm - 1)};
}
inline constexpr Point SharesOffset{58, 1};

// The notes: the mover's name and money on the teal band, the roll's two lines below.
inline constexpr Point MoverNameAt{480, 208};
inline constexpr Point MoverMoneyAt{530, 238};
inline constexpr Point RollLineAt{480, 265};
inline constexpr Point FreeLineAt{478, 299};

// The records table at the end of a game: the winner, then one line per player.
inline constexpr Point WinnerAt{353, 217};
inline constexpr int RecordsPitch = 14;
constexpr Point RecordLineAt(int line) { return {281, 289 + RecordsPitch * (line - 1)}; }
inline constexpr int RecordScoreX = 406;

// The pocket computer's controls. Keys[k] is digit key k (1..9, then 10 for "0").
inline constexpr std::array<Rect, 11> Keys{Rect{},           {24, 136, 25, 25}, {48, 136, 25, 25}, {72, 136, 25, 25},
                                           {24, 160, 25, 25}, {48, 160, 25, 25}, {72, 160, 25, 25}, {24, 184, 25, 25},
                                           {48, 184, 25, 25}, {72, 184, 25, 25}, {24, 208, 25, 25}};
inline constexpr Rect ResetKey{48, 208, 25, 25};
inline constexpr Rect YesButton{48, 96, 49, 17};
inline constexpr Rect NoButton{104, 96, 49, 17};
inline constexpr Rect SaveButton{24, 264, 73, 17};
inline constexpr Rect ExitButton{24, 290, 73, 17};
inline constexpr Rect MuteButton{42, 316, 18, 18};
inline constexpr Rect NextTuneButton{60, 316, 18, 18};
inline constexpr Rect Pager{32, 64, 145, 17};
// The banner over the board that opens the help.
inline constexpr Rect HelpBanner{472, 24, 297, 81};

// The intro window and its logo button, the width of the banner; the logo picture is wider and
// its edges fall outside the button.
inline constexpr int IntroWidth = 297;
inline constexpr int IntroHeight = 245;
inline constexpr Rect LogoButton{0, 0, 297, 33};
// The main menu's buttons, over the banner picture.
inline constexpr Rect NewGameButton{88, 128, 121, 33};
inline constexpr Rect LoadGameButton{88, 184, 121, 33};

// The device pixel ratios the pictures are also drawn for, beside their 1x files, so that a
// screen scaled by 1.5 or 2 shows them sharp: "Play.tvk" at 2 is "Play@2x.tvk", at 1.5
// "Play@1.5x.tvk". A screen at another ratio takes the nearest larger one (the largest past 2).
inline constexpr std::array<double, 2> PictureRatios{1.5, 2.0};
inline std::string RatioFileName(std::string_view file, double ratio) {
  if (ratio == 1) return std::string(file);
  const std::size_t dot = file.rfind('.');
  const std::string_view stem = file.substr(0, dot), extension = dot == std::string_view::npos ? "" : file.substr(dot);
  const std::string times = ratio == 1.5 ? "1.5" : std::to_string(static_cast<int>(ratio));
  return std::string(stem) + "@" + times + "x" + std::string(extension);
}
// The ratio of the pictures a screen at `screen` shows: 1 at 1 or less, else the smallest drawn
// ratio not below it.
constexpr double PictureRatioFor(double screen) {
  if (screen <= 1) return 1;
  for (const double ratio : PictureRatios) {
    if (ratio >= screen) return ratio;
  }
  return PictureRatios.back();
}

// Colours the pictures are drawn to meet: the pager's field, the notes' band behind the mover's
// name and money, and the markers and roll lines.
inline constexpr Rgb Lime{0, 255, 0};
inline constexpr Rgb Teal{0, 128, 128};
inline constexpr Rgb Red{255, 0, 0};

// Firm f's colour (1..8) on the board, the copybook's tabs and the exchange panel.
inline constexpr std::array<Rgb, FirmCount + 1> FirmColours{
    Rgb{0, 0, 0},  Rgb{28, 58, 120},  Rgb{0, 112, 112}, Rgb{36, 112, 48},  Rgb{128, 112, 20},
    Rgb{176, 96, 24}, Rgb{104, 52, 132}, Rgb{72, 84, 100}, Rgb{112, 64, 40}};

// The colours of the texts the play screen paints over its pictures. The classic look is the
// game's own; the contrast look (a setting) keeps every text at 4.5:1 or better against what it
// is written on, so that it reads for weak or colour-blind eyes: the mover's name and money turn
// white on the teal band, the winner's name a deep red.
struct TextColours {
  Rgb ink;
  Rgb fill;
};
struct TextPalette {
  TextColours mover;     // the mover's name and money on the notes' band
  TextColours holdings;  // the copybook's price ranges and shares
  TextColours roll;      // the roll's two lines
  TextColours winner;    // the winner over the records table
  TextColours records;   // the records table's lines
};
inline constexpr Rgb White{255, 255, 255};
inline constexpr Rgb Black{0, 0, 0};
inline constexpr TextPalette ClassicTexts{{Red, Teal}, {Black, White}, {Black, Red}, {Red, White}, {Black, White}};
inline constexpr TextPalette ContrastTexts{
    {White, Teal}, {Black, White}, {Black, Red}, {Rgb{176, 0, 0}, White}, {Black, White}};
inline constexpr const TextPalette& Texts(bool contrast) { return contrast ? ContrastTexts : ClassicTexts; }

// The relative luminance of an sRGB colour and the contrast of two colours, as the web's
// accessibility guidelines define them: (lighter + 0.05) / (darker + 0.05), from 1 to 21.
inline double Luminance(Rgb c) {
  const auto channel = [](uint8_t v) {
    const double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}
inline double ContrastRatio(Rgb a, Rgb b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace torvik::layout
