/*
 * Writes two independent voices as score text, each 32 bars of three quarters, and returns them as
 * two parts for the same instrument. Both sound together in the first section, and a slower single
 * bar closes the piece. Rendering counts each voice's beats and stops with an error when the
 * totals differ.
 */
#include "scores.h"

namespace torvik::music {

// ---------------------------------------------------------------------------------------------
// 3. Minuet in G (from the notebook for Anna Magdalena Bach): a harpsichord duet.

Song Minuet() {
  // Used twice in the right hand, so a change here alters bars 1 to 4 and 9 to 12.
  const std::string a = "D5q G4e A4e B4e C5e | D5q G4q G4q | E5q C5e D5e E5e F#5e | G5q G4q G4q | ";
  const std::string right =
      a + "C5q D5e C5e B4e A4e | B4q C5e B4e A4e G4e | F#4q G4e A4e B4e G4e | A4h. | " + a +
      "C5q D5e C5e B4e A4e | B4q C5e B4e A4e G4e | A4q B4e A4e G4e F#4e | G4h. | "
      "B5q G5e A5e B5e G5e | A5q D5e E5e F#5e D5e | G5q E5e F#5e G5e D5e | C#5q B4e C#5e A4q | "
      "A4e B4e C#5e D5e E5e F#5e | G5q F#5q E5q | F#5q A4q C#5q | D5h. | "
      "D5q G4e F#4e G4q | E5q G4e F#4e G4q | D5q C5q B4q | A4e G4e F#4e G4e A4q | "
      "D4e E4e F#4e G4e A4e B4e | C5q B4q A4q | B4e D5e G4q F#4q | G4h. |";
  const std::string left =
      "(G3B3)h A3q | B3h. | C4h. | B3h. | A3h. | G3h. | D4q B3q G3q | D4q D3e C4e B3e A3e | "
      "B3h A3q | G3q B3q G3q | C4h. | B3q C4e B3e A3e G3e | A3h F#3q | G3h B3q | C4q D4q D3q | "
      "G3h G2q | "
      "G3h. | F#3h. | E3q G3q E3q | A3h A2q | A3h. | B3q D4q C#4q | D4q F#3q A3q | D4q D3q C4q | "
      "B3h. | C4h. | B3q A3q G3q | D4h. | D3h F#3q | E3q G3q F#3q | G3q C3q D3q | G2h. |";

  Song song{"minuet", {}};
  song.sections.push_back({152, 3, {{"harpsichord", 0.6, right}, {"harpsichord", 0.5, left}}});
  // Three beats at 120 last 1.5 seconds, and "~1" holds the keys throughout.
  song.sections.push_back({120, 3, {{"harpsichord", 0.6, "~1 (B4D5G5)h. |"},
                                    {"harpsichord", 0.5, "~1 (G2G3)h. |"}}});
  return song;
}

}  // namespace torvik::music
