// A media player for wave files in the manner of a desktop toolkit's player component: a file
// name, open, play, stop that keeps the place, a mode to ask, automatic rewind. It plays in the
// background through a GStreamer pipeline of its own (file, wave parser, converters, the
// automatic audio sink), which on a machine without sound plays silently at normal speed.
//
// Qt Multimedia's QMediaPlayer is not used: on Qt 6.4 its GStreamer player deadlocks now and
// then inside setSource() (it seeks the new pipeline while the decoder's thread is linking the
// audio output) and can crash when it is deleted with a live pipeline. A fixed pipeline, driven
// only from this thread, has no such race.
//
// The pipeline's messages (its end, errors) arrive through a watch on its bus in the main loop,
// so a player that is stopped costs no processor time at all. Its state changes, and the
// teardown of a pipeline, run on a worker thread in the order they were asked for: a melody
// switch never waits for the sound server on the interface thread.
#pragma once

#include "music/music.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>

class QTimer;
typedef struct _GstBus GstBus;
typedef struct _GstMessage GstMessage;

namespace torvik {

// The player's state; the numbers are those the game's code compares with.
enum class PlayerMode {
  NotReady = 0,
  Stopped = 1,
  Playing = 2,
  Recording = 3,
  Seeking = 4,
  Paused = 5,
  Open = 6,
};

// Which device plays the file. AutoSelect picks it from the file name's extension; wave audio
// (".wav") is the only device there is.
enum class MediaDevice { AutoSelect, WaveAudio };

// What a wave file's header says. The player reads it before it builds a pipeline, so that a
// missing or broken file fails at once, with a text that says what is wrong with it.
struct WaveInfo {
  int channels = 0;
  int sample_rate = 0;
  int bits_per_sample = 0;
  std::uint32_t data_bytes = 0;
  std::int64_t DurationMs() const;
};

// Reads and checks the header of the wave file at `path`: RIFF/WAVE with a PCM "fmt " chunk and
// a "data" chunk that the file holds in full. Throws MediaError with a Russian text naming
// `shown_name`.
WaveInfo ReadWaveHeader(const QString& path, const QString& shown_name);

class MusicPlayer : public QObject {
  Q_OBJECT

 public:
  explicit MusicPlayer(QObject* parent = nullptr);
  ~MusicPlayer() override;

  void SetFileName(const QString& name) { file_name_ = name; }
  const QString& FileName() const { return file_name_; }

  void SetAutoRewind(bool on) { auto_rewind_ = on; }
  bool AutoRewind() const { return auto_rewind_; }

  void SetDeviceType(MediaDevice device) { device_type_ = device; }
  MediaDevice DeviceType() const { return device_type_; }

  // Opens FileName(), closing the open file first. Throws MediaError (and leaves no file open)
  // when the file is missing, unreadable or not a PCM wave file, or cannot be played.
  void Open();
  // Closes the open file, if any.
  void Close();
  // Starts playing and returns at once. Continues from where Stop() left the melody; a melody
  // that has played to its end starts again from its beginning when AutoRewind() is on.
  // Throws MediaError when no file is open.
  void Play();
  // Stops playing and keeps the place; the sound output is let go until Play(). Throws
  // MediaError when no file is open.
  void Stop();

  PlayerMode Mode() const { return mode_; }
  bool IsOpen() const { return pipeline_ != nullptr; }

  // The place in the open melody and its length, in milliseconds.
  std::int64_t Position() const;
  std::int64_t Length() const { return length_ms_; }
  // The last error the pipeline reported while playing, empty when none. After such an error
  // (the sound server went away, say) the player opens the file afresh at the same place.
  const QString& PlaybackError() const { return playback_error_; }

 signals:
  // The melody has played to its end by itself.
  void Finished();

 private:
  void RequireOpen(bool play) const;

  struct Pipeline;  // the GStreamer pipeline of the open file

  // Builds the pipeline for open_path_, paused at `position_ms`. With `wait` the call returns
  // once the pipeline is loaded (and fails if it cannot be); without, the loading goes on in
  // the background and a failure arrives as an error message of the bus.
  void Rebuild(std::int64_t position_ms, bool wait);
  // Lets go of the pipeline: its messages are no longer heard and the worker tears it down.
  void Detach();
  static int OnBus(GstBus* bus, GstMessage* message, void* player);
  void Handle(bool end, const QString& error_text);
  void Poll();

  std::shared_ptr<Pipeline> pipeline_;  // exists exactly while a file is open
  // Reads the pipeline's messages while playing when the main loop is not GLib's, so that a
  // bus watch would never be dispatched; never runs while stopped.
  QTimer* poll_;
  bool bus_watch_ = false;
  QString file_name_;
  QString open_path_;  // absolute path of the open file
  bool auto_rewind_ = false;
  MediaDevice device_type_ = MediaDevice::AutoSelect;
  bool at_end_ = false;
  PlayerMode mode_ = PlayerMode::NotReady;
  std::int64_t length_ms_ = 0;
  mutable std::int64_t last_position_ms_ = 0;  // the pipeline's last answer to "where?"
  std::int64_t rebuilt_at_ms_ = -1;            // where the pipeline was last built afresh
  // Stopped and let go of the sound output: the pipeline is in its null state and goes on from
  // last_position_ms_ when played.
  bool released_ = false;
  QString playback_error_;
};

}  // namespace torvik
