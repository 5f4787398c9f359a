// The game's modal message boxes: every box goes through one service, so its caption, icon,
// place and text are decided in one spot, and tests can put a recorder in its place.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QString>
#include <optional>
#include <string>

class QMessageBox;
class QWidget;

namespace torvik {

struct Box {
  enum class Kind {
    Plain,        // no icon, one OK button (the trade refusals)
    Error,        // error icon, caption "Error" (the setup's count, an unreadable slot)
    Information,  // information icon, caption "Information" (the turn change)
    Failure,      // error icon, caption "Торвик": an error that no handler caught
  };
  Kind kind = Kind::Plain;
  QString caption;
  QString text;               // "\r" breaks a line, as in the game's texts
  std::optional<QPoint> at;   // top-left corner on the screen; centred on the screen when empty

  bool operator==(const Box&) const = default;
};

Box PlainBox(const QString& text);
Box ErrorBox(const QString& text);
Box InformationBox(const QString& text, QPoint at);
Box FailureBox(const QString& text);

// The answer of "Сетевая игра".
struct NetworkChoice {
  enum class Kind { Host, Join };
  Kind kind = Kind::Host;
  QString address;  // host:port, to join
  QString code;     // the join code, as the host shows it
  int seat = 2;     // the player's number at the host's table, from 1

  bool operator==(const NetworkChoice&) const = default;
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // Shows the box and returns when the user has closed it.
  virtual void Show(const Box& box) = 0;
  // Asks for a program to play a seat (a file chooser with this caption); the chosen file's path,
  // or empty when the player gave none (as a service that cannot ask does).
  virtual QString ChooseProgram(const QString& /*caption*/) { return {}; }
  // "Сетевая игра": to host a game or to join one; nothing when the player cancels (as a service
  // that cannot ask does).
  virtual std::optional<NetworkChoice> AskNetwork(const QString& /*lastAddress*/, int /*port*/) { return std::nullopt; }
  // A question with "Да" and "Нет" ("\r" breaks a line); true for "Да". One that cannot ask
  // answers "Нет", which leaves everything as it was.
  virtual bool Confirm(const QString& /*text*/) { return false; }
};

// Asks for the program of a program's seat (`seat` from 0): its file, absolute and in the
// system's encoding, or empty (and the player told that the computer plays the seat) when none
// that runs was chosen.
std::string ChooseProgramFor(Dialogs& boxes, int seat);

// Real message boxes, kept above the owner even when the owner stays on top.
class QtDialogs final : public Dialogs {
 public:
  explicit QtDialogs(QWidget* owner);
  ~QtDialogs() override;
  void Show(const Box& box) override;
  QString ChooseProgram(const QString& caption) override;
  std::optional<NetworkChoice> AskNetwork(const QString& lastAddress, int port) override;
  bool Confirm(const QString& text) override;

 private:
  QPointer<QWidget> owner_;
  QPointer<QMessageBox> box_;  // made at the first message, then used again
};

}  // namespace torvik
