#include "music/music_player.h"

#include <QAudioOutput>
#include <QFile>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>
#include <array>
#include <cstring>
#include <utility>

namespace torvik {
namespace {

[[noreturn]] void Fail(const QString& text) { throw MediaError(text.toStdString()); }

QString Quoted(const QString& name) { return QStringLiteral("«%1»").arg(name); }

std::uint32_t Le32(const unsigned char* p) {
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
         (std::uint32_t{p[3]} << 24);
}

std::uint16_t Le16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

bool ReadExactly(QFile& file, unsigned char* buffer, qint64 count) {
  return file.read(reinterpret_cast<char*>(buffer), count) == count;
}

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

}  // namespace

std::int64_t WaveInfo::DurationMs() const {
  const std::int64_t bytes_per_second =
      std::int64_t{sample_rate} * channels * (bits_per_sample / 8);
  if (bytes_per_second <= 0) return 0;
  return std::int64_t{data_bytes} * 1000 / bytes_per_second;
}

WaveInfo ReadWaveHeader(const QString& path, const QString& shown_name) {
  const QString name = Quoted(shown_name);
  const QFileInfo info(path);
  if (!info.exists()) Fail(QStringLiteral("Не удаётся открыть файл %1: файл не найден.").arg(name));
  if (info.isDir()) Fail(QStringLiteral("Не удаётся открыть файл %1: это папка.").arg(name));
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    Fail(QStringLiteral("Не удаётся открыть файл %1: нет доступа на чтение.").arg(name));
  }
  const qint64 file_size = file.size();
  const QString not_wave = QStringLiteral("Файл %1 не является звуковым файлом WAVE.").arg(name);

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
    if (!file.seek(offset) || !ReadExactly(file, chunk.data(), 8)) {
      if (!have_format) {
        Fail(QStringLiteral("В звуковом файле %1 нет описания формата звука.").arg(name));
      }
      Fail(QStringLiteral("В звуковом файле %1 нет звуковых данных.").arg(name));
    }
    const std::uint32_t size = Le32(chunk.data() + 4);
    const qint64 body = offset + 8;
    if (std::memcmp(chunk.data(), "fmt ", 4) == 0) {
      std::array<unsigned char, 40> fmt{};
      const qint64 wanted = size < fmt.size() ? qint64{size} : qint64{fmt.size()};
      if (size < 16 || !ReadExactly(file, fmt.data(), wanted)) {
        Fail(QStringLiteral("Звуковой файл %1 повреждён: неверное описание формата.").arg(name));
      }
      std::uint16_t tag = Le16(fmt.data());
      if (tag == kFormatExtensible && size >= 40 && Le16(fmt.data() + 16) >= 22) {
        tag = Le16(fmt.data() + 24);  // the sub-format's first two bytes name the encoding
      }
      if (tag != kFormatPcm) {
        Fail(QStringLiteral("Звук в файле %1 записан не в формате PCM; такие файлы не "
                            "воспроизводятся.")
                 .arg(name));
      }
      wave.channels = Le16(fmt.data() + 2);
      wave.sample_rate = static_cast<int>(Le32(fmt.data() + 4));
      wave.bits_per_sample = Le16(fmt.data() + 14);
      const int block_align = Le16(fmt.data() + 12);
      const bool sane = wave.channels >= 1 && wave.channels <= 8 && wave.sample_rate >= 1000 &&
                        wave.sample_rate <= 384000 &&
                        (wave.bits_per_sample == 8 || wave.bits_per_sample == 16 ||
                         wave.bits_per_sample == 24 || wave.bits_per_sample == 32) &&
                        block_align == wave.channels * wave.bits_per_sample / 8;
      if (!sane) {
        Fail(QStringLiteral("Звуковой файл %1 повреждён: неверное описание формата.").arg(name));
      }
      have_format = true;
    } else if (std::memcmp(chunk.data(), "data", 4) == 0) {
      if (!have_format) {
        Fail(QStringLiteral("В звуковом файле %1 нет описания формата звука.").arg(name));
      }
      if (size == 0) Fail(QStringLiteral("В звуковом файле %1 нет звуковых данных.").arg(name));
      if (body + qint64{size} > file_size) {
        Fail(QStringLiteral("Звуковой файл %1 повреждён: он обрезан.").arg(name));
      }
      wave.data_bytes = size;
      return wave;
    }
    offset = body + qint64{size} + (size & 1U);  // chunks are padded to an even length
  }
}

