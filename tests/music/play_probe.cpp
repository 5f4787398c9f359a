// Starts the game's music as the intro's picture button does and lets it play for a while, so
// that a test can look at the sound server meanwhile. Prints what it played and how far it got.
//
// usage: play_probe [milliseconds]   (default 3000)

#include "music/music.h"
#include "music/music_player.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int ms = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 3000;

  torvik::Music music;
  try {
    music.Start();
  } catch (const torvik::MediaError& e) {
    std::fprintf(stderr, "play_probe: %s\n", e.what());
    return 1;
  }
  std::printf("playing %s\n", qPrintable(music.Player()->FileName()));
  std::fflush(stdout);

  QTimer::singleShot(ms > 0 ? ms : 3000, &app, &QCoreApplication::quit);
  app.exec();

  const auto position = static_cast<long long>(music.Player()->Position());
  const bool playing = music.Player()->Mode() == torvik::PlayerMode::Playing;
  std::printf("position %lld ms, %s\n", position, playing ? "playing" : "not playing");
  std::fflush(stdout);
  if (!music.Player()->PlaybackError().isEmpty()) {
    std::printf("playback error: %s\n", qPrintable(music.Player()->PlaybackError()));
  }
  // Half the time is plenty: the pipeline needs a moment to start.
  return playing && position >= ms / 2 ? 0 : 1;
}
