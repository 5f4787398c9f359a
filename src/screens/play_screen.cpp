// The play screen: its construction and turn loop (MainLoop), its buttons, and the end screen.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <array>
#include <functional>

#include "music/music.h"
#include "screens/exchange_panel.h"
#include "screens/fonts.h"
#include "screens/game_text.h"
#include "screens/help_window.h"
#include "screens/main_window.h"
#include "screens/painting.h"
#include "screens/pictures.h"
#include "storage/records_table.h"
#include "turns/dialogue.h"
#include "turns/game_end.h"

namespace torvik {

void TMain::MainLoop() {
  // Without its pictures the play screen would come up frameless and on top with no way out,
  // so they are all checked before the window changes; a missing one is reported and ends the run.
  // Each is read once, here, and used from memory below.
  static constexpr std::array<const char*, 7> kFiles{"Images/Play.tvk",  "Images/Copybook.tvk", "Images/Notes.tvk",
                                                     "Images/Tablo.tvk", "Images/QXlog.tvk",    "Images/Note.tvk",
                                                     "Images/Next.tvk"};
  std::array<QImage, kFiles.size()> pictures;
  try {
    for (std::size_t i = 0; i < kFiles.size(); ++i) pictures[i] = LoadPicture(QString::fromLatin1(kFiles[i]));
  } catch (const PictureError& error) {
    ShowFailure(QString::fromUtf8(error.what()));
    close();
    return;
  }

  // The frame: the intro's fixed size goes first, so that the new size is not held to it.
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  setWindowTitle(QStringLiteral("Play"));
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  QRect area(0, 0, 812, 605);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) area = screen->availableGeometry();
  setGeometry(area.x(), area.y(), area.width(), 605);
  show();
  playScreen_ = true;

  BackBitmap = pictures[0];
  {
    QPainter painter(&canvas_);
    painter.drawImage(0, 0, BackBitmap);
  }
  repaint();
  // From now on the background is drawn only where the window is uncovered: it is kept in three
  // bytes a pixel, as in its file, which gives the same pixels and a quarter less memory.
  BackBitmap = BackBitmap.convertToFormat(QImage::Format_RGB888);

  static constexpr std::array<QPoint, 11> KeyAt{QPoint(), {24, 136}, {48, 136}, {72, 136}, {24, 160}, {48, 160},
                                                {72, 160}, {24, 184},  {48, 184}, {72, 184}, {24, 208}};
  static constexpr std::array<void (TMain::*)(), 11> KeyClick{
      nullptr,         &TMain::b1Click, &TMain::b2Click, &TMain::b3Click, &TMain::b4Click, &TMain::b5Click,
      &TMain::b6Click, &TMain::b7Click, &TMain::b8Click, &TMain::b9Click, &TMain::b10Click};
  QFont bold = font();
  bold.setBold(true);
  for (int k = 1; k <= 10; ++k) {
    const QByteArray name = "b" + QByteArray::number(k);
    QPushButton* key = MakeButton(name.constData(), QString::number(k % 10), QRect(KeyAt[k], QSize(25, 25)),
                                  QString(), KeyClick[k]);
    key->setFont(bold);
    key->setEnabled(false);
    Keys[k] = key;
  }

  Yes = MakeButton("Yes", QStringLiteral("Да"), QRect(48, 96, 49, 17), QString(), &TMain::YesClick);
  No = MakeButton("No", QStringLiteral("Нет"), QRect(104, 96, 49, 17), QString(), &TMain::NoClick);
  Saveg = MakeButton("Saveg", QStringLiteral("Сохранить"), QRect(24, 264, 73, 17), QStringLiteral("Сохранить игру"),
                     &TMain::SavegClick);
  Ext = MakeButton("Ext", QStringLiteral("Выход"), QRect(24, 290, 73, 17), QStringLiteral("Выйти из программы"),
                   &TMain::ExtClick);
  Rb = MakeButton("Rb", QStringLiteral("#"), QRect(48, 208, 25, 25), QStringLiteral("Обнулить КПК"), &TMain::RbClick);
  Rb->setFont(bold);

  CopybookBitmap = pictures[1];
  NotesBitmap = pictures[2];
  TabloBitmap = pictures[3];

  QXlogo = MakePictureButton("QXlogo", pictures[4], QRect(472, 24, 297, 81),
                             QStringLiteral("Подсказка"), &TMain::QXlogoClick);
  Mute = MakePictureButton("Mute", pictures[5], QRect(42, 316, 18, 18),
                           QStringLiteral("Вкл/Выкл звук"), &TMain::MuteClick);
  Nex = MakePictureButton("Nex", pictures[6], QRect(60, 316, 18, 18),
                          QStringLiteral("Следующая мелодия"), &TMain::NexClick);

  // The buttons keep pixmaps of their own, and the layers are held above: the loaded copies go
  // before the turns begin, which run inside this handler.
  pictures = {};

