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

namespace {

constexpr int64_t MoneyCeiling = 2147483647;
constexpr int64_t HoldingCap = 900000;

// ---- a small JSON reader: objects, arrays, whole numbers and plain strings are all the trace uses ----

struct Json {
  enum Kind { Number, Array, Object, String } kind = Number;
  int64_t number = 0;
  std::string text;
  std::vector<Json> items;
  std::map<std::string, Json> fields;

  const Json& operator[](const std::string& key) const {
    auto it = fields.find(key);
    if (kind != Object || it == fields.end()) throw std::runtime_error("missing field \"" + key + "\"");
    return it->second;
  }
  bool Has(const std::string& key) const { return kind == Object && fields.count(key) != 0; }
  int64_t Int() const {
    if (kind != Number) throw std::runtime_error("a number was expected");
    return number;
  }
  const std::vector<Json>& List(std::size_t size = 0) const {
    if (kind != Array) throw std::runtime_error("an array was expected");
    if (size != 0 && items.size() != size) throw std::runtime_error("an array of " + std::to_string(size) + " was expected");
    return items;
  }
};

class Parser {
 public:
  explicit Parser(const std::string& text) : s_(text) {}

  Json Parse() {
    Json v = Value();
    Space();
    if (pos_ != s_.size()) Fail("text after the value");
    return v;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error("bad JSON at column " + std::to_string(pos_ + 1) + ": " + what);
  }
  void Space() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\r')) ++pos_;
  }
  void Expect(char c) {
    Space();
    if (pos_ >= s_.size() || s_[pos_] != c) Fail(std::string("'") + c + "' expected");
    ++pos_;
  }
  std::string Key() {
    Expect('"');
    std::size_t end = s_.find('"', pos_);
    if (end == std::string::npos) Fail("unterminated string");
    std::string k = s_.substr(pos_, end - pos_);
    pos_ = end + 1;
    return k;
  }
  Json Value() {
    Space();
    if (pos_ >= s_.size()) Fail("value expected");
    Json v;
    if (s_[pos_] == '{') {
      ++pos_;
      v.kind = Json::Object;
      Space();
      if (pos_ < s_.size() && s_[pos_] == '}') {
        ++pos_;
        return v;
      }
      for (;;) {
        std::string k = Key();
        Expect(':');
        v.fields[k] = Value();
        Space();
        if (pos_ < s_.size() && s_[pos_] == ',') {
          ++pos_;
          continue;
        }
        Expect('}');
        return v;
      }
    }
    if (s_[pos_] == '[') {
      ++pos_;
      v.kind = Json::Array;
      Space();
      if (pos_ < s_.size() && s_[pos_] == ']') {
        ++pos_;
        return v;
      }
      for (;;) {
        v.items.push_back(Value());
        Space();
        if (pos_ < s_.size() && s_[pos_] == ',') {
          ++pos_;
          continue;
        }
        Expect(']');
        return v;
      }
    }
    if (s_[pos_] == '"') {
      v.kind = Json::String;
      v.text = Key();
      return v;
    }
    bool negative = false;
    if (s_[pos_] == '-') {
      negative = true;
      ++pos_;
    }
    if (pos_ >= s_.size() || s_[pos_] < '0' || s_[pos_] > '9') Fail("number expected");
    int64_t n = 0;
    while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') {
      if (n > (INT64_MAX - 9) / 10) Fail("number too large");
      n = n * 10 + (s_[pos_++] - '0');
    }
    v.number = negative ? -n : n;
    return v;
  }

  const std::string& s_;
  std::size_t pos_ = 0;
};

// ---- the state the trace shows ----

struct Player {
  int64_t money = 0;
  int64_t shares[9] = {};
  int64_t low[9] = {};
  int64_t high[9] = {};
  bool operator==(const Player&) const = default;
};

struct State {
  int64_t levels[9] = {};
  int64_t chosen = 0;
  std::vector<Player> players;
  bool operator==(const State&) const = default;
};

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

// ---- the computer's turn, replayed ----

class Replay {
 public:
  Replay(State state, int seat, std::vector<std::pair<int64_t, int64_t>> draws)
      : s_(std::move(state)), seat_(static_cast<std::size_t>(seat)), draws_(std::move(draws)) {}

