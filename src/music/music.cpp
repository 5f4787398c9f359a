#include "music/music.h"

#include <QCoreApplication>
#include "data/data_files.h"
#include "music/music_player.h"

namespace torvik {

QString MelodyFile(int track) { return QStringLiteral("Music/%1.wav").arg(track); }

Music::Music(QObject* parent) : QObject(parent) {}

Music::~Music() = default;

MusicPlayer* Music::Player() { return player_; }

void Music::Start() {
  // A failed start leaves the intro up; the next click starts over with a fresh player.
  delete player_;  // its melody stops with it
  player_ = new MusicPlayer(this);
  music_track_ = 1;
  player_->SetAutoRewind(true);
  player_->SetDeviceType(MediaDevice::AutoSelect);
  player_->SetFileName(DataFile(MelodyFile(music_track_)));
  player_->Open();
  player_->Play();
}

void Music::MuteClick() {
  if (player_ == nullptr) {
    throw MediaError(QCoreApplication::translate("Music", "Не удаётся воспроизвести мелодию: музыка ещё не запущена.").toStdString());
  }
  if (player_->Mode() == PlayerMode::Playing) {
    player_->Stop();
  } else {
    player_->Play();
  }
}

void Music::NexClick() {
  if (player_ == nullptr) {
    throw MediaError(QCoreApplication::translate("Music", "Не удаётся остановить мелодию: музыка ещё не запущена.").toStdString());
  }
  player_->Stop();
  music_track_ = music_track_ >= MelodyCount ? 1 : music_track_ + 1;
  player_->SetFileName(DataFile(MelodyFile(music_track_)));
  player_->Open();
  player_->Play();
}

}  // namespace torvik
