// Background music: seven melodies "Music/1.wav".."Music/7.wav", a sound button and a next button.
#pragma once

#include <QObject>
#include <QString>
#include <stdexcept>

namespace torvik {

// The error of the media player; what() is UTF-8 text for the error box.
class MediaError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class MusicPlayer;

// The number of melodies; they follow one another in a ring 1, 2, ..., MelodyCount, 1.
inline constexpr int MelodyCount = 7;

// "Music/<n>.wav", relative to the game folder.
QString MelodyFile(int track);

// The game's background music. The main window owns it, starts it when the intro is left and
// passes it the clicks of the sound and next buttons. Every operation that fails throws
// MediaError; the window shows its text in the error box and goes on.
class Music : public QObject {
  Q_OBJECT

 public:
  explicit Music(QObject* parent = nullptr);
  ~Music() override;

  // Starts melody 1 with a new player, replacing any earlier one.
  void Start();
  // Stops a playing melody (keeping its place) or plays the stopped or finished one.
  void MuteClick();
  // Moves on to the next melody (7 is followed by 1) and plays it.
  void NexClick();

  int MusicTrack() const { return music_track_; }
  // The current player (a child of this object), null before the first Start().
  MusicPlayer* Player();

 private:
  MusicPlayer* player_ = nullptr;
  int music_track_ = 0;
};

}  // namespace torvik
