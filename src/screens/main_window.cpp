// The window itself: construction on the intro screen, the error guard, the canvas and its
// painting, the keyboard, and what the turn loop asks of the window.
#include "screens/main_window.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <chrono>
#include <exception>
#include <thread>

#include "model/text.h"
#include "music/music.h"
#include "screens/exchange_panel.h"
#include "screens/fonts.h"
#include "screens/game_text.h"
#include "screens/help_window.h"
#include "screens/stored_pictures.h"
#include "screens/painting.h"
#include "screens/pictures.h"
#include "storage/io_error.h"

namespace torvik {

TMain::TMain(Clock* clock, Dialogs* dialogs)
    : QWidget(nullptr),
      ownClock_(clock == nullptr ? std::make_unique<SystemClock>() : nullptr),
      rng_(clock == nullptr ? *ownClock_ : *clock),
      ownDialogs_(dialogs == nullptr ? std::make_unique<QtDialogs>(this) : nullptr),
      dialogs_(dialogs == nullptr ? ownDialogs_.get() : dialogs) {
  InstallFontSubstitutes();
  setObjectName(QStringLiteral("Main"));
  Music = new torvik::Music(this);
  BuildIntro();
}

TMain::~TMain() {
  if (waitLoop_ != nullptr) waitLoop_->quit();
}

// ---------------------------------------------------------------------------------------------
// The error guard.

void TMain::Guarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const IoError& error) {
    ShowFailure(QString::fromUtf8(error.what()));
  } catch (const MediaError& error) {
    ShowFailure(QString::fromUtf8(error.what()));
  } catch (const PictureError& error) {
    ShowFailure(QString::fromUtf8(error.what()));
  } catch (const std::exception& error) {
    // Nothing else is expected to fail; if it does, the game still goes on.
    ShowFailure(QString::fromUtf8(error.what()));
  }
}

void TMain::ShowFailure(const QString& text) { dialogs_->Show(FailureBox(text)); }

