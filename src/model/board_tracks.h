// Where each firm's marker stands on the board at each rate level (window pixels): the one rule
// that the game's board tables and the board picture both follow.
#pragma once

#include "model/constants.h"

namespace torvik {

struct BoardTracks {
  TrackTable X{};
  TrackTable Y{};
};

// 13 pixels per level, each track one pixel further left than the one above; rows 17 or 15
// apart that rise back at every level, a pixel or two less at some, and the bottom track
// sinking a little further at some levels, as the board picture draws it.
constexpr BoardTracks ComputeTracks() {
  BoardTracks t;
  for (int f = 1; f <= FirmCount; ++f) {
    const int start = 201 - f;
    for (int l = 1; l <= MaxLevel; ++l) t.X[f][l] = static_cast<uint16_t>(start + 13 * l);
  }
  int v = 347;
  for (int l = 1; l <= MaxLevel; ++l) {
    for (int f = 1; f <= FirmCount; ++f) {
      t.Y[f][l] = static_cast<uint16_t>(v);
      v += f <= 5 ? 17 : 15;
    }
    switch (l) {
      case 8: case 13: case 17: case 21: case 25: case 29: case 33: v -= 128; break;
      case 2: case 4: v -= 129; break;
      default: v -= 130; break;
    }
  }
  for (int l = 1; l <= MaxLevel; ++l) {
    if (l == 7 || l == 8 || (l >= 11 && l <= 30)) t.Y[8][l] = static_cast<uint16_t>(t.Y[8][l] + 2);
    if (l >= 31) t.Y[8][l] = static_cast<uint16_t>(t.Y[8][l] + 3);
  }
  return t;
}

inline constexpr BoardTracks Tracks = ComputeTracks();

}  // namespace torvik
