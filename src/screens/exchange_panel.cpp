// Where the panel lies and how it answers events; its painting is in exchange_panel_sheets.cpp.
#include "screens/exchange_panel.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "screens/game_text.h"
#include "turns/chronicle.h"

namespace torvik {

ExchangePanel::ExchangePanel(const GameState& game, QWidget* playWindow)
    : QWidget(playWindow), game_(game), playWindow_(playWindow) {
  setObjectName(QStringLiteral("Panel"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
  edgeButton_ = new QPushButton(QStringLiteral("Биржа ▸ F2"), playWindow);
  edgeButton_->setObjectName(QStringLiteral("PanelButton"));
  edgeButton_->setToolTip(QStringLiteral("Показать или скрыть панель биржи (F2)"));
  edgeButton_->setFocusPolicy(Qt::NoFocus);
  edgeButton_->hide();
  connect(edgeButton_, &QPushButton::clicked, this, &ExchangePanel::Toggle);
  playWindow->installEventFilter(this);
  Place();
}

void ExchangePanel::Place() {
  if (playWindow_ == nullptr) return;
  const int band = playWindow_->width() - PlayWidth;
  const bool wide = band >= MinimumWidth;
  if (wide) {
    if (!docked_ || parentWidget() != playWindow_) {
      setParent(playWindow_, Qt::Widget);
      docked_ = true;
    }
    edgeButton_->hide();
    setGeometry(PlayWidth, 0, std::min(band, 640), PlayHeight);
    show();
    return;
  }
  if (docked_) {
    // Its own small window above the play window, which stays on top of everything.
    const bool wasVisible = false;
    setParent(playWindow_, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Торвик - биржа"));
    docked_ = false;
    resize(WindowWidth, PlayHeight);
    setVisible(wasVisible);
  }
  QRect area(0, 0, playWindow_->width(), PlayHeight);
  if (const QScreen* screen = playWindow_->screen()) area = screen->availableGeometry();
  move(area.right() + 1 - WindowWidth, area.top());
  edgeButton_->setGeometry(PlayWidth + 4, 4, std::max(band - 8, 60), 22);
  edgeButton_->setVisible(band >= 60);
  edgeButton_->raise();
}

void ExchangePanel::Toggle() {
  if (docked_) return;
  setVisible(!isVisible());
  if (isVisible()) {
    raise();
    Refresh();
  }
}

bool ExchangePanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == playWindow_ && event->type() == QEvent::Resize) Place();
  return QWidget::eventFilter(watched, event);
}

void ExchangePanel::keyPressEvent(QKeyEvent* event) {
  // The panel's own window answers F2 as the play window does.
  if (event->key() == Qt::Key_F2 && !event->isAutoRepeat()) {
    Toggle();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void ExchangePanel::Refresh() {
  // Drawn when the events are next handled: a computer's turn refreshes the panel after every
  // step, and the box at the turn's end shows it once, with everything the turn did.
  if (isVisible()) update();
}

void ExchangePanel::SetStatus(const QString& text) {
  if (text == status_) return;
  status_ = text;
  if (isVisible()) update();
}

void ExchangePanel::ShowFinal() {
  final_ = true;
  Refresh();
}

QStringList ExchangePanel::LogLines() const {
  QStringList lines;
  for (const MoveRecord& move : game_.History.Moves) lines << FromGame(MoveLine(game_, move));
  return lines;
}

ExchangePanel::Layout ExchangePanel::LayOut() const {
  Layout l;
  const int m = 8;
  const int w = width() - 2 * m;
  int y = m;
  const int seats = game_.PlayerCount();
  l.turn = QRect(m, y, w, 42);
  y = l.turn.bottom() + 1 + 6;
  l.table = QRect(m, y, w, 19 + 16 + 15 * seats + 6);
  y = l.table.bottom() + 1 + 6;
  l.firms = QRect(m, y, w, 19 + 2 * 17 + 6);
  y = l.firms.bottom() + 1 + 6;
  l.status = QRect(m, height() - m - 22, w, 22);
  const int logHeight = 19 + 7 * 13 + 8;
  l.log = QRect(m, l.status.top() - 6 - logHeight, w, logHeight);
  l.chart = QRect(m, y, w, std::max(l.log.top() - 6 - y, 60));
  return l;
}

}  // namespace torvik