  PagerEdit = new QLineEdit(this);
  PagerEdit->setObjectName(QStringLiteral("PagerEdit"));
  PagerEdit->setGeometry(32, 64, 145, 17);
  PagerEdit->setFrame(false);
  PagerEdit->setReadOnly(true);
  PagerEdit->setFocusPolicy(Qt::NoFocus);
  QPalette lime = PagerEdit->palette();
  lime.setColor(QPalette::Base, Lime);
  PagerEdit->setPalette(lime);
  QFont pagerFont = font();
  pagerFont.setPixelSize(PointsToPixels(13));
  PagerEdit->setTextMargins(0, 0, 0, 0);
  // Narrowed until the longest question of the dialogue fits the display whole.
  PagerEdit->setFont(FitFont(pagerFont, PagerRoom(*PagerEdit), PagerTexts()));
  PagerEdit->setText(FromGame(Game.PagerText));
  PagerEdit->setCursorPosition(0);
  PagerEdit->show();

  Panel = new ExchangePanel(Game, this);

  RunTurns(Game, rng_, *this, SaveRecord.CurrentPlayer, SaveRecord.MovesMade);
}

// ---------------------------------------------------------------------------------------------
// The person's dialogue and the keypad.

void TMain::YesClick() {
  torvik::YesClick(Game, rng_, *this);
  AfterDialogue();
}

void TMain::NoClick() {
  torvik::NoClick(Game, rng_, *this);
  AfterDialogue();
}

void TMain::DigitKey(int key) { DigitClick(Game, *this, key); }
void TMain::b1Click() { DigitKey(1); }
void TMain::b2Click() { DigitKey(2); }
void TMain::b3Click() { DigitKey(3); }
void TMain::b4Click() { DigitKey(4); }
void TMain::b5Click() { DigitKey(5); }
void TMain::b6Click() { DigitKey(6); }
void TMain::b7Click() { DigitKey(7); }
void TMain::b8Click() { DigitKey(8); }
void TMain::b9Click() { DigitKey(9); }
void TMain::b10Click() { DigitKey(10); }

void TMain::RbClick() { torvik::RbClick(Game, *this); }

// ---------------------------------------------------------------------------------------------
// Help, exit and music.

void TMain::QXlogoClick() {
  if (Help == nullptr) Help = new HelpWindow(this);
  Help->ShowContext(1);
  // Above the panel's own window too, wherever that stands.
  Help->raise();
}

void TMain::ExtClick() {
  Game.State = TurnState::endg;
  AfterDialogue();
  if (Help != nullptr) Help->close();
  // Gone from the display at once; the application ends when control is back in its event loop.
  hide();
  close();
  QCoreApplication::quit();
}

void TMain::MuteClick() { Music->MuteClick(); }

void TMain::NexClick() { Music->NexClick(); }

// ---------------------------------------------------------------------------------------------
// The end of the game, drawn over the play screen.

void TMain::EndGame() {
  RecordsBitmap = LoadPicture(QStringLiteral("Images/TOfRec.tvk"));
  // Every step is shown at once: the game end handles no events while it runs.
  const auto draw = [this](const std::function<void(QPainter&)>& paint) {
    {
      QPainter painter(&canvas_);
      paint(painter);
    }
    repaint();
  };
  draw([this](QPainter& painter) { painter.drawImage(256, 189, RecordsBitmap); });

  ValueHoldings(Game);
  if (Panel != nullptr) Panel->ShowFinal();
  const TPlayer& winner = Game.Players.at(static_cast<std::size_t>(Winner(Game)));
  draw([&](QPainter& painter) {
    TextOut(painter, 353, 217, FromGame(winner.Name), GameFont(QStringLiteral("TimesNewRoman"), 12, true), Red,
            White);
  });

  const QFont lineFont = GameFont(QStringLiteral("TimesNewRoman"), 8, true);
  const auto line = [&](QPainter& painter, int k, const QString& name, int32_t score) {
    const int y = 289 + 14 * (k - 1);
    TextOut(painter, 281, y, name, lineFont, Black, White);
    TextOut(painter, 406, y, QString::number(score), lineFont, Black, White);
  };
  // A records file made new shows its first line before the file is written.
  const std::string notice =
      UpdateRecords(".", winner.Name, winner.Money, RecordsTable,
                    [&] { draw([&](QPainter& painter) { line(painter, 1, FromGame(winner.Name), winner.Money); }); });
  draw([&](QPainter& painter) {
    for (int k = 1; k <= 8; ++k) line(painter, k, FromGame(RecordsTable.Name(k)), RecordsTable.Scores[k]);
  });
  // A damaged records file was kept aside and the table began anew: said once, over the new table.
  if (!notice.empty()) ShowFailure(QString::fromStdString(notice));

  Saveg->setEnabled(false);
  QXlogo->setEnabled(false);
}

}  // namespace torvik
