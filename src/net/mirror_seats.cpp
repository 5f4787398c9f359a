// The seats and the host the joined window's table hands to the turn loop (mirror.h).
#include <algorithm>

#include "engines/engine_seat.h"
#include "net/mirror.h"
#include "net/mirror_parts.h"
#include "turns/chronicle.h"
#include "turns/dialogue.h"

namespace torvik::net {

using engines::Decision;
using engines::HostLine;
using engines::Phase;
using engines::Question;

// Another seat's turn, replayed from the host's events as a program's turn is shown.
class MirrorSeat final : public engines::TableSeat {
 public:
  explicit MirrorSeat(MirrorTable& table) : table_(table) {}

  void BeginGame(const GameState&, int, const std::vector<engines::Kind>&) override {}
  void Event(std::string) override {}
  void EndGame(const GameState&) override {}

  void PlayTurn(GameState& state, Rng& rng, TurnHost& host) override {
    const int move = state.MovesMade;
    const int mover = state.CurrentPlayer;
    before_.clear();
    after_.clear();
    free_ = 0;
    std::optional<engines::RollView> roll;
    bool seen = false;
    std::optional<engines::TableView> next;
    std::string line, position;
    std::optional<engines::TableView> asked;
    for (;;) {
      if (!table_.Fetch(line)) {
        state.State = TurnState::endg;
        return;
      }
      const HostLine m = engines::ReadHostLine(line);
      if (m.type == HostLine::Type::Position) {
        if (m.table.move > move) {
          next = m.table;
          table_.Hold(line);
          break;
        }
        position = line;
        asked = m.table;
        // The table as this turn begins (again, after a rejoin): the replay starts from it.
        if (!seen) TakeTableKeepingNotes(state, m.table, table_.Seat());
        continue;
      }
      if (m.type == HostLine::Type::Ask && asked && asked->mover == table_.Seat() && asked->move <= move) {
        // The host asks this window's seat at a move already played here: it was started again
        // from the own turn's start. The loop goes back to that turn, at the host's table.
        TakeTableKeepingNotes(state, *asked, table_.Seat());
        const int n = state.PlayerCount();
        state.MovesMade = static_cast<uint8_t>(asked->move - 1);
        state.CurrentPlayer = static_cast<uint8_t>((asked->mover + n - 1) % n);
        table_.Hold(line);
        table_.Hold(position);
        return;
      }
      if (m.type == HostLine::Type::End || m.type == HostLine::Type::Ask) {
        table_.Hold(line);
        break;
      }
      if (m.type == HostLine::Type::Quit) {
        state.State = TurnState::endg;
        return;
      }
      if (m.type != HostLine::Type::Event || m.seat != mover) continue;
      using E = HostLine::EventKind;
      switch (m.event) {
        case E::Turn: seen = m.a == move; break;
        case E::Sell:
        case E::Buy: {
          Decision d;
          d.kind = m.event == E::Sell ? Decision::Kind::Sell : Decision::Kind::Buy;
          d.firm = static_cast<int>(m.a);
          d.count = static_cast<int32_t>(std::clamp<int64_t>(m.b, 0, MoneyMax));
          (roll ? after_ : before_).push_back(d);
          break;
        }
        case E::Roll: roll = m.roll; break;
        case E::Free: free_ = static_cast<int>(m.a); break;
        case E::FreeNone: free_ = 0; break;
      }
    }
    if (seen && roll) {
      // A pass's sales come before its purchases, as the host's seats trade.
      for (auto* pass : {&before_, &after_}) {
        std::stable_partition(pass->begin(), pass->end(), [](const Decision& d) { return d.kind == Decision::Kind::Sell; });
      }
      table_.roll_ = roll;
      PlayDecidedTurn(state, rng, host);
      table_.roll_.reset();
    }
    if (!next) return;
    // The host's own table after the turn is the truth, whatever a replay could not show.
    TakeTableKeepingNotes(state, *next, table_.Seat());
    if (next->move > move + 1) {
      // Turns missed while away: the loop goes on at the host's.
      state.MovesMade = static_cast<uint8_t>(next->move - 1);
      state.CurrentPlayer = static_cast<uint8_t>((next->mover + state.PlayerCount() - 1) % state.PlayerCount());
    }
  }

 private:
  bool Pass(GameState& state, TurnView& view, Phase phase) override {
    Question q = Question::Sell;
    for (const Decision& d : phase == Phase::Before ? before_ : after_) engines::ApplyDecision(state, view, q, d);
    return true;
  }
  int FreeChoice(GameState&) override { return free_; }

  MirrorTable& table_;
  std::vector<Decision> before_, after_;
  int free_ = 0;
};

// This window's seat: the person's dialogue on the table here, its decisions sent as they are made.
class OwnSeat final : public Seat {
 public:
  explicit OwnSeat(MirrorTable& table) : table_(table) {}

  void PlayTurn(GameState& state, Rng& rng, TurnHost& host) override {
    for (;;) {
      PlayOnce(state, rng, host);
      if (!table_.rewound_ || state.State == TurnState::endg) return;
      // The host took the game up again at this turn's start: the turn is played again from the
      // table it sends, whatever had been done here.
      BeginJournal(state);
      state.RollShown = false;
    }
  }

