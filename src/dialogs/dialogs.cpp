#include "dialogs/dialogs.h"

#include "dialogs/network_dialog.h"

#include <QCoreApplication>
#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QSpacerItem>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QPointer>
#include <QShowEvent>
#include <QWindow>
#include <QWidget>
#include <memory>

namespace torvik {

// The captions are the classic game's, in the language the window speaks.
Box PlainBox(const QString& text) {
  return {Box::Kind::Plain, QCoreApplication::translate("Dialogs", "Торвик"), text, std::nullopt};
}

Box ErrorBox(const QString& text) {
  return {Box::Kind::Error, QCoreApplication::translate("Dialogs", "Error"), text, std::nullopt};
}

Box InformationBox(const QString& text, QPoint at) {
  return {Box::Kind::Information, QCoreApplication::translate("Dialogs", "Information"), text, at};
}

Box FailureBox(const QString& text) {
  return {Box::Kind::Failure, QCoreApplication::translate("Dialogs", "Торвик"), text, std::nullopt};
}

namespace {

// A message box that takes its place on the screen just before it appears, once its size is
// known. Closing it only hides it: a closed top-level window loses its native window, and building
// one again for every message was the largest cost of a computer's turn.
class PlacedBox final : public QMessageBox {
 public:
  explicit PlacedBox(QWidget* parent) : QMessageBox(parent) {}
  void SetPlace(std::optional<QPoint> at) { at_ = at; }

