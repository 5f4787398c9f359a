// Reads the self-play trace (selfplay --trace) on stdin and replays every computer turn from its
// "before" state and its recorded draws by the rules of the computer player, written here a second
// time on purpose: it shares no code with the game, so a fault in the game's rules shows up as a
// turn whose "after" differs from the replay. It also checks that turns follow one another, that
// every game starts from the start values and ends with the right valuation and winner, and that
// the summary line counts what the trace shows. Exit 0 when everything agrees.
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "trace_json.h"
#include "trace_replay.h"
#include "trace_state.h"

using namespace trace;

namespace {

// ---- the checks around the turns ----

State StartState(std::size_t players) {
  State s;
  for (int f = 1; f <= 8; ++f) s.levels[f] = 10;
  Player p;
  p.money = 5000;
  for (int f = 1; f <= 8; ++f) {
    p.shares[f] = 3;
    p.low[f] = 330;
    p.high[f] = 330;
  }
  s.players.assign(players, p);
  return s;
}

std::string Limits(const State& s) {
  for (int f = 1; f <= 8; ++f) {
    if (s.levels[f] < 1 || s.levels[f] > 33) return "rate level of firm " + std::to_string(f) + " outside 1..33";
  }
  for (std::size_t k = 0; k < s.players.size(); ++k) {
    const Player& p = s.players[k];
    if (p.money < 0 || p.money > MoneyCeiling) return "money of seat " + std::to_string(k) + " outside its field";
    for (int f = 1; f <= 8; ++f) {
      if (p.shares[f] < 0 || p.shares[f] > HoldingCap) {
        return "holding of seat " + std::to_string(k) + " in firm " + std::to_string(f) + " outside 0..900000";
      }
    }
  }
  return {};
}

struct Checker {
  int64_t game = 0;          // the game in progress, 0 before the first
  int64_t lastTurn = 0;
  std::optional<State> last;  // the "after" of the previous turn
  bool ended = true;

  int64_t games = 0, turns = 0, mismatches = 0;
  int64_t best = 0;
  long double winnerSum = 0;
  bool summarySeen = false;
  bool winsSeen = false;

  void Mismatch(const std::string& where, const std::string& what) {
    ++mismatches;
    if (mismatches <= 20) std::fprintf(stderr, "trace_check: %s: %s\n", where.c_str(), what.c_str());
  }

  void Turn(const Json& j) {
    const int64_t g = j["game"].Int();
    const int64_t t = j["turn"].Int();
    const int64_t seat = j["seat"].Int();
    const std::string where = "game " + std::to_string(g) + " turn " + std::to_string(t);
    const State before = ReadState(j["before"]);
    const State after = ReadState(j["after"]);
    const std::size_t count = before.players.size();
    ++turns;

    if (g != game) {
      if (!ended) Mismatch(where, "game " + std::to_string(game) + " has no end line");
      if (g != game + 1) Mismatch(where, "games are not numbered in order");
      game = g;
      ended = false;
      lastTurn = 0;
      if (!(before == StartState(count))) Mismatch(where, "the game does not start from the start values");
      if (count < 2 || count > 8) Mismatch(where, "a game of " + std::to_string(count) + " players");
    } else if (!last || !(before == *last)) {
      Mismatch(where, "\"before\" is not the previous turn's \"after\"");
    }
    if (t != lastTurn + 1) Mismatch(where, "turn number out of order");
    if (count != 0 && seat != (t - 1) % static_cast<int64_t>(count)) Mismatch(where, "seat out of order");
    lastTurn = t;
    last = after;
    if (seat < 0 || static_cast<std::size_t>(seat) >= count || after.players.size() != count) {
      Mismatch(where, "seat or player count does not fit the state");
      return;
    }

    // The planning players' turns (a "kind" field) follow no fixed rules to replay; only the
    // chain of turns and the limits are checked for them.
    if (j.Has("kind")) {
      const std::string kind = j["kind"].text;
      if (j["kind"].kind != Json::String || (kind != "E" && kind != "S")) Mismatch(where, "a kind other than E or S");
      const std::string broken = Limits(after);
      if (!broken.empty()) Mismatch(where, broken);
      return;
    }
    std::vector<std::pair<int64_t, int64_t>> draws;
    for (const Json& d : j["draws"].List()) {
      const auto& pair = d.List(2);
      draws.emplace_back(pair[0].Int(), pair[1].Int());
    }
    try {
      const State replayed = Replay(before, static_cast<int>(seat), std::move(draws)).Run();
      if (!(replayed == after)) {
        Mismatch(where, "the rules give\n    " + Describe(replayed) + "\n  the trace shows\n    " + Describe(after));
      }
    } catch (const std::runtime_error& e) {
      Mismatch(where, e.what());
    }
    const std::string broken = Limits(after);
    if (!broken.empty()) Mismatch(where, broken);
  }

