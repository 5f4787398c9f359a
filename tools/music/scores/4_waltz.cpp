/*
 * Composes the accompaniment once, as bars that mix bass notes and chords, then splits it into two
 * parts. Each of the two filters turns the tokens it does not want into rests of the same length,
 * so both results keep every beat and bar line. The melody moves between instruments, and whole
 * bars of rest keep each part as long as the others, 32 bars in the main section.
 */
#include "scores.h"

namespace torvik::music {

// ---------------------------------------------------------------------------------------------
// 4. A waltz of our own, F major: celesta, then flute in the D minor middle, strings and bass.

Song Waltz() {
  const std::string a1 =
      "A4h C5q | F5h. | E5q D5q C5q | Bb4h. | G4h Bb4q | E5h. | D5q C5q Bb4q | A4h. | ";
  const std::string a2 =
      "A4h C5q | Eb5h. | D5q C5q Bb4q | D5h. | C5q A4q F4q | G4h. | F4h. | Rh. | ";
  const std::string b =
      "D5h F5q | A5h. | G5q F5q E5q | D5h. | Bb4h D5q | G5h. | F5q E5q D5q | C5h. | ";
  // The accompaniment: a bass note on the downbeat, a soft chord on beats two and three.
  auto bar = [](const std::string& root, const std::string& chord) {
    // bar("F2", F) gives "F2q (A3C4F4)q (A3C4F4)q | ", three beats, and the closing space lets
    // bars be joined directly.
    return root + "q " + chord + "q " + chord + "q | ";
  };
  const std::string F = "(A3C4F4)", C7 = "(G3Bb3E4)", F7 = "(A3Eb4F4)", Bb = "(Bb3D4F4)",
                    Dm = "(A3D4F4)", A7 = "(G3C#4E4)", Gm = "(G3Bb3D4)";
  const std::string acc_a1 = bar("F2", F) + bar("C3", F) + bar("C2", C7) + bar("G2", C7) +
                             bar("C2", C7) + bar("G2", C7) + bar("C2", C7) + bar("F2", F);
  const std::string acc_a2 = bar("F2", F) + bar("Eb2", F7) + bar("Bb1", Bb) + bar("F2", Bb) +
                             bar("C2", F) + bar("C2", C7) + bar("F2", F) + bar("C2", F);
  const std::string acc_b = bar("D2", Dm) + bar("A2", Dm) + bar("A1", A7) + bar("D2", Dm) +
                            bar("G2", Gm) + bar("D2", Gm) + bar("C2", C7) + bar("C2", C7);
  auto lower = [](std::string s) {  // the bass notes go to the bass, the chords to the strings
    std::string out;
    std::size_t i = 0;
    while (i < s.size()) {
      const std::size_t j = s.find(' ', i);
      const std::string tok = s.substr(i, j == std::string::npos ? std::string::npos : j - i);
      i = j == std::string::npos ? s.size() : j + 1;
      if (tok.empty()) continue;
      // What follows the bracket becomes the length of the rest: "(A3C4F4)q" turns into "Rq",
      // while "F2q" and "|" pass unchanged.
      out += (tok[0] == '(' ? "R" + tok.substr(tok.find(')') + 1) : tok) + " ";
    }
    return out;
  };
  auto upper = [](std::string s) {
    std::string out;
    std::size_t i = 0;
    while (i < s.size()) {
      const std::size_t j = s.find(' ', i);
      const std::string tok = s.substr(i, j == std::string::npos ? std::string::npos : j - i);
      i = j == std::string::npos ? s.size() : j + 1;
      // An empty token must not reach the next line, where its size less one would wrap round and
      // make substr throw.
      if (tok.empty()) continue;
      // Only the last character is kept as the length, which is enough because bar() writes plain
      // quarters. A bass note in "h." would come out as "R.", which the score reader rejects.
      out += (tok[0] != '(' && tok != "|" ? "R" + tok.substr(tok.size() - 1) : tok) + " ";
    }
    return out;
  };
  // Four blocks of eight bars; the melody parts below must follow the same order.
  const std::string acc = acc_a1 + acc_a2 + acc_b + acc_a2;
  const std::string intro = bar("F2", F) + bar("C3", F);
  Song song{"waltz", {}};
  // The "~0.5" is added after filtering, since upper() would turn it into "R5".
  song.sections.push_back({168, 3, {{"bass", 0.8, lower(intro)},
                                    {"piano", 0.22, "~0.5 " + upper(intro)},
                                    {"celesta", 0.6, "Rh. | Rh. |"}}});
  song.sections.push_back({168, 3, {{"celesta", 0.6, a1 + a2 + Times("Rh. |", 8) + a2},
                                    {"flute", 0.55, Times("Rh. |", 16) + b + Times("Rh. |", 8)},
                                    {"flute", 0.2, Times("Rh. |", 24) + a2, -12},
                                    {"bass", 0.8, lower(acc)},
                                    {"piano", 0.22, "~0.5 " + upper(acc)},
                                    {"strings", 0.12, Times("Rh. |", 16) +
                                         "(D4F4)h. | (D4F4)h. | (C#4E4)h. | (D4F4)h. | "
                                         "(D4G4)h. | (D4G4)h. | (E4G4)h. | (E4G4)h. |" +
                                         Times("Rh. |", 8)}}});
  song.sections.push_back({150, 3, {{"celesta", 0.6, "~1 (F4A4C5F5)h. | Rh. |"},
                                    {"bass", 0.8, "~1 F2h. | Rh. |"},
                                    {"strings", 0.18, "(A3C4F4)h. | (A3C4F4)h. |"}}});
  return song;
}

}  // namespace torvik::music
