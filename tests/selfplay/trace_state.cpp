/*
 * Builds a State from parsed JSON and prints one as text. Reading leans on the Json accessors,
 * which throw on a missing field, a wrong kind or a firm list that isn't eight long, so no
 * half-filled state is returned. Firms sit in slots 1 to 8; slot 0 stays zero and so never affects
 * equality.
 */
#include "trace_state.h"

#include <sstream>

namespace trace {

void ReadFirms(const Json& j, int64_t (&out)[9]) {
  const auto& list = j.List(8);
  for (int f = 1; f <= 8; ++f) out[f] = list[static_cast<std::size_t>(f - 1)].Int();
}

State ReadState(const Json& j) {
  State s;
  ReadFirms(j["levels"], s.levels);
  s.chosen = j["chosen"].Int();
  for (const Json& p : j["players"].List()) {
    Player pl;
    pl.money = p["money"].Int();
    ReadFirms(p["shares"], pl.shares);
    ReadFirms(p["low"], pl.low);
    ReadFirms(p["high"], pl.high);
    s.players.push_back(pl);
  }
  return s;
}

std::string Describe(const State& s) {
  std::ostringstream o;
  o << "levels";
  for (int f = 1; f <= 8; ++f) o << ' ' << s.levels[f];
  o << "; chosen " << s.chosen;
  for (std::size_t k = 0; k < s.players.size(); ++k) {
    const Player& p = s.players[k];
    o << "; seat " << k << " money " << p.money << " shares";
    for (int f = 1; f <= 8; ++f) o << ' ' << p.shares[f];
    o << " low";
    for (int f = 1; f <= 8; ++f) o << ' ' << p.low[f];
    o << " high";
    for (int f = 1; f <= 8; ++f) o << ' ' << p.high[f];
  }
  return o.str();
}

}  // namespace trace
