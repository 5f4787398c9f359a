// Self-play over the network: hosting seats for players on other computers, and playing one seat
// of a hosted game, both without a window.
#pragma once

#include "selfplay/options.h"

namespace torvik::selfplay {

// --host: prints "code: CODE" and "port: PORT", waits for the R seats, plays the games.
int HostGames(const Options& options);
// --join: plays one seat of a hosted game as our own player of kind `as` until the host is done.
int JoinSeat(const Options& options);

}  // namespace torvik::selfplay
