#include "engines/engine_seat.h"

#include <cstdio>
#include <thread>

#include "ai/computer.h"
#include "model/rules.h"
#include "model/text.h"
#include "turns/dialogue.h"
#include "turns/game_end.h"

namespace torvik::engines {
namespace {

Steady::time_point After(int ms) { return Steady::now() + std::chrono::milliseconds(ms); }

void ShowPager(GameState& state, TurnView& view, const std::string& text) {
  state.PagerText = text;
  view.Pager();
}

std::string Printable(std::string_view text) {
  std::string out;
  for (char c : text.substr(0, 80)) {
    const auto u = static_cast<unsigned char>(c);
    out += (u < 0x20 || u > 0x7e) ? '?' : c;
  }
  return out;
}

}  // namespace

Kind KindOf(const TPlayer& player) {
  if (IsComputer(player)) return Kind::Computer;
  if (IsStrongComputer(player)) return Kind::Strong;
  if (IsProgram(player)) return Kind::Program;
  return Kind::Person;
}

TableView ViewOf(const GameState& state, Phase phase) {
  TableView t;
  t.move = state.MovesMade;
  t.limit = state.MovesLimit;
  t.mover = state.CurrentPlayer;
  t.phase = phase;
  for (int f = 1; f <= FirmCount; ++f) t.levels[static_cast<std::size_t>(f)] = state.Board.RateLevel[static_cast<std::size_t>(f)];
  t.chosen = state.ChosenFirm;
  if (state.RollShown) {
    t.roll = RollView{state.RollFirm, state.RollStep, state.RollDown, state.FreeStep, state.FreeDown};
  }
  t.seats.reserve(state.Players.size());
  for (const TPlayer& p : state.Players) {
    SeatView v;
    v.money = p.Money;
    for (int f = 1; f <= FirmCount; ++f) {
      const auto i = static_cast<std::size_t>(f);
      v.shares[i] = p.Shares[i];
      v.low[i] = p.LowPrice[i];
      v.high[i] = p.HighPrice[i];
    }
    t.seats.push_back(v);
  }
  return t;
}

bool NextTurnView(const GameState& state, TableView& t) {
  if (state.MovesMade >= state.MovesLimit || state.Players.empty()) return false;
  t = ViewOf(state, Phase::Before);
  t.move = state.MovesMade + 1;
  t.mover = (state.CurrentPlayer + 1) % state.PlayerCount();
  t.roll = RollView{};
  return true;
}

bool TakeTable(GameState& state, const TableView& t) {
  if (t.seats.size() != state.Players.size()) return false;
  for (int f = 1; f <= FirmCount; ++f) state.Board.RateLevel[static_cast<std::size_t>(f)] = static_cast<uint16_t>(t.levels[static_cast<std::size_t>(f)]);
  state.ChosenFirm = static_cast<uint8_t>(t.chosen);
  if (t.roll.firm != 0) {
    state.RollShown = true;
    state.RollFirm = static_cast<uint8_t>(t.roll.firm);
    state.RollStep = static_cast<uint8_t>(t.roll.step);
    state.RollDown = t.roll.down;
    state.FreeStep = static_cast<uint8_t>(t.roll.freeStep);
    state.FreeDown = t.roll.freeDown;
  }
  for (std::size_t k = 0; k < t.seats.size(); ++k) {
    TPlayer& p = state.Players[k];
    p.Money = static_cast<int32_t>(t.seats[k].money);
    for (int f = 1; f <= FirmCount; ++f) {
      const auto i = static_cast<std::size_t>(f);
      p.Shares[i] = static_cast<int32_t>(t.seats[k].shares[i]);
      p.LowPrice[i] = static_cast<uint16_t>(t.seats[k].low[i]);
      p.HighPrice[i] = static_cast<uint16_t>(t.seats[k].high[i]);
    }
  }
  return true;
}

EngineSeat::EngineSeat(EngineConfig config, std::function<void(const std::string&)> noteFault)
    : config_(std::move(config)), noteFault_(std::move(noteFault)) {
  if (config_.label.empty()) config_.label = config_.argv.empty() ? "?" : config_.argv[0];
}

EngineSeat::~EngineSeat() {
  if (child_) {
    // Written here, not through the host's wait: the host may be going away itself.
    child_->WriteLine(WriteQuit(), After(50));
    child_->Stop(std::chrono::milliseconds(500));
  }
}

void EngineSeat::Fault(const std::string& what) {
  ++counts_.faults;
  replaced_ = true;
  lastFault_ = what;
  const std::string line = "program " + config_.label + " at seat " + std::to_string(seat_ + 1) + ": " + what +
                           "; the classic computer plays this seat to the end of the game";
  std::fprintf(stderr, "torvik: %s\n", line.c_str());
  if (noteFault_) noteFault_(line);
  if (child_) {
    // Best effort: a program that still listens learns why it is no longer asked.
    child_->WriteLine(WriteFault(Printable(what)), After(50));
    child_->Stop(std::chrono::milliseconds(0));
    child_.reset();
  }
  events_.clear();
  refused_.clear();
}

bool EngineSeat::Exchange(const std::function<void()>& work) {
  if (!config_.wait) {
    work();
    return true;
  }
  std::packaged_task<void()> task(work);
  std::future<void> answered = task.get_future();
  std::thread worker(std::move(task));
  const bool waited = config_.wait(answered);
  // Given up: the program's read or write stops at once, and its answer is not wanted.
  if (!waited) child_->Interrupt();
  worker.join();
  answered.get();
  if (!waited) Leave();
  return waited;
}

void EngineSeat::Leave() {
  left_ = true;
  if (child_) {
    child_->Stop(std::chrono::milliseconds(0));
    child_.reset();
  }
  events_.clear();
  refused_.clear();
}

bool EngineSeat::Send(const std::string& line) {
  if (!child_) return false;
  bool sent = false;
  if (!Exchange([&] { sent = child_->WriteLine(line, After(config_.timeoutMs)); })) return false;
  if (sent) return true;
  Fault("it does not read its input (" + child_->Stop(std::chrono::milliseconds(0)) + ")");
  return false;
}

void EngineSeat::BeginGame(const GameState& state, int seat, const std::vector<Kind>& kinds) {
  seat_ = seat;
  replaced_ = false;
  left_ = false;
  events_.clear();
  refused_.clear();
  // The table, told in one write after the greeting.
  std::string table = WriteGame(state.PlayerCount(), seat, TurnsPerPlayer, config_.timeoutMs) + "\n" + WriteLimits();
  for (int k = 0; k < state.PlayerCount(); ++k) {
    const Kind kind = k < static_cast<int>(kinds.size()) ? kinds[static_cast<std::size_t>(k)] : KindOf(state.Players[static_cast<std::size_t>(k)]);
    table += "\n" + WritePlayer(k, kind, FromCp1251(state.Players[static_cast<std::size_t>(k)].Name));
  }
  if (child_) {
    Send(table);
    return;
  }
  std::string error;
  StartOptions options;
  options.gameFolder = config_.gameFolder;
  options.sandbox = config_.sandbox;
  options.label = config_.label;
  // Started on this thread, which outlives the program (its keeper ends with the thread).
  child_ = ChildProcess::Start(config_.argv, error, options);
  if (!child_) {
    Fault(error);
    return;
  }
  bool sent = false, told = false;
  ChildProcess::Read read = ChildProcess::Read::Failed;
  std::string line;
  const bool waited = Exchange([&] {
    sent = child_->WriteLine(WriteHello(), After(config_.timeoutMs));
    if (!sent) return;
    read = child_->ReadLine(line, After(std::max(config_.startTimeoutMs, config_.timeoutMs)), MaxLineBytes);
    if (read != ChildProcess::Read::Line) return;
    const SeatLine hello = ReadSeatLine(line);
    if (hello.kind == SeatLine::Kind::Hello && hello.version == ProtocolVersion) {
      told = child_->WriteLine(table, After(config_.timeoutMs));
    }
  });
  if (!waited) return;
  if (!sent) {
    Fault("it does not read its input (" + child_->Stop(std::chrono::milliseconds(0)) + ")");
  } else if (read != ChildProcess::Read::Line) {
    Fault(read == ChildProcess::Read::TimedOut ? "no greeting in time" : "no greeting");
  } else if (const SeatLine hello = ReadSeatLine(line); hello.kind != SeatLine::Kind::Hello || hello.version != ProtocolVersion) {
    Fault("greeted with \"" + Printable(line) + "\" instead of \"torvik 1\"");
  } else if (!told) {
    Fault("it does not read its input (" + child_->Stop(std::chrono::milliseconds(0)) + ")");
  }
}

void EngineSeat::Event(std::string line) {
  if (child_ && !replaced_) events_.push_back(std::move(line));
}

void EngineSeat::EndGame(const GameState& state) {
  if (!child_ || replaced_) return;
  std::vector<int64_t> results;
  for (const TPlayer& p : state.Players) results.push_back(p.Money);
  std::string batch;
  for (const std::string& e : events_) batch += e + "\n";
  events_.clear();
  Send(batch + WriteEnd(results, Winner(state)));
}

bool EngineSeat::Ask(const GameState& state, Phase phase, Question q, Decision& d) {
  if (!child_ || replaced_) return false;
  if (child_->HasOutput()) {
    Fault("it wrote when it was not asked");
    return false;
  }
  // The refusal, the events, the position and the question go out in one write: one wake-up of
  // the program.
  std::string batch = refused_;
  refused_.clear();
  for (const std::string& e : events_) {
    batch += e;
    batch += '\n';
  }
  events_.clear();
  batch += WritePosition(ViewOf(state, phase));
  batch += '\n';
  batch += WriteAsk(q);
  // The answer is due within the decision's time and within what is left of the turn's.
  const auto lineDeadline = After(config_.timeoutMs);
  const bool turnBinds = turnDeadline_ < lineDeadline;
  const auto deadline = turnBinds ? turnDeadline_ : lineDeadline;
  bool sent = false;
  ChildProcess::Read read = ChildProcess::Read::Failed;
  std::string line;
  if (!Exchange([&] {
        sent = child_->WriteLine(batch, deadline);
        if (sent) read = child_->ReadLine(line, deadline, MaxLineBytes);
      })) {
    return false;
  }
  if (!sent) {
    Fault("it does not read its input (" + child_->Stop(std::chrono::milliseconds(0)) + ")");
    return false;
  }
  switch (read) {
    case ChildProcess::Read::Line: break;
    case ChildProcess::Read::TimedOut:
      Fault(turnBinds ? "its turn took more than " + std::to_string(config_.turnTimeoutMs) + " ms"
                      : "no decision within " + std::to_string(config_.timeoutMs) + " ms");
      return false;
    case ChildProcess::Read::TooLong: Fault("a line longer than 4096 bytes"); return false;
    case ChildProcess::Read::Closed:
    case ChildProcess::Read::Failed:
    case ChildProcess::Read::Interrupted: {
      // Its output closed: it has ended, or it is closed now, which is not told as a crash.
      const std::string ended = child_->Stop(std::chrono::milliseconds(100));
      Fault(ended == ClosedByTheGame ? "it closed its output and was " + ended : "it ended (" + ended + ")");
      return false;
    }
  }
  const SeatLine answer = ReadSeatLine(line);
  if (answer.kind != SeatLine::Kind::Decision) {
    Fault("\"" + Printable(line) + "\" is not the protocol: " + (answer.why.empty() ? "a greeting" : answer.why));
    return false;
  }
  d = answer.decision;
  return true;
}

std::pair<std::string, std::string> CheckDecision(const GameState& state, Question q, const Decision& d) {
  using K = Decision::Kind;
  const bool trade = d.kind == K::Sell || d.kind == K::Buy || d.kind == K::Done;
  if (q == Question::Free && trade) return {"asked", "the free move is asked: free F or free none"};
  if (q != Question::Free && !trade) return {"asked", "a trade or done is asked, not a free move"};
  if (d.kind == K::Sell && q == Question::Buy) return {"order", "sales come before purchases in a pass"};
  if (d.kind == K::Done || d.kind == K::FreeNone) return {};
  if (d.firm < 1 || d.firm > FirmCount) return {"firm", "firms are 1 to 8"};
  if (d.kind == K::Free) return {};
  const TPlayer& me = state.Mover();
  const auto f = static_cast<std::size_t>(d.firm);
  const int64_t price = Price(state, d.firm);
  const int64_t count = d.count;
  if (d.kind == K::Sell) {
    if (count > me.Shares[f]) return {"shares", "not that many shares of firm " + std::to_string(d.firm)};
    if (me.Money + count * price > MoneyMax) return {"money", "cash would pass 2147483647"};
    return {};
  }
  if (int64_t{me.Shares[f]} + count > ShareCap) return {"cap", "no more than 900000 shares of one firm"};
  if (count * price > me.Money) return {"cash", "not enough cash"};
  return {};
}

bool EngineSeat::Pass(GameState& state, TurnView& view, Phase phase) {
  Question q = Question::Sell;
  int refusals = 0;
  for (int decisions = 0;;) {
    if (decisions >= MaxDecisionsPerPass) {
      Fault("more than " + std::to_string(MaxDecisionsPerPass) + " decisions in one pass");
      return false;
    }
    Decision d;
    if (!Ask(state, phase, q, d)) return false;
    const auto [word, text] = CheckDecision(state, q, d);
    if (!word.empty()) {
      ++counts_.refusals;
      if (++refusals >= 3) {
        Fault("three refusals running, the last: " + text);
        return false;
      }
      refused_ = WriteRefused(word, text) + "\n";
      continue;
    }
    refusals = 0;
    ++counts_.decisions;
    ++decisions;
    if (ApplyDecision(state, view, q, d)) return true;
  }
}

int EngineSeat::FreeChoice(GameState& state) {
  int refusals = 0;
  for (;;) {
    Decision d;
    if (!Ask(state, Phase::Free, Question::Free, d)) return -1;
    const auto [word, text] = CheckDecision(state, Question::Free, d);
    if (word.empty()) {
      ++counts_.decisions;
      return d.kind == Decision::Kind::Free ? d.firm : 0;
    }
    ++counts_.refusals;
    if (++refusals >= 3) {
      Fault("three refusals running, the last: " + text);
      return -1;
    }
    refused_ = WriteRefused(word, text) + "\n";
  }
}

bool ApplyDecision(GameState& state, TurnView& view, Question& q, const Decision& d) {
  if (d.kind == Decision::Kind::Done) return true;
  if (d.kind == Decision::Kind::Sell) {
    SellShares(state, d.firm, d.count);
  } else {
    // The first purchase turns the pass to buying, as the pager shows.
    if (q == Question::Sell) {
      q = Question::Buy;
      ShowPager(state, view, pager::Buying());
    }
    BuyShares(state, d.firm, d.count);
  }
  return false;
}

void EngineSeat::PlayTurn(GameState& state, Rng& rng, TurnHost& host) {
  if (left_) {
    state.State = TurnState::endg;
    return;
  }
  if (!child_ || replaced_) {
    AImoving(state, rng, host);
    return;
  }
  turnDeadline_ = After(config_.turnTimeoutMs);
  PlayDecidedTurn(state, rng, host);
  turnDeadline_ = Steady::time_point::max();
}

void TableSeat::PlayDecidedTurn(GameState& state, Rng& rng, TurnHost& host) {
  // Shown like a computer's turn: the pager says what is being done, with the same pauses.
  state.State = TurnState::nm;
  ShowPager(state, host, pager::Selling());
  host.Pause();
  // A game left while the seat decides ends where it is.
  const auto left = [&] {
    if (left_) state.State = TurnState::endg;
    return left_;
  };
  if (!Pass(state, host, Phase::Before)) {
    // The game was left while the seat decided: nothing more is played (a turn played on here
    // would take the left game for a running one and wait for the seat again).
    if (left() || state.State == TurnState::endg) return;
    ComputerTradingPass(state, rng, host);
  } else {
    host.Pant();
    host.Pause();
  }
  host.ThrowDice(state, rng);
  const int firm = replaced_ ? -1 : FreeChoice(state);
  if (left() || state.State == TurnState::endg) return;
  if (firm > 0) {
    state.ChosenFirm = static_cast<uint8_t>(firm);
    MoveRate(state, firm, state.FreeStep, state.FreeDown);
  } else if (firm == 0) {
    // As for the classic computer: with no firm named the free move goes to the firm chosen last.
    if (state.ChosenFirm != 0) MoveRate(state, state.ChosenFirm, state.FreeStep, state.FreeDown);
  } else if (ChooseFreeMoveFirm(state)) {
    MoveRate(state, state.ChosenFirm, state.FreeStep, state.FreeDown);
  }
  ShowFreeMove(state, host);
  state.State = TurnState::three;
  if (replaced_) {
    ComputerTradingPass(state, rng, host);
    return;
  }
  ShowPager(state, host, pager::Selling());
  host.Pause();
  if (!Pass(state, host, Phase::After)) {
    if (left() || state.State == TurnState::endg) return;
    ComputerTradingPass(state, rng, host);
    return;
  }
  host.Pant();
  host.Pause();
}

TableHost::TableHost(TurnHost& inner, GameState& state, std::vector<TableSeat*> programs)
    : inner_(inner), state_(state), programs_(std::move(programs)) {
  programs_.resize(state_.Players.size(), nullptr);
}

void TableHost::Pager() {
  Watch();
  inner_.Pager();
}
void TableHost::KeysChanged() {
  Watch();
  inner_.KeysChanged();
}
void TableHost::Pant() {
  Watch();
  inner_.Pant();
}
void TableHost::Message(std::string_view cp1251) {
  Watch();
  inner_.Message(cp1251);
}
void TableHost::Pause() {
  Watch();
  inner_.Pause();
}
void TableHost::Status(std::string_view cp1251) {
  Watch();
  inner_.Status(cp1251);
}
void TableHost::ThrowDice(GameState& state, Rng& rng) {
  Watch();
  inner_.ThrowDice(state, rng);
}
void TableHost::WaitForPerson() {
  Watch();
  inner_.WaitForPerson();
}

TableHost::Holdings TableHost::Take() const {
  Holdings h;
  for (const TPlayer& p : state_.Players) h.shares.push_back(p.Shares);
  return h;
}

// Every kind of seat shows something right after the roll and its free move and before any
// trade of the second pass, so the holdings seen then are those the first pass left.
void TableHost::Watch() {
  if (rolled_ || !state_.Journal.Rolled) return;
  rolled_ = true;
  mid_ = Take();
}

void TableHost::TurnStarting() {
  if (!begun_) {
    begun_ = true;
    std::vector<Kind> kinds;
    for (std::size_t k = 0; k < state_.Players.size(); ++k) {
      kinds.push_back(programs_[k] != nullptr ? programs_[k]->TableKind() : KindOf(state_.Players[k]));
    }
    for (std::size_t k = 0; k < programs_.size(); ++k) {
      if (programs_[k] != nullptr) programs_[k]->BeginGame(state_, static_cast<int>(k), kinds);
    }
  }
  rolled_ = false;
  turnSeen_ = true;
  start_ = Take();
  for (int f = 1; f <= FirmCount; ++f) startLevels_[static_cast<std::size_t>(f)] = state_.Board.RateLevel[static_cast<std::size_t>(f)];
  inner_.TurnStarting();
}

void TableHost::Tell(int mover, const std::string& line) {
  for (std::size_t k = 0; k < programs_.size(); ++k) {
    if (programs_[k] != nullptr && static_cast<int>(k) != mover) programs_[k]->Event(line);
  }
}

void TableHost::TurnChange() {
  Watch();
  // A game taken up at a finished turn's change: that turn was played, and told, before this
  // run; the seats hear of the game from the next turn on.
  if (!turnSeen_) {
    inner_.TurnChange();
    return;
  }
  turnSeen_ = false;
  const int m = state_.CurrentPlayer;
  const auto seat = static_cast<std::size_t>(m);
  if (!rolled_) mid_ = Take();
  const Holdings end = Take();
  Tell(m, WriteTurnEvent(m, state_.MovesMade));
  const auto trades = [&](const Holdings& from, const Holdings& to, const auto& levelOf) {
    for (int f = 1; f <= FirmCount; ++f) {
      const auto i = static_cast<std::size_t>(f);
      const int64_t change = int64_t{to.shares[seat][i]} - from.shares[seat][i];
      if (change != 0) Tell(m, WriteTradeEvent(m, change < 0, f, change < 0 ? -change : change, int64_t{PriceStep} * levelOf(f)));
    }
  };
  trades(start_, mid_, [&](int f) { return startLevels_[static_cast<std::size_t>(f)]; });
  if (rolled_) {
    Tell(m, WriteRollEvent(m, RollView{state_.RollFirm, state_.RollStep, state_.RollDown, state_.FreeStep, state_.FreeDown}));
    Tell(m, WriteFreeEvent(m, state_.ChosenFirm));
  }
  trades(mid_, end, [&](int f) { return int{state_.Board.RateLevel[static_cast<std::size_t>(f)]}; });
  for (TableSeat* p : programs_) {
    if (p != nullptr) p->TurnOver(state_);
  }
  inner_.TurnChange();
}

void TableHost::EndGame() {
  inner_.EndGame();
  for (TableSeat* p : programs_) {
    if (p != nullptr) p->EndGame(state_);
  }
}

}  // namespace torvik::engines