  void End(const Json& j) {
    const int64_t g = j["game"].Int();
    const std::string where = "end of game " + std::to_string(g);
    if (g != game || ended || !last) {
      Mismatch(where, "an end line without its turns");
      return;
    }
    ended = true;
    ++games;
    const std::size_t count = last->players.size();
    if (lastTurn != 25 * static_cast<int64_t>(count)) {
      Mismatch(where, "the game ended after " + std::to_string(lastTurn) + " turns");
    }
    const auto& results = j["end"]["results"].List(count);
    const int64_t winner = j["end"]["winner"].Int();
    std::size_t richest = 0;
    std::vector<int64_t> expected(count);
    for (std::size_t k = 0; k < count; ++k) {
      const Player& p = last->players[k];
      int64_t total = p.money;
      for (int f = 1; f <= 8; ++f) total += p.shares[f] * 10 * last->levels[f];
      expected[k] = total > MoneyCeiling ? MoneyCeiling : total;
      if (results[k].Int() != expected[k]) {
        Mismatch(where, "seat " + std::to_string(k) + " ends with " + std::to_string(results[k].Int()) +
                            ", the valuation gives " + std::to_string(expected[k]));
      }
      if (expected[k] > expected[richest]) richest = k;
    }
    if (winner != static_cast<int64_t>(richest)) {
      Mismatch(where, "winner seat " + std::to_string(winner) + ", the first richest is " + std::to_string(richest));
    }
    const int64_t result = expected[richest];
    if (games == 1 || result > best) best = result;
    winnerSum += result;
  }

  // "games N, turns T, invariant violations V, best result B, mean winner result M, games/s R"
  void Summary(const std::string& line) {
    summarySeen = true;
    unsigned long long n = 0, t = 0, v = 0;
    long long b = 0;
    double mean = 0;
    if (std::sscanf(line.c_str(), "games %llu, turns %llu, invariant violations %llu, best result %lld, mean winner result %lf",
                    &n, &t, &v, &b, &mean) != 5) {
      Mismatch("summary", "unreadable: " + line);
      return;
    }
    const double myMean = games == 0 ? 0.0 : static_cast<double>(winnerSum / games);
    if (static_cast<int64_t>(n) != games || static_cast<int64_t>(t) != turns || v != 0 || b != best ||
        mean < myMean - 0.051 || mean > myMean + 0.051) {
      std::ostringstream o;
      o << "says \"" << line << "\", the trace shows " << games << " games, " << turns << " turns, best " << best
        << ", mean " << myMean;
      Mismatch("summary", o.str());
    }
  }
};

}  // namespace

int main() {
  Checker c;
  std::string line;
  int64_t lineNo = 0;
  while (std::getline(std::cin, line)) {
    ++lineNo;
    if (line.empty()) continue;
    if (c.summarySeen) {
      // The summary is followed by the share of wins of each kind of player, once.
      if (line.rfind("wins: ", 0) == 0 && !c.winsSeen) {
        c.winsSeen = true;
        continue;
      }
      c.Mismatch("line " + std::to_string(lineNo), "text after the summary");
      continue;
    }
    if (line.rfind("games ", 0) == 0) {
      if (!c.ended) c.Mismatch("line " + std::to_string(lineNo), "game " + std::to_string(c.game) + " has no end line");
      c.Summary(line);
      continue;
    }
    try {
      const Json j = Parser(line).Parse();
      if (j.Has("end")) {
        c.End(j);
      } else {
        c.Turn(j);
      }
    } catch (const std::runtime_error& e) {
      c.Mismatch("line " + std::to_string(lineNo), e.what());
    }
  }
  if (!c.summarySeen) c.Mismatch("end of input", "no summary line");
  if (!c.winsSeen) c.Mismatch("end of input", "no line of wins after the summary");
  if (c.turns == 0) c.Mismatch("end of input", "no turns");
  std::printf("trace_check: %lld games, %lld turns replayed, %lld mismatches\n", static_cast<long long>(c.games),
              static_cast<long long>(c.turns), static_cast<long long>(c.mismatches));
  return c.mismatches == 0 ? 0 : 1;
}
