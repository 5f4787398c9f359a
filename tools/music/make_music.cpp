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

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 11025;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kNyquistGuard = 0.45 * kRate;  // partials above this would fold back
constexpr double kPeak = 0.7079;                // -3 dBFS
constexpr double kLeadIn = 0.08;                // seconds of silence before the first note

// ---------------------------------------------------------------------------------------------
// Instruments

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

// ---------------------------------------------------------------------------------------------
// Rendering

// A repeatable noise source, so that every build writes the same bytes.
class Noise {
 public:
  double Next() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return double(state_ >> 11) / double(1ULL << 53) * 2.0 - 1.0;
  }

 private:
  std::uint64_t state_ = 0x5EED5EED12345ULL;
};

void EnsureLength(std::vector<double>& mix, std::size_t n) {
  if (mix.size() < n) mix.resize(n, 0.0);
}

double Frequency(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Level of the envelope at time t (seconds) for a key held `held` seconds.
double Envelope(const Instrument& in, double t, double held) {
  auto level_while_held = [&in](double s) {
    if (s < in.attack) return s / in.attack;
    const double d = s - in.attack;
    if (d < in.decay) return 1.0 - (1.0 - in.sustain) * (d / in.decay);
    return in.sustain;
  };
  double level;
  if (t < held) {
    level = level_while_held(t);
  } else {
    const double r = (t - held) / in.release;
    if (r >= 1.0) return 0.0;
    // A raised-cosine fall reaches zero with zero slope: no click at the key's release.
    level = level_while_held(held) * 0.5 * (1.0 + std::cos(std::numbers::pi * r));
  }
  return level * std::exp(-in.fade * t);
}

void RenderNote(std::vector<double>& mix, const Instrument& in, int midi, double start,
                double held, double velocity) {
  const double f0 = Frequency(midi);
  const std::size_t first = std::size_t(std::llround(start * kRate));
  const std::size_t count = std::size_t(std::ceil((held + in.release) * kRate));
  EnsureLength(mix, first + count + 1);

  struct Osc {
    double ratio, amp, decay, detune;
    double phase;
  };
  std::vector<Osc> oscs;
  const int voices = in.chorus_cents > 0 ? 2 : 1;
  for (int v = 0; v < voices; ++v) {
    const double detune = v == 0 ? 1.0 : std::pow(2.0, in.chorus_cents / 1200.0);
    for (const Partial& p : in.partials) {
      // The top of the vibrato must stay under the fold-back limit as well.
      if (f0 * p.ratio * detune * 1.01 >= kNyquistGuard) continue;
      oscs.push_back({p.ratio, p.amp / voices, p.decay, detune, 0.3 * v + 0.7 * p.ratio});
    }
  }
  for (std::size_t n = 0; n < count; ++n) {
    const double t = double(n) / kRate;
    const double env = Envelope(in, t, held);
    if (env <= 0.0) continue;
    double bend = 1.0;
    if (in.vibrato_cents > 0 && t > in.vibrato_delay) {
      const double depth = std::min(1.0, (t - in.vibrato_delay) / 0.3) * in.vibrato_cents;
      bend = std::pow(2.0, depth * std::sin(kTwoPi * in.vibrato_hz * t) / 1200.0);
    }
    double s = 0.0;
    for (Osc& o : oscs) {
      o.phase += kTwoPi * f0 * o.ratio * o.detune * bend / kRate;
      const double a = o.decay > 0 ? o.amp * std::exp(-o.decay * t) : o.amp;
      s += a * std::sin(o.phase);
    }
    if (in.tremolo > 0) s *= 1.0 - in.tremolo * 0.5 * (1.0 - std::cos(kTwoPi * in.tremolo_hz * t));
    mix[first + n] += velocity * env * s;
  }
}

void RenderDrum(std::vector<double>& mix, Drum drum, double start, double velocity,
                Noise& noise) {
  const std::size_t first = std::size_t(std::llround(start * kRate));
  const double length = drum == Drum::Kick ? 0.35 : drum == Drum::Snare ? 0.22 : 0.07;
  const std::size_t count = std::size_t(length * kRate);
  EnsureLength(mix, first + count + 1);
  double phase = 0.0;
  double low = 0.0;   // one-pole low-pass state for the snare's body
  double prev = 0.0;  // previous noise sample for the hat's high-pass
  for (std::size_t n = 0; n < count; ++n) {
    const double t = double(n) / kRate;
    const double attack = std::min(1.0, t / 0.002);
    const double tail = 0.5 * (1.0 + std::cos(std::numbers::pi * t / length));  // ends at 0
    double s = 0.0;
    switch (drum) {
      case Drum::Kick: {
        const double f = 48.0 + 70.0 * std::exp(-t * 28.0);
        phase += kTwoPi * f / kRate;
        s = 1.1 * std::sin(phase) * std::exp(-t * 9.0);
        break;
      }
      case Drum::Snare: {
        const double w = noise.Next();
        low += 0.45 * (w - low);
        phase += kTwoPi * 185.0 / kRate;
        s = (0.55 * low + 0.35 * std::sin(phase)) * std::exp(-t * 18.0);
        break;
      }
      case Drum::Hat: {
        const double w = noise.Next();
        s = 0.5 * (w - prev) * std::exp(-t * 55.0);
        prev = w;
        break;
      }
    }
    mix[first + n] += velocity * attack * tail * s;
  }
}

// ---------------------------------------------------------------------------------------------
// Scores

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

[[noreturn]] void ScoreError(const std::string& where, const std::string& what) {
  throw std::runtime_error(where + ": " + what);
}

// Parses "C#5" etc. at text[pos]; returns the MIDI number (C4 = 60).
int ParsePitch(const std::string& text, std::size_t& pos, const std::string& where) {
  static const std::map<char, int> steps = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5},
                                            {'G', 7}, {'A', 9}, {'B', 11}};
  const auto step = steps.find(text[pos]);
  if (step == steps.end()) ScoreError(where, "bad pitch at '" + text.substr(pos, 8) + "'");
  int midi = step->second;
  ++pos;
  if (pos < text.size() && text[pos] == '#') {
    ++midi;
    ++pos;
  } else if (pos < text.size() && text[pos] == 'b') {
    --midi;
    ++pos;
  }
  if (pos >= text.size() || text[pos] < '0' || text[pos] > '8') {
    ScoreError(where, "octave missing at '" + text.substr(0, pos) + "'");
  }
  return midi + 12 * (text[pos++] - '0' + 1);
}