  State Run() {
    Pass();
    // The roll: firm, its step, the free step, then the two directions.
    const int64_t rollFirm = Draw(8) + 1;
    const int64_t rollStep = Draw(5) + 1;
    const int64_t freeStep = Draw(5) + 1;
    const bool rollDown = Draw(2) == 0;
    const bool freeDown = Draw(2) == 0;
    Move(rollFirm, rollStep, rollDown);
    ChooseFree(freeStep, freeDown);
    if (s_.chosen != 0) Move(s_.chosen, freeStep, freeDown);
    Pass();
    if (next_ != draws_.size()) {
      throw std::runtime_error("the trace has " + std::to_string(draws_.size()) + " draws, the rules used " +
                               std::to_string(next_));
    }
    return s_;
  }

 private:
  Player& Me() { return s_.players[seat_]; }
  int64_t Price(int64_t f) const { return 10 * s_.levels[f]; }

  int64_t Draw(int64_t n) {
    if (next_ >= draws_.size()) {
      throw std::runtime_error("the rules want draw " + std::to_string(next_ + 1) + " of Random(" + std::to_string(n) +
                               "), the trace has no more");
    }
    auto [tn, tv] = draws_[next_++];
    if (tn != n) {
      throw std::runtime_error("draw " + std::to_string(next_) + " is Random(" + std::to_string(tn) +
                               ") in the trace, the rules want Random(" + std::to_string(n) + ")");
    }
    if (tv < 0 || tv >= n) throw std::runtime_error("draw " + std::to_string(next_) + " is out of its range");
    return tv;
  }

  void Move(int64_t f, int64_t step, bool down) {
    int64_t& l = s_.levels[f];
    if (down) {
      l = l > step ? l - step : 1;
    } else {
      l = l + step <= 33 ? l + step : 33;
    }
  }

  // Proceeds never take the cash past the ceiling of its field: only the shares that fit are sold.
  void Sell(int64_t f, int64_t count) {
    const int64_t p = Price(f);
    const int64_t room = (MoneyCeiling - Me().money) / p;
    if (count > room) count = room;
    if (count <= 0) return;
    Me().money += count * p;
    Me().shares[f] -= count;
  }

  void Buy(int64_t f, int64_t count) {
    if (Me().shares[f] + count > HoldingCap) count = HoldingCap - Me().shares[f];
    if (count <= 0) return;
    Me().money -= count * Price(f);
    Me().shares[f] += count;
  }

  void Pass() {
    for (int64_t f = 1; f <= 8; ++f) {
      const int64_t l = s_.levels[f];
      const int64_t p = Price(f);
      if (l >= 29) Sell(f, Me().shares[f]);
      if (p - Me().low[f] > 90) {
        if (Draw(3) == 1) {
          Sell(f, Me().shares[f]);
          Me().low[f] = 330;
        }
      }
      if (l >= 24 && l <= 28 && Draw(3) != 2) Sell(f, Me().shares[f] * 80 / 100);
      if (l >= 19 && l <= 23 && Draw(2) == 1) Sell(f, Me().shares[f] * 40 / 100);
      if (l >= 15 && l <= 18 && Draw(2) == 1) Sell(f, Me().shares[f] * 10 / 100);
    }
    for (int64_t f = 1; f <= 8; ++f) {
      if (s_.levels[f] <= 3) {
        Buy(f, Me().money / Price(f));
        Me().low[f] = Price(f);
      }
    }
    const struct {
      int64_t low, high, percent;
    } bands[] = {{4, 7, 30}, {8, 9, 20}, {10, 13, 5}};
    for (const auto& band : bands) {
      for (int64_t f = 1; f <= 8; ++f) {
        const int64_t l = s_.levels[f];
        if (l >= band.low && l <= band.high) Buy(f, Me().money * band.percent / (100 * Price(f)));
      }
    }
  }

  void ChooseFree(int64_t step, bool down) {
    int64_t best = 0;
    for (int64_t j = 1; j <= 8; ++j) {
      const int64_t own = Me().shares[j] * step * 10;
      if (!down) {
        if (own > best && s_.levels[j] + step <= 33) {
          best = own;
          s_.chosen = j;
        }
        continue;
      }
      for (std::size_t k = 0; k < s_.players.size(); ++k) {
        if (k == seat_) continue;
        const int64_t theirs = s_.players[k].shares[j] * step * 10;
        if (theirs > best && own > theirs && s_.levels[j] > step) {
          best = theirs;
          s_.chosen = j;
        }
      }
    }
  }

  State s_;
  std::size_t seat_;
  std::vector<std::pair<int64_t, int64_t>> draws_;
  std::size_t next_ = 0;
};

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
