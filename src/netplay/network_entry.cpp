// The network module's entry: the only name it shows the game (everything else in it is hidden).
#include <cstring>
#include <memory>

#include "netplay/joined_table.h"
#include "netplay/net_room.h"
#include "netplay/network_play.h"

namespace torvik {
namespace {

class ModuleTables final : public NetworkPlay {
 public:
  std::unique_ptr<HostedRoom> Room(const NetworkPlace& place) override { return std::make_unique<NetRoom>(place); }
  std::unique_ptr<JoinedGame> Joined(const NetworkPlace& place) override { return std::make_unique<JoinedTable>(place); }
};

}  // namespace
}  // namespace torvik

extern "C" __attribute__((visibility("default"))) torvik::NetworkPlay* torvik_network_play(int interface, const char* version) {
  // The module reads the game's own classes as it was built with them: another build's would be
  // read wrong, so it answers only the game it was built with.
  if (interface != torvik::NetworkPlayInterface || version == nullptr || std::strcmp(version, TORVIK_NETWORK_BUILD) != 0) {
    return nullptr;
  }
  static torvik::ModuleTables tables;
  return &tables;
}
