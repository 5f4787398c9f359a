// The help viewer: a small window of the game's own that shows the help file "Thelp.hlp"
// (HTML with one anchor "context<n>" per context number) at a given context.
#pragma once

#include <QWidget>

class QTextBrowser;

namespace torvik {

class HelpWindow final : public QWidget {
  Q_OBJECT

 public:
  explicit HelpWindow(QWidget* owner);

  // The play screen's buttons stand left of this x ("Выход" ends at 97); the help keeps clear.
  static constexpr int KeepClear = 104;

  // Shows the window in front, at the topic with that context number.
  void ShowContext(int context);
  QTextBrowser* Browser() const { return browser_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QTextBrowser* browser_;
};

}  // namespace torvik
