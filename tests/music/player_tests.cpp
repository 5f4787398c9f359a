// The media player on wave files made on the spot: what it opens and refuses, where it keeps the
// place, and what runs while it plays.
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>

#include "music/music.h"
#include "music/music_player.h"
#include "music_test_support.h"

using torvik::MediaDevice;
using torvik::MediaError;
using torvik::Music;
using torvik::MusicPlayer;
using torvik::PlayerMode;
using namespace music_test;

// Qt Test runs the private slots with init() and cleanup() around each, once per row where a _data
// slot supplies rows, so every case starts in an empty folder. A case sets the file name on a
// fresh MusicPlayer and opens it before playing. Waits run the event loop, since positions and
// Finished arrive through it.
class PlayerTest : public QObject, private MelodyFolder {
  Q_OBJECT

 private slots:
  void init() { Enter(); }
  void cleanup() { Leave(); }

  // ---------------------------------------------------------------------------------------
  // The player

  void openRejectsWhatIsNoSoundFile_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");  // null: no such file
    QTest::addColumn<QString>("reason");

    const QByteArray good = WaveBytes({});
    // Only the header says float here: WaveBytes still writes two-byte integers for 32 bits, so
    // these rows can show the refusal but are no material for playback.
    WaveShape floats;
    floats.format = 3;  // IEEE float, not PCM
    floats.bits = 32;
    WaveShape ext_float = floats;
    ext_float.extensible = true;
    // The kept 36 bytes are 12 of RIFF header and WAVE, 8 of chunk header and 16 of format, so the
    // file ends just where the data chunk would begin.
    QByteArray no_data = good.left(36);  // RIFF header and "fmt ", then the file ends
    // The default wave has 44 bytes before 22050 bytes of samples. Half of its 22094 is 11047, so
    // the data chunk still announces 22050 bytes while 11003 follow.
    QByteArray cut = good.left(good.size() / 2);
    // The length is given because the zeros inside would end the literal early.
    QByteArray data_first("RIFF\x1c\0\0\0WAVEdata\x04\0\0\0\0\0\0\0", 24);
    QByteArray bad_format = good;
    // Offset 22 is the low byte of the channel count, after 20 bytes of headers and the 2-byte
    // format tag. The high byte is 0 already, so the count becomes 0.
    bad_format[22] = 0;  // no channels

    QTest::newRow("missing") << "missing.wav" << QByteArray() << "файл не найден";
    QTest::newRow("text named .wav")
        << "notes.wav" << QByteArray("This is not a melody.\n") << "не является звуковым файлом";
    // An array made from "" is empty but not null, so this row writes a file of no bytes, unlike
    // the missing one above.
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
    // The folder's name ends in .wav, so the extension cannot be what gets it refused.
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
    // Each shape keeps the default length of one second, which the shared test relies on when it
    // expects 1000 ms; a row of another length would need its own expected value.
    WaveShape plain;
    WaveShape eight;
    eight.bits = 8;
    eight.channels = 2;
    eight.rate = 22050;
    // The extra chunk has 17 bytes and a padding byte. A reader that skipped only the 17 would
    // look for the data chunk one byte too early.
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
    // Four seconds leave room for the whole test: about 600 ms before the stop and 400 ms after it
    // stay far from the end, where the player would stop by itself.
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
    // The loop ends when the place has moved 400 ms on or kWait is over. Of the two checks below,
    // no progress fails the first and a jump back fails the second: with 620 kept, the position
    // must reach 1020 and no reading may fall below 590.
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
      // 600 ms is twice the melody's length, time enough for a second end to show if it were
      // playing.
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
    // Exact here: 11025 frames at 11025 Hz make 1000 ms, while the first file would give 4000.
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
      // findChildren looks through all levels below the player, so the count covers timers that
      // have the player as an ancestor and no others.
      for (const QTimer* timer : player.findChildren<QTimer*>()) running += timer->isActive() ? 1 : 0;
      return running;
    };
    player.SetAutoRewind(true);
    player.SetFileName(GoodWave("short.wav", 0.4));
    player.Open();
    QCOMPARE(timersRunning(), 0);
    QSignalSpy finished(&player, &MusicPlayer::Finished);
    player.Play();
    // Under another event dispatcher a timer during playback is allowed, so the check is made only
    // for GLib's.
    if (QAbstractEventDispatcher::instance()->inherits("QEventDispatcherGlib")) QCOMPARE(timersRunning(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kWait);
    QCOMPARE(timersRunning(), 0);  // ended by itself
    // Auto rewind lets this Play start the ended melody again, so Stop has something playing to
    // stop.
    player.Play();
    player.Stop();
    QCOMPARE(timersRunning(), 0);
    player.Close();
    QCOMPARE(timersRunning(), 0);
  }
};

namespace music_test {

// qExec returns the number of failed tests, which main adds to the other group's. It reads argv
// too, so options given to the program reach both groups.
int RunPlayerTests(int argc, char** argv) {
  PlayerTest test;
  return QTest::qExec(&test, argc, argv);
}

}  // namespace music_test

#include "player_tests.moc"
