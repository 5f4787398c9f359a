/*
 * Registers the players and then starts the game. The count is accepted first, then each player in
 * turn becomes a person or a computer, and a last press enters the main loop. One button serves
 * all three steps, with phase_ deciding what its click means, while a computer is registered by
 * the choice alone. RegisteredCount is both the index of the player being set and the number
 * already done. Widgets are removed as their step ends and their pointers set to null.
 */
#include "screens/setup_screen.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <initializer_list>

#include "model/text.h"
#include "screens/dialogs.h"
#include "screens/game_text.h"
#include "screens/radio_group.h"
#include "screens/up_down.h"
#include "session/game_session.h"

namespace torvik {

SetupScreen::SetupScreen(ScreenHost& host, QWidget* window) : Screen(host, window) {
  setObjectName(QStringLiteral("SetupScreen"));
  CountLabel = MakeLabel("CountLabel", QStringLiteral("Количество игроков (2-8) :"), QPoint(48, 16));
  CountLabel->show();
  CountEdit = new QLineEdit(this);
  CountEdit->setObjectName(QStringLiteral("CountEdit"));
  CountEdit->setGeometry(192, 16, 33, 17);
  CountEdit->show();
  CountUpDown = new UpDown(this, CountEdit, MinPlayers, MaxPlayers, 2);
  CountUpDown->setObjectName(QStringLiteral("CountUpDown"));
  CountUpDown->setGeometry(224, 16, 16, 17);
  CountUpDown->show();
  // The player's number and the name's question wait for their step.
  PlayerLabel = MakeLabel("PlayerLabel", QStringLiteral("Игрок :"), QPoint(120, 48));
  PlayerLabel->hide();
  PlT = new RadioGroup(this, QStringLiteral("Тип игрока "), 2, QRect(32, 64, 233, 33));
  PlT->setObjectName(QStringLiteral("PlT"));
  PlT->AddItem(QStringLiteral("Человек"));
  PlT->AddItem(QStringLiteral("Компьютер"));
  // The stronger computer, under the classic one; the two choices above keep their places.
  PlT->AddItemUnder(QStringLiteral("Компьютер+"), 1);
  connect(PlT, &RadioGroup::Chosen, this, [this](int index) { host_.Guarded([this, index] { PlTClick(index); }); });
  PlT->hide();
  NameLabel = MakeLabel("NameLabel", QStringLiteral("Как Вас называть?"), QPoint(96, 112));
  NameLabel->hide();
  NameEdit = new QLineEdit(this);
  NameEdit->setObjectName(QStringLiteral("NameEdit"));
  NameEdit->setGeometry(88, 128, 121, 21);
  NameEdit->hide();
  // Enter in the name field presses "ВСЁ!", as a player expects.
  connect(NameEdit, &QLineEdit::returnPressed, this, [this] {
    // The button is disabled until a person is chosen, so Enter cannot register a player ahead of
    // that.
    if (All != nullptr && All->isEnabled() && All->isVisible()) All->click();
  });
  All = MakeButton("All", QStringLiteral("ВСЁ!"), QRect(120, 176, 57, 25), QString(), [this] { AllClick(); });
}

void SetupScreen::AllClick() {
  switch (phase_) {
    case Phase::Count: AcceptCount(); break;
    case Phase::Players: AcceptPerson(); break;
    case Phase::Ready:
      // Deleted here, inside the button's click, because registration may end inside PlT's own
      // Chosen signal, where it is only hidden.
      delete PlT;
      PlT = nullptr;
      All->hide();
      host_.MainLoop();
      break;
  }
}

void SetupScreen::AcceptCount() {
  CountLabel->setEnabled(false);
  int32_t count = 0;
  // Only text that is not a number brings the box and the minimum; a number out of range is
  // clamped without a word, so 12 becomes 8.
  if (!ParseInt32(ToGame(CountEdit->text()), count)) {
    host_.Boxes().Show(ErrorBox(QStringLiteral("Русским языком написано было -\rКОЛИЧЕСТВО игроков 2-8\r"
                                               "Игра начнётся с 2-мя игроками")));
    count = MinPlayers;
  }
  count = std::clamp<int32_t>(count, MinPlayers, MaxPlayers);
  host_.Session().SetPlayerCount(count);
  // The arrows were built on CountEdit, so they go before the field does.
  delete CountUpDown;
  CountUpDown = nullptr;
  delete CountEdit;
  CountEdit = nullptr;
  All->setEnabled(false);
  RegisteredCount = 0;
  PlT->show();
  ShowPlayerNumber();
  PlayerLabel->show();
  phase_ = Phase::Players;
}

void SetupScreen::AcceptPerson() {
  // The cut follows the conversion, so NameCapacity limits the name as the game stores it, not as
  // it was typed.
  host_.Session().SetPlayer(RegisteredCount, NewPerson(CutTo(ToGame(NameEdit->text()), NameCapacity)));
  NameEdit->clear();
  NameEdit->hide();
  NameLabel->hide();
  Registered();
}

void SetupScreen::PlTClick(int index) {
  if (phase_ != Phase::Players) return;
  if (index == 0) {
    NameEdit->show();
    All->setEnabled(true);
    CountLabel->hide();
    NameLabel->show();
    ShowPlayerNumber();
    NameEdit->setFocus();
    return;
  }
  NameEdit->hide();
  NameLabel->hide();
  // Index 2 is the stronger computer; index 1 is the classic one. Neither needs a name, so the
  // player is registered at once.
  host_.Session().SetPlayer(RegisteredCount, index == 2 ? NewStrongComputer() : NewComputer());
  Registered();
}

void SetupScreen::Registered() {
  PlT->ClearSelection();
  ++RegisteredCount;
  ShowPlayerNumber();
  All->setEnabled(false);
  if (RegisteredCount == host_.Session().Game.PlayerCount()) FinishRegistration();
}

void SetupScreen::ShowPlayerNumber() {
  // RegisteredCount counts from 0 and the label from 1: with none registered it shows player 1.
  PlayerLabel->setText(QStringLiteral("Игрок :%1").arg(RegisteredCount + 1));
  PlayerLabel->adjustSize();
}

void SetupScreen::FinishRegistration() {
  PlT->hide();
  // deleteLater, not delete: Enter in NameEdit clicks the button and can lead here while
  // NameEdit's signal is still being handled.
  for (QWidget* gone : std::initializer_list<QWidget*>{PlayerLabel, CountLabel, NameEdit, NameLabel}) gone->deleteLater();
  PlayerLabel = nullptr;
  CountLabel = nullptr;
  NameEdit = nullptr;
  NameLabel = nullptr;
  All->setEnabled(true);
  phase_ = Phase::Ready;
}

}  // namespace torvik