// Parses a duration like "q", "q.", "hq" (tied), "eT" (triplet) into quarter-note beats.
double ParseDuration(const std::string& text, std::size_t& pos, const std::string& where) {
  static const std::map<char, double> units = {{'w', 4}, {'h', 2}, {'q', 1},
                                               {'e', 0.5}, {'s', 0.25}, {'t', 0.125}};
  double beats = 0.0;
  while (pos < text.size()) {
    const auto unit = units.find(text[pos]);
    if (unit == units.end()) break;
    double b = unit->second;
    ++pos;
    if (pos < text.size() && text[pos] == '.') {
      b *= 1.5;
      ++pos;
    }
    beats += b;
  }
  if (pos < text.size() && text[pos] == 'T') {
    beats *= 2.0 / 3.0;
    ++pos;
  }
  if (beats <= 0.0) ScoreError(where, "duration missing in '" + text + "'");
  if (pos != text.size()) ScoreError(where, "junk after duration in '" + text + "'");
  return beats;
}

struct Event {
  double beat;   // start, in beats from the section's start
  double beats;  // written length
  std::vector<int> pitches;
  std::vector<Drum> drums;
  double velocity;
  double gate;
};

// Turns a part's text into events; checks that every bar has the section's length.
std::vector<Event> ParsePart(const Part& part, const Section& section, const std::string& where,
                             double& total_beats) {
  const Instrument& in = Instruments().at(part.instrument);
  std::vector<Event> events;
  double beat = 0.0;
  double bar_start = 0.0;
  double velocity = 1.0;
  double gate = in.gate;
  std::size_t i = 0;
  const std::string& s = part.score;
  while (i < s.size()) {
    if (std::isspace(static_cast<unsigned char>(s[i]))) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < s.size() && !std::isspace(static_cast<unsigned char>(s[j]))) ++j;
    const std::string token = s.substr(i, j - i);
    i = j;
    if (token == "|") {
      if (std::abs(beat - bar_start - section.beats_per_bar) > 1e-9) {
        ScoreError(where, "bar ending at beat " + std::to_string(beat) + " holds " +
                              std::to_string(beat - bar_start) + " beats");
      }
      bar_start = beat;
      continue;
    }
    if (token[0] == '!') {
      velocity = std::stod(token.substr(1));
      continue;
    }
    if (token[0] == '~') {
      gate = std::stod(token.substr(1));
      continue;
    }
    Event e{beat, 0.0, {}, {}, velocity, gate};
    std::size_t pos = 0;
    auto take_one = [&](std::size_t& p) {
      switch (token[p]) {
        case 'K': e.drums.push_back(Drum::Kick); ++p; break;
        case 'S': e.drums.push_back(Drum::Snare); ++p; break;
        case 'H': e.drums.push_back(Drum::Hat); ++p; break;
        default: e.pitches.push_back(ParsePitch(token, p, where) + part.transpose); break;
      }
    };
    if (token[0] == 'R') {
      pos = 1;
    } else if (token[0] == '(') {
      pos = 1;
      while (pos < token.size() && token[pos] != ')') take_one(pos);
      if (pos >= token.size()) ScoreError(where, "unclosed chord '" + token + "'");
      ++pos;
    } else {
      take_one(pos);
    }
    e.beats = ParseDuration(token, pos, where);
    beat += e.beats;
    if (!e.pitches.empty() || !e.drums.empty()) events.push_back(e);
  }
  if (std::abs(beat - bar_start) > 1e-9 &&
      std::abs(beat - bar_start - section.beats_per_bar) > 1e-9) {
    ScoreError(where, "last bar holds " + std::to_string(beat - bar_start) + " beats");
  }
  total_beats = beat;
  return events;
}