 private:
  void PlayOnce(GameState& state, Rng&, TurnHost& host) {
    MirrorTable& t = table_;
    t.BeginOwnTurn();
    // The host's first question opens the turn.
    std::string line;
    for (;;) {
      if (!t.Fetch(line)) {
        state.State = TurnState::endg;
        return;
      }
      const HostLine m = engines::ReadHostLine(line);
      if (m.type == HostLine::Type::Position) {
        t.lastPosition_ = line;
        TakeTableKeepingNotes(state, m.table, t.Seat());
        continue;
      }
      if (m.type == HostLine::Type::Ask) {
        t.asks_ = 1;
        t.turnStart_ = t.lastPosition_;
        break;
      }
      if (m.type == HostLine::Type::Fault) {
        t.faulted_ = true;
        if (t.onNotice) t.onNotice(m.name);
        WaitOut(state);
        return;
      }
      if (m.type == HostLine::Type::Quit || m.type == HostLine::Type::End) {
        t.Hold(line);
        state.State = TurnState::endg;
        return;
      }
    }
    // The holdings the host's question stands at: every change from here is a decision to send.
    t.sharesSeen_ = state.Players[static_cast<std::size_t>(t.Seat())].Shares;
    t.dialogue_ = true;
    Plmoving(state, host);
    while (state.State != TurnState::all && state.State != TurnState::endg) host.WaitForPerson();
    t.dialogue_ = false;
    if (state.State == TurnState::endg || t.rewound_) return;
    if (!t.faulted_) {
      t.Collect(state);
      t.queue_.push_back(engines::WriteDecision(Decision{}));
      if (!t.Drain()) {
        if (t.rewound_) return;
        if (!t.faulted_) state.State = TurnState::endg;
      }
    }
    if (t.faulted_) WaitOut(state);
  }

  // The host's computer played this turn: its table after the turn is taken as it comes.
  void WaitOut(GameState& state) {
    std::string line;
    while (table_.Fetch(line)) {
      const HostLine m = engines::ReadHostLine(line);
      if (m.type == HostLine::Type::Position && m.table.move > state.MovesMade) {
        TakeTableKeepingNotes(state, m.table, table_.Seat());
        table_.Hold(line);
        return;
      }
      if (m.type == HostLine::Type::End) {
        table_.Hold(line);
        return;
      }
      if (m.type == HostLine::Type::Quit) break;
    }
    state.State = TurnState::endg;
  }

  MirrorTable& table_;
};

// Between the turn loop and the session: the person's keys go out as decisions, the dice come in.
class MirrorHost final : public TurnHost {
 public:
  MirrorHost(MirrorTable& table, TurnHost& inner, GameState& game) : table_(table), inner_(inner), game_(game) {}

  void Pager() override {
    Look();
    inner_.Pager();
  }
  void KeysChanged() override {
    Look();
    inner_.KeysChanged();
  }
  void Pant() override {
    Look();
    inner_.Pant();
  }
  void Message(std::string_view cp1251) override { inner_.Message(cp1251); }
  void Pause() override { inner_.Pause(); }
  void Status(std::string_view cp1251) override {
    Look();
    inner_.Status(cp1251);
  }
  void TurnStarting() override { inner_.TurnStarting(); }
  void WaitForPerson() override {
    if (!table_.rewound_) inner_.WaitForPerson();
    // The turn here is over: it is played again from the host's table.
    if (table_.rewound_ && game_.State != TurnState::endg) game_.State = TurnState::all;
  }
  void TurnChange() override { inner_.TurnChange(); }
  void EndGame() override { inner_.EndGame(); }

  void ThrowDice(GameState& state, Rng&) override {
    if (table_.roll_) {
      const engines::RollView& r = *table_.roll_;
      ApplyRoll(state, r.firm, r.step, r.down, r.freeStep, r.freeDown);
      return;
    }
    // The person's "Нет" to buying: no key may be pressed while the host throws.
    const auto keys = state.KeyEnabled;
    const bool yes = state.YesEnabled, no = state.NoEnabled;
    state.KeyEnabled.fill(false);
    state.YesEnabled = state.NoEnabled = false;
    inner_.KeysChanged();
    const bool rolled = table_.Roll(state);
    state.KeyEnabled = keys;
    state.YesEnabled = yes;
    state.NoEnabled = no;
    // The seat handed to the host's computer: this turn is the host's to finish.
    if (!rolled && state.State != TurnState::endg) state.State = TurnState::all;
  }

 private:
  void Look() {
    if (!table_.dialogue_) return;
    table_.Collect(game_);
    table_.Answer();
  }

  MirrorTable& table_;
  TurnHost& inner_;
  GameState& game_;
  friend class MirrorTable;
};

std::unique_ptr<Seat> MakeMirrorSeat(MirrorTable& table) { return std::make_unique<MirrorSeat>(table); }

std::unique_ptr<Seat> MakeOwnSeat(MirrorTable& table) { return std::make_unique<OwnSeat>(table); }

std::unique_ptr<TurnHost> MakeMirrorHost(MirrorTable& table, TurnHost& inner, GameState& game) {
  return std::make_unique<MirrorHost>(table, inner, game);
}

}  // namespace torvik::net
