// Renders the game's seven background melodies into <folder>/1.wav .. 7.wav.
//
// A small additive synthesiser: every note is a sum of sine partials under an ADSR envelope,
// every score is text ("E5q" is E in octave 5 for a quarter, "(A3C4E4)h" a chord for a half,
// "Re" an eighth's rest, "K"/"S"/"H" kick, snare and hi-hat). The mix gets a little room
// (a Schroeder reverberator), is brought to a peak of -3 dBFS and written as 16-bit mono PCM at
// 11025 Hz, which keeps all seven together under 6 MB. Each melody starts and ends in silence,
// so playing one again from its start makes no click.
//
// usage: make_music <folder>
//
// The synthesiser is synth.cpp; each score is a file of its own in scores/.

#include <cstdio>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "scores/scores.h"
#include "synth.h"

using namespace torvik::music;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_music <folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  try {
    const std::vector<std::pair<Song, double>> songs = {
        {Korobeiniki(), 0.16}, {OdeToJoy(), 0.18},    {Minuet(), 0.12},   {Waltz(), 0.2},
        {FurElise(), 0.18},    {MountainKing(), 0.14}, {Nocturne(), 0.24}};
    for (std::size_t i = 0; i < songs.size(); ++i) {
      std::vector<double> mix = Render(songs[i].first);
      AddRoom(mix, songs[i].second);
      Master(mix);
      const std::string path = folder + "/" + std::to_string(i + 1) + ".wav";
      WriteWave(path, mix);
      std::printf("%s: %s, %.1f s\n", path.c_str(), songs[i].first.name.c_str(),
                  double(mix.size()) / kRate);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_music: %s\n", e.what());
    return 1;
  }
  return 0;
}
