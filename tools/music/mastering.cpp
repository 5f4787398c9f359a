// The finishing of a melody's mix: a little room, even loudness, the silent end cut, -3 dBFS peaks.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <vector>

#include "synth.h"

namespace torvik::music {

constexpr double kPeak = 0.7079;  // -3 dBFS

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

}  // namespace torvik::music
