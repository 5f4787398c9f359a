/*
 * Builds small wave files in memory, writes them to disk and gives a test its own working
 * directory. WaveBytes puts a file together chunk by chunk from the two little-endian helpers, and
 * WriteFile stores such bytes, making the folders they need. Enter creates the folder that the
 * class's paths rely on and remembers the old directory, which Leave restores. ErrorOf turns a
 * thrown MediaError into text that a test can search, and Spin keeps Qt's events moving while a
 * test waits.
 */
#include "music_test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <cmath>
#include <numbers>

namespace music_test {
namespace {

void PutLe(QByteArray& out, std::uint32_t value, int bytes) {
  for (int b = 0; b < bytes; ++b) out.append(static_cast<char>((value >> (8 * b)) & 0xFF));
}

// The size field holds the length without padding, while an odd body gets one more zero byte so
// that the next chunk starts at an even offset: 17 bytes are announced as 17 and take 18.
void PutChunk(QByteArray& out, const char* id, const QByteArray& body) {
  out.append(id, 4);
  PutLe(out, static_cast<std::uint32_t>(body.size()), 4);
  out.append(body);
  if (body.size() % 2 != 0) out.append('\0');
}

}  // namespace

QByteArray WaveBytes(const WaveShape& wave) {
  // The cast drops a partial frame: 0.3 s at 11025 Hz is 3307.5, so 3307 frames are written.
  const int frames = static_cast<int>(wave.seconds * wave.rate);
  const int block = wave.channels * wave.bits / 8;
  QByteArray fmt;
  PutLe(fmt, wave.extensible ? 0xFFFE : wave.format, 2);
  PutLe(fmt, static_cast<std::uint32_t>(wave.channels), 2);
  PutLe(fmt, static_cast<std::uint32_t>(wave.rate), 4);
  PutLe(fmt, static_cast<std::uint32_t>(wave.rate * block), 4);
  PutLe(fmt, static_cast<std::uint32_t>(block), 2);
  PutLe(fmt, static_cast<std::uint32_t>(wave.bits), 2);
  if (wave.extensible) {
    PutLe(fmt, 22, 2);                                 // size of the extension
    PutLe(fmt, static_cast<std::uint32_t>(wave.bits), 2);  // valid bits
    PutLe(fmt, 0x4, 4);                                // channel mask: front centre
    PutLe(fmt, wave.format, 2);                        // sub-format GUID, first two bytes
    fmt.append(QByteArray::fromHex("000000001000800000aa00389b71"));
  }
  QByteArray data;
  for (int i = 0; i < frames; ++i) {
    const double v = 0.3 * std::sin(2.0 * std::numbers::pi * 440.0 * i / wave.rate);
    for (int c = 0; c < wave.channels; ++c) {
      if (wave.bits == 8) {
        // 8-bit samples are unsigned around 128, here from 90 to 166; the others are signed around
        // 0.
        data.append(static_cast<char>(static_cast<std::uint8_t>(128 + std::lround(v * 127))));
      } else {
        PutLe(data, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 32767))),
              2);
      }
    }
  }
  QByteArray body("WAVE");
  PutChunk(body, "fmt ", fmt);
  if (wave.extra_chunk) PutChunk(body, "LIST", QByteArray("INFOISFT\x05\0\0\0torv", 17));
  PutChunk(body, "data", data);
  QByteArray file("RIFF");
  PutLe(file, static_cast<std::uint32_t>(body.size()), 4);
  file.append(body);
  return file;
}

void WriteFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
  QCOMPARE(f.write(bytes), bytes.size());
}

QString Text(const MediaError& e) { return QString::fromUtf8(e.what()); }

// Runs `op` and returns the text of the MediaError it throws (empty when it throws none).
QString ErrorOf(const std::function<void()>& op) {
  try {
    op();
  } catch (const MediaError& e) {
    return Text(e);
  }
  return {};
}

// Lets the event loop run for a while (positions and end-of-media arrive through it).
void Spin(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void MelodyFolder::Enter() {
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
  saved_cwd_ = QDir::currentPath();
  // A working directory without Music/; the test program's own folder has none either.
  QVERIFY(QDir::setCurrent(dir_->path()));
}

void MelodyFolder::Leave() {
  // The process leaves the temporary folder before reset() deletes it.
  QDir::setCurrent(saved_cwd_);
  dir_.reset();
}

}  // namespace music_test
