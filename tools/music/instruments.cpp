// The instruments' recipes: partials, envelopes, vibrato and chorus.
#include "instruments.h"

#include <array>
#include <cstddef>

namespace torvik::music {

Instrument Accordion() {
  Instrument i;
  i.partials = {{1, 1.0, 0}, {2, 0.75, 0}, {3, 0.55, 0}, {4, 0.42, 0}, {5, 0.32, 0},
                {6, 0.22, 0}, {7, 0.16, 0}, {8, 0.11, 0}, {9, 0.07, 0}};
  i.attack = 0.025;
  i.decay = 0.12;
  i.sustain = 0.82;
  i.release = 0.09;
  i.chorus_cents = 9;  // the musette's beating pair of reeds
  i.gate = 0.88;
  return i;
}

Instrument Flute() {
  Instrument i;
  i.partials = {{1, 1.0, 0}, {2, 0.28, 0}, {3, 0.12, 0}, {4, 0.05, 0}};
  i.attack = 0.06;
  i.decay = 0.15;
  i.sustain = 0.85;
  i.release = 0.16;
  i.vibrato_cents = 12;
  i.vibrato_hz = 5.2;
  i.vibrato_delay = 0.22;
  return i;
}

Instrument Strings() {
  Instrument i;
  for (int k = 1; k <= 10; ++k) i.partials.push_back({double(k), 0.9 / k, 0.0});
  i.attack = 0.22;
  i.decay = 0.3;
  i.sustain = 0.85;
  i.release = 0.45;
  i.vibrato_cents = 7;
  i.vibrato_hz = 5.5;
  i.vibrato_delay = 0.3;
  i.chorus_cents = 11;
  i.gate = 1.0;
  return i;
}

Instrument Piano() {
  Instrument i;
  i.partials = {{1, 1.0, 0.0},   {2.001, 0.55, 0.6}, {3.004, 0.32, 1.2},
                {4.008, 0.2, 1.8}, {5.013, 0.12, 2.5}, {6.02, 0.07, 3.2}};
  i.attack = 0.004;
  i.decay = 0.05;
  i.sustain = 1.0;
  i.release = 0.18;
  i.fade = 1.1;
  i.chorus_cents = 1.5;
  return i;
}

Instrument Harpsichord() {
  Instrument i;
  const std::array<double, 12> amps = {1.0, 0.85, 0.75, 0.6, 0.55, 0.42, 0.36, 0.28,
                                       0.22, 0.17, 0.13, 0.1};
  for (std::size_t k = 0; k < amps.size(); ++k) {
    i.partials.push_back({double(k + 1), amps[k], 0.35 * double(k)});
  }
  i.attack = 0.002;
  i.decay = 0.03;
  i.sustain = 1.0;
  i.release = 0.07;
  i.fade = 2.2;
  return i;
}

Instrument Celesta() {
  Instrument i;
  i.partials = {{1, 1.0, 0}, {2, 0.25, 2.5}, {3, 0.08, 3.0}, {4.0, 0.22, 6.0}, {6.8, 0.05, 9.0}};
  i.attack = 0.003;
  i.decay = 0.05;
  i.sustain = 1.0;
  i.release = 0.3;
  i.fade = 1.6;
  return i;
}

Instrument Vibraphone() {
  Instrument i;
  i.partials = {{1, 1.0, 0}, {4.0, 0.3, 4.0}, {10.0, 0.08, 12.0}};
  i.attack = 0.004;
  i.decay = 0.05;
  i.sustain = 1.0;
  i.release = 0.35;
  i.fade = 0.7;
  i.tremolo = 0.22;
  i.tremolo_hz = 5.0;
  return i;
}

Instrument Pizzicato() {
  Instrument i;
  i.partials = {{1, 1.0, 0}, {2, 0.5, 2.0}, {3, 0.28, 4.0}, {4, 0.15, 6.0}, {5, 0.08, 8.0}};
  i.attack = 0.004;
  i.decay = 0.05;
  i.sustain = 1.0;
  i.release = 0.08;
  i.fade = 4.5;
  return i;
}

Instrument Bass() {
  Instrument i;
  i.partials = {{1, 1.0, 0}, {2, 0.5, 0.8}, {3, 0.22, 1.5}, {4, 0.1, 2.5}};
  i.attack = 0.008;
  i.decay = 0.25;
  i.sustain = 0.6;
  i.release = 0.09;
  i.fade = 1.2;
  return i;
}

Instrument Reed() {
  Instrument i;
  i.partials = {{1, 0.8, 0}, {2, 1.0, 0}, {3, 0.75, 0}, {4, 0.5, 0}, {5, 0.45, 0},
                {6, 0.25, 0}, {7, 0.2, 0}, {8, 0.1, 0}};
  i.attack = 0.02;
  i.decay = 0.08;
  i.sustain = 0.75;
  i.release = 0.06;
  i.gate = 0.6;
  return i;
}

Instrument Organ() {
  Instrument i;
  i.partials = {{0.5, 0.35, 0}, {1, 1.0, 0}, {2, 0.6, 0}, {3, 0.25, 0}, {4, 0.3, 0},
                {6, 0.1, 0},    {8, 0.12, 0}};
  i.attack = 0.03;
  i.decay = 0.1;
  i.sustain = 0.9;
  i.release = 0.12;
  i.chorus_cents = 4;
  return i;
}

const std::map<std::string, Instrument>& Instruments() {
  static const std::map<std::string, Instrument> all = {
      {"accordion", Accordion()}, {"flute", Flute()},       {"strings", Strings()},
      {"piano", Piano()},         {"harpsichord", Harpsichord()}, {"celesta", Celesta()},
      {"vibraphone", Vibraphone()}, {"pizzicato", Pizzicato()}, {"bass", Bass()},
      {"reed", Reed()},           {"organ", Organ()},      {"drums", Instrument{}}};
  return all;
}

}  // namespace torvik::music