std::vector<double> Render(const Song& song) {
  std::vector<double> mix;
  Noise noise;
  double time = kLeadIn;
  for (std::size_t si = 0; si < song.sections.size(); ++si) {
    const Section& section = song.sections[si];
    const double seconds_per_beat = 60.0 / section.bpm;
    double length = -1.0;
    for (std::size_t pi = 0; pi < section.parts.size(); ++pi) {
      const Part& part = section.parts[pi];
      const std::string where = song.name + " section " + std::to_string(si + 1) + " part " +
                                std::to_string(pi + 1) + " (" + part.instrument + ")";
      double beats = 0.0;
      const std::vector<Event> events = ParsePart(part, section, where, beats);
      if (length >= 0.0 && std::abs(length - beats) > 1e-9) {
        ScoreError(where, "holds " + std::to_string(beats) + " beats, the others " +
                              std::to_string(length));
      }
      length = beats;
      const Instrument& in = Instruments().at(part.instrument);
      for (const Event& e : events) {
        const double start = time + e.beat * seconds_per_beat;
        for (const Drum d : e.drums) RenderDrum(mix, d, start, part.gain * e.velocity, noise);
        const double held = std::max(0.03, e.beats * seconds_per_beat * e.gate);
        for (const int p : e.pitches) {
          RenderNote(mix, in, p, start, held, part.gain * e.velocity);
        }
      }
    }
    time += std::max(0.0, length) * seconds_per_beat;
  }
  EnsureLength(mix, std::size_t((time + 0.5) * kRate));
  return mix;
}

