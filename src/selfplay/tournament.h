// The tournament: every kind at tables of 2 and 4 in every seat order, rated against each other.
#pragma once

#include "selfplay/options.h"

namespace torvik::selfplay {

// Plays the tournament and prints the ratings; 0 when no game broke a limit, 1 otherwise.
int Tournament(const Options& options);

}  // namespace torvik::selfplay
