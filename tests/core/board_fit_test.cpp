// The board's fit in a window: the game's own window keeps the board at its size in the corner;
// full screen and larger windows scale it up whole, leaving the panel its band where there is
// room for one.
#include <gtest/gtest.h>

#include <vector>

#include "layout/board_fit.h"

namespace torvik::layout {
namespace {

struct FitCase {
  const char* name;
  int width, height;
  double scale;
  Point origin;
  int boardWidth, boardHeight;
};

TEST(BoardFit, FitsTheWindow) {
  const std::vector<FitCase> cases{
      // The game's own window, across the screen and 605 high: exactly as it always was.
      {"own window on 1920", 1920, 605, 1, {0, 0}, 812, 605},
      {"own window on 1024", 1024, 605, 1, {0, 0}, 812, 605},
      {"the play area itself", 812, 605, 1, {0, 0}, 812, 605},
      {"smaller than the play area", 640, 480, 1, {0, 0}, 812, 605},
      // Full HD: the height sets the scale; the panel takes the rest of the width.
      {"full screen 1920x1080", 1920, 1080, 1080.0 / 605, {0, 0}, 1450, 1080},
      // Exactly twice the play area, the panel's band beside it.
      {"twice with the band", 1624 + 308, 1210, 2, {0, 0}, 1624, 1210},
      // 1280 x 1024 leaves the band: the width sets the scale, the board is centred downwards.
      {"full screen 1280x1024", 1280, 1024, 972.0 / 812, {0, (1024 - 724) / 2}, 972, 724},
      // Too narrow for the band: the board takes the whole width, centred both ways.
      {"full screen 1024x768", 1024, 768, 1024.0 / 812, {0, (768 - 763) / 2}, 1024, 763},
      {"wide, short of the band", 1624, 1210, (1624.0 - 308) / 812, {0, (1210 - 981) / 2}, 1316, 981},
      {"narrow and tall", 1100, 1210, 1100.0 / 812, {0, (1210 - 820) / 2}, 1100, 820},
      {"tall and narrow", 1000, 1400, 1000.0 / 812, {0, (1400 - 745) / 2}, 1000, 745},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.name);
    const BoardFit fit = FitBoard(c.width, c.height);
    EXPECT_DOUBLE_EQ(fit.scale, c.scale);
    EXPECT_EQ(fit.origin.x, c.origin.x);
    EXPECT_EQ(fit.origin.y, c.origin.y);
    EXPECT_EQ(fit.width, c.boardWidth);
    EXPECT_EQ(fit.height, c.boardHeight);
    // Never past the window, and the panel keeps its band whenever the window had room for it.
    EXPECT_LE(fit.Right(), std::max(c.width, PlayWidth));
    EXPECT_LE(fit.origin.y + fit.height, std::max(c.height, PlayHeight));
    if (c.width - PlayWidth >= PanelBand) {
      EXPECT_GE(c.width - fit.Right(), PanelBand);
    }
  }
}

TEST(BoardFit, PlacesRectanglesEdgeToEdge) {
  const BoardFit own;
  const Rect key = Keys[5];
  const Rect same = own.Place(key);
  EXPECT_EQ(same.x, key.x);
  EXPECT_EQ(same.y, key.y);
  EXPECT_EQ(same.width, key.width);
  EXPECT_EQ(same.height, key.height);

  const BoardFit half = FitBoard(1024, 768);
  // Every key keeps its place and its size within a pixel.
  for (int k = 1; k <= 9; ++k) {
    SCOPED_TRACE(k);
    const Rect board = Keys[static_cast<std::size_t>(k)];
    const Rect placed = half.Place(board);
    EXPECT_EQ(placed.x, half.origin.x + static_cast<int>(std::lround(board.x * half.scale)));
    EXPECT_EQ(placed.y, half.origin.y + static_cast<int>(std::lround(board.y * half.scale)));
    EXPECT_NEAR(placed.width, board.width * half.scale, 1.0);
    EXPECT_NEAR(placed.height, board.height * half.scale, 1.0);
  }

  const BoardFit twice = FitBoard(1624 + 308, 1210);
  const Rect pager = twice.Place(Pager);
  EXPECT_EQ(pager.x, 2 * Pager.x);
  EXPECT_EQ(pager.y, 2 * Pager.y);
  EXPECT_EQ(pager.width, 2 * Pager.width);
  EXPECT_EQ(pager.height, 2 * Pager.height);
}

}  // namespace
}  // namespace torvik::layout
