// A media player for wave files in the manner of a desktop toolkit's player component: a file
// name, open, play, stop that keeps the place, a mode to ask, automatic rewind. Built on Qt
// Multimedia, which plays in the background (silently when the machine has no sound server).
#pragma once

#include "music/music.h"

#include <QObject>
#include <QString>
#include <cstdint>

class QAudioOutput;
class QMediaPlayer;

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

// What a wave file's header says; the player checks it before handing the file to Qt, which
// would report a bad file only later and from another corner.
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
  // when the file is missing, unreadable or not a PCM wave file.
  void Open();
  // Closes the open file, if any.
  void Close();
  // Starts playing and returns at once. Continues from where Stop() left the melody; a melody
  // that has played to its end starts again from its beginning when AutoRewind() is on.
  // Throws MediaError when no file is open.
  void Play();
  // Stops playing and keeps the place. Throws MediaError when no file is open.
  void Stop();

  PlayerMode Mode() const { return mode_; }
  bool IsOpen() const { return open_; }

  // The place in the open melody and its length, in milliseconds.
  std::int64_t Position() const;
  std::int64_t Length() const { return length_ms_; }
  // The last error Qt reported while playing, empty when none (kept for diagnostics).
  const QString& PlaybackError() const { return playback_error_; }

 signals:
  // The melody has played to its end by itself.
  void Finished();

 private:
  void RequireOpen(const char* operation) const;
  void OnStatus(int status);
  void OnError(int error, const QString& text);

  QMediaPlayer* player_;
  QAudioOutput* output_;
  QString file_name_;
  bool auto_rewind_ = false;
  MediaDevice device_type_ = MediaDevice::AutoSelect;
  bool open_ = false;
  bool at_end_ = false;
  PlayerMode mode_ = PlayerMode::NotReady;
  std::int64_t length_ms_ = 0;
  QString playback_error_;
};

}  // namespace torvik
