// Opens the network module (network_play.h) the first time it is needed, from the game's own
// folders only: beside the program (the build folder), else where the installation puts it,
// found from the program's folder. Neither the current folder nor the environment has a say.
#pragma once

#include <QString>

namespace torvik {

class Dialogs;
class NetworkPlay;

// The module's tables, or null once an error box has told the player that network play cannot
// be had (the module missing, broken or of another version); everything else plays on as before.
NetworkPlay* OpenNetworkPlay(Dialogs& boxes);

// Tests: the module's file in place of the game's own (empty: the game's own again).
void UseNetworkModuleForTests(const QString& file);

}  // namespace torvik
