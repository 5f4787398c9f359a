// The choice under "Сетевая игра": host a game, or join one with its address, code and seat.
#pragma once

#include <QDialog>
#include <QString>

#include "dialogs/dialogs.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace torvik {

// The join code as typed (any case, with blanks or dashes) in the host's form; empty when it is not one.
QString NormalizedCode(const QString& typed);

class NetworkDialog final : public QDialog {
  Q_OBJECT

 public:
  NetworkDialog(const QString& lastAddress, int port, QWidget* parent = nullptr);
  NetworkChoice Choice() const { return choice_; }

  QPushButton* HostButton = nullptr;
  QLineEdit* AddressEdit = nullptr;
  QLineEdit* CodeEdit = nullptr;
  QSpinBox* SeatBox = nullptr;
  QPushButton* JoinButton = nullptr;
  QLabel* Problem = nullptr;

 private:
  void Join();

  NetworkChoice choice_;
  int port_ = 0;  // the port an address typed without one is joined on
};

}  // namespace torvik
