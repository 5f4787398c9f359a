/*
 * Builds a tune, a chord line and a bass line as score text and returns them in three sections: a
 * one-bar lead-in, a sixteen-bar body and a one-bar ending. The text is only joined here and gets
 * read when the song is rendered, where parts of unequal length within a section raise an error. A
 * bar added to one part must therefore be added to the others.
 */
#include "scores.h"

namespace torvik::music {

// ---------------------------------------------------------------------------------------------
// 2. Ode to Joy (Beethoven), D major: flute over strings and a plucked bass.

Song OdeToJoy() {
  const std::string a1 = "F#5q F#5q G5q A5q | A5q G5q F#5q E5q | D5q D5q E5q F#5q | ";
  const std::string tune = a1 + "F#5q. E5e E5h | " + a1 + "E5q. D5e D5h | " +
                           "E5q E5q F#5q D5q | E5q F#5e G5e F#5q D5q | "
                           "E5q F#5e G5e F#5q E5q | D5q E5q A4h | " +
                           a1 + "E5q. D5e D5h |";
  // The names hold pitches without a length, so each use must append one: D + "w" becomes
  // "(F#3A3D4)w".
  const std::string D = "(F#3A3D4)", A = "(E3A3C#4)", A7 = "(E3G3C#4)", Bm = "(F#3B3D4)",
                    E7 = "(E3G#3D4)";
  const std::string c1 = D + "w | " + A + "h " + A7 + "h | " + D + "w | ";
  const std::string chords = c1 + D + "h " + A + "h | " + c1 + A7 + "h " + D + "h | " + A +
                             "h " + D + "h | " + A7 + "h " + D + "h | " + A + "h " + Bm +
                             "h | " + E7 + "h " + A + "h | " + c1 + A7 + "h " + D + "h |";
  const std::string bd = "D2q A2q D3q A2q | ", ba = "A2q E2q A2q E2q | ",
                    bda = "D2q A2q A2q E2q | ", bad = "A2q E2q D2q A2q | ";
  const std::string b1 = bd + ba + bd;
  const std::string bass = b1 + bda + b1 + bad + bad + bad + "A2q E2q B2q F#2q | " +
                           "E2q B2q A2q E2q | " + b1 + bad;

  Song song{"ode", {}};
  // The flute rests for three beats and plays A4 on the fourth, an upbeat to the tune in the next
  // section.
  song.sections.push_back({116, 4, {{"strings", 0.16, D + "w |"},
                                    {"pizzicato", 0.75, bd},
                                    {"flute", 0.7, "Rh. A4q |"}}});
  song.sections.push_back({116, 4, {{"flute", 0.7, tune},
                                    {"strings", 0.16, chords},
                                    {"pizzicato", 0.75, bass}}});
  song.sections.push_back({100, 4, {{"flute", 0.7, "~1 D5w |"},
                                    {"strings", 0.16, "(D3F#3A3D4)w |"},
                                    {"pizzicato", 0.75, "D2h ~1 D2h |"}}});
  return song;
}

}  // namespace torvik::music
