// The intro, as the window first opens: the logo to click and two panels of text.
#pragma once

#include "window/screen.h"

class QLabel;
class QPushButton;

namespace torvik {

class IntroScreen final : public Screen {
  Q_OBJECT

 public:
  IntroScreen(ScreenHost& host, QWidget* window);

  void LogoClick();
  // Enter, Space and Escape pass the intro as the logo's click does.
  bool Key(QKeyEvent& event) override;

  QPushButton* Logo = nullptr;
  QLabel* Tutorial = nullptr;
  QLabel* Tutorial1 = nullptr;
};

}  // namespace torvik
