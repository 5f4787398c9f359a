// The small synthesiser that renders the game's melodies: scores as text, instruments of sine
// partials, a little room, mastering to -3 dBFS and 16-bit mono PCM WAV at 11025 Hz.
//
// A score is text: "E5q" is E in octave 5 for a quarter, "(A3C4E4)h" a chord for a half, "Re" an
// eighth's rest, "K"/"S"/"H" kick, snare and hi-hat, "|" a bar line (every bar is checked against
// its section's length), "~0.45" the fraction of each note that the key is held, "!0.8" the
// velocity of what follows.
#pragma once

#include <string>
#include <vector>

namespace torvik::music {

inline constexpr int kRate = 11025;

struct Part {
  std::string instrument;
  double gain;
  std::string score;
  int transpose = 0;
};

struct Section {
  double bpm;            // quarter notes per minute
  double beats_per_bar;  // in quarter notes, to check the bar lines of every part
  std::vector<Part> parts;
};

struct Song {
  std::string name;
  std::vector<Section> sections;
};

// The song's sections one after the other, every part mixed at its gain.
std::vector<double> Render(const Song& song);
// A small room (a Schroeder reverberator), mixed in at `wet`.
void AddRoom(std::vector<double>& mix, double wet);
// Evens out the loudness, cuts the silent end, fades to exact silence, peaks at -3 dBFS.
void Master(std::vector<double>& mix);
void WriteWave(const std::string& path, const std::vector<double>& mix);

// `text` n times over, for repeated bars.
std::string Times(const std::string& text, int n);

}  // namespace torvik::music
