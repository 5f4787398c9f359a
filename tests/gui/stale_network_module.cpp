// A network module as another build of the game leaves it: the entry is there, and it answers
// that it was not built for this game.
namespace torvik {
class NetworkPlay;
}  // namespace torvik

extern "C" __attribute__((visibility("default"))) torvik::NetworkPlay* torvik_network_play(int, const char*) { return nullptr; }
