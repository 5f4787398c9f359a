/*
 * Lays a twelve-bar tune over a broken-chord figure and held two-note pads, then closes with one
 * slower bar. The three texts are built separately but must agree in length. The figure's notes
 * are held past their written length, so neighbours overlap and blend.
 */
#include "scores.h"

namespace torvik::music {

// ---------------------------------------------------------------------------------------------
// 7. A nocturne of our own, E-flat major: vibraphone over broken chords and soft strings.

Song Nocturne() {
  const std::string tune =
      "G4h Bb4q Eb5q | Eb5q. D5e C5h | C5q Ab4q Eb5q C5q | D5h. Bb4q | "
      "G4h Bb4q Eb5q | G5h. F5q | Eb5q. D5e C5q Ab4q | Bb4w | "
      "C5h Eb5q G5q | Ab5h. G5e F5e | F5q. Eb5e D5q Bb4q | Eb5w |";
  // Plays a b c d c b c b as eighths, which fills one bar of four beats. The arguments are bare
  // pitches, as the length is added here.
  auto arp = [](const std::string& a, const std::string& b, const std::string& c,
                const std::string& d) {
    return a + "e " + b + "e " + c + "e " + d + "e " + c + "e " + b + "e " + c + "e " + b +
           "e | ";
  };
  const std::string Eb = arp("Eb2", "Bb2", "Eb3", "G3"), Cm = arp("C2", "G2", "C3", "Eb3"),
                    Ab = arp("Ab1", "Eb2", "Ab2", "C3"), Bb7 = arp("Bb1", "F2", "Ab2", "D3"),
                    Gm = arp("G1", "D2", "G2", "Bb2"), Bb = arp("Bb1", "F2", "Bb2", "D3");
  const std::string arps = Eb + Cm + Ab + Bb7 + Eb + Gm + Ab + Bb + Cm + Ab + Bb7 + Eb;
  const std::string pads = "(G3Bb3)w | (G3C4)w | (Ab3C4)w | (Ab3D4)w | (G3Bb3)w | (G3Bb3)w | "
                           "(Ab3C4)w | (F3D4)w | (G3C4)w | (Ab3C4)w | (Ab3D4)w | (G3Bb3)w |";
  Song song{"nocturne", {}};
  song.sections.push_back({88, 4, {{"vibraphone", 0.5, tune},
                                   {"piano", 0.4, "~2.2 " + arps},
                                   {"strings", 0.14, pads}}});
  // The last Bb3 is written as 1.67 seconds, but "~4" holds it for 6.67; rendering lengthens the
  // mix to fit it.
  song.sections.push_back({72, 4, {{"vibraphone", 0.45, "~1.2 (G4Bb4Eb5)w |"},
                                   {"piano", 0.4, "~2.2 Eb2e Bb2e Eb3e G3e ~4 Bb3h |"},
                                   {"strings", 0.14, "(G3Bb3Eb4)w |"}}});
  return song;
}

}  // namespace torvik::music
