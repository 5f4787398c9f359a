// The new-game setup: the number of players, then each player's kind and a person's name.
#pragma once

#include <cstdint>

#include "window/screen.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace torvik {

class RadioGroup;
class UpDown;

class SetupScreen final : public Screen {
  Q_OBJECT

 public:
  SetupScreen(ScreenHost& host, QWidget* window);

  void AllClick();
  void PlTClick(int index);

  // Escape goes back one step (from the count, to the main menu); so does Backspace, unless it
  // edits a text.
  bool Key(QKeyEvent& event) override;
  void Back();
  // The close box leads back to the main menu.
  bool CloseAsked() override;

  QLabel* CountLabel = nullptr;
  QLineEdit* CountEdit = nullptr;
  UpDown* CountUpDown = nullptr;
  QLabel* PlayerLabel = nullptr;
  RadioGroup* PlT = nullptr;
  QLabel* NameLabel = nullptr;
  QLineEdit* NameEdit = nullptr;
  QPushButton* All = nullptr;
  // Our own: what the two computers are, and who plays in which seat before the game starts.
  QLabel* KindsNote = nullptr;
  QLabel* Summary = nullptr;

 private:
  enum class Phase { Count, Players, Ready };

  // The count's field and its arrows, at the first step.
  void MakeCount();
  void AcceptCount();
  void AcceptPerson();
  // "Программа…": a program chosen with the file chooser plays this seat.
  void ChooseProgram();
  // One more seat is taken: the next player's number, or the end of the registration.
  void Registered();
  void FinishRegistration();
  void ShowPlayerNumber();
  // The players of this game are offered again next time.
  void Remember();

  Phase phase_ = Phase::Count;
  bool remoteName_ = false;  // the name asked is a network player's
  uint16_t RegisteredCount = 0;
};

}  // namespace torvik
