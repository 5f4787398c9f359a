/*
 * Joins the repeated opening and the middle strain into one text for each hand, and returns both
 * as a single section of 32 bars. A bar holds 1.5 quarter notes, so six sixteenths fill it. The
 * two hands must stay equal in beats, which rendering checks.
 */
#include "scores.h"

namespace torvik::music {

// ---------------------------------------------------------------------------------------------
// 5. Für Elise (Beethoven), A minor: the piano, the opening and its middle strain.

Song FurElise() {
  const std::string head = "E5s D#5s E5s B4s D5s C5s | A4e Rs C4s E4s A4s | "
                           "B4e Rs E4s G#4s B4s | C5e Rs E4s E5s D#5s | "
                           "E5s D#5s E5s B4s D5s C5s | A4e Rs C4s E4s A4s | "
                           "B4e Rs E4s C5s B4s | ";
  const std::string lhead = "Rq Re | A2s E3s A3s Rs Re | E2s E3s G#3s Rs Re | "
                            "A2s E3s A3s Rs Re | Rq Re | A2s E3s A3s Rs Re | "
                            "E2s E3s G#3s Rs Re | ";
  // The "~2" near the end replaces the gate from there on, so it lengthens just the last A4.
  const std::string right = "Rq E5s D#5s | " + head + "A4e Re E5s D#5s | " + head +
                            "A4e Rs B4s C5s D5s | "
                            "E5e. G4s F5s E5s | D5e. F4s E5s D5s | C5e. E4s D5s C5s | "
                            "B4e Rs E4s E5s Rs | Rs E5s E6s Rs Rs D#5s | "
                            "E5s Rs Rs D#5s E5s D#5s | " +
                            head + "~2 A4q. | Rq. |";
  // A gate above 1 sounds past the written length without delaying the next note: a sixteenth
  // takes 0.208 seconds here, and "~3" holds it for 0.625.
  const std::string left = "Rq Re | " + lhead + "A2s E3s A3s Rs Re | " + lhead +
                           "A2s E3s A3s Rs Re | "
                           "C3s G3s C4s Rs Re | G2s G3s B3s Rs Re | A2s E3s A3s Rs Re | "
                           "E2s E3s E4s Rs Re | Rq Re | Rq Re | " +
                           lhead + "A2s E3s A3s Re. | Rq. |";
  Song song{"elise", {}};
  // The left hand rings on as with the sustain pedal held.
  song.sections.push_back({72, 1.5, {{"piano", 0.6, "~1.3 " + right},
                                     {"piano", 0.45, "~3 " + left}}});
  return song;
}

}  // namespace torvik::music
