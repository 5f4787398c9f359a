/*
 * Alternates two four-bar phrases over matching bass patterns and builds up through the section
 * settings: the tempo climbs from 100 to 172, strings and drums join in, and their gains rise. The
 * sixth section drops back to 150 for two closing bars. The same phrase text serves in several
 * octaves, because a part's transpose shifts its pitches when the score is read.
 */
#include "scores.h"

namespace torvik::music {

// ---------------------------------------------------------------------------------------------
// 6. In the Hall of the Mountain King (Grieg), B minor: creeping, then faster and louder.

Song MountainKing() {
  const std::string t = "B3e C#4e D4e E4e F#4e D4e F#4q | F4e C#4e F4q E4e C4e E4q | "
                        "B3e C#4e D4e E4e F#4e D4e F#4e B4e | A4e F#4e D4e F#4e A4h | ";
  // Mostly t raised by seven semitones, B3 to F#4, but D4 becomes A#4, eight higher. Transposing t
  // by 7 would give A4 there, so it cannot replace this text.
  const std::string u = "F#4e G#4e A#4e B4e C#5e A#4e C#5q | C5e G#4e C5q B4e G4e B4q | "
                        "F#4e G#4e A#4e B4e C#5e A#4e C#5e F#5e | E5e C#5e A#4e C#5e E5h | ";
  const std::string tb = Times("B2q F#2q B2q F#2q |", 4);
  const std::string ub = Times("F#2q C#3q F#2q C#3q |", 4);
  // A velocity mark holds until the next one, hence one before each hit. It multiplies the part's
  // gain: 0.8 in a part of gain 0.3 plays at 0.24.
  const std::string steps = Times("!0.8 Kq !0.5 Hq !0.8 Kq !0.5 Hq |", 4);
  const std::string march = Times("!0.9 Kq !0.7 (SH)q !0.9 Kq !0.7 (SH)q |", 4);

  Song song{"mountain_king", {}};
  song.sections.push_back({100, 4, {{"reed", 0.5, t, -12}, {"pizzicato", 0.8, tb}}});
  song.sections.push_back({112, 4, {{"reed", 0.5, u},
                                    {"pizzicato", 0.8, ub},
                                    {"drums", 0.3, steps}}});
  song.sections.push_back({128, 4, {{"reed", 0.45, t},
                                    {"strings", 0.22, "~0.6 " + t, 12},
                                    {"pizzicato", 0.8, tb},
                                    {"drums", 0.35, march}}});
  song.sections.push_back({148, 4, {{"reed", 0.45, u},
                                    {"strings", 0.25, "~0.6 " + u, 12},
                                    {"pizzicato", 0.85, ub},
                                    {"drums", 0.4, march}}});
  song.sections.push_back({172, 4, {{"reed", 0.45, t},
                                    {"strings", 0.28, "~0.6 " + t, 12},
                                    {"pizzicato", 0.9, tb},
                                    {"drums", 0.45, march}}});
  song.sections.push_back({150, 4, {{"strings", 0.35, "~0.5 (B3D4F#4B4)q Rq (F#3C#4F#4A#4)q Rq | ~1 (B3D4F#4B4)w |"},
                                    {"pizzicato", 0.9, "B1q Rq F#2q Rq | B1w |"},
                                    {"drums", 0.5, "(KS)q Rq (KS)q Rq | !1 (KS)q Rq Rh |"}}});
  return song;
}

}  // namespace torvik::music