// A small room: four parallel feedback combs and two all-passes (Schroeder), mixed in lightly.
void AddRoom(std::vector<double>& mix, double wet) {
  const std::size_t tail = std::size_t(1.6 * kRate);
  mix.resize(mix.size() + tail, 0.0);
  const std::array<double, 4> comb_ms = {29.7, 37.1, 41.1, 43.7};
  std::vector<double> room(mix.size(), 0.0);
  for (const double ms : comb_ms) {
    const std::size_t d = std::size_t(ms * kRate / 1000.0);
    std::vector<double> line(d, 0.0);
    double damp = 0.0;
    std::size_t k = 0;
    for (std::size_t n = 0; n < mix.size(); ++n) {
      const double out = line[k];
      damp = 0.7 * out + 0.3 * damp;  // high frequencies die faster, as in a real room
      line[k] = mix[n] + 0.78 * damp;
      k = (k + 1) % d;
      room[n] += out / comb_ms.size();
    }
  }
  for (const double ms : {5.0, 1.7}) {
    const std::size_t d = std::size_t(ms * kRate / 1000.0);
    std::vector<double> line(d, 0.0);
    std::size_t k = 0;
    for (double& x : room) {
      const double delayed = line[k];
      const double in = x;
      x = -0.7 * in + delayed;
      line[k] = in + 0.7 * x;
      k = (k + 1) % d;
    }
  }
  for (std::size_t n = 0; n < mix.size(); ++n) mix[n] = (1.0 - wet) * mix[n] + wet * room[n];
}

// Evens out the loudness of the melodies and keeps every peak at or under -3 dBFS: the mix is
// scaled to a common RMS level, then a look-ahead limiter lowers the gain smoothly around the
// few peaks that would pass the ceiling (a hard clip there would crackle).
void Level(std::vector<double>& mix) {
  double sum = 0.0;
  for (const double x : mix) sum += x * x;
  const double rms = std::sqrt(sum / double(mix.size()));
  if (rms <= 0.0) throw std::runtime_error("silent melody");
  constexpr double kTargetRms = 0.125;  // -18 dBFS
  for (double& x : mix) x *= kTargetRms / rms;

  const std::size_t n = mix.size();
  const std::size_t look = std::size_t(0.005 * kRate);
  std::vector<double> need(n, 1.0);
  for (std::size_t i = 0; i < n; ++i) {
    if (std::abs(mix[i]) > kPeak) need[i] = kPeak / std::abs(mix[i]);
  }
  // The lowest gain needed anywhere within `look` samples either side...
  std::vector<double> low(n, 1.0);
  for (std::size_t i = 0; i < n; ++i) {
    if (need[i] >= 1.0) continue;
    const std::size_t from = i >= look ? i - look : 0;
    const std::size_t to = std::min(n - 1, i + look);
    for (std::size_t k = from; k <= to; ++k) low[k] = std::min(low[k], need[i]);
  }
  // ...averaged over the same span, which ramps the gain down before each peak and still
  // reaches the needed value at the peak itself; then a slow return to full gain.
  std::vector<double> prefix(n + 1, 0.0);
  for (std::size_t i = 0; i < n; ++i) prefix[i + 1] = prefix[i] + low[i];
  const double span = double(2 * look + 1);
  std::vector<double> gain(n, 1.0);
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t from = i >= look ? i - look : 0;
    const std::size_t to = std::min(n, i + look + 1);
    const double outside = span - double(to - from);  // beyond either end: full gain
    gain[i] = std::min(1.0, (prefix[to] - prefix[from] + outside) / span);
  }
  const double recover = 1.0 / (0.12 * kRate);  // back to full gain over about 0.12 s
  double g = 1.0;
  for (std::size_t i = 0; i < n; ++i) {
    g = std::min(gain[i], g + recover);
    mix[i] *= g;
  }
}

