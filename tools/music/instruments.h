// The instruments the scores name: sine partials with an envelope, and the drums.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace torvik::music {

struct Partial {
  double ratio;  // frequency as a multiple of the note's
  double amp;
  double decay;  // extra decay of this partial, per second (upper partials die first)
};

struct Instrument {
  std::vector<Partial> partials;
  double attack = 0.01;   // seconds to full level
  double decay = 0.1;     // seconds from full level down to the sustain level
  double sustain = 0.8;   // level held while the key is down
  double release = 0.1;   // seconds from key-up to silence
  double fade = 0.0;      // decay of the whole note per second (plucked and struck sounds)
  double vibrato_cents = 0.0;
  double vibrato_hz = 5.0;
  double vibrato_delay = 0.25;
  double tremolo = 0.0;   // depth of amplitude wobble (vibraphone)
  double tremolo_hz = 5.0;
  double chorus_cents = 0.0;  // a second voice this much sharp, for width and warmth
  double gate = 0.92;     // default fraction of the written length that the key is held
};

enum class Drum { Kick, Snare, Hat };

// Every instrument by the name a part gives ("drums" plays the kick, snare and hi-hat).
const std::map<std::string, Instrument>& Instruments();

}  // namespace torvik::music
