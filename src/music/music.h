// Background music: seven melodies "Music/1.wav".."Music/7.wav", a sound button and a next button.
// (Interface agreed with the window; the music module implements it.)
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

class Music;  // defined by the music module: Start(), MuteClick(), NexClick(), MusicTrack()

}  // namespace torvik
