// Background music: seven melodies "Music/1.wav".."Music/7.wav", a sound button and a next button.
#pragma once

#include <QObject>
#include <QString>

#include "music/background_music.h"

namespace torvik {

class MusicPlayer;

// The number of melodies; they follow one another in a ring 1, 2, ..., MelodyCount, 1.
inline constexpr int MelodyCount = 7;

// "Music/<n>.wav", relative to the game folder.
QString MelodyFile(int track);

// The game's background music. The program owns it; the window starts it when the intro is left and
// passes it the clicks of the sound and next buttons. Every operation that fails throws
// MediaError; the window shows its text in the error box and goes on.
class Music final : public QObject, public BackgroundMusic {
  Q_OBJECT

 public:
  explicit Music(QObject* parent = nullptr);
  ~Music() override;

  // Starts melody 1 with a new player, replacing any earlier one.
  void Start() override;
  // Stops a playing melody (keeping its place) or plays the stopped or finished one.
  void MuteClick() override;
  // Moves on to the next melody (7 is followed by 1) and plays it.
  void NexClick() override;

  int MusicTrack() const { return music_track_; }
  // The current player (a child of this object), null before the first Start().
  MusicPlayer* Player();

 private:
  MusicPlayer* player_ = nullptr;
  int music_track_ = 0;
};

}  // namespace torvik