void TMain::Wire(QAbstractButton* button, void (TMain::*handler)()) {
  connect(button, &QAbstractButton::clicked, this, [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
}

QPushButton* TMain::MakeButton(const char* name, const QString& caption, const QRect& geometry, const QString& hint,
                               void (TMain::*handler)()) {
  auto* button = new QPushButton(caption, this);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(geometry);
  if (!hint.isEmpty()) button->setToolTip(hint);
  if (handler != nullptr) Wire(button, handler);
  button->show();
  return button;
}

QPushButton* TMain::MakePictureButton(const char* name, const QImage& image, const QRect& geometry,
                                      const QString& hint, void (TMain::*handler)()) {
  QPushButton* button = MakeButton(name, QString(), geometry, hint, handler);
  button->setIcon(QPixmap::fromImage(image));
  button->setIconSize(image.size());
  return button;
}

QLabel* TMain::MakeLabel(const char* name, const QString& caption, QPoint at) {
  auto* label = new QLabel(caption, this);
  label->setObjectName(QString::fromLatin1(name));
  label->move(at);
  label->adjustSize();
  return label;
}

// ---------------------------------------------------------------------------------------------
// The intro screen, as the window first opens.

void TMain::BuildIntro() {
  setWindowTitle(QStringLiteral("Торвик - введение"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setFont(WindowFont());
  setFixedSize(297, 245);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // The outer frame is 305 x 272; its middle goes to the middle of the screen.
    const QRect area = screen->availableGeometry();
    move(area.x() + (area.width() - 305) / 2, area.y() + (area.height() - 272) / 2);
  }
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The canvas starts at the intro's size and grows with the window up to the play area.
  canvas_ = QImage(QSize(297, 245), QImage::Format_RGB32);
  canvas_.fill(palette().color(QPalette::Window));

  Logo = new QPushButton(this);
  Logo->setObjectName(QStringLiteral("Logo"));
  Logo->setGeometry(0, 0, 297, 33);
  const QImage logo = IntroLogo();
  Logo->setIcon(QPixmap::fromImage(logo));
  // Wider than the button: its left and right edges fall outside.
  Logo->setIconSize(logo.size());
  Logo->setToolTip(QStringLiteral("Щёлкните, чтобы начать игру"));
  Logo->setFocusPolicy(Qt::NoFocus);
  Wire(Logo, &TMain::LogoClick);

  QFont tutorialFont(QStringLiteral("MS Sans Serif"));
  tutorialFont.setPixelSize(13);
  tutorialFont.setBold(true);
  // Slightly wider than the stand-in face's own shape, so that the text's hyphenated pieces and
  // runs of blanks break the lines where they were put to break them.
  tutorialFont.setStretch(105);
  const auto makeText = [&](const char* name, const QString& text, const QRect& geometry) {
    auto* label = new QLabel(text, this);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(geometry);
    label->setFont(tutorialFont);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setLineWidth(1);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextFormat(Qt::PlainText);
    return label;
  };
  Tutorial = makeText("Tutorial",
                      QStringLiteral("    Торвик - экономическая игра, в кото- рой для достижения победы нужно про- "
                                     "водить операции с акциями.                          В игре могут принимать "
                                     "участие до     8 игроков."),
                      QRect(0, 40, 297, 81));
  Tutorial1 = makeText("Tutorial1",
                       QStringLiteral("    Программа распространяется бесплатно. Поэтому автор не даёт никаких "
                                      "гарантий её работоспособности и не несёт ответственности за любой "
                                      "ущерб или неудобство, связанные с её использованием."),
                       QRect(0, 120, 297, 121));
}

// ---------------------------------------------------------------------------------------------
// The canvas.

void TMain::FormPaint(QPainter& painter) {
  const QString caption = windowTitle();
  if (caption == QStringLiteral("Торвик - главное меню")) {
    if (!BackBitmap.isNull()) painter.drawImage(0, 0, BackBitmap);
  } else if (caption == QStringLiteral("Play")) {
    if (!BackBitmap.isNull()) painter.drawImage(0, 0, BackBitmap);
    DrawLayers(painter);
  }
}

void TMain::DrawLayers(QPainter& painter, QRegion* touched) {
  // Every picture, text and marker drawn adds its rectangle to `touched`, so that a repaint
  // can show exactly the pixels that may have changed.
  const auto picture = [&](int x, int y, const QImage& image) {
    if (image.isNull()) return;
    painter.drawImage(x, y, image);
    if (touched != nullptr) *touched += QRect(QPoint(x, y), image.size());
  };
  // A repaint of part of the window skips the texts whose lines lie wholly outside it: setting
  // their glyphs costs far more than the clipped drawing saves.
  const QRegion clip = touched == nullptr && painter.hasClipping() ? painter.clipRegion() : QRegion();
  const auto text = [&](int x, int y, const QString& line, const QFont& font, const QColor& ink, const QColor& fill) {
    const QFontMetrics metrics(font);
    const QRect band(x - 2, y - 2, canvas_.width() + 2 - x, metrics.height() + 4);
    if (!clip.isEmpty() && !clip.intersects(band)) return;
    const int advance = TextOut(painter, x, y, line, font, ink, fill);
    // A glyph may reach a little past its advance; a few pixels more cost nothing.
    if (touched != nullptr) *touched += QRect(x - 2, y - 2, advance + 4 + metrics.maxWidth(), metrics.height() + 4);
  };
  picture(205, 340, TabloBitmap);
  picture(465, 200, NotesBitmap);
  picture(320, 190, CopybookBitmap);
  if (Game.CurrentPlayer >= Game.PlayerCount()) return;
  const TPlayer& mover = Game.Players[Game.CurrentPlayer];

  text(480, 208, FromGame(mover.Name), GameFont(QStringLiteral("TimesNewRoman"), 18, true, true), Red, Teal);
  text(530, 238, QString::number(mover.Money), GameFont(QStringLiteral("MSSansSerif"), 10, true, true), Red, Teal);

  const QFont small = GameFont(QStringLiteral("Tahoma"), 8, true);
  for (int f = 1; f <= FirmCount; ++f) {
    const int x = 335 - (f - 1);
    const int y = 193 + 16 * (f - 1);
    text(x, y, QStringLiteral("%1-%2").arg(int{mover.LowPrice[f]}).arg(int{mover.HighPrice[f]}), small, Black, White);
    text(x + 58, y + 1, QString::number(mover.Shares[f]), small, Black, White);
  }

  if (Game.RollShown) {
    RollSign = Game.RollDown ? QStringLiteral("-") : QStringLiteral("+");
    FreeSign = Game.FreeDown ? QStringLiteral("-") : QStringLiteral("+");
    text(480, 265, QStringLiteral("%1 : %2%3").arg(int{Game.RollFirm}).arg(RollSign).arg(int{Game.RollStep} * 10),
         small, Black, Red);
    text(478, 299, QStringLiteral("? : %1%2").arg(FreeSign).arg(int{Game.FreeStep} * 10), small, Black, Red);
  }

  for (int f = 1; f <= FirmCount; ++f) {
    const int level = Game.Board.RateLevel[f];
    if (level < 1 || level > MaxLevel) continue;
    DrawMarker(painter, Game.Board.TrackX[f][level], Game.Board.TrackY[f][level]);
    if (touched != nullptr) *touched += QRect(Game.Board.TrackX[f][level] - 1, Game.Board.TrackY[f][level] - 1, 7, 12);
  }
}

void TMain::SystemPaint(const QRegion& region) {
  {
    QPainter painter(&canvas_);
    painter.setClipRegion(region);
    painter.fillRect(region.boundingRect(), palette().color(QPalette::Window));
    FormPaint(painter);
  }
  update(region);
}

void TMain::RepaintNow() {
  SystemPaint(QRegion(canvas_.rect()));
  repaint();
}

void TMain::Pant() {
  QRegion touched;
  {
    QPainter painter(&canvas_);
    DrawLayers(painter, &touched);
  }
  // Shown at once (a computer turn handles no events until it is over), but only where the
  // layers were drawn: the buttons and the rest of the picture stay as they are.
  repaint(touched);
  // A computer's turn is over in a moment: the panel shows it whole when the turn-change box
  // comes up, rather than after each of its steps.
  if (Panel != nullptr && !(Game.CurrentPlayer < Game.PlayerCount() && IsComputer(Game.Mover()))) Panel->Refresh();
}

void TMain::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRect drawn = canvas_.rect();
  for (const QRect& rect : event->region()) {
    const QRect inside = rect & drawn;
    // Clipped to one rectangle the copy is a plain blit; under the whole region's clip Qt would
    // blend it span by span on its thread pool.
    if (!inside.isEmpty()) {
      painter.setClipRect(inside);
      painter.drawImage(inside.topLeft(), canvas_, inside);
      painter.setClipping(false);
    }
    // Beyond the play area the window shows its plain background; no canvas is kept for it.
    for (const QRect& outside : QRegion(rect) - QRegion(drawn)) painter.fillRect(outside, palette().color(QPalette::Window));
  }
}

void TMain::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The canvas only grows, and no further than the play area: what was drawn stays where it was.
  const QSize wanted = canvas_.size().expandedTo(size()).boundedTo(QSize(812, 605)).expandedTo(canvas_.size());
  if (wanted != canvas_.size()) {
    QImage grown(wanted, QImage::Format_RGB32);
    grown.fill(palette().color(QPalette::Window));
    QPainter painter(&grown);
    painter.drawImage(0, 0, canvas_);
    painter.end();
    const QRegion uncovered = QRegion(grown.rect()) - QRegion(canvas_.rect());
    canvas_ = grown;
    // The new part is uncovered as far as the screen is concerned: draw it by caption now, even
    // where the platform sends no expose of its own.
    SystemPaint(uncovered);
  }
}

void TMain::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  WatchWindow();
}

