// The media player and the game's music on real files. Sound plays through whatever the machine
// has; without a sound server the player plays silently and the positions still move on in real
// time. ctest runs these tests both ways.

#include "music/music.h"
#include "music/music_player.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

using torvik::MediaDevice;
using torvik::MediaError;
using torvik::Music;
using torvik::MusicPlayer;
using torvik::PlayerMode;

namespace {

constexpr int kWait = 15000;  // ms; generous for a loaded machine under the sanitizers

void PutLe(QByteArray& out, std::uint32_t value, int bytes) {
  for (int b = 0; b < bytes; ++b) out.append(static_cast<char>((value >> (8 * b)) & 0xFF));
}

void PutChunk(QByteArray& out, const char* id, const QByteArray& body) {
  out.append(id, 4);
  PutLe(out, static_cast<std::uint32_t>(body.size()), 4);
  out.append(body);
  if (body.size() % 2 != 0) out.append('\0');
}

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
QByteArray WaveBytes(const WaveShape& wave) {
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

}  // namespace

Q_DECLARE_METATYPE(WaveShape)

class MusicTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  QString saved_cwd_;

  QString Path(const QString& name) const { return dir_->filePath(name); }

  QString GoodWave(const QString& name, double seconds) {
    WaveShape wave;
    wave.seconds = seconds;
    WriteFile(Path(name), WaveBytes(wave));
    return Path(name);
  }

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    saved_cwd_ = QDir::currentPath();
    // A working directory without Music/; the test program's own folder has none either.
    QVERIFY(QDir::setCurrent(dir_->path()));
  }

  void cleanup() {
    QDir::setCurrent(saved_cwd_);
    dir_.reset();
  }

  // ---------------------------------------------------------------------------------------
  // The player

  void openRejectsWhatIsNoSoundFile_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");  // null: no such file
    QTest::addColumn<QString>("reason");

    const QByteArray good = WaveBytes({});
    WaveShape floats;
    floats.format = 3;  // IEEE float, not PCM
    floats.bits = 32;
    WaveShape ext_float = floats;
    ext_float.extensible = true;
    QByteArray no_data = good.left(36);  // RIFF header and "fmt ", then the file ends
    QByteArray cut = good.left(good.size() / 2);
    QByteArray data_first("RIFF\x1c\0\0\0WAVEdata\x04\0\0\0\0\0\0\0", 24);
    QByteArray bad_format = good;
    bad_format[22] = 0;  // no channels

    QTest::newRow("missing") << "missing.wav" << QByteArray() << "файл не найден";
    QTest::newRow("text named .wav")
        << "notes.wav" << QByteArray("This is not a melody.\n") << "не является звуковым файлом";
    QTest::newRow("empty") << "empty.wav" << QByteArray("") << "не является звуковым файлом";
    QTest::newRow("truncated in the data") << "cut.wav" << cut << "обрезан";
    QTest::newRow("truncated after the format") << "nodata.wav" << no_data
                                                << "нет звуковых данных";
    QTest::newRow("data before format") << "order.wav" << data_first << "нет описания формата";
    QTest::newRow("impossible format") << "zero.wav" << bad_format << "неверное описание";
    QTest::newRow("float samples") << "float.wav" << WaveBytes(floats) << "не в формате PCM";
    QTest::newRow("extensible float") << "xfloat.wav" << WaveBytes(ext_float)
                                      << "не в формате PCM";
    QTest::newRow("wave under another extension")
        << "melody.mp3" << good << "только файлы «.wav»";
  }

  void openRejectsWhatIsNoSoundFile() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    if (!bytes.isNull()) WriteFile(Path(name), bytes);

    MusicPlayer player;
    player.SetAutoRewind(true);
    // A melody is open and playing: a failed open must close it first.
    player.SetFileName(GoodWave("good.wav", 2.0));
    player.Open();
    player.Play();
    QCOMPARE(player.Mode(), PlayerMode::Playing);

    player.SetFileName(Path(name));
    const QString error = ErrorOf([&] { player.Open(); });
    QVERIFY2(error.contains(reason), qPrintable(error));
    QVERIFY2(error.contains(Path(name)), qPrintable(error));  // names the file
    QVERIFY(!player.IsOpen());
    QCOMPARE(player.Mode(), PlayerMode::NotReady);

    // With nothing open, both buttons' operations report the device that is not open.
    for (const auto& op : {std::function<void()>([&] { player.Play(); }),
                           std::function<void()>([&] { player.Stop(); })}) {
      const QString not_open = ErrorOf(op);
      QVERIFY2(not_open.contains("устройство не открыто"), qPrintable(not_open));
    }
  }

  void openRejectsFolderAndEmptyName() {
    QVERIFY(QDir().mkpath(Path("folder.wav")));
    MusicPlayer player;
    player.SetFileName(Path("folder.wav"));
    QVERIFY(ErrorOf([&] { player.Open(); }).contains("это папка"));
    player.SetFileName(QString());
    QVERIFY(ErrorOf([&] { player.Open(); }).contains("Не задано имя"));
  }

  void openAcceptsPcmWaves_data() {
    QTest::addColumn<WaveShape>("wave");
    QTest::addColumn<QString>("name");
    WaveShape plain;
    WaveShape eight;
    eight.bits = 8;
    eight.channels = 2;
    eight.rate = 22050;
    WaveShape extra;
    extra.extra_chunk = true;
    WaveShape ext;
    ext.extensible = true;
    QTest::newRow("16-bit mono") << plain << "a.wav";
    QTest::newRow("8-bit stereo") << eight << "b.wav";
    QTest::newRow("odd chunk before the data") << extra << "c.wav";
    QTest::newRow("extensible PCM") << ext << "d.wav";
    QTest::newRow("upper-case extension") << plain << "E.WAV";
  }

  void openAcceptsPcmWaves() {
    QFETCH(WaveShape, wave);
    QFETCH(QString, name);
    WriteFile(Path(name), WaveBytes(wave));
    MusicPlayer player;
    player.SetFileName(Path(name));
    player.Open();
    QVERIFY(player.IsOpen());
    QCOMPARE(player.Mode(), PlayerMode::Stopped);
    QVERIFY2(std::abs(player.Length() - 1000) <= 1, qPrintable(QString::number(player.Length())));
    player.Play();
    QCOMPARE(player.Mode(), PlayerMode::Playing);
    QTRY_VERIFY_WITH_TIMEOUT(player.Position() > 100, kWait);
    QVERIFY2(player.PlaybackError().isEmpty(), qPrintable(player.PlaybackError()));
  }

  void waveDeviceTakesAnyExtension() {
    WriteFile(Path("tune.snd"), WaveBytes({}));
    MusicPlayer player;
    player.SetFileName(Path("tune.snd"));
    QVERIFY(!ErrorOf([&] { player.Open(); }).isEmpty());  // automatic choice knows no ".snd"
    player.SetDeviceType(MediaDevice::WaveAudio);
    player.Open();
    QCOMPARE(player.Mode(), PlayerMode::Stopped);
  }

  void stopKeepsThePlaceAndPlayGoesOnFromIt() {
    MusicPlayer player;
    player.SetAutoRewind(true);
    player.SetFileName(GoodWave("long.wav", 4.0));
    player.Open();
    player.Play();
    QTRY_VERIFY_WITH_TIMEOUT(player.Position() >= 600, kWait);

    player.Stop();
    QCOMPARE(player.Mode(), PlayerMode::Stopped);
    Spin(200);  // the pipeline settles into its pause
    const std::int64_t kept = player.Position();
    Spin(400);
    QVERIFY2(std::abs(player.Position() - kept) <= 30,
             qPrintable(QString("%1 -> %2").arg(kept).arg(player.Position())));

    player.Play();
    QCOMPARE(player.Mode(), PlayerMode::Playing);
    // Every position seen from now on lies at or after the kept one: no restart from 0.
    std::int64_t lowest = player.Position();
    QElapsedTimer t;
    t.start();
    while (player.Position() < kept + 400 && t.elapsed() < kWait) {
      lowest = std::min(lowest, player.Position());
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    QVERIFY2(player.Position() >= kept + 400,
             qPrintable(QString("the melody did not go on after Play: kept %1, now %2, mode %3, "
                                "error '%4'")
                            .arg(kept)
                            .arg(player.Position())
                            .arg(static_cast<int>(player.Mode()))
                            .arg(player.PlaybackError())));
    QVERIFY2(lowest >= kept - 30, qPrintable(QString("kept %1, then %2").arg(kept).arg(lowest)));
  }

  void playAfterTheEnd_data() {
    QTest::addColumn<bool>("auto_rewind");
    QTest::newRow("auto rewind starts again") << true;
    QTest::newRow("without rewind nothing plays") << false;
  }

  void playAfterTheEnd() {
    QFETCH(bool, auto_rewind);
    MusicPlayer player;
    player.SetAutoRewind(auto_rewind);
    player.SetFileName(GoodWave("short.wav", 0.3));
    player.Open();
    QSignalSpy finished(&player, &MusicPlayer::Finished);
    player.Play();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kWait);
    QCOMPARE(player.Mode(), PlayerMode::Stopped);  // ended by itself, nothing follows
    QCOMPARE(player.Position(), player.Length());

    player.Play();
    if (auto_rewind) {
      QCOMPARE(player.Mode(), PlayerMode::Playing);
      QVERIFY(player.Position() < player.Length());
      QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, kWait);  // the whole melody once more
    } else {
      QCOMPARE(player.Mode(), PlayerMode::Stopped);
      Spin(600);
      QCOMPARE(finished.count(), 1);
    }
  }

  void openClosesTheOpenMelody() {
    MusicPlayer player;
    player.SetAutoRewind(true);
    player.SetFileName(GoodWave("first.wav", 4.0));
    player.Open();
    player.Play();
    QTRY_VERIFY_WITH_TIMEOUT(player.Position() >= 500, kWait);
    player.SetFileName(GoodWave("second.wav", 1.0));
    player.Open();
    QCOMPARE(player.Mode(), PlayerMode::Stopped);
    QCOMPARE(player.Length(), std::int64_t{1000});
    QSignalSpy finished(&player, &MusicPlayer::Finished);
    player.Play();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kWait);  // the second file, from its start
  }

  // The player hears the end of the melody through its bus, not by looking every few
  // milliseconds: no timer of its own runs while it is stopped, and under Qt's GLib main loop
  // none runs while it plays either.
  void noTimerRunsWhileStopped() {
    MusicPlayer player;
    const auto timersRunning = [&] {
      int running = 0;
      for (const QTimer* timer : player.findChildren<QTimer*>()) running += timer->isActive() ? 1 : 0;
      return running;
    };
    player.SetAutoRewind(true);
    player.SetFileName(GoodWave("short.wav", 0.4));
    player.Open();
    QCOMPARE(timersRunning(), 0);
    QSignalSpy finished(&player, &MusicPlayer::Finished);
    player.Play();
    if (QAbstractEventDispatcher::instance()->inherits("QEventDispatcherGlib")) QCOMPARE(timersRunning(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kWait);
    QCOMPARE(timersRunning(), 0);  // ended by itself
    player.Play();
    player.Stop();
    QCOMPARE(timersRunning(), 0);
    player.Close();
    QCOMPARE(timersRunning(), 0);
  }

  // ---------------------------------------------------------------------------------------
  // The game's music

  void nextRunsThroughAllSevenMelodiesAndBack() {
    QVERIFY(QDir::setCurrent(QStringLiteral(TORVIK_MELODY_DIR)));
    Music music;
    music.Start();
    QCOMPARE(music.MusicTrack(), 1);
    QCOMPARE(music.Player()->FileName(), QString("Music/1.wav"));
    QCOMPARE(music.Player()->Mode(), PlayerMode::Playing);
    QVERIFY(music.Player()->AutoRewind());
    QCOMPARE(music.Player()->DeviceType(), MediaDevice::AutoSelect);

    for (const int expected : {2, 3, 4, 5, 6, 7, 1}) {
      music.NexClick();
      QCOMPARE(music.MusicTrack(), expected);
      QCOMPARE(music.Player()->FileName(), QString("Music/%1.wav").arg(expected));
      QCOMPARE(music.Player()->Mode(), PlayerMode::Playing);
      // Every melody lasts between half a minute and a minute and a half.
      const std::int64_t length = music.Player()->Length();
      QVERIFY2(length >= 30000 && length <= 90000,
               qPrintable(QString("melody %1: %2 ms").arg(expected).arg(length)));
    }
    QTRY_VERIFY_WITH_TIMEOUT(music.Player()->Position() > 200, kWait);
  }

  void muteSilencesAndResumesWhereItStopped() {
    QVERIFY(QDir::setCurrent(QStringLiteral(TORVIK_MELODY_DIR)));
    Music music;
    music.Start();
    QTRY_VERIFY_WITH_TIMEOUT(music.Player()->Position() >= 500, kWait);
    music.MuteClick();
    QCOMPARE(music.Player()->Mode(), PlayerMode::Stopped);
    Spin(200);
    const std::int64_t kept = music.Player()->Position();
    Spin(400);
    QVERIFY(std::abs(music.Player()->Position() - kept) <= 30);
    music.MuteClick();
    QCOMPARE(music.Player()->Mode(), PlayerMode::Playing);
    QVERIFY(music.Player()->Position() >= kept - 30);
    QTRY_VERIFY_WITH_TIMEOUT(music.Player()->Position() >= kept + 300, kWait);
    QCOMPARE(music.MusicTrack(), 1);
  }

  // A muted game may stay muted for hours: the player then holds no stream on the sound
  // server (whose connection would keep waking the program), and unmuting opens one again.
  void muteLetsGoOfTheSoundServer() {
    QProcess probe;
    probe.start(QStringLiteral("pactl"), {QStringLiteral("info")});
    if (!probe.waitForFinished(5000) || probe.exitCode() != 0) QSKIP("no sound server to look at");

    const auto count = [] {
      QProcess pactl;
      pactl.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")});
      pactl.waitForFinished(5000);
      return static_cast<int>(QString::fromUtf8(pactl.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts).size());
    };
    QVERIFY(QDir::setCurrent(QStringLiteral(TORVIK_MELODY_DIR)));
    Music music;
    music.Start();
    QTRY_VERIFY_WITH_TIMEOUT(music.Player()->Position() >= 300, kWait);
    QCOMPARE(count(), 1);

    music.MuteClick();
    QTRY_COMPARE_WITH_TIMEOUT(count(), 0, kWait);
    const std::int64_t kept = music.Player()->Position();

    music.MuteClick();
    QTRY_COMPARE_WITH_TIMEOUT(count(), 1, kWait);
    QTRY_VERIFY_WITH_TIMEOUT(music.Player()->Position() >= kept + 300, kWait);
    QVERIFY(music.Player()->PlaybackError().isEmpty());
  }

  void muteAfterAnEndPlaysTheSameMelodyAgain() {
    GoodWave("Music/1.wav", 0.3);
    GoodWave("Music/2.wav", 0.3);
    Music music;
    music.Start();
    QSignalSpy finished(music.Player(), &MusicPlayer::Finished);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kWait);
    Spin(300);
    QCOMPARE(music.Player()->Mode(), PlayerMode::Stopped);  // no melody follows by itself
    QCOMPARE(music.MusicTrack(), 1);

    music.MuteClick();
    QCOMPARE(music.Player()->Mode(), PlayerMode::Playing);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, kWait);
    QCOMPARE(music.MusicTrack(), 1);

    // The next button while the sound is off starts the next melody playing.
    music.NexClick();
    QCOMPARE(music.MusicTrack(), 2);
    QCOMPARE(music.Player()->Mode(), PlayerMode::Playing);
  }

  void startFailsWithoutTheFirstMelodyAndCanBeTriedAgain() {
    Music music;
    for (int attempt = 0; attempt < 2; ++attempt) {
      const QString error = ErrorOf([&] { music.Start(); });
      QVERIFY2(error.contains("Music/1.wav") && error.contains("не найден"), qPrintable(error));
      QCOMPARE(music.MusicTrack(), 1);
      QCOMPARE(music.Player()->Mode(), PlayerMode::NotReady);
    }
    // The buttons do not exist yet in the game, but a stray call must not crash either.
    QVERIFY(ErrorOf([&] { music.MuteClick(); }).contains("устройство не открыто"));

    GoodWave("Music/1.wav", 2.0);
    music.Start();
    QCOMPARE(music.Player()->Mode(), PlayerMode::Playing);
    QCOMPARE(music.MusicTrack(), 1);
    // Each start replaced the player before it: one player, one melody sounding.
    QCOMPARE(music.findChildren<MusicPlayer*>().size(), 1);
  }

  void buttonsBeforeTheStartReportAnError() {
    Music music;
    QVERIFY(!ErrorOf([&] { music.MuteClick(); }).isEmpty());
    QVERIFY(!ErrorOf([&] { music.NexClick(); }).isEmpty());
    QCOMPARE(music.MusicTrack(), 0);
  }

  void afterAFailedNextBothButtonsOnlyReportTheClosedDevice() {
    GoodWave("Music/1.wav", 3.0);  // no Music/2.wav
    Music music;
    music.Start();
    const QString error = ErrorOf([&] { music.NexClick(); });
    QVERIFY2(error.contains("Music/2.wav"), qPrintable(error));
    QCOMPARE(music.MusicTrack(), 2);
    QCOMPARE(music.Player()->Mode(), PlayerMode::NotReady);

    for (int press = 0; press < 3; ++press) {
      const QString mute = ErrorOf([&] { music.MuteClick(); });
      QVERIFY2(mute.contains("устройство не открыто"), qPrintable(mute));
      const QString next = ErrorOf([&] { music.NexClick(); });
      QVERIFY2(next.contains("устройство не открыто"), qPrintable(next));
      QCOMPARE(music.MusicTrack(), 2);  // Stop fails first, so the number stays
    }
  }
};

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  MusicTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "music_tests.moc"
