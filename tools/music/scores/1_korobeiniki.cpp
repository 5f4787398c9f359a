#include "scores.h"

namespace torvik::music {

// ---------------------------------------------------------------------------------------------
// 1. Korobeiniki (Russian folk song), E minor: accordion over an oom-pah bass, speeding up.

Song Korobeiniki() {
  const std::string tune =
      "B4q F#4e G4e A4q G4e F#4e | E4q E4e G4e B4q A4e G4e | F#4q. G4e A4q B4q | "
      "G4q E4q E4q Rq | Re A4q C5e E5q D5e C5e | B4q. G4e B4q A4e G4e | "
      "F#4q F#4e G4e A4q B4q | G4q E4q E4q Rq |";
  const std::string b7 = "B2q Rq F#2q Rq | ";
  const std::string em = "E2q Rq B2q Rq | ";
  const std::string am = "A2q Rq E2q Rq | ";
  const std::string bass = b7 + em + b7 + em + am + em + b7 + em;
  const std::string pb7 = "Rq (A3B3D#4)q Rq (A3B3D#4)q | ";
  const std::string pem = "Rq (G3B3E4)q Rq (G3B3E4)q | ";
  const std::string pam = "Rq (A3C4E4)q Rq (A3C4E4)q | ";
  const std::string pah = "~0.45 " + pb7 + pem + pb7 + pem + pam + pem + pb7 + pem;
  const std::string hats = Times("!0.8 Kq !0.5 He He !0.8 Kq !0.5 He He |", 8);
  const std::string drive = Times("!0.9 Kq !0.6 (SH)e He !0.9 Kq !0.6 (SH)e He |", 8);

  Song song{"korobeiniki", {}};
  song.sections.push_back({144, 4, {{"bass", 0.9, b7 + em},
                                    {"accordion", 0.22, "~0.45 " + pb7 + pem}}});
  song.sections.push_back({144, 4, {{"accordion", 0.55, tune},
                                    {"bass", 0.9, bass},
                                    {"accordion", 0.22, pah},
                                    {"drums", 0.25, hats}}});
  song.sections.push_back({162, 4, {{"accordion", 0.5, tune},
                                    {"flute", 0.25, tune, 12},
                                    {"bass", 0.95, bass},
                                    {"accordion", 0.22, pah},
                                    {"drums", 0.35, drive}}});
  song.sections.push_back({150, 4, {{"accordion", 0.55, "~1 (E4G4B4)w |"},
                                    {"flute", 0.25, "~1 E5w |"},
                                    {"bass", 0.9, "~1 E2w |"},
                                    {"drums", 0.4, "(KS)q Rq Rh |"}}});
  return song;
}

}  // namespace torvik::music
