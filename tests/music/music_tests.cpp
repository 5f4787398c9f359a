// The media player and the game's music on real files: the game's music here, the player's own
// tests in player_tests.cpp. Sound plays through whatever the machine has; without a sound server
// the player plays silently and the positions still move on in real time. ctest runs these tests
// both ways.

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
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

class GameMusicTest : public QObject, private MelodyFolder {
  Q_OBJECT

 private slots:
  void init() { Enter(); }
  void cleanup() { Leave(); }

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

namespace music_test {

int RunGameMusicTests(int argc, char** argv) {
  GameMusicTest test;
  return QTest::qExec(&test, argc, argv);
}

}  // namespace music_test

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // The player's tests and the game music's, one after the other; the failures of both count.
  const int player = RunPlayerTests(argc, argv);
  const int music = RunGameMusicTests(argc, argv);
  return player + music;
}

#include "music_tests.moc"