// Cuts the silent end, fades the last moment to exact silence and sets the peak to -3 dBFS.
void Master(std::vector<double>& mix) {
  double peak = 0.0;
  for (const double x : mix) peak = std::max(peak, std::abs(x));
  if (peak <= 0.0) throw std::runtime_error("silent melody");
  std::size_t end = mix.size();
  while (end > 0 && std::abs(mix[end - 1]) < peak * 3e-4) --end;  // below -70 dB of the peak
  end = std::min(mix.size(), end + std::size_t(0.05 * kRate));
  mix.resize(end);
  const std::size_t fade = std::min(mix.size(), std::size_t(0.6 * kRate));
  for (std::size_t n = 0; n < fade; ++n) {
    const double x = double(n) / double(fade);  // 0 .. 1 over the fade
    mix[mix.size() - fade + n] *= 0.5 * (1.0 + std::cos(std::numbers::pi * x));
  }
  const std::size_t fade_in = std::size_t(0.01 * kRate);
  for (std::size_t n = 0; n < fade_in && n < mix.size(); ++n) mix[n] *= double(n) / fade_in;
  Level(mix);
  // Up to a peak of -3 dBFS, but a melody without sharp peaks (long flute notes) would then
  // sound louder than the rest: its average level is held to -16 dBFS.
  peak = 0.0;
  double sum = 0.0;
  for (const double x : mix) {
    peak = std::max(peak, std::abs(x));
    sum += x * x;
  }
  const double rms = std::sqrt(sum / double(mix.size()));
  constexpr double kLoudestRms = 0.1585;  // -16 dBFS
  const double gain = std::min(kPeak / peak, kLoudestRms / rms);
  for (double& x : mix) x *= gain;
}

void PutLe(std::ofstream& out, std::uint32_t value, int bytes) {
  for (int b = 0; b < bytes; ++b) out.put(char((value >> (8 * b)) & 0xFF));
}

