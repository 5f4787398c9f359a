// The host's room window: the port and the code to give the other players, a QR code of the
// phone page's address for each network seat, who is there, who is away and for how long, and
// the way to hand an away seat to the computer.
#pragma once

#include <QDialog>
#include <QHostAddress>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
#include <vector>

class QEventLoop;
class QLabel;
class QLineEdit;
class QPushButton;

namespace torvik {

// The host's room: what it shows of each network seat.
struct RoomSeat {
  int seat = 0;      // from 0
  QString name;
  bool present = false;
  int awaySeconds = -1;  // while its question waits for its player
  bool handedOver = false;
};

// Where a window of `size` goes so as to leave `board` (both in screen coordinates) clear:
// below it, right of it, left of it or above it, the first that fits on `screen`; else the
// screen's bottom-right corner, over the least of the board's play.
QPoint PlaceClearOf(const QRect& board, const QSize& size, const QRect& screen);

class RoomWindow final : public QDialog {
  Q_OBJECT

 public:
  RoomWindow(int port, const QString& code, QWidget* parent = nullptr);

  // Shows the seats; `handOver` is called for the seat whose button is pressed.
  void ShowSeats(const std::vector<RoomSeat>& seats);
  std::function<void(int seat)> handOver;
  // Before the game: waits until every network seat is there (true), "Начать сейчас" (true) or
  // "Отмена" (false). `allThere` is asked whenever the seats change.
  bool WaitForPlayers(const std::function<bool()>& allThere);
  // The seats changed: a wait for the players looks again.
  void SeatsChanged();
  // During the game: shown clear of the board (screen coordinates), without taking the
  // keyboard from it, or hidden when it is up already and `toggle` is set.
  void ShowBeside(const QRect& board, bool toggle = false);

  // The address the phones are given (this computer's on the local network).
  const QHostAddress& PhoneHost() const { return phoneHost_; }

  QLineEdit* CodeEdit = nullptr;
  QPushButton* CopyButton = nullptr;
  QPushButton* StartButton = nullptr;
  QPushButton* CancelButton = nullptr;

 private:
  // The QR codes of the seats that are still a network player's, rebuilt when they change.
  void ShowPhones(const std::vector<RoomSeat>& seats);

  int port_ = 0;
  QString code_;
  QHostAddress phoneHost_;
  QWidget* phones_ = nullptr;
  QWidget* phoneCodes_ = nullptr;
  QStringList phoneSeats_;  // what the QR codes show now: "seat name" a line
  QLabel* seatsLabel_ = nullptr;
  QLabel* note_ = nullptr;
  QWidget* handOverRow_ = nullptr;
  std::vector<QPushButton*> handOverButtons_;
  std::function<bool()> allThere_;
  QEventLoop* waitLoop_ = nullptr;
};

}  // namespace torvik
