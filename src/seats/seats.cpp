#include "seats/seat.h"

#include "ai/computer.h"
#include "ai/montecarlo.h"
#include "ai/reference.h"
#include "ai/strong.h"
#include "seats/turn_loop.h"
#include "turns/dialogue.h"

namespace torvik {
namespace {

class PersonSeat final : public Seat {
 public:
  void PlayTurn(GameState& state, Rng&, TurnHost& host) override {
    Plmoving(state, host);
    Wait(state, host);
  }
  // The restored question is shown as it was left, and nothing is asked anew.
  void ResumeTurn(GameState& state, Rng&, TurnHost& host) override {
    host.Pager();
    host.KeysChanged();
    host.Pant();
    Wait(state, host);
  }

 private:
  static void Wait(GameState& state, TurnHost& host) {
    while (state.State != TurnState::all && state.State != TurnState::endg) host.WaitForPerson();
  }
};

class ComputerSeat final : public Seat {
 public:
  void PlayTurn(GameState& state, Rng& rng, TurnHost& host) override { AImoving(state, rng, host); }
};

class StrongSeat final : public Seat {
 public:
  void PlayTurn(GameState& state, Rng& rng, TurnHost& host) override { StrongMoving(state, rng, host); }
};

class ReferenceSeat final : public Seat {
 public:
  void PlayTurn(GameState& state, Rng& rng, TurnHost& host) override { ReferenceMoving(state, rng, host); }
};

class MonteCarloSeat final : public Seat {
 public:
  void PlayTurn(GameState& state, Rng& rng, TurnHost& host) override { MonteCarloMoving(state, rng, host); }
};

}  // namespace

std::unique_ptr<Seat> MakePersonSeat() { return std::make_unique<PersonSeat>(); }
std::unique_ptr<Seat> MakeComputerSeat() { return std::make_unique<ComputerSeat>(); }
std::unique_ptr<Seat> MakeStrongSeat() { return std::make_unique<StrongSeat>(); }
std::unique_ptr<Seat> MakeReferenceSeat() { return std::make_unique<ReferenceSeat>(); }
std::unique_ptr<Seat> MakeMonteCarloSeat() { return std::make_unique<MonteCarloSeat>(); }

Seats SeatsFor(const GameState& state) {
  Seats seats;
  seats.reserve(state.Players.size());
  for (const TPlayer& player : state.Players) {
    // IsPerson (turns/progress.h) is the same test: a restored dialogue is a person's only.
    if (IsComputer(player) || IsProgram(player)) {
      // A program's seat: the classic computer until its host puts the program in its place.
      seats.push_back(MakeComputerSeat());
    } else if (IsStrongComputer(player)) {
      seats.push_back(MakeStrongSeat());
    } else {
      seats.push_back(MakePersonSeat());
    }
  }
  return seats;
}

}  // namespace torvik
