// Our own computer players as programs: reads the seat protocol from one descriptor and answers
// on another, deciding as the player of `kind` would ('S' "Компьютер+", 'E' the reference player,
// 'C' the classic computer with a generator of its own). Proves the protocol by our own players:
// an S served this way plays exactly the game the S inside the host plays.
#pragma once

namespace torvik::engines {

// Returns 0 after "quit" or the end of the input, 1 on a line that is not the protocol.
int ServeSeat(char kind, int in, int out);

}  // namespace torvik::engines
