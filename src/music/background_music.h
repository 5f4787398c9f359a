// What the window asks of the background music. The game plays it with its own GStreamer player
// (music.h); the window's tests put a silent stand-in in its place.
#pragma once

#include <stdexcept>

namespace torvik {

// The error of the music; what() is UTF-8 text for the error box.
class MediaError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class BackgroundMusic {
 public:
  virtual ~BackgroundMusic() = default;
  // Starts the first melody; throws MediaError when it cannot play.
  virtual void Start() = 0;
  // The sound button: stops a playing melody or plays the stopped one.
  virtual void MuteClick() = 0;
  // The next-melody button.
  virtual void NexClick() = 0;
};

}  // namespace torvik
