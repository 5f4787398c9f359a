/*
 * Lists the saved games as radio buttons, writes each one's details beside it and loads the one
 * chosen. The constructor fills the group before ShowDetails places a label next to each button.
 * Mouse and keyboard both end in LoadClick, which hands over to the host's MainLoop on success and
 * leaves the list up on failure.
 */
#include "window/load_screen.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <algorithm>
#include <optional>
#include <QPushButton>
#include <QRadioButton>

#include "dialogs/dialogs.h"
#include "language/game_text.h"
#include "language/language.h"
#include "look/radio_group.h"
#include "session/game_session.h"
#include "storage/progress_file.h"
#include "storage/saves.h"

namespace torvik {

LoadScreen::LoadScreen(ScreenHost& host, QWidget* window) : Screen(host, window) {
  setObjectName(QStringLiteral("LoadScreen"));
  SlotGroup = new RadioGroup(this, tr("Выбирайте "), 1, QRect(80, 16, 137, 169));
  SlotGroup->setObjectName(QStringLiteral("SlotGroup"));
  Load = MakeButton("Load", tr("Вот эту"), QRect(120, 200, 57, 25), QString(), [this] { LoadClick(); });
  GameSession& session = host_.Session();
  int latest = 0;
  for (const SlotItem& item : ListSlots(session.Folder(), session.LastSlot)) {
    SlotGroup->AddItem(tr("Игра %1%2").arg(item.slot).arg(item.last ? tr("(последняя)")
                                                                                   : QString()));
    // The button carries its slot number, since its position in the list need not be the same;
    // ShowDetails and LoadClick read it back.
    SlotGroup->Item(SlotGroup->Count() - 1)->setProperty("slot", item.slot);
    if (item.last) latest = SlotGroup->Count() - 1;
  }
  SlotGroup->show();
  // The keyboard starts at the game saved last; nothing is chosen until a key or a click says so.
  if (SlotGroup->Count() > 0) SlotGroup->Item(latest)->setFocus();
  ShowDetails();
}

void LoadScreen::ShowDetails() {
  const QString folder = QString::fromStdString(host_.Session().Folder());
  for (int i = 0; i < SlotGroup->Count(); ++i) {
    QRadioButton* item = SlotGroup->Item(i);
    const std::optional<SlotInfo> info = ReadSlotInfo(host_.Session().Folder(), item->property("slot").toInt());
    // A slot whose details cannot be read keeps its button and just gets no label.
    if (!info) continue;
    QStringList names;
    for (const std::string& name : info->Names) names << ShownPlayerName(name);
    const QString when = QDateTime::fromSecsSinceEpoch(info->SavedAt).toString(QStringLiteral("dd.MM.yyyy hh:mm"));
    // The names go in last, so that a "%1" inside a player's name is not taken for a place to
    // fill.
    auto* details = new QLabel(tr("%1 · ход %2 из %3 · %4").arg(when).arg(info->Move).arg(info->Moves)
                                   .arg(names.join(QStringLiteral(", "))),
                               this);
    details->setObjectName(QStringLiteral("SlotInfo%1").arg(item->property("slot").toInt()));
    details->adjustSize();
    // The button's position is relative to its group, while the label is a child of the screen.
    const QPoint at = item->mapTo(this, QPoint(0, 0));
    const int left = SlotGroup->geometry().right() + 10;
    details->move(left, at.y() + (item->height() - details->height()) / 2);
    details->show();
    // Keeps the widest overhang past the screen's right edge, with a margin of 10. A label 200
    // wide starting at 226 on a screen 300 wide needs 136 more; one that fits leaves the value at
    // 0 or more.
    infoWidth_ = std::max(infoWidth_, left + details->width() + 10 - width());
  }
}

void LoadScreen::LoadClick() {
  const int chosen = SlotGroup->ItemIndex();
  if (chosen < 0) return;
  const int slot = SlotGroup->Item(chosen)->property("slot").toInt();
  switch (host_.Session().Load(slot)) {
    case LoadResult::CannotOpen:  // gone since the list was made: another slot can still be chosen
    case LoadResult::Broken:      // a file the game could not have written is refused
      host_.Boxes().Show(ErrorBox(GameText(QString::fromUtf8(ReadErrorText))));
      return;
    case LoadResult::Loaded:
      break;
  }
  // The list goes before the game starts, because MainLoop runs the whole game inside this call.
  // This screen may have been replaced when it returns, so nothing that uses it should follow.
  SlotGroup->hide();
  Load->hide();
  host_.MainLoop();
}

void LoadScreen::LeaveLoadScreen() { host_.ShowMenu(); }

bool LoadScreen::EnterPresses(const QAbstractButton& button) const {
  return SlotGroup->IndexOf(&button) < 0;  // on a slot the screen's own Enter chooses and loads
}

bool LoadScreen::Key(QKeyEvent& event) {
  if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) {
    const int focused = SlotGroup->IndexOf(window()->focusWidget());
    // With the focus elsewhere, or the list already hidden by a load, Enter is left unhandled.
    if (focused < 0 || !SlotGroup->Item(focused)->isVisible()) return false;
    QRadioButton* item = SlotGroup->Item(focused);
    host_.Guarded([this, item] {
      // LoadClick reads the checked item, so the focused one has to be checked first.
      if (!item->isChecked()) item->click();
      LoadClick();
    });
    return true;
  }
  if (event.key() != Qt::Key_Escape) return false;
  host_.Guarded([this] { LeaveLoadScreen(); });
  return true;
}

bool LoadScreen::CloseAsked() {
  host_.Guarded([this] { LeaveLoadScreen(); });
  // True tells the window to ignore the close event, so the program goes on at the menu.
  return true;
}

}  // namespace torvik
