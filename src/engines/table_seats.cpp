/*
 * Fills a table's seats from a plan and links them to the game through a TableHost. Seats of
 * another layer go in first and programs second, so a program replaces the other layer's seat at
 * the same index. `seats` owns them all, while the host gets plain pointers, so the seats have to
 * outlive its use of them.
 */
#include "engines/table_seats.h"

#include <filesystem>
#include <utility>

namespace torvik::engines {

void ChooseMissingPrograms(const std::vector<TPlayer>& players, std::vector<std::string>& programs,
                           const std::function<std::string(int seat)>& choose) {
  // Grows only, so choices already made stay and every player has an entry to index.
  if (programs.size() < players.size()) programs.resize(players.size());
  for (std::size_t k = 0; k < players.size(); ++k) {
    if (!IsProgram(players[k]) || !programs[k].empty()) continue;
    programs[k] = choose(static_cast<int>(k));
  }
}

std::unique_ptr<TurnHost> SeatTable(TurnHost& inner, GameState& game, Seats& seats, const TablePlan& plan) {
  std::vector<TableSeat*> told(seats.size(), nullptr);
  bool any = false;
  // An empty otherSeat function ends this loop before it could be called.
  for (std::size_t k = 0; k < seats.size() && plan.otherSeat; ++k) {
    std::unique_ptr<TableSeat> other = plan.otherSeat(static_cast<int>(k));
    if (other == nullptr) continue;
    told[k] = other.get();
    seats[k] = std::move(other);
    any = true;
  }
  for (std::size_t k = 0; k < seats.size() && k < plan.programs.size() && k < game.Players.size(); ++k) {
    if (plan.programs[k].empty() || !IsProgram(game.Players[k])) continue;
    EngineConfig config;
    config.argv = {plan.programs[k]};
    config.label = std::filesystem::path(plan.programs[k]).filename().string();
    config.gameFolder = plan.gameFolder;
    config.wait = plan.wait;
    const int seat = static_cast<int>(k);
    // The fault goes to standard error (the seat writes it); the plan's owner says the rest.
    auto program = std::make_unique<EngineSeat>(std::move(config), [fault = plan.onFault, seat](const std::string& line) {
      if (fault) fault(seat, line);
    });
    // The pointer is taken before the move below empties `program`.
    told[k] = program.get();
    seats[k] = std::move(program);
    any = true;
  }
  if (!any) return nullptr;
  return std::make_unique<TableHost>(inner, game, std::move(told));
}

}  // namespace torvik::engines
