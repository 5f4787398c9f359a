/*
 * Offers a player two ways into a network game, hosting one or joining one, and keeps the answer
 * in choice_. Hosting accepts the dialog at once, without looking at the join fields. Joining goes
 * through Join, which closes the dialog only when both the address and the code pass their checks,
 * and otherwise leaves it open with a reason shown. Cancelling rejects the dialog, and
 * QtDialogs::AskNetwork then returns nothing instead of reading the choice.
 */
#include "dialogs/network_dialog.h"

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <string>

#include "net/gate.h"
#include "look/reader.h"

namespace torvik {

// Spaces and hyphens are dropped and letters raised before the check, so "abcd-23 45" is tested as
// "ABCD2345". An empty result means the code was refused, which is what Join tests for.
QString NormalizedCode(const QString& typed) {
  QString code;
  for (const QChar c : typed) {
    if (c.isSpace() || c == QLatin1Char('-')) continue;
    code += c.toUpper();
  }
  return net::IsCode(code.toStdString()) ? code : QString();
}

NetworkDialog::NetworkDialog(const QString& lastAddress, int port, QWidget* parent) : QDialog(parent), port_(port) {
  setObjectName(QStringLiteral("NetworkDialog"));
  setWindowTitle(tr("Торвик - сетевая игра"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);

  auto* hostText = new QLabel(tr("Создать игру здесь: другие игроки присоединятся к ней со своих компьютеров.\n"
                                 "Порт %1 (меняется в настройках) должен быть им доступен.")
                                  .arg(port),
                              this);
  hostText->setWordWrap(true);
  layout->addWidget(hostText);
  HostButton = new QPushButton(tr("Создать игру…"), this);
  HostButton->setObjectName(QStringLiteral("NetHost"));
  Speak(HostButton, tr("Создать игру"), tr("Настроить игру, где места по сети займут другие игроки"));
  connect(HostButton, &QPushButton::clicked, this, [this] {
    // A fresh NetworkChoice has kind Host and an empty address and code, so nothing typed in the
    // join fields travels with it.
    choice_ = NetworkChoice{};
    accept();
  });
  layout->addWidget(HostButton);

  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  layout->addWidget(line);

  layout->addWidget(new QLabel(tr("Присоединиться к игре на другом компьютере:"), this));
  auto* form = new QFormLayout;
  AddressEdit = new QLineEdit(lastAddress, this);
  AddressEdit->setObjectName(QStringLiteral("NetAddress"));
  AddressEdit->setPlaceholderText(tr("компьютер:%1").arg(port));
  // The limit covers host, colon and port together; a port that Join appends comes on top of it.
  AddressEdit->setMaxLength(255);
  Speak(AddressEdit, tr("Адрес игры"), tr("Имя или адрес компьютера хозяина и порт через двоеточие"));
  CodeEdit = new QLineEdit(this);
  CodeEdit->setObjectName(QStringLiteral("NetCode"));
  // Longer than the code's 8 characters, to leave room for the spaces and hyphens NormalizedCode
  // removes.
  CodeEdit->setMaxLength(20);
  CodeEdit->setPlaceholderText(tr("8 букв и цифр"));
  Speak(CodeEdit, tr("Код игры"), tr("Код, который показывает хозяин игры"));
  SeatBox = new QSpinBox(this);
  SeatBox->setObjectName(QStringLiteral("NetSeat"));
  // Seats count from 1 here, as in NetworkChoice::seat, whose default of 2 is also the starting
  // value.
  SeatBox->setRange(1, 8);
  SeatBox->setValue(2);
  Speak(SeatBox, tr("Номер игрока"), tr("Ваше место за столом хозяина, от 1 до 8"));
  form->addRow(tr("Адрес (компьютер:порт):"), AddressEdit);
  form->addRow(tr("Код игры:"), CodeEdit);
  form->addRow(tr("Ваш номер игрока:"), SeatBox);
  layout->addLayout(form);
  Problem = new QLabel(this);
  Problem->setObjectName(QStringLiteral("NetProblem"));
  Problem->setStyleSheet(QStringLiteral("color: #a00000;"));
  Problem->setWordWrap(true);
  Problem->hide();
  layout->addWidget(Problem);

  auto* buttons = new QHBoxLayout;
  JoinButton = new QPushButton(tr("Присоединиться"), this);
  JoinButton->setObjectName(QStringLiteral("NetJoin"));
  JoinButton->setDefault(true);
  Speak(JoinButton, tr("Присоединиться"), tr("Войти в игру по адресу, коду и номеру игрока"));
  auto* cancel = new QPushButton(tr("Отмена"), this);
  cancel->setObjectName(QStringLiteral("NetCancel"));
  connect(JoinButton, &QPushButton::clicked, this, &NetworkDialog::Join);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addStretch(1);
  buttons->addWidget(JoinButton);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  (lastAddress.isEmpty() ? AddressEdit : static_cast<QWidget*>(CodeEdit))->setFocus();
}

void NetworkDialog::Join() {
  // With port_ 4000, "table" becomes "table:4000". Empty text stays empty instead of turning into
  // ":4000".
  QString address = AddressEdit->text().trimmed();
  // A computer's name or address alone is joined on the port this dialog was given.
  if (!address.isEmpty() && !address.contains(QLatin1Char(':')) && port_ > 0) address += QStringLiteral(":%1").arg(port_);
  QString host;
  uint16_t port = 0;
  // Doubles as the verdict: still empty after the checks, it means both fields passed. The address
  // is checked first, so one reason shows at a time.
  QString why;
  std::string name;
  if (!net::SplitHostPort(address.toStdString(), false, false, name, port)) {
    why = tr("Адрес пишется так: компьютер:порт, например 192.168.1.5:%1").arg(net::DefaultPort);
    AddressEdit->setFocus();
  } else if (NormalizedCode(CodeEdit->text()).isEmpty()) {
    why = tr("Код игры - 8 букв и цифр, как его показывает хозяин");
    CodeEdit->setFocus();
  }
  if (!why.isEmpty()) {
    // No silent refusal: the reason stands under the fields until the next try.
    Problem->setText(why);
    // Shown before measuring, because a layout gives a hidden label no room.
    Problem->show();
    // The dialog grows by the reason's lines instead of squeezing the fields to make room for them.
    layout()->activate();
    // Wrapped labels need more height as the width shrinks, so the height is asked for the present
    // width.
    const int needed = hasHeightForWidth() ? heightForWidth(width()) : sizeHint().height();
    if (height() < needed) resize(width(), needed);
    return;
  }
  // Reached only after both checks, so a refused try leaves choice_ untouched.
  choice_.kind = NetworkChoice::Kind::Join;
  choice_.address = address;
  choice_.code = NormalizedCode(CodeEdit->text());
  choice_.seat = SeatBox->value();
  accept();
}

}  // namespace torvik