void WriteWave(const std::string& path, const std::vector<double>& mix) {
  std::vector<std::int16_t> samples(mix.size());
  Noise dither;
  for (std::size_t n = 0; n < mix.size(); ++n) {
    // Triangular dither of one step keeps quiet fades smooth instead of grainy.
    const double d = 0.5 * (dither.Next() + dither.Next());
    const double v = std::round(mix[n] * 32767.0 + d);
    samples[n] = std::int16_t(std::clamp(v, -32767.0, 32767.0));
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot create " + path);
  const std::uint32_t data_bytes = std::uint32_t(samples.size() * 2);
  out.write("RIFF", 4);
  PutLe(out, 36 + data_bytes, 4);
  out.write("WAVE", 4);
  out.write("fmt ", 4);
  PutLe(out, 16, 4);         // chunk size
  PutLe(out, 1, 2);          // PCM
  PutLe(out, 1, 2);          // mono
  PutLe(out, kRate, 4);      // samples per second
  PutLe(out, kRate * 2, 4);  // bytes per second
  PutLe(out, 2, 2);          // block align
  PutLe(out, 16, 2);         // bits per sample
  out.write("data", 4);
  PutLe(out, data_bytes, 4);
  for (const std::int16_t s : samples) PutLe(out, std::uint16_t(s), 2);
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

std::string Times(const std::string& text, int n) {
  std::string all;
  for (int i = 0; i < n; ++i) all += " " + text + " ";
  return all;
}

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

// ---------------------------------------------------------------------------------------------
// 2. Ode to Joy (Beethoven), D major: flute over strings and a plucked bass.

Song OdeToJoy() {
  const std::string a1 = "F#5q F#5q G5q A5q | A5q G5q F#5q E5q | D5q D5q E5q F#5q | ";
  const std::string tune = a1 + "F#5q. E5e E5h | " + a1 + "E5q. D5e D5h | " +
                           "E5q E5q F#5q D5q | E5q F#5e G5e F#5q D5q | "
                           "E5q F#5e G5e F#5q E5q | D5q E5q A4h | " +
                           a1 + "E5q. D5e D5h |";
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

// ---------------------------------------------------------------------------------------------
// 3. Minuet in G (from the notebook for Anna Magdalena Bach): a harpsichord duet.

Song Minuet() {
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
  song.sections.push_back({120, 3, {{"harpsichord", 0.6, "~1 (B4D5G5)h. |"},
                                    {"harpsichord", 0.5, "~1 (G2G3)h. |"}}});
  return song;
}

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
      if (tok.empty()) continue;
      out += (tok[0] != '(' && tok != "|" ? "R" + tok.substr(tok.size() - 1) : tok) + " ";
    }
    return out;
  };
  const std::string acc = acc_a1 + acc_a2 + acc_b + acc_a2;
  const std::string intro = bar("F2", F) + bar("C3", F);
  Song song{"waltz", {}};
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
  const std::string right = "Rq E5s D#5s | " + head + "A4e Re E5s D#5s | " + head +
                            "A4e Rs B4s C5s D5s | "
                            "E5e. G4s F5s E5s | D5e. F4s E5s D5s | C5e. E4s D5s C5s | "
                            "B4e Rs E4s E5s Rs | Rs E5s E6s Rs Rs D#5s | "
                            "E5s Rs Rs D#5s E5s D#5s | " +
                            head + "~2 A4q. | Rq. |";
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

// ---------------------------------------------------------------------------------------------
// 6. In the Hall of the Mountain King (Grieg), B minor: creeping, then faster and louder.

Song MountainKing() {
  const std::string t = "B3e C#4e D4e E4e F#4e D4e F#4q | F4e C#4e F4q E4e C4e E4q | "
                        "B3e C#4e D4e E4e F#4e D4e F#4e B4e | A4e F#4e D4e F#4e A4h | ";
  const std::string u = "F#4e G#4e A#4e B4e C#5e A#4e C#5q | C5e G#4e C5q B4e G4e B4q | "
                        "F#4e G#4e A#4e B4e C#5e A#4e C#5e F#5e | E5e C#5e A#4e C#5e E5h | ";
  const std::string tb = Times("B2q F#2q B2q F#2q |", 4);
  const std::string ub = Times("F#2q C#3q F#2q C#3q |", 4);
  const std::string steps = Times("!0.8 Kq !0.5 Hq !0.8 Kq !0.5 Hq |", 4);
  const std::string march = Times("!0.9 Kq !0.7 (SH)q !0.9 Kq !0.7 (SH)q |", 4);

  Song song{"mountain_king", {}};
  song.sections.push_back({100, 4, {{"reed", 0.5, t, -12}, {"pizzicato", 0.8, tb}}});
  song.sections.push_back({112, 4, {{"reed", 0.5, u},
                                    {"pizzicato", 0.8, ub},
                                    {"drums", 0.3, steps}}});
  song.sections.push_back({128, 4, {{"reed", 0.45, t},
                                    {"strings", 0.22, "~0.6 " + t, 12},
                                    {"pizzicato", 0.8, tb},
                                    {"drums", 0.35, march}}});
  song.sections.push_back({148, 4, {{"reed", 0.45, u},
                                    {"strings", 0.25, "~0.6 " + u, 12},
                                    {"pizzicato", 0.85, ub},
                                    {"drums", 0.4, march}}});
  song.sections.push_back({172, 4, {{"reed", 0.45, t},
                                    {"strings", 0.28, "~0.6 " + t, 12},
                                    {"pizzicato", 0.9, tb},
                                    {"drums", 0.45, march}}});
  song.sections.push_back({150, 4, {{"strings", 0.35, "~0.5 (B3D4F#4B4)q Rq (F#3C#4F#4A#4)q Rq | ~1 (B3D4F#4B4)w |"},
                                    {"pizzicato", 0.9, "B1q Rq F#2q Rq | B1w |"},
                                    {"drums", 0.5, "(KS)q Rq (KS)q Rq | !1 (KS)q Rq Rh |"}}});
  return song;
}

// ---------------------------------------------------------------------------------------------
// 7. A nocturne of our own, E-flat major: vibraphone over broken chords and soft strings.

Song Nocturne() {
  const std::string tune =
      "G4h Bb4q Eb5q | Eb5q. D5e C5h | C5q Ab4q Eb5q C5q | D5h. Bb4q | "
      "G4h Bb4q Eb5q | G5h. F5q | Eb5q. D5e C5q Ab4q | Bb4w | "
      "C5h Eb5q G5q | Ab5h. G5e F5e | F5q. Eb5e D5q Bb4q | Eb5w |";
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
  song.sections.push_back({72, 4, {{"vibraphone", 0.45, "~1.2 (G4Bb4Eb5)w |"},
                                   {"piano", 0.4, "~2.2 Eb2e Bb2e Eb3e G3e ~4 Bb3h |"},
                                   {"strings", 0.14, "(G3Bb3Eb4)w |"}}});
  return song;
}

}  // namespace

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