MusicPlayer::MusicPlayer(QObject* parent)
    : QObject(parent), player_(new QMediaPlayer(this)), output_(new QAudioOutput(this)) {
  player_->setAudioOutput(output_);
  connect(player_, &QMediaPlayer::mediaStatusChanged, this,
          [this](QMediaPlayer::MediaStatus status) { OnStatus(static_cast<int>(status)); });
  connect(player_, &QMediaPlayer::errorOccurred, this,
          [this](QMediaPlayer::Error error, const QString& text) {
            OnError(static_cast<int>(error), text);
          });
}

MusicPlayer::~MusicPlayer() {
  // Stop the pipeline before the children go, so that no late signal reaches a half-gone player.
  player_->disconnect(this);
  player_->stop();
}

void MusicPlayer::Open() {
  Close();
  if (file_name_.isEmpty()) Fail(QStringLiteral("Не задано имя файла мелодии."));
  if (device_type_ == MediaDevice::AutoSelect &&
      QFileInfo(file_name_).suffix().compare(QLatin1String("wav"), Qt::CaseInsensitive) != 0) {
    Fail(QStringLiteral("Нет устройства, которое воспроизводит файл %1: подходят только "
                        "файлы «.wav».")
             .arg(Quoted(file_name_)));
  }
  const WaveInfo wave = ReadWaveHeader(file_name_, file_name_);
  length_ms_ = wave.DurationMs();
  playback_error_.clear();
  player_->setSource(QUrl::fromLocalFile(QFileInfo(file_name_).absoluteFilePath()));
  open_ = true;
  at_end_ = false;
  mode_ = PlayerMode::Stopped;
}

void MusicPlayer::Close() {
  if (!open_) return;
  player_->stop();
  player_->setSource(QUrl());
  open_ = false;
  at_end_ = false;
  length_ms_ = 0;
  mode_ = PlayerMode::NotReady;
}

void MusicPlayer::RequireOpen(const char* operation) const {
  if (!open_) {
    Fail(QStringLiteral("Не удаётся %1 мелодию: устройство не открыто (нет открытого файла).")
             .arg(QString::fromUtf8(operation)));
  }
}

void MusicPlayer::Play() {
  RequireOpen("воспроизвести");
  if (mode_ == PlayerMode::Playing) return;
  if (at_end_) {
    if (!auto_rewind_) return;  // without rewinding there is nothing left to play
    player_->setPosition(0);
    at_end_ = false;
  }
  player_->play();
  mode_ = PlayerMode::Playing;
}

void MusicPlayer::Stop() {
  RequireOpen("остановить");
  if (mode_ == PlayerMode::Playing) player_->pause();  // Qt's stop() would rewind to the start
  mode_ = PlayerMode::Stopped;
}

std::int64_t MusicPlayer::Position() const {
  if (!open_) return 0;
  if (at_end_) return length_ms_;
  return player_->position();
}

void MusicPlayer::OnStatus(int status) {
  if (status == QMediaPlayer::EndOfMedia && open_ && mode_ == PlayerMode::Playing) {
    at_end_ = true;
    mode_ = PlayerMode::Stopped;
    emit Finished();
  }
}

void MusicPlayer::OnError(int error, const QString& text) {
  if (error == QMediaPlayer::NoError) return;
  playback_error_ = text;
  // Qt may go on reporting "playing" after an error; the player knows better.
  if (mode_ == PlayerMode::Playing) mode_ = PlayerMode::Stopped;
}

}  // namespace torvik
