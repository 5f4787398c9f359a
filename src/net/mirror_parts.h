// What mirror.cpp and mirror_seats.cpp share: the seats and the host the table hands to the turn
// loop are made in mirror_seats.cpp, and both take the host's table the same way.
#pragma once

#include <memory>

#include "engines/protocol.h"
#include "model/game_state.h"
#include "seats/seat.h"
#include "seats/turn_loop.h"

namespace torvik::net {

class MirrorTable;

// The table the host sent, with this window's own price notes kept: the host keeps none for a
// seat played from afar, and they are the person's own.
void TakeTableKeepingNotes(GameState& game, const engines::TableView& t, int seat);

// Another seat's turn, replayed from the host's events.
std::unique_ptr<Seat> MakeMirrorSeat(MirrorTable& table);
// This window's seat, played with the person's dialogue.
std::unique_ptr<Seat> MakeOwnSeat(MirrorTable& table);
// The turn loop's host: the person's decisions go out, the host's dice come in.
std::unique_ptr<TurnHost> MakeMirrorHost(MirrorTable& table, TurnHost& inner, GameState& game);

}  // namespace torvik::net
