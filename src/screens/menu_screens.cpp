// From the intro to the main menu, the new-game setup and the load screen.
#include <QLabel>
#include <algorithm>
#include <initializer_list>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "model/text.h"
#include "music/music.h"
#include "screens/dialogs.h"
#include "screens/game_text.h"
#include "screens/main_window.h"
#include "screens/pictures.h"
#include "screens/radio_group.h"
#include "screens/up_down.h"
#include "storage/history_file.h"
#include "storage/saves.h"
#include "screens/exchange_panel.h"
#include "turns/overview.h"

namespace torvik {

// ---------------------------------------------------------------------------------------------
// Intro and main menu.

void TMain::LogoClick() {
  // The music comes first: if the first melody does not play, the intro stays as it is.
  Music->Start();

  // Changing the flags of a visible window hides it in Qt, so show() must follow.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowTitle(QStringLiteral("Торвик - главное меню"));
  show();

  // The logo is the button being clicked: it goes as soon as its click is over.
  for (QWidget* intro : std::initializer_list<QWidget*>{Logo, Tutorial, Tutorial1}) {
    intro->hide();
    intro->deleteLater();
  }
  Logo = nullptr;
  Tutorial = nullptr;
  Tutorial1 = nullptr;

  BuildMenu();
}

// Reached from LogoClick and from LeaveLoadScreen. It overwrites New and Saved without deleting
// what they pointed to, so the caller must have removed the old buttons first. The picture is
// loaded before RepaintNow so that the repaint can use it.
void TMain::BuildMenu() {
  New = MakeButton("New", QStringLiteral("Новая игра"), QRect(88, 128, 121, 33), QStringLiteral("Начать новую игру"),
                   &TMain::NewClick);
  Saved = MakeButton("Saved", QStringLiteral("Загрузить игру"), QRect(88, 184, 121, 33),
                     QStringLiteral("Отложенная игра"), &TMain::SavedClick);

  BackBitmap = LoadPicture(QStringLiteral("Images/QXlog.tvk"));
  RepaintNow();
  CheckSaves();
}

// Needs Saved to exist, so it runs after the button is made. It never enables the button again; a
// fresh one comes with each BuildMenu.
void TMain::CheckSaves() {
  if (!IndexExists(".")) {
    Saved->setEnabled(false);
    RepaintNow();
  }
}

// ---------------------------------------------------------------------------------------------
// New-game setup.

void TMain::NewClick() {
  // Marks the record as a new game. The load path fills SaveRecord through LoadSlotWithHistory
  // instead, and both paths end in MainLoop.
  SaveRecord.CurrentPlayer = NewGameMark;
  setWindowTitle(QStringLiteral("Торвик - новая игра"));
  delete Saved;
  Saved = nullptr;
  // New is the button whose click is running, so it is only hidden here; AllClick deletes it in
  // its first phase. Saved is not involved in the click and can go at once.
  New->hide();
  BackBitmap = QImage();
  RepaintNow();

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
  PlayerLabel = MakeLabel("PlayerLabel", QStringLiteral("Игрок :"), QPoint(120, 48));
  PlT = new RadioGroup(this, QStringLiteral("Тип игрока "), 2, QRect(32, 64, 233, 33));
  PlT->setObjectName(QStringLiteral("PlT"));
  PlT->AddItem(QStringLiteral("Человек"));
  PlT->AddItem(QStringLiteral("Компьютер"));
  // The stronger computer, under the classic one; the two choices above keep their places.
  PlT->AddItemUnder(QStringLiteral("Компьютер+"), 1);
  connect(PlT, &RadioGroup::Chosen, this, [this](int index) { Guarded([this, index] { PlTClick(index); }); });
  PlT->hide();
  NameLabel = MakeLabel("NameLabel", QStringLiteral("Как Вас называть?"), QPoint(96, 112));
  NameEdit = new QLineEdit(this);
  NameEdit->setObjectName(QStringLiteral("NameEdit"));
  NameEdit->setGeometry(88, 128, 121, 21);
  NameEdit->hide();
  // Enter in the name field presses "ВСЁ!", as a player expects.
  connect(NameEdit, &QLineEdit::returnPressed, this, [this] {
    if (All != nullptr && All->isEnabled() && All->isVisible()) All->click();
  });
  All = MakeButton("All", QStringLiteral("ВСЁ!"), QRect(120, 176, 57, 25), QString(), &TMain::AllClick);
  phase_ = SetupPhase::Count;
}

// One button drives the whole setup, and phase_ says what its click means: accept the player
// count, register a named person, or start the game. Computers are registered in PlTClick without
// this button. With two players, a person and a computer, it is clicked three times: count, name,
// start.
void TMain::AllClick() {
  switch (phase_) {
    case SetupPhase::Count: {
      delete New;
      New = nullptr;
      CountLabel->setEnabled(false);
      int32_t count = 0;
      // Text that is not a number brings the error box and gives MinPlayers. A number out of range
      // is clamped without a box: 12 becomes 8 and 1 becomes 2.
      if (!ParseInt32(ToGame(CountEdit->text()), count)) {
        dialogs_->Show(ErrorBox(QStringLiteral("Русским языком написано было -\rКОЛИЧЕСТВО игроков 2-8\r"
                                               "Игра начнётся с 2-мя игроками")));
        count = MinPlayers;
      }
      count = std::clamp<int32_t>(count, MinPlayers, MaxPlayers);
      Game.Players.assign(static_cast<std::size_t>(count), TPlayer{});
      // The arrows were built around CountEdit, so they go before the field they serve.
      delete CountUpDown;
      CountUpDown = nullptr;
      delete CountEdit;
      CountEdit = nullptr;
      All->setEnabled(false);
      // RegisteredCount is both the number of players done and the index of the next one in
      // Game.Players. The label adds one: index 0 is shown as player 1.
      RegisteredCount = 0;
      PlT->show();
      PlayerLabel->setText(QStringLiteral("Игрок :%1").arg(RegisteredCount + 1));
      PlayerLabel->adjustSize();
      PlayerLabel->show();
      ComputeBoard(Game.Board);
      phase_ = SetupPhase::Players;
      break;
    }
    case SetupPhase::Players: {
      // The name is cut after conversion to the game's encoding, so NameCapacity limits the stored
      // form and not the typed one.
      Game.Players[RegisteredCount] = NewPerson(CutTo(ToGame(NameEdit->text()), NameCapacity));
      NameEdit->clear();
      PlT->ClearSelection();
      ++RegisteredCount;
      PlayerLabel->setText(QStringLiteral("Игрок :%1").arg(RegisteredCount + 1));
      PlayerLabel->adjustSize();
      NameEdit->hide();
      NameLabel->hide();
      All->setEnabled(false);
      // This comes last because FinishRegistration sets to null the label and name field used
      // above.
      if (RegisteredCount == Game.PlayerCount()) FinishRegistration();
      break;
    }
    case SetupPhase::Ready: {
      delete PlT;
      PlT = nullptr;
      // All is still handling its click, so it is hidden and not deleted; PlT is idle by now and
      // can be deleted directly.
      All->hide();
      MainLoop();
      break;
    }
  }
}

void TMain::PlTClick(int index) {
  // Once everyone is registered, RegisteredCount equals the size of Game.Players, and another
  // choice would write past its end.
  if (phase_ != SetupPhase::Players) return;
  // A person still needs a name, so this choice only opens the name field and enables All;
  // AllClick does the registering. The computer choices register at once.
  if (index == 0) {
    NameEdit->show();
    All->setEnabled(true);
    CountLabel->hide();
    NameLabel->show();
    PlayerLabel->setText(QStringLiteral("Игрок :%1").arg(RegisteredCount + 1));
    PlayerLabel->adjustSize();
    NameEdit->setFocus();
    return;
  }
  // The person choice may have been picked first for this same player, so its name field and
  // button are put away again.
  NameEdit->hide();
  NameLabel->hide();
  All->setEnabled(false);
  Game.Players[RegisteredCount] = index == 2 ? NewStrongComputer() : NewComputer();
  PlT->ClearSelection();
  ++RegisteredCount;
  PlayerLabel->setText(QStringLiteral("Игрок :%1").arg(RegisteredCount + 1));
  PlayerLabel->adjustSize();
  if (RegisteredCount == Game.PlayerCount()) FinishRegistration();
}

// Called by AllClick or PlTClick, whichever registers the last player. Enter in NameEdit clicks
// All from inside the field's own signal, so the field must outlive this call: hence deleteLater.
// PlT may likewise be in the middle of its Chosen signal, so it is only hidden until the Ready
// click deletes it.
void TMain::FinishRegistration() {
  PlT->hide();
  for (QWidget* gone : std::initializer_list<QWidget*>{PlayerLabel, CountLabel, NameEdit, NameLabel}) gone->deleteLater();
  PlayerLabel = nullptr;
  CountLabel = nullptr;
  NameEdit = nullptr;
  NameLabel = nullptr;
  All->setEnabled(true);
  phase_ = SetupPhase::Ready;
}

// ---------------------------------------------------------------------------------------------
// Saved games: the load screen and the save button.

void TMain::SavedClick() {
  // Beyond the old screen: a close box, which (like Escape) leads back to the main menu.
  setWindowFlags(windowFlags() | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  show();
  setWindowTitle(QStringLiteral("Торвик - загрузка"));
  // Hidden and not deleted, as its click is still running; LeaveLoadScreen deletes it on the way
  // back.
  Saved->hide();
  delete New;
  New = nullptr;
  BackBitmap = QImage();
  RepaintNow();

  SlotGroup = new RadioGroup(this, QStringLiteral("Выбирайте "), 1, QRect(80, 16, 137, 169));
  SlotGroup->setObjectName(QStringLiteral("SlotGroup"));
  Load = MakeButton("Load", QStringLiteral("Вот эту"), QRect(120, 200, 57, 25), QString(), &TMain::LoadClick);
  for (const SlotItem& item : ListSlots(".", LastSlot)) {
    SlotGroup->AddItem(QStringLiteral("Игра %1%2").arg(item.slot).arg(item.last ? QStringLiteral("(последняя)")
                                                                                   : QString()));
    // The slot number travels with the button because a row's position need not match it: with
    // only slots 1 and 3 listed, row 1 would be slot 3.
    SlotGroup->Item(SlotGroup->Count() - 1)->setProperty("slot", item.slot);
  }
  SlotGroup->show();
}

// With no choice made the click does nothing. After a failed load the list and button stay up for
// another try; they are removed only once the game is loaded.
void TMain::LoadClick() {
  const int chosen = SlotGroup->ItemIndex();
  if (chosen < 0) return;
  const int slot = SlotGroup->Item(chosen)->property("slot").toInt();
  switch (LoadSlotWithHistory(".", slot, SaveRecord, Game)) {
    case LoadResult::CannotOpen:  // gone since the list was made: another slot can still be chosen
    case LoadResult::Broken:      // a file the game could not have written is refused
      dialogs_->Show(ErrorBox(QString::fromUtf8(ReadErrorText)));
      return;
    case LoadResult::Loaded:
      break;
  }
  delete SlotGroup;
  SlotGroup = nullptr;
  Load->hide();
  // Load is the button being clicked, so its deletion waits for the event loop, while the slot
  // list can go immediately.
  Load->deleteLater();
  Load = nullptr;
  MainLoop();
}

// Deletes the controls directly, so it must not be called from a click of Load or Saved or from a
// signal of SlotGroup. They have to be gone before BuildMenu, which makes new menu buttons and
// reloads the picture that SavedClick dropped.
void TMain::LeaveLoadScreen() {
  delete SlotGroup;
  SlotGroup = nullptr;
  delete Load;
  Load = nullptr;
  delete Saved;
  Saved = nullptr;
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowTitle(QStringLiteral("Торвик - главное меню"));
  show();
  BuildMenu();
}

void TMain::SavegClick() {
  const int slot = SaveGameWithHistory(".", Game, SaveRecord, LastSlot);
  // The save is made with or without a panel; only the status line naming the slot depends on it.
  if (Panel != nullptr) Panel->SetStatus(FromGame(SavedStatus(slot)));
}

}  // namespace torvik
