#include "netplay/joined_table.h"

#include <QProgressDialog>
#include <QWidget>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

#include "language/game_text.h"
#include "net/gate.h"
#include "net/link.h"
#include "net/mirror.h"

namespace torvik {

JoinedTable::JoinedTable(const NetworkPlace& place)
    : place_(place), session_(place.session), owner_(place.window), screen_(place.screen) {}

JoinedTable::~JoinedTable() = default;

bool JoinedTable::Aim(const NetworkChoice& choice, int port) {
  // An address typed without its port means the port the dialog shows, the settings' one.
  address_ = choice.address.trimmed();
  if (!address_.isEmpty() && !address_.contains(QLatin1Char(':'))) address_ += QStringLiteral(":%1").arg(port);
  if (!net::SplitAddress(address_.toStdString(), config_.host, config_.port) || !net::IsCode(choice.code.toStdString()) ||
      choice.seat < 1 || choice.seat > MaxPlayers) {
    place_.error(tr("Адрес игры пишется так: компьютер:порт, код - 8 букв и цифр, номер игрока - от 1 до 8."));
    return false;
  }
  config_.code = choice.code.toStdString();
  config_.seat = choice.seat - 1;
  return true;
}

bool JoinedTable::Join() {
  mirror_.reset();
  link_ = std::make_unique<net::LinkWire>(config_);
  link_->onNote = [this](const std::string& note) {
    std::fprintf(stderr, "torvik: %s\n", note.c_str());
    // The link comes back by itself; meanwhile the players see why nothing moves.
    if (note.rfind("the connection is lost", 0) == 0) {
      session_.Status(ToGame(tr("Связь с хозяином игры прервалась: подключаемся снова…")));
    } else if (note.rfind("joined seat", 0) == 0) {
      session_.Status({});
    }
  };
  QProgressDialog connecting(tr("Подключение к %1…").arg(address_), tr("Отмена"), 0, 0,
                             owner_ != nullptr && owner_->isVisible() ? owner_ : nullptr);
  connecting.setWindowTitle(tr("Торвик - сетевая игра"));
  connecting.setObjectName(QStringLiteral("Connecting"));
  connecting.setMinimumDuration(0);
  connecting.show();
  link_->stop = [&connecting] { return connecting.wasCanceled(); };
  link_->Start();
  net::JoinFailure failure;
  std::string why;
  GameState game;
  uint8_t mover = 0, move = 0;
  mirror_ = std::make_unique<net::MirrorTable>(*link_);
  // Five seconds to find a game at the address; a host that answers has longer to seat us.
  const bool welcomed = link_->WaitForWelcome(5000, 20000, failure, [&connecting] {
    connecting.setLabelText(tr("Место за столом ваше. Ждём, когда хозяин начнёт игру…"));
  });
  const bool opened = welcomed && mirror_->Open(game, mover, move, why);
  if (welcomed && !opened) failure = {net::JoinFailure::Kind::Lost, why};
  const bool canceled = connecting.wasCanceled();
  connecting.close();
  if (!opened) {
    link_->stop = nullptr;
    link_->Close();
    if (!canceled) {
      place_.error(tr("Не удалось присоединиться к игре %1:\r%2").arg(address_, FailureText(failure)));
    }
    return false;
  }
  link_->stop = [this] { return session_.Game.State == TurnState::endg; };
  link_->onArrived = [this] { Arrived(); };
  // The host gone for good while this window's person decides: nothing would answer the keys.
  link_->onOver = [this] {
    TableScreen* screen = screen_();
    if (mirror_ != nullptr && mirror_->Deciding() && screen != nullptr) screen->Leave();
  };
  mirror_->onNotice = [this](const std::string& text) {
    session_.Status(ToGame(tr("Хозяин игры: %1").arg(QString::fromStdString(text))));
  };
  session_.NewGame();
  session_.Game = std::move(game);
  session_.SaveRecord.CurrentPlayer = mover;
  session_.SaveRecord.MovesMade = move;
  session_.Joined = true;
  return true;
}

QString JoinedTable::FailureText(const net::JoinFailure& failure) const {
  using Kind = net::JoinFailure::Kind;
  const QString host = config_.host;
  switch (failure.kind) {
    case Kind::NotFound: return tr("компьютер %1 не найден в сети.").arg(host);
    case Kind::NotThere: return tr("на этом компьютере игра не открыта: хозяин ещё не начал её, или порт другой.");
    case Kind::NoAnswer: return tr("хозяин игры не ответил за 5 секунд. Проверьте адрес и сеть.");
    case Kind::Refused:
      // The host's words are its protocol's; the ones it is known to say are told in the game's.
      if (failure.words == net::refusal::WrongCode) return tr("код игры не тот.");
      if (failure.words.rfind("protocol version", 0) == 0) return tr("у хозяина другая версия игры.");
      if (failure.words == net::refusal::NoNetworkSeat) return tr("игрок %1 у хозяина не играет по сети.").arg(config_.seat + 1);
      if (failure.words == net::refusal::SeatTaken || failure.words == net::refusal::WrongToken) return tr("это место уже занято.");
      if (failure.words == net::refusal::SeatWaits) return tr("это место ждёт своего игрока.");
      return tr("хозяин игры отказал: %1").arg(QString::fromStdString(failure.words));
    case Kind::None:
    case Kind::Stopped:
    case Kind::Lost: break;
  }
  return tr("связь с хозяином игры прервалась (%1).").arg(QString::fromStdString(failure.words));
}

void JoinedTable::Arrived() {
  if (mirror_ == nullptr) return;
  mirror_->Arrived();
  // The host was started again at this seat's turn while the person decided here: the turn is
  // played again from the host's table, so the person's wait ends without a key (the turn loop
  // then plays it again).
  TableScreen* screen = screen_();
  if (mirror_->Rewound() && mirror_->Deciding() && screen != nullptr && session_.Game.State != TurnState::endg) {
    session_.Game.State = TurnState::all;
    screen->TurnTakenAway();
  }
}

GameSession::TableMaker JoinedTable::Maker() {
  return [this](GameSession& session, Seats& seats) -> std::unique_ptr<TurnHost> {
    if (mirror_ == nullptr) return nullptr;
    seats = mirror_->MakeSeats();
    return mirror_->MakeHost(session, session.Game);
  };
}

bool JoinedTable::HostGone() const { return link_ != nullptr && link_->Over() && !session_.Game.Over(); }

void JoinedTable::Close() {
  if (link_ == nullptr) return;
  link_->onArrived = nullptr;
  link_->onOver = nullptr;
  link_->stop = nullptr;
  link_->Close();
}

}  // namespace torvik
