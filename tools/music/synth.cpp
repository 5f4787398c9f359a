// The synthesiser: rendering, the score reader and WAV writing. The instruments are in
// instruments.cpp, the room and the mastering in mastering.cpp.
#include "synth.h"

#include <algorithm>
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

#include "instruments.h"

namespace torvik::music {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Half of kRate is 5512.5 Hz; this limit is 4961.25 Hz.
constexpr double kNyquistGuard = 0.45 * kRate;  // partials above this would fold back
constexpr double kLeadIn = 0.08;                // seconds of silence before the first note

// ---------------------------------------------------------------------------------------------
// Rendering

// A repeatable noise source, so that every build writes the same bytes.
class Noise {
 public:
  // A linear congruential step modulo 2^64, with the unsigned overflow doing the modulo. The top
  // 53 bits fit a double exactly, so results run from -1 up to, but not including, 1.
  double Next() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return double(state_ >> 11) / double(1ULL << 53) * 2.0 - 1.0;
  }

 private:
  std::uint64_t state_ = 0x5EED5EED12345ULL;
};

// Only ever grows the mix, with silence, so notes can be added in any order of time.
void EnsureLength(std::vector<double>& mix, std::size_t n) {
  if (mix.size() < n) mix.resize(n, 0.0);
}

// Equal temperament around A4, number 69, at 440 Hz: twelve steps up, 81 gives 880 Hz.
double Frequency(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Level of the envelope at time t (seconds) for a key held `held` seconds.
double Envelope(const Instrument& in, double t, double held) {
  // Rises from 0 to 1, falls in a straight line to the sustain level, then stays there. With a
  // sustain of 0.4 the level halfway through the decay is 0.7. An attack or decay of zero skips
  // its branch, so nothing is divided by it.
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
    // The release falls from the level reached at `held`, not from the sustain level, so a key let
    // go halfway through the attack starts falling from 0.5.
    const double r = (t - held) / in.release;
    if (r >= 1.0) return 0.0;
    // A raised-cosine fall reaches zero with zero slope: no click at the key's release.
    level = level_while_held(held) * 0.5 * (1.0 + std::cos(std::numbers::pi * r));
  }
  // The fade counts from the start of the note in both branches, so there is no jump when the key
  // is released.
  return level * std::exp(-in.fade * t);
}

// Adds one note to the mix as a sum of sine partials, shaped by Envelope. What is already in the
// mix stays, which is how chords and parts overlap.
void RenderNote(std::vector<double>& mix, const Instrument& in, int midi, double start,
                double held, double velocity) {
  const double f0 = Frequency(midi);
  const std::size_t first = std::size_t(std::llround(start * kRate));
  // The envelope is zero from held + release on, so no later samples are needed.
  const std::size_t count = std::size_t(std::ceil((held + in.release) * kRate));
  EnsureLength(mix, first + count + 1);

  struct Osc {
    double ratio, amp, decay, detune;
    double phase;
  };
  // Partials over the limit are left out: for E6, 1318.5 Hz, a partial at ratio 3 stays and one at
  // ratio 4 goes. If none is left the note adds silence.
  std::vector<Osc> oscs;
  // With chorus, a second voice is tuned sharp by chorus_cents. Each voice gets half the
  // amplitude, so the total does not grow.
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
      // The vibrato swells in over 0.3 seconds, so the pitch does not jump when the delay ends.
      // The factor 1.01 in the partial test above covers about 17 cents; a deeper vibrato needs a
      // larger factor there.
      const double depth = std::min(1.0, (t - in.vibrato_delay) / 0.3) * in.vibrato_cents;
      bend = std::pow(2.0, depth * std::sin(kTwoPi * in.vibrato_hz * t) / 1200.0);
    }
    double s = 0.0;
    for (Osc& o : oscs) {
      // The phase is summed step by step rather than computed from t, because a changing bend
      // would otherwise make the wave jump.
      o.phase += kTwoPi * f0 * o.ratio * o.detune * bend / kRate;
      // A decay of zero means a steady partial; others die away at their own rate, so the tone
      // colour changes as the note rings.
      const double a = o.decay > 0 ? o.amp * std::exp(-o.decay * t) : o.amp;
      s += a * std::sin(o.phase);
    }
    // Swings between full level and 1 - tremolo, starting at full level.
    if (in.tremolo > 0) s *= 1.0 - in.tremolo * 0.5 * (1.0 - std::cos(kTwoPi * in.tremolo_hz * t));
    mix[first + n] += velocity * env * s;
  }
}

