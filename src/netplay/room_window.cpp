#include "netplay/room_window.h"

#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QNetworkInterface>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <string>

#include "look/reader.h"
#include "netplay/phone_link.h"

namespace torvik {

namespace {

// The side a seat's QR code may take, in the window's own pixels: large enough for a phone's
// camera from an arm's length, small enough for eight seats in two rows.
constexpr int QrSide = 160;
constexpr int QrColumns = 4;

}  // namespace

RoomWindow::RoomWindow(int port, const QString& code, QWidget* parent)
    : QDialog(parent), port_(port), code_(code), phoneHost_(PhoneAddress(LocalAddresses())) {
  setObjectName(QStringLiteral("RoomWindow"));
  setWindowTitle(tr("Торвик - сетевая игра"));
  // Above the play window, which stays on top.
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  auto* layout = new QVBoxLayout(this);
  QStringList addresses;
  for (const QHostAddress& a : QNetworkInterface::allAddresses()) {
    if (a.isLoopback() || a.protocol() != QAbstractSocket::IPv4Protocol || a.isLinkLocal()) continue;
    addresses << a.toString();
  }
  auto* where = new QLabel(
      tr("Другие игроки присоединяются через «Сетевая игра» - «Присоединиться».\nПорт: %1\nАдрес этого компьютера: %2")
          .arg(port)
          .arg(addresses.isEmpty() ? tr("не найден (только этот компьютер)") : addresses.join(QStringLiteral(", "))),
      this);
  where->setObjectName(QStringLiteral("RoomWhere"));
  where->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  layout->addWidget(where);
  auto* codeRow = new QHBoxLayout;
  auto* codeLabel = new QLabel(tr("Код игры:"), this);
  CodeEdit = new QLineEdit(code, this);
  CodeEdit->setObjectName(QStringLiteral("RoomCode"));
  CodeEdit->setReadOnly(true);
  QFont big = CodeEdit->font();
  big.setPointSizeF(big.pointSizeF() > 0 ? big.pointSizeF() * 1.4 : 14);
  big.setBold(true);
  big.setLetterSpacing(QFont::AbsoluteSpacing, 2);
  CodeEdit->setFont(big);
  codeLabel->setBuddy(CodeEdit);
  Speak(CodeEdit, tr("Код игры"), tr("Скажите его тем, кто присоединяется"));
  CopyButton = new QPushButton(tr("Копировать"), this);
  CopyButton->setObjectName(QStringLiteral("RoomCopy"));
  Speak(CopyButton, tr("Копировать код"), tr("Код игры - в буфер обмена"));
  connect(CopyButton, &QPushButton::clicked, this, [this] {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(CodeEdit->text());
    CopyButton->setText(tr("Скопирован"));
  });
  codeRow->addWidget(codeLabel);
  codeRow->addWidget(CodeEdit, 1);
  codeRow->addWidget(CopyButton);
  layout->addLayout(codeRow);
  // A phone joins through the page the room answers on its port: a QR code a seat, and what to
  // type into the phone's browser where no camera reads it.
  phones_ = new QWidget(this);
  phones_->setObjectName(QStringLiteral("RoomPhones"));
  auto* phonesLayout = new QVBoxLayout(phones_);
  phonesLayout->setContentsMargins(0, 0, 0, 0);
  auto* phonesTitle = new QLabel(tr("С телефона: наведите камеру на QR-код своего места (телефон - в той же сети)."), phones_);
  phonesTitle->setWordWrap(true);
  phonesLayout->addWidget(phonesTitle);
  phoneCodes_ = new QWidget(phones_);
  phoneCodes_->setObjectName(QStringLiteral("RoomQrCodes"));
  auto* grid = new QGridLayout(phoneCodes_);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(12);
  phonesLayout->addWidget(phoneCodes_, 0, Qt::AlignLeft);
  // Under the codes rather than beside them: the window stays as narrow as four codes.
  auto* typed = new QLabel(tr("Без камеры - в браузере телефона:\nАдрес: %1\nКод: %2").arg(PhoneHome(phoneHost_, port), code), phones_);
  typed->setObjectName(QStringLiteral("RoomPhoneTyped"));
  typed->setTextFormat(Qt::PlainText);
  typed->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  phonesLayout->addWidget(typed);
  phones_->hide();
  layout->addWidget(phones_);
  seatsLabel_ = new QLabel(this);
  seatsLabel_->setObjectName(QStringLiteral("RoomSeats"));
  seatsLabel_->setTextFormat(Qt::PlainText);
  layout->addWidget(seatsLabel_);
  handOverRow_ = new QWidget(this);
  auto* handOverLayout = new QVBoxLayout(handOverRow_);
  handOverLayout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(handOverRow_);
  note_ = new QLabel(tr("Игра начнётся, когда присоединятся все игроки по сети."), this);
  note_->setObjectName(QStringLiteral("RoomNote"));
  note_->setWordWrap(true);
  layout->addWidget(note_);
  auto* buttons = new QHBoxLayout;
  StartButton = new QPushButton(tr("Начать сейчас"), this);
  StartButton->setObjectName(QStringLiteral("RoomStart"));
  Speak(StartButton, tr("Начать сейчас"), tr("Не ждать: место отсутствующего ждёт его в его ход"));
  CancelButton = new QPushButton(tr("Отмена"), this);
  CancelButton->setObjectName(QStringLiteral("RoomCancel"));
  buttons->addStretch(1);
  buttons->addWidget(StartButton);
  buttons->addWidget(CancelButton);
  layout->addLayout(buttons);
  auto* again = new QLabel(tr("Во время игры это окно прячет и показывает снова клавиша F3."), this);
  again->setObjectName(QStringLiteral("RoomAgain"));
  again->setWordWrap(true);
  layout->addWidget(again);
  StartButton->hide();
  CancelButton->hide();
}

void RoomWindow::ShowSeats(const std::vector<RoomSeat>& seats) {
  QStringList lines;
  lines << tr("Игроки по сети:");
  for (const RoomSeat& s : seats) {
    const QString state = s.handedOver        ? tr("играет компьютер")
                          : s.present         ? tr("на связи")
                          : s.awaySeconds >= 0 ? tr("нет связи, ждём ещё %1 с").arg(s.awaySeconds)
                                              : tr("ждём");
    lines << QStringLiteral("%1. %2 - %3").arg(s.seat + 1).arg(s.name, state);
  }
  seatsLabel_->setText(lines.join(QLatin1Char('\n')));
  ShowPhones(seats);
  // One button for each seat whose player is away while its question waits. The old ones go
  // later (one of them may be the button being pressed) but are hidden at once, and the new ones
  // shown at once, so that the window's size below counts the buttons that stay.
  for (QPushButton* b : handOverButtons_) {
    b->hide();
    b->deleteLater();
  }
  handOverButtons_.clear();
  for (const RoomSeat& s : seats) {
    if (s.handedOver || s.present || s.awaySeconds < 0) continue;
    auto* button = new QPushButton(tr("Отдать место игрока %1 компьютеру").arg(s.seat + 1), handOverRow_);
    button->setObjectName(QStringLiteral("RoomHandOver%1").arg(s.seat + 1));
    const int seat = s.seat;
    connect(button, &QPushButton::clicked, this, [this, seat] {
      if (handOver) handOver(seat);
    });
    handOverRow_->layout()->addWidget(button);
    button->show();
    handOverButtons_.push_back(button);
  }
  // The buttons' row tells the window its new height at once: the size kept for it is otherwise
  // the one from before, and the window would keep a hole where the buttons were.
  handOverRow_->layout()->invalidate();
  handOverRow_->updateGeometry();
  layout()->activate();
  adjustSize();
}

void RoomWindow::ShowPhones(const std::vector<RoomSeat>& seats) {
  // A seat the computer plays for good has no use for its code; the others keep theirs, for a
  // player whose phone has to come back.
  std::vector<const RoomSeat*> shown;
  QStringList now;
  for (const RoomSeat& s : seats) {
    if (s.handedOver) continue;
    shown.push_back(&s);
    now << QStringLiteral("%1 %2").arg(s.seat).arg(s.name);
  }
  if (now == phoneSeats_) return;
  phoneSeats_ = now;
  auto* grid = static_cast<QGridLayout*>(phoneCodes_->layout());
  while (QLayoutItem* item = grid->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  // Drawn in the screen's own pixels, each module a whole number of them: a sharp code at any scale.
  const qreal ratio = std::max<qreal>(1, devicePixelRatioF());
  for (std::size_t k = 0; k < shown.size(); ++k) {
    const RoomSeat& s = *shown[k];
    const QString url = PhoneUrl(phoneHost_, port_, code_, s.seat);
    auto* cell = new QWidget(phoneCodes_);
    auto* cellLayout = new QVBoxLayout(cell);
    cellLayout->setContentsMargins(0, 0, 0, 0);
    cellLayout->setSpacing(2);
    auto* picture = new QLabel(cell);
    picture->setObjectName(QStringLiteral("RoomQr%1").arg(s.seat + 1));
    QImage image = QrImage(url.toUtf8(), static_cast<int>(QrSide * ratio));
    image.setDevicePixelRatio(ratio);
    picture->setPixmap(QPixmap::fromImage(image));
    Speak(picture, tr("QR-код игрока %1: %2").arg(s.seat + 1).arg(url));
    auto* caption = new QLabel(QStringLiteral("%1. %2").arg(s.seat + 1).arg(s.name), cell);
    caption->setTextFormat(Qt::PlainText);
    caption->setAlignment(Qt::AlignHCenter);
    caption->setMaximumWidth(QrSide);
    caption->setWordWrap(true);
    cellLayout->addWidget(picture, 0, Qt::AlignHCenter);
    cellLayout->addWidget(caption);
    const int at = static_cast<int>(k);
    grid->addWidget(cell, at / QrColumns, at % QrColumns, Qt::AlignTop);
    // Shown now, not from the event loop: the window's size below counts it.
    cell->show();
  }
  phones_->setVisible(!shown.empty());
  grid->invalidate();
  phoneCodes_->updateGeometry();
}

bool RoomWindow::WaitForPlayers(const std::function<bool()>& allThere) {
  allThere_ = allThere;
  StartButton->show();
  CancelButton->show();
  StartButton->setDefault(true);
  note_->show();
  bool begun = false;
  QEventLoop loop;
  const auto start = connect(StartButton, &QPushButton::clicked, &loop, [&] {
    begun = true;
    loop.quit();
  });
  const auto cancel = connect(CancelButton, &QPushButton::clicked, &loop, &QEventLoop::quit);
  const auto closed = connect(this, &QDialog::rejected, &loop, &QEventLoop::quit);
  setWindowModality(Qt::ApplicationModal);
  show();
  raise();
  activateWindow();
  if (allThere_ && allThere_()) {
    begun = true;
  } else {
    waitLoop_ = &loop;
    loop.exec();
    waitLoop_ = nullptr;
    begun = begun || (allThere_ && allThere_());
  }
  disconnect(start);
  disconnect(cancel);
  disconnect(closed);
  allThere_ = nullptr;
  StartButton->hide();
  CancelButton->hide();
  note_->hide();
  hide();
  setWindowModality(Qt::NonModal);
  adjustSize();
  return begun;
}

QPoint PlaceClearOf(const QRect& board, const QSize& size, const QRect& screen) {
  const int gap = 4;
  const int centreX = std::clamp(board.center().x() - size.width() / 2, screen.left(), std::max(screen.left(), screen.right() + 1 - size.width()));
  const int centreY = std::clamp(board.center().y() - size.height() / 2, screen.top(), std::max(screen.top(), screen.bottom() + 1 - size.height()));
  const QPoint places[] = {
      {centreX, board.bottom() + 1 + gap},
      {board.right() + 1 + gap, centreY},
      {board.left() - gap - size.width(), centreY},
      {centreX, board.top() - gap - size.height()},
  };
  for (const QPoint& at : places) {
    if (screen.contains(QRect(at, size))) return at;
  }
  return {std::max(screen.left(), screen.right() + 1 - size.width()), std::max(screen.top(), screen.bottom() + 1 - size.height())};
}

void RoomWindow::ShowBeside(const QRect& board, bool toggle) {
  if (toggle && isVisible()) {
    hide();
    return;
  }
  adjustSize();
  QRect screen(board.topLeft(), QSize(4096, 4096));
  if (const QScreen* on = QGuiApplication::screenAt(board.center()); on != nullptr) {
    screen = on->availableGeometry();
  } else if (const QScreen* primary = QGuiApplication::primaryScreen(); primary != nullptr) {
    screen = primary->availableGeometry();
  }
  // The frame's own margins count too, where the window manager has told them.
  const QSize frame = frameGeometry().size().expandedTo(size());
  move(PlaceClearOf(board, frame, screen));
  // The keys stay with the board, where the question is answered.
  setAttribute(Qt::WA_ShowWithoutActivating, true);
  show();
  raise();
}

void RoomWindow::SeatsChanged() {
  if (waitLoop_ != nullptr && allThere_ && allThere_()) waitLoop_->quit();
}

}  // namespace torvik
