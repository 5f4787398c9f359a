// How the 812 x 605 play area fits a larger window: one scale for the whole board, its pictures,
// texts and controls, so that full screen and a large window show the board large instead of a
// small board in a corner. No Qt here: the panel and the play screen take the same numbers.
#pragma once

#include <algorithm>
#include <cmath>

#include "layout/layout.h"

namespace torvik::layout {

// The band right of the board that holds the exchange panel when the window is wide enough for
// both; a narrower window gives the panel a window of its own and the board the whole width.
inline constexpr int PanelBand = 308;

// Where the board lies in a window and how large: `scale` window pixels a board pixel, the
// board's top-left corner at `origin` and its size `width` x `height` in window pixels.
struct BoardFit {
  double scale = 1;
  Point origin{};
  int width = PlayWidth;
  int height = PlayHeight;

  int Right() const { return origin.x + width; }
  // A board coordinate in window pixels, rounded to the nearest pixel: the edges shared by two
  // neighbouring keys stay shared.
  int X(int boardX) const { return origin.x + static_cast<int>(std::lround(boardX * scale)); }
  int Y(int boardY) const { return origin.y + static_cast<int>(std::lround(boardY * scale)); }
  // A rectangle of the board in window pixels.
  Rect Place(Rect board) const {
    const int left = X(board.x), top = Y(board.y);
    return {left, top, X(board.x + board.width) - left, Y(board.y + board.height) - top};
  }
  bool operator==(const BoardFit& other) const {
    return scale == other.scale && origin.x == other.origin.x && origin.y == other.origin.y && width == other.width &&
           height == other.height;
  }
};

// The fit of the board in a window of `width` x `height` pixels: as large as the window allows,
// its proportions kept, leaving the panel its band where the window has room for it beside the
// board at its own size. Beside the panel the board keeps to the left edge, centred from top to
// bottom; without it, centred both ways. A window no larger than the play area shows the board
// at its own size in the top-left corner, as it always was.
inline BoardFit FitBoard(int width, int height) {
  const bool band = width - PlayWidth >= PanelBand;
  const double across = static_cast<double>(width - (band ? PanelBand : 0)) / PlayWidth;
  const double down = static_cast<double>(height) / PlayHeight;
  const double scale = std::min(across, down);
  if (scale <= 1) return {};
  BoardFit fit;
  fit.scale = scale;
  fit.width = std::min(width, static_cast<int>(std::lround(PlayWidth * scale)));
  fit.height = std::min(height, static_cast<int>(std::lround(PlayHeight * scale)));
  fit.origin = {band ? 0 : (width - fit.width) / 2, (height - fit.height) / 2};
  return fit;
}

}  // namespace torvik::layout