  // A window manager's title bar puts its own buttons beside the caption, and a box as narrow as
  // its short text cut the caption ("Info…ion"): the box is kept wide enough for both.
  void KeepCaptionRoom() {
    auto* grid = qobject_cast<QGridLayout*>(layout());
    // The same caption in the same layout (the turn change, every turn): the room stands.
    if (grid == nullptr || (grid == roomLayout_ && room_ != nullptr && roomCaption_ == windowTitle())) return;
    roomCaption_ = windowTitle();
    const QFontMetrics title(QApplication::font("QMdiSubWindowTitleBar"));
    const int needed = title.horizontalAdvance(windowTitle()) + TitleBarButtons;
    // Qt lays the box out anew (and deletes the old room) when its icon changes.
    if (roomLayout_ != grid || room_ == nullptr) {
      room_ = new QSpacerItem(needed, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
      grid->addItem(room_, grid->rowCount(), 0, 1, grid->columnCount());
      roomLayout_ = grid;
    } else if (room_->sizeHint().width() != needed) {
      room_->changeSize(needed, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
      grid->invalidate();
    }
  }

  // Whether the box is open now, waiting for the player.
  bool Running() const { return waiting_ != nullptr; }

  // Shows the box and returns once it is hidden again, whichever way it was closed.
  void Run() {
    QEventLoop loop;
    waiting_ = &loop;
    show();
    KeepWindow();
    if (isVisible()) loop.exec(QEventLoop::DialogExec);
    waiting_ = nullptr;
  }

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    if (at_) {
      move(*at_);
      return;
    }
    QScreen* screen = parentWidget() != nullptr ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect area = screen->geometry();
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
  }

  void hideEvent(QHideEvent* event) override {
    QMessageBox::hideEvent(event);
    if (waiting_ != nullptr) waiting_->quit();
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    // The box's button, Escape and the window's close button all end in a close of the native
    // window, which would destroy it; hiding the box instead ends the wait just the same.
    if (watched == window_ && event->type() == QEvent::Close) {
      hide();
      return true;
    }
    return QMessageBox::eventFilter(watched, event);
  }

 private:
  void KeepWindow() {
    QWindow* handle = windowHandle();
    if (handle == nullptr || handle == window_) return;
    handle->installEventFilter(this);
    window_ = handle;
  }

  // The close, maximise and minimise buttons and the margins of a common title bar.
  static constexpr int TitleBarButtons = 130;

  std::optional<QPoint> at_;
  QSpacerItem* room_ = nullptr;  // owned by the layout it was put into
  QPointer<QLayout> roomLayout_;
  QString roomCaption_;  // the caption the room was measured for
  QEventLoop* waiting_ = nullptr;
  QPointer<QWindow> window_;
};

QMessageBox::Icon IconOf(Box::Kind kind) {
  switch (kind) {
    case Box::Kind::Plain: return QMessageBox::NoIcon;
    case Box::Kind::Information: return QMessageBox::Information;
    case Box::Kind::Error:
    case Box::Kind::Failure: return QMessageBox::Critical;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

QtDialogs::QtDialogs(QWidget* owner) : owner_(owner) {}

QtDialogs::~QtDialogs() { delete box_.data(); }

namespace {

PlacedBox* NewBox(QWidget* parent) {
  auto* message = new PlacedBox(parent);
  // The play window stays on top of everything; its boxes must stay above it.
  message->setWindowFlag(Qt::WindowStaysOnTopHint, true);
  message->setTextFormat(Qt::PlainText);
  message->setStandardButtons(QMessageBox::Ok);
  message->setDefaultButton(QMessageBox::Ok);
  message->setEscapeButton(QMessageBox::Ok);
  // Modal once and for all, where QDialog::exec() would switch it on and off every time.
  message->setWindowModality(Qt::ApplicationModal);
  return message;
}

void Fill(PlacedBox& message, const Box& box) {
  message.SetPlace(box.at);
  // The same box as last time (the turn change, every turn) keeps its icon, text and layout.
  if (box.caption != message.windowTitle()) message.setWindowTitle(box.caption);
  if (IconOf(box.kind) != message.icon()) message.setIcon(IconOf(box.kind));
  message.KeepCaptionRoom();
  QString text = box.text;
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  if (text != message.text()) message.setText(text);
  // The button speaks the window's language, which may have changed since the box was made.
  QAbstractButton* ok = message.button(QMessageBox::Ok);
  const QString okText = QCoreApplication::translate("Dialogs", "OK");
  if (ok != nullptr && ok->text() != okText) ok->setText(okText);
}

}  // namespace

void QtDialogs::Show(const Box& box) {
  QWidget* parent = owner_ != nullptr && owner_->isVisible() ? owner_.data() : nullptr;
  // A message while the box is open (something done from it failed, a key reached the game
  // through it) gets a box of its own: the open one can neither be shown twice nor go.
  if (box_ != nullptr && static_cast<PlacedBox&>(*box_).Running()) {
    const std::unique_ptr<PlacedBox> extra(NewBox(parent));
    Fill(*extra, box);
    extra->Run();
    return;
  }
  // One box serves every message (a computer game shows one a turn): building a new one each
  // time cost more than the rest of the turn. A box whose parent is no longer the right one is
  // made again.
  if (box_ == nullptr || box_->parentWidget() != parent) {
    delete box_.data();
    box_ = NewBox(parent);
  }
  auto& message = static_cast<PlacedBox&>(*box_);
  Fill(message, box);
  message.Run();
}

bool QtDialogs::Confirm(const QString& text) {
  QWidget* parent = owner_ != nullptr && owner_->isVisible() ? owner_.data() : nullptr;
  const std::unique_ptr<PlacedBox> question(NewBox(parent));
  Fill(*question, Box{Box::Kind::Plain, QCoreApplication::translate("Dialogs", "Торвик"), text, std::nullopt});
  question->setIcon(QMessageBox::Question);
  question->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
  question->button(QMessageBox::Yes)->setText(QCoreApplication::translate("Dialogs", "Да"));
  question->button(QMessageBox::No)->setText(QCoreApplication::translate("Dialogs", "Нет"));
  question->setDefaultButton(QMessageBox::Yes);
  question->setEscapeButton(QMessageBox::No);
  question->Run();
  return question->clickedButton() == question->button(QMessageBox::Yes);
}

std::string ChooseProgramFor(Dialogs& boxes, int seat) {
  const int number = seat + 1;
  const QString path = boxes.ChooseProgram(
      QCoreApplication::translate("Dialogs", "Торвик - программа игрока %1 (отмена: играет Компьютер)").arg(number));
  const QFileInfo file(path);
  if (!path.isEmpty() && file.isFile() && file.isExecutable()) return QFile::encodeName(file.absoluteFilePath()).toStdString();
  const QString why =
      path.isEmpty() ? QCoreApplication::translate("Dialogs", "Программа игрока %1 не выбрана").arg(number)
                     : QCoreApplication::translate("Dialogs", "Файл «%1» не запускается как программа").arg(file.fileName());
  boxes.Show(PlainBox(why + QCoreApplication::translate("Dialogs", ": за этого игрока играет Компьютер.")));
  return {};
}

QString QtDialogs::ChooseProgram(const QString& caption) {
  QWidget* parent = owner_ != nullptr && owner_->isVisible() ? owner_.data() : nullptr;
  QFileDialog chooser(parent, caption);
  chooser.setObjectName(QStringLiteral("ProgramChooser"));
  chooser.setFileMode(QFileDialog::ExistingFile);
  chooser.setAcceptMode(QFileDialog::AcceptOpen);
  // Programs seldom end in a known suffix: every file is offered, and a file that cannot be
  // run is refused after the choice.
  chooser.setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
  // Above the play window, which stays on top.
  chooser.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty()) return {};
  return chooser.selectedFiles().front();
}

std::optional<NetworkChoice> QtDialogs::AskNetwork(const QString& lastAddress, int port) {
  QWidget* parent = owner_ != nullptr && owner_->isVisible() ? owner_.data() : nullptr;
  NetworkDialog dialog(lastAddress, port, parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Choice();
}

}  // namespace torvik
