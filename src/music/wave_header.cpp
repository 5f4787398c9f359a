// The wave file's header, read and checked before the player builds a pipeline for it.
#include "music/music_player.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <array>
#include <cstring>

#include "music/media_failure.h"

namespace torvik {
namespace {

using media::Fail;
using media::Quoted;

// Built byte by byte, so neither the machine's byte order nor the pointer's alignment matters.
// Bytes 44 AC 00 00 (hex) give 0xAC44, a rate of 44100.
std::uint32_t Le32(const unsigned char* p) {
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
         (std::uint32_t{p[3]} << 24);
}

std::uint16_t Le16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// A read that comes up short at the file's end counts as a failure, just like a read error.
bool ReadExactly(QFile& file, unsigned char* buffer, qint64 count) {
  return file.read(reinterpret_cast<char*>(buffer), count) == count;
}

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

}  // namespace

// 16-bit stereo at 44100 Hz is 44100 * 2 * 2 = 176400 bytes a second, so 352800 data bytes give
// 2000 ms. The arithmetic is 64-bit because data_bytes * 1000 can pass 32 bits; the result is
// rounded down.
std::int64_t WaveInfo::DurationMs() const {
  const std::int64_t bytes_per_second =
      std::int64_t{sample_rate} * channels * (bits_per_sample / 8);
  if (bytes_per_second <= 0) return 0;
  return std::int64_t{data_bytes} * 1000 / bytes_per_second;
}

// Walks the chunk list until the first "data" chunk, keeping what "fmt " said on the way; the
// samples themselves are not read. `path` is what gets opened, `shown_name` only goes into
// messages. The code relies on Fail not returning: nothing after a call to it handles the bad
// case.
WaveInfo ReadWaveHeader(const QString& path, const QString& shown_name) {
  const QString name = Quoted(shown_name);
  const QFileInfo info(path);
  if (!info.exists()) Fail(QCoreApplication::translate("Music", "Не удаётся открыть файл %1: файл не найден.").arg(name));
  if (info.isDir()) Fail(QCoreApplication::translate("Music", "Не удаётся открыть файл %1: это папка.").arg(name));
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    Fail(QCoreApplication::translate("Music", "Не удаётся открыть файл %1: нет доступа на чтение.").arg(name));
  }
  const qint64 file_size = file.size();
  const QString not_wave = QCoreApplication::translate("Music", "Файл %1 не является звуковым файлом WAVE.").arg(name);

  std::array<unsigned char, 12> riff{};
  if (!ReadExactly(file, riff.data(), 12) || std::memcmp(riff.data(), "RIFF", 4) != 0 ||
      std::memcmp(riff.data() + 8, "WAVE", 4) != 0) {
    Fail(not_wave);
  }

  WaveInfo wave;
  bool have_format = false;
  qint64 offset = 12;
  for (;;) {
    std::array<unsigned char, 8> chunk{};
    // Running out of chunk headers is how the walk ends without a "data" chunk. The message then
    // depends on whether a format was found.
    if (!file.seek(offset) || !ReadExactly(file, chunk.data(), 8)) {
      if (!have_format) {
        Fail(QCoreApplication::translate("Music", "В звуковом файле %1 нет описания формата звука.").arg(name));
      }
      Fail(QCoreApplication::translate("Music", "В звуковом файле %1 нет звуковых данных.").arg(name));
    }
    const std::uint32_t size = Le32(chunk.data() + 4);
    const qint64 body = offset + 8;
    if (std::memcmp(chunk.data(), "fmt ", 4) == 0) {
      std::array<unsigned char, 40> fmt{};
      // Takes at most 40 bytes of the format; the rest of a longer chunk is skipped by the seek to
      // the next one. A 16-byte chunk leaves the tail of `fmt` zero.
      const qint64 wanted = size < fmt.size() ? qint64{size} : qint64{fmt.size()};
      if (size < 16 || !ReadExactly(file, fmt.data(), wanted)) {
        Fail(QCoreApplication::translate("Music", "Звуковой файл %1 повреждён: неверное описание формата.").arg(name));
      }
      std::uint16_t tag = Le16(fmt.data());
      // The sub-format is there only if the extension holds 22 bytes: 16 + 2 + 22 = 40. Otherwise
      // the tag stays extensible and is refused below.
      if (tag == kFormatExtensible && size >= 40 && Le16(fmt.data() + 16) >= 22) {
        tag = Le16(fmt.data() + 24);  // the sub-format's first two bytes name the encoding
      }
      // Tested before the other fields, so that another encoding is reported as such and not as
      // damage.
      if (tag != kFormatPcm) {
        Fail(QCoreApplication::translate("Music", "Звук в файле %1 записан не в формате PCM; такие файлы не "
                            "воспроизводятся.")
                 .arg(name));
      }
      wave.channels = Le16(fmt.data() + 2);
      wave.sample_rate = static_cast<int>(Le32(fmt.data() + 4));
      wave.bits_per_sample = Le16(fmt.data() + 14);
      const int block_align = Le16(fmt.data() + 12);
      // Every field must be in range and agree with the block size: 24-bit stereo needs 2 * 24 / 8
      // = 6. A header that passes also gives DurationMs a divisor above zero.
      const bool sane = wave.channels >= 1 && wave.channels <= 8 && wave.sample_rate >= 1000 &&
                        wave.sample_rate <= 384000 &&
                        (wave.bits_per_sample == 8 || wave.bits_per_sample == 16 ||
                         wave.bits_per_sample == 24 || wave.bits_per_sample == 32) &&
                        block_align == wave.channels * wave.bits_per_sample / 8;
      if (!sane) {
        Fail(QCoreApplication::translate("Music", "Звуковой файл %1 повреждён: неверное описание формата.").arg(name));
      }
      have_format = true;
    } else if (std::memcmp(chunk.data(), "data", 4) == 0) {
      if (!have_format) {
        Fail(QCoreApplication::translate("Music", "В звуковом файле %1 нет описания формата звука.").arg(name));
      }
      if (size == 0) Fail(QCoreApplication::translate("Music", "В звуковом файле %1 нет звуковых данных.").arg(name));
      // Added in 64 bits, so a size near 4 GB cannot wrap round and pass. Data ending exactly at
      // the file's end is accepted.
      if (body + qint64{size} > file_size) {
        Fail(QCoreApplication::translate("Music", "Звуковой файл %1 повреждён: он обрезан.").arg(name));
      }
      wave.data_bytes = size;
      return wave;
    }
    // A chunk of 5 bytes with its body at 20 puts the next one at 20 + 5 + 1 = 26. The offset
    // grows by at least 8 each round, so the walk ends even when sizes are zero.
    offset = body + qint64{size} + (size & 1U);  // chunks are padded to an even length
  }
}

}  // namespace torvik
