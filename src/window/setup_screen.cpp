#include "window/setup_screen.h"

#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "model/text.h"
#include "dialogs/dialogs.h"
#include "language/game_text.h"
#include "look/reader.h"
#include "look/radio_group.h"
#include "dialogs/settings.h"
#include "look/up_down.h"
#include "session/game_session.h"

namespace torvik {

SetupScreen::SetupScreen(ScreenHost& host, QWidget* window) : Screen(host, window) {
  setObjectName(QStringLiteral("SetupScreen"));
  CountLabel = MakeLabel("CountLabel", tr("Количество игроков (2-8) :"), QPoint(48, 16));
  CountLabel->show();
  MakeCount();
  // The player's number and the name's question wait for their step.
  PlayerLabel = MakeLabel("PlayerLabel", tr("Игрок :"), QPoint(120, 48));
  PlayerLabel->hide();
  PlT = new RadioGroup(this, tr("Тип игрока "), 2, QRect(32, 64, 233, 33));
  PlT->setObjectName(QStringLiteral("PlT"));
  Speak(PlT, tr("Тип игрока"), tr("Выберите, кто играет за этим местом: стрелками, пробелом или Enter"));
  PlT->AddItem(tr("Человек"));
  PlT->AddItem(tr("Компьютер"));
  // The stronger computer, under the classic one; the two choices above keep their places.
  PlT->AddItemUnder(tr("Компьютер+"), 1);
  PlT->Item(0)->setToolTip(tr("Игрок за этим компьютером: ходит клавишами КПК"));
  PlT->Item(1)->setToolTip(tr("Классический компьютер: торгует по простым твёрдым правилам"));
  PlT->Item(2)->setToolTip(tr("Сильный компьютер: просчитывает броски и ходы соперников"));
  // A program of the player's own, under the person.
  PlT->AddItemUnder(tr("Программа…"), 0);
  PlT->Item(3)->setToolTip(tr("Программа, которая играет по протоколу мест (docs/seat-protocol.md): выберите её файл"));
  if (host_.Hosting()) {
    // A game hosted here: a person on another computer, who joins with the code.
    PlT->AddItemUnder(tr("По сети"), 2);
    PlT->Item(4)->setToolTip(tr("Игрок на другом компьютере: присоединится к игре по коду"));
  }
  connect(PlT, &RadioGroup::Chosen, this, [this](int index) { host_.Guarded([this, index] { PlTClick(index); }); });
  PlT->hide();
  NameLabel = MakeLabel("NameLabel", tr("Как Вас называть?"), QPoint(96, 112));
  NameLabel->hide();
  NameEdit = new QLineEdit(this);
  NameEdit->setObjectName(QStringLiteral("NameEdit"));
  NameEdit->setGeometry(88, 128, 121, 21);
  Speak(NameEdit, tr("Имя игрока"), tr("Как Вас называть? Enter - готово"));
  NameEdit->hide();
  if (host_.Hosting()) {
    // The kinds' frame grew by the network's row: the name's question goes below it.
    const int shift = std::max(0, PlT->geometry().bottom() + 4 - NameLabel->y());
    NameLabel->move(NameLabel->x(), NameLabel->y() + shift);
    NameEdit->move(NameEdit->x(), NameEdit->y() + shift);
  }
  // Enter in the name field presses "ВСЁ!", as a player expects.
  connect(NameEdit, &QLineEdit::returnPressed, this, [this] {
    if (All != nullptr && All->isEnabled() && All->isVisible()) All->click();
  });
  All = MakeButton("All", tr("ВСЁ!"), QRect(120, 176, 57, 25), QString(), [this] { AllClick(); });
  Speak(All, tr("Всё"), tr("Дальше: принять количество, имя или начать игру"));

  // The window's font is sized in pixels: the note's is made smaller in the same unit.
  QFont small = font();
  if (small.pixelSize() > 0) {
    small.setPixelSize(std::max(1, static_cast<int>(std::lround(small.pixelSize() * 0.85))));
  } else {
    small.setPointSizeF(small.pointSizeF() * 0.85);
  }
  KindsNote = new QLabel(tr("Компьютер - простые твёрдые правила.\nКомпьютер+ - сильный: считает ходы "
                                        "соперников."),
                         this);
  KindsNote->setObjectName(QStringLiteral("KindsNote"));
  KindsNote->setFont(small);
  KindsNote->setAlignment(Qt::AlignCenter);
  KindsNote->setGeometry(4, 206, width() - 8, 36);
  KindsNote->hide();
  Summary = new QLabel(this);
  Summary->setObjectName(QStringLiteral("Summary"));
  Summary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Summary->setTextFormat(Qt::PlainText);
  Summary->setGeometry(40, 8, width() - 48, 164);
  Summary->hide();
  // The first thing to answer holds the focus: the count, ready to be typed over.
  CountEdit->setFocus();
  CountEdit->selectAll();
}

void SetupScreen::MakeCount() {
  CountEdit = new QLineEdit(this);
  CountEdit->setObjectName(QStringLiteral("CountEdit"));
  CountEdit->setGeometry(192, 16, 33, 17);
  Speak(CountEdit, tr("Количество игроков"), tr("От 2 до 8; Enter - дальше, стрелки вверх и вниз меняют число"));
  CountEdit->show();
  // Enter after the count goes on, as "ВСЁ!" does.
  connect(CountEdit, &QLineEdit::returnPressed, this, [this] {
    if (All != nullptr && All->isEnabled() && All->isVisible()) All->click();
  });
  // The count chosen last time is offered again (or the one just given, on the way back).
  const int offered = phase_ == Phase::Count ? host_.Preferences().lastCount : host_.Session().Game.PlayerCount();
  CountUpDown = new UpDown(this, CountEdit, MinPlayers, MaxPlayers, std::clamp(offered, int{MinPlayers}, int{MaxPlayers}));
  CountUpDown->setObjectName(QStringLiteral("CountUpDown"));
  CountUpDown->setGeometry(224, 16, 16, 17);
  Speak(CountUpDown, tr("Количество игроков, больше или меньше"), tr("Стрелки меняют число в поле количества игроков"));
  // The field beside it takes the keys (its arrows step the count); the arrows are for the mouse.
  CountUpDown->setFocusPolicy(Qt::NoFocus);
  CountUpDown->show();
}

// The window's close box leads back to the main menu, as Escape does: no game has begun yet.
bool SetupScreen::CloseAsked() {
  host_.Guarded([this] { host_.ShowMenu(); });
  return true;
}

void SetupScreen::Remember() {
  Settings& settings = host_.Preferences();
  const GameState& game = host_.Session().Game;
  settings.lastCount = game.PlayerCount();
  settings.lastPlayers.clear();
  for (const TPlayer& player : game.Players) {
    RememberedPlayer remembered;
    remembered.kind = IsStrongComputer(player) ? RememberedPlayer::Kind::StrongComputer
                      : IsComputer(player)     ? RememberedPlayer::Kind::Computer
                      : IsProgram(player)      ? RememberedPlayer::Kind::Program
                                               : RememberedPlayer::Kind::Person;
    remembered.name = RememberedName(FromGame(player.Name));
    settings.lastPlayers.push_back(remembered);
  }
  host_.KeepSettings();
}

bool SetupScreen::Key(QKeyEvent& event) {
  // Up and down in the count field step the count, as the arrows beside it do.
  if (CountEdit != nullptr && window()->focusWidget() == CountEdit && CountUpDown != nullptr &&
      (event.key() == Qt::Key_Up || event.key() == Qt::Key_Down)) {
    CountUpDown->stepBy(event.key() == Qt::Key_Up ? 1 : -1);
    return true;
  }
  const auto* field = qobject_cast<QLineEdit*>(window()->focusWidget());
  const bool editing = field != nullptr && !field->text().isEmpty();
  if (event.key() != Qt::Key_Escape && (event.key() != Qt::Key_Backspace || editing)) return false;
  host_.Guarded([this] { Back(); });
  return true;
}

void SetupScreen::Back() {
  switch (phase_) {
    case Phase::Count: host_.ShowMenu(); return;
    case Phase::Ready:
      // The summary goes; the last seat is asked again.
      Summary->hide();
      PlT->show();
      KindsNote->show();
      PlayerLabel->show();
      phase_ = Phase::Players;
      break;
    case Phase::Players:
      if (NameEdit->isVisible()) {
        // The name's question goes: the kind of this seat is asked again.
        NameEdit->hide();
        NameLabel->hide();
        remoteName_ = false;
        PlT->ClearSelection();
        PlT->FocusFirst();
        All->setEnabled(false);
        return;
      }
      if (RegisteredCount == 0) {
        // Back to the count, which may be changed.
        PlT->hide();
        KindsNote->hide();
        PlayerLabel->hide();
        CountLabel->setEnabled(true);
        CountLabel->show();
        MakeCount();
        CountEdit->setFocus();
        CountEdit->selectAll();
        All->setEnabled(true);
        phase_ = Phase::Count;
        return;
      }
      break;
  }
  // The seat before is asked again, whatever it was.
  --RegisteredCount;
  GameSession& session = host_.Session();
  const auto seat = static_cast<std::size_t>(RegisteredCount);
  if (seat < session.Remote.size()) session.Remote[seat] = false;
  if (seat < session.Programs.size()) session.Programs[seat].clear();
  PlT->ClearSelection();
  PlT->FocusFirst();
  ShowPlayerNumber();
  All->setEnabled(false);
}

void SetupScreen::AllClick() {
  switch (phase_) {
    case Phase::Count: AcceptCount(); break;
    case Phase::Players: AcceptPerson(); break;
    case Phase::Ready:
      PlT->hide();
      PlT->setParent(nullptr);
      PlT->deleteLater();
      PlT = nullptr;
      All->hide();
      Summary->hide();
      host_.MainLoop();
      break;
  }
}

void SetupScreen::AcceptCount() {
  CountLabel->setEnabled(false);
  int32_t count = 0;
  if (!ParseInt32(ToGame(CountEdit->text()), count)) {
    host_.Boxes().Show(ErrorBox(tr("Русским языком написано было -\rКОЛИЧЕСТВО игроков 2-8\r"
                                               "Игра начнётся с 2-мя игроками")));
    count = MinPlayers;
  }
  count = std::clamp<int32_t>(count, MinPlayers, MaxPlayers);
  host_.Session().SetPlayerCount(count);
  // The field may be inside its own key handler (Enter pressed "ВСЁ!"): it leaves the screen now
  // and goes once that handler is over.
  for (QWidget* gone : std::initializer_list<QWidget*>{CountUpDown, CountEdit}) {
    gone->hide();
    gone->setParent(nullptr);
    gone->deleteLater();
  }
  CountUpDown = nullptr;
  CountEdit = nullptr;
  All->setEnabled(false);
  RegisteredCount = 0;
  PlT->show();
  PlT->FocusFirst();
  KindsNote->show();
  ShowPlayerNumber();
  PlayerLabel->show();
  phase_ = Phase::Players;
}

void SetupScreen::AcceptPerson() {
  // A name the game cannot keep in its files is refused here, rather than stored with question marks.
  if (!FitsCodePage(NameEdit->text())) {
    host_.Boxes().Show(ErrorBox(
        tr("В имени «%1» есть буквы, которых игра не может сохранить:\r"
           "имена хранятся в кодировке Windows-1251.\rНапишите имя русскими или латинскими буквами.")
            .arg(NameEdit->text())));
    NameEdit->setFocus();
    NameEdit->selectAll();
    return;
  }
  GameSession& session = host_.Session();
  session.SetPlayer(RegisteredCount, NewPerson(CutTo(ToGame(NameEdit->text()), NameCapacity)));
  if (session.Remote.size() < session.Game.Players.size()) session.Remote.resize(session.Game.Players.size(), false);
  session.Remote[RegisteredCount] = remoteName_;
  remoteName_ = false;
  NameEdit->clear();
  NameEdit->hide();
  NameLabel->hide();
  Registered();
}

void SetupScreen::PlTClick(int index) {
  if (phase_ != Phase::Players) return;
  remoteName_ = index == 4;
  if (host_.Hosting()) {
    NameLabel->setText(remoteName_ ? tr("Имя игрока по сети?") : tr("Как Вас называть?"));
    NameLabel->adjustSize();
    NameLabel->move((width() - NameLabel->width()) / 2, NameLabel->y());
  }
  if (index == 0 || index == 4) {
    // The name this seat's person had last time is offered, ready to be typed over.
    const auto& last = host_.Preferences().lastPlayers;
    if (RegisteredCount < last.size() && last[RegisteredCount].kind == RememberedPlayer::Kind::Person &&
        NameEdit->text().isEmpty()) {
      NameEdit->setText(last[RegisteredCount].name);
      NameEdit->selectAll();
    }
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
  if (index == 3) {
    ChooseProgram();
    return;
  }
  host_.Session().SetPlayer(RegisteredCount, index == 2 ? NewStrongComputer() : NewComputer());
  Registered();
}

void SetupScreen::ChooseProgram() {
  const int seat = RegisteredCount;
  const QString path = host_.Boxes().ChooseProgram(tr("Торвик - программа игрока %1").arg(seat + 1));
  if (path.isEmpty()) {
    // Nothing chosen: the seat is still to be registered, by any kind.
    PlT->ClearSelection();
    return;
  }
  const QFileInfo file(path);
  if (!file.isFile() || !file.isExecutable()) {
    host_.Boxes().Show(ErrorBox(tr("Файл «%1» не запускается как программа.").arg(file.fileName())));
    PlT->ClearSelection();
    return;
  }
  GameSession& session = host_.Session();
  session.SetPlayer(seat, NewProgram());
  if (session.Programs.size() < session.Game.Players.size()) session.Programs.resize(session.Game.Players.size());
  session.Programs[static_cast<std::size_t>(seat)] = QFile::encodeName(file.absoluteFilePath()).toStdString();
  Registered();
}

void SetupScreen::Registered() {
  PlT->ClearSelection();
  PlT->FocusFirst();
  ++RegisteredCount;
  ShowPlayerNumber();
  All->setEnabled(false);
  if (RegisteredCount == host_.Session().Game.PlayerCount()) FinishRegistration();
}

void SetupScreen::ShowPlayerNumber() {
  PlayerLabel->setText(tr("Игрок :%1").arg(RegisteredCount + 1));
  PlayerLabel->adjustSize();
}

void SetupScreen::FinishRegistration() {
  PlT->hide();
  // Kept, hidden, for a step back from the summary.
  for (QWidget* gone : std::initializer_list<QWidget*>{PlayerLabel, CountLabel, NameEdit, NameLabel}) gone->hide();
  All->setEnabled(true);
  All->setFocus();
  KindsNote->hide();
  // Who plays in which seat, to be looked over before "ВСЁ!".
  QStringList lines;
  const GameState& game = host_.Session().Game;
  for (int k = 0; k < game.PlayerCount(); ++k) {
    const TPlayer& player = game.Players[static_cast<std::size_t>(k)];
    const QString kind = IsStrongComputer(player)          ? tr("компьютер+")
                         : IsComputer(player)               ? tr("компьютер")
                         : IsProgram(player)                ? tr("программа")
                         : host_.Session().IsRemote(k)      ? tr("по сети")
                                                            : tr("человек");
    QString name = IsComputer(player) || IsStrongComputer(player) ? QString() : FromGame(player.Name);
    // A program is shown by its file's name.
    if (IsProgram(player)) {
      const auto& programs = host_.Session().Programs;
      name = static_cast<std::size_t>(k) < programs.size()
                 ? QFileInfo(QFile::decodeName(QByteArray::fromStdString(programs[static_cast<std::size_t>(k)]))).fileName()
                 : QString();
    }
    lines << (name.isEmpty() ? QStringLiteral("%1. %2").arg(k + 1).arg(kind)
                             : QStringLiteral("%1. %2 - %3").arg(k + 1).arg(name, kind));
  }
  Summary->setText(tr("Играют:\n") + lines.join(QLatin1Char('\n')));
  Remember();
  Summary->show();
  phase_ = Phase::Ready;
}

}  // namespace torvik
