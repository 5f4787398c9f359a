// What the music's tests share: wave files made on the spot, a temporary working folder without
// Music/, and the event loop run for a while.
#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <functional>
#include <memory>

#include "music/music.h"

namespace music_test {

using torvik::MediaError;

constexpr int kWait = 15000;  // ms; generous for a loaded machine under the sanitizers

struct WaveShape {
  double seconds = 1.0;
  int rate = 11025;
  int channels = 1;
  int bits = 16;
  std::uint16_t format = 1;  // PCM
  bool extensible = false;
  bool extra_chunk = false;  // an odd-sized chunk between "fmt " and "data"
};

// A wave file of a soft 440 Hz tone.
QByteArray WaveBytes(const WaveShape& wave);

void WriteFile(const QString& path, const QByteArray& bytes);

QString Text(const MediaError& e);

// Runs `op` and returns the text of the MediaError it throws (empty when it throws none).
QString ErrorOf(const std::function<void()>& op);

// Lets the event loop run for a while (positions and end-of-media arrive through it).
void Spin(int ms);

// A fresh temporary folder as the working directory for each test, with wave files put in it.
class MelodyFolder {
 protected:
  void Enter();  // from the test's init()
  void Leave();  // from the test's cleanup()

  QString Path(const QString& name) const { return dir_->filePath(name); }

  QString GoodWave(const QString& name, double seconds) {
    WaveShape wave;
    wave.seconds = seconds;
    WriteFile(Path(name), WaveBytes(wave));
    return Path(name);
  }

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  QString saved_cwd_;
};

// Each runs one group of the tests and returns the number that failed.
int RunPlayerTests(int argc, char** argv);
int RunGameMusicTests(int argc, char** argv);

}  // namespace music_test

Q_DECLARE_METATYPE(music_test::WaveShape)