// The system tells the native window what it uncovered; that part is erased and drawn again by
// FormPaint, as the old toolkit did on every paint request.
void TMain::WatchWindow() {
  QWindow* window = windowHandle();
  if (window == nullptr || window == watched_) return;
  window->installEventFilter(this);
  watched_ = window;
}

bool TMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == watched_ && event->type() == QEvent::Expose) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    const QRegion exposed = static_cast<QExposeEvent*>(event)->region();
#pragma GCC diagnostic pop
    if (!exposed.isEmpty()) SystemPaint(exposed);
  }
  return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Keyboard: the digits, Enter, Escape and Backspace press the enabled keys of the play screen.

void TMain::keyPressEvent(QKeyEvent* event) {
  QPushButton* button = nullptr;
  const int key = event->key();
  // A key pressed in another window (Enter closing a box) and still held repeats here; only a
  // press this window saw itself may act.
  if (!event->isAutoRepeat()) {
    keysDown_.insert(key);
  } else if (!keysDown_.contains(key)) {
    event->accept();
    return;
  }
  if (key == Qt::Key_F2 && Panel != nullptr) {
    if (!event->isAutoRepeat()) Panel->Toggle();
    event->accept();
    return;
  }
  if (key >= Qt::Key_0 && key <= Qt::Key_9) {
    button = Keys[key == Qt::Key_0 ? 10 : key - Qt::Key_0];
  } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    button = Yes;
  } else if (key == Qt::Key_Escape) {
    if (SlotGroup != nullptr) {
      Guarded([this] { LeaveLoadScreen(); });
      event->accept();
      return;
    }
    button = No;
  } else if (key == Qt::Key_Backspace) {
    button = Rb;
  }
  if (button == nullptr || !playScreen_) {
    QWidget::keyPressEvent(event);
    return;
  }
  // click() does nothing on a disabled button, just as the mouse would.
  if (button->isVisible()) button->click();
  event->accept();
}