// A drum has a fixed length whatever duration is written. The noise source is the caller's and
// moves on with each snare or hat, so successive hits differ.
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
    // A rise over 2 ms avoids a click at the start.
    const double attack = std::min(1.0, t / 0.002);
    const double tail = 0.5 * (1.0 + std::cos(std::numbers::pi * t / length));  // ends at 0
    double s = 0.0;
    switch (drum) {
      case Drum::Kick: {
        // The pitch drops from 118 Hz towards 48 Hz; after 0.05 seconds it is about 65 Hz.
        const double f = 48.0 + 70.0 * std::exp(-t * 28.0);
        phase += kTwoPi * f / kRate;
        s = 1.1 * std::sin(phase) * std::exp(-t * 9.0);
        break;
      }
      case Drum::Snare: {
        const double w = noise.Next();
        // Moves 45 percent of the way to the new noise value, which dulls the hiss.
        low += 0.45 * (w - low);
        phase += kTwoPi * 185.0 / kRate;
        s = (0.55 * low + 0.35 * std::sin(phase)) * std::exp(-t * 18.0);
        break;
      }
      case Drum::Hat: {
        const double w = noise.Next();
        // The difference between neighbouring samples removes the low end and leaves the bright
        // part.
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

[[noreturn]] void ScoreError(const std::string& where, const std::string& what) {
  throw std::runtime_error(where + ": " + what);
}

// Parses "C#5" etc. at text[pos]; returns the MIDI number (C4 = 60).
int ParsePitch(const std::string& text, std::size_t& pos, const std::string& where) {
  static const std::map<char, int> steps = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5},
                                            {'G', 7}, {'A', 9}, {'B', 11}};
  const auto step = steps.find(text[pos]);
  // ScoreError does not return, so `step` is valid below. A position at the end of the text reads
  // as a null character and fails here too.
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
  // For "C#5" this is 1 + 12 * 6 = 73. The octave is a single digit from 0 to 8 and belongs to the
  // letter, so "Cb4" is 59.
  return midi + 12 * (text[pos++] - '0' + 1);
}

// Parses a duration like "q", "q.", "hq" (tied), "eT" (triplet) into quarter-note beats.
double ParseDuration(const std::string& text, std::size_t& pos, const std::string& where) {
  static const std::map<char, double> units = {{'w', 4}, {'h', 2}, {'q', 1},
                                               {'e', 0.5}, {'s', 0.25}, {'t', 0.125}};
  // Units add up as ties and a dot lengthens just the unit before it: "hq" is 3 beats, "q.e" is 2.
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
  // The triplet mark scales the whole sum and must come last: "qeT" is 1.5 * 2 / 3 = 1 beat.
  if (pos < text.size() && text[pos] == 'T') {
    beats *= 2.0 / 3.0;
    ++pos;
  }
  if (beats <= 0.0) ScoreError(where, "duration missing in '" + text + "'");
  if (pos != text.size()) ScoreError(where, "junk after duration in '" + text + "'");
  return beats;
}

// One sounding token. Velocity and gate are stored with it, so later marks do not change earlier
// notes.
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
  // Both start afresh for each part of each section, so a mark does not carry over into the next
  // section.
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
      // The tolerance absorbs rounding from triplets. Two bar lines in a row fail as well, since
      // the bar between them holds no beats.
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
    // Drum letters do not clash with the pitch letters A to G, so a chord may mix both.
    // Transposition applies to pitches alone.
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
    // Time moves by the written length; the gate changes how long a note sounds, not when the next
    // begins.
    beat += e.beats;
    if (!e.pitches.empty() || !e.drums.empty()) events.push_back(e);
  }
  // The final bar line may be left out, but the bar itself must be complete.
  if (std::abs(beat - bar_start) > 1e-9 &&
      std::abs(beat - bar_start - section.beats_per_bar) > 1e-9) {
    ScoreError(where, "last bar holds " + std::to_string(beat - bar_start) + " beats");
  }
  total_beats = beat;
  return events;
}

std::vector<double> Render(const Song& song) {
  std::vector<double> mix;
  // One source serves the whole song, so adding or moving a snare or hat changes the noise of
  // those rendered after it.
  Noise noise;
  double time = kLeadIn;
  for (std::size_t si = 0; si < song.sections.size(); ++si) {
    const Section& section = song.sections[si];
    const double seconds_per_beat = 60.0 / section.bpm;
    // Negative means no part has been read yet; the first part sets the length that the others
    // must match.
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
        // At least 0.03 seconds, so very short notes can still be heard. A gate above 1 makes
        // notes overlap.
        const double held = std::max(0.03, e.beats * seconds_per_beat * e.gate);
        for (const int p : e.pitches) {
          RenderNote(mix, in, p, start, held, part.gain * e.velocity);
        }
      }
    }
    // Advances by written beats alone, so ringing notes carry on into the next section. A section
    // without parts takes no time.
    time += std::max(0.0, length) * seconds_per_beat;
  }
  // Leaves at least half a second after the last beat; longer tails have already extended the mix
  // and are kept.
  EnsureLength(mix, std::size_t((time + 0.5) * kRate));
  return mix;
}

// Lowest byte first, whatever the machine's own order: 11025 is 0x2B11 and goes out as 11 2B.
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
    // Values beyond full scale are held at the limit instead of wrapping round to the opposite
    // sign.
    samples[n] = std::int16_t(std::clamp(v, -32767.0, 32767.0));
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot create " + path);
  const std::uint32_t data_bytes = std::uint32_t(samples.size() * 2);
  out.write("RIFF", 4);
  // The 36 bytes are the rest of the header after this field: 4 for "WAVE", 24 for the format
  // chunk and 8 for the data chunk's head.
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
  // Flushing first brings out errors from buffered writes, such as a full disk.
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

// The spaces around each copy keep a closing "|" apart from the next token, as the reader splits
// on white space. Zero or a negative n gives an empty string.
std::string Times(const std::string& text, int n) {
  std::string all;
  for (int i = 0; i < n; ++i) all += " " + text + " ";
  return all;
}

}  // namespace torvik::music