void TMain::keyReleaseEvent(QKeyEvent* event) {
  if (!event->isAutoRepeat()) keysDown_.remove(event->key());
  QWidget::keyReleaseEvent(event);
}

void TMain::changeEvent(QEvent* event) {
  // What was held while another window had the keyboard is not this window's to remember.
  if (event->type() == QEvent::ActivationChange && !isActiveWindow()) keysDown_.clear();
  QWidget::changeEvent(event);
}

void TMain::closeEvent(QCloseEvent* event) {
  if (SlotGroup != nullptr) {
    event->ignore();
    Guarded([this] { LeaveLoadScreen(); });
    return;
  }
  if (playScreen_ && Game.State != TurnState::endg) Game.State = TurnState::endg;
  AfterDialogue();
  if (Help != nullptr) Help->close();
  event->accept();
  QCoreApplication::quit();
}

// ---------------------------------------------------------------------------------------------
// The turn loop's host.

void TMain::Pager() {
  if (PagerEdit == nullptr) return;
  PagerEdit->setText(FromGame(Game.PagerText));
  // A text longer than the display shows its beginning, as a fresh text field does.
  PagerEdit->setCursorPosition(0);
  PagerEdit->repaint();
}

void TMain::KeysChanged() {
  for (int k = 1; k <= 10; ++k) {
    if (Keys[k] != nullptr) Keys[k]->setEnabled(Game.KeyEnabled[k]);
  }
  if (Yes != nullptr) Yes->setEnabled(Game.YesEnabled);
  if (No != nullptr) No->setEnabled(Game.NoEnabled);
}

void TMain::Message(std::string_view cp1251) { dialogs_->Show(PlainBox(FromGame(cp1251))); }

void TMain::Status(std::string_view cp1251) {
  if (Panel != nullptr) Panel->SetStatus(FromGame(cp1251));
}

void TMain::TurnStarting() {
  if (Panel != nullptr) Panel->SetStatus(QString());
}

void TMain::Pause() {
  // A short pause that lets no event through. It lasts what an empty count to 65,535 takes
  // here, but the thread sleeps through it instead of spending the processor on counting.
  std::this_thread::sleep_for(std::chrono::microseconds(40));
}

bool TMain::TurnOver() const { return Game.State == TurnState::all || Game.State == TurnState::endg; }

void TMain::WaitForPerson() {
  if (TurnOver()) return;
  // The dialogue's handlers end this loop when the turn is over or the player leaves; waiting
  // costs no processor time.
  QEventLoop loop;
  waitLoop_ = &loop;
  loop.exec();
  waitLoop_ = nullptr;
  // The loop also ends when the application is closing: then the game is left.
  if (!TurnOver()) Game.State = TurnState::endg;
}

void TMain::AfterDialogue() {
  if (waitLoop_ != nullptr && TurnOver()) waitLoop_->quit();
}

void TMain::TurnChange() {
  // The finished move is in the log while the box is up.
  if (Panel != nullptr) Panel->Refresh();
  dialogs_->Show(InformationBox(QStringLiteral("Переход хода!"), QPoint(320, 50)));
}

}  // namespace torvik
