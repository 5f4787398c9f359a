// The game's one window, `Main` of class TMain. Every screen is built on it at run time (intro,
// main menu, new-game setup, load screen, play screen); it owns the game state and plays the
// person's turns. The rules live in the core; the handlers here only pass the clicks on.
//
// Drawing follows the old immediate model: a canvas image holds what the window shows; the game
// draws into it (Pant, EndGame) and the paint handler FormPaint redraws it by caption whenever
// the system uncovers or shows the window. The widget's paint event only shows the canvas.
#pragma once

#include <QImage>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "model/game_state.h"
#include "model/random.h"
#include "screens/dialogs.h"
#include "storage/records_codec.h"
#include "storage/records_table.h"
#include "seats/turn_loop.h"

class QEventLoop;
class QLabel;
class QLineEdit;
class QPushButton;
class QRegion;
class QAbstractButton;
class QWindow;

namespace torvik {

class ExchangePanel;
class HelpWindow;
class Music;
class RadioGroup;
class UpDown;

class TMain final : public QWidget, public TurnHost {
  Q_OBJECT

 public:
  // Tests pass a clock of their own (fixed rolls) and a recorder for the boxes; the game uses
  // the time of day and real message boxes.
  explicit TMain(Clock* clock = nullptr, Dialogs* dialogs = nullptr);
  ~TMain() override;

  // --- The game state and the files' buffers.
  GameState Game;
  TSaveGame SaveRecord;
  TRecords RecordsTable;
  uint8_t LastSlot = 0;
  torvik::Music* Music = nullptr;

  // --- Pictures.
  QImage BackBitmap;  // the menu picture on the main menu, the play background on the play screen
  QImage CopybookBitmap;
  QImage NotesBitmap;
  QImage TabloBitmap;
  QImage RecordsBitmap;
  QString RollSign;  // "-" or "+", written whenever the roll lines are drawn
  QString FreeSign;

  // --- Controls; null while their screen is not up.
  // Intro.
  QPushButton* Logo = nullptr;
  QLabel* Tutorial = nullptr;
  QLabel* Tutorial1 = nullptr;
  // Main menu.
  QPushButton* New = nullptr;
  QPushButton* Saved = nullptr;
  // New-game setup.
  QLabel* CountLabel = nullptr;
  QLineEdit* CountEdit = nullptr;
  UpDown* CountUpDown = nullptr;
  QLabel* PlayerLabel = nullptr;
  RadioGroup* PlT = nullptr;
  QLabel* NameLabel = nullptr;
  QLineEdit* NameEdit = nullptr;
  QPushButton* All = nullptr;
  // Load screen.
  RadioGroup* SlotGroup = nullptr;
  QPushButton* Load = nullptr;
  // Play screen: b1..b10 are Keys[1..10] ("1".."9", "0").
  std::array<QPushButton*, 11> Keys{};
  QPushButton* Yes = nullptr;
  QPushButton* No = nullptr;
  QPushButton* Saveg = nullptr;
  QPushButton* Ext = nullptr;
  QPushButton* Rb = nullptr;
  QPushButton* QXlogo = nullptr;
  QPushButton* Mute = nullptr;
  QPushButton* Nex = nullptr;
  QLineEdit* PagerEdit = nullptr;
  HelpWindow* Help = nullptr;
  ExchangePanel* Panel = nullptr;  // beside the play area, or its own window on a narrow screen

  // --- Handlers and routines. Click handlers run through the error guard when the controls call them.
  void LogoClick();
  void CheckSaves();
  void NewClick();
  void AllClick();
  void PlTClick(int index);
  void SavedClick();
  void LoadClick();
  // Escape or the close box on the load screen: back to the main menu.
  void LeaveLoadScreen();
  void MainLoop();
  void SavegClick();
  void YesClick();
  void NoClick();
  void b1Click();
  void b2Click();
  void b3Click();
  void b4Click();
  void b5Click();
  void b6Click();
  void b7Click();
  void b8Click();
  void b9Click();
  void b10Click();
  void RbClick();
  void QXlogoClick();
  void ExtClick();
  void MuteClick();
  void NexClick();
  // Draws by caption what the screen shows (the menu picture, or the play screen).
  void FormPaint(QPainter& painter);

  // --- What the turn loop asks of the window.
  void Pager() override;
  void KeysChanged() override;
  void Pant() override;
  void Message(std::string_view cp1251) override;
  void Pause() override;
  void Status(std::string_view cp1251) override;
  void TurnStarting() override;
  void WaitForPerson() override;
  void TurnChange() override;
  void EndGame() override;

  // What the window shows, pixel for pixel (beneath its controls).
  const QImage& Canvas() const { return canvas_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class SetupPhase { Count, Players, Ready };

  // Runs a click handler: an error no handler catches shows the standard error box, the rest
  // of the handler is skipped and the game goes on.
  void Guarded(const std::function<void()>& handler);
  void ShowFailure(const QString& text);
  void Wire(QAbstractButton* button, void (TMain::*handler)());

  void BuildIntro();
  QPushButton* MakeButton(const char* name, const QString& caption, const QRect& geometry, const QString& hint,
                          void (TMain::*handler)());
  QPushButton* MakePictureButton(const char* name, const QImage& picture, const QRect& geometry, const QString& hint,
                                 void (TMain::*handler)());
  QLabel* MakeLabel(const char* name, const QString& caption, QPoint at);
  void BuildMenu();
  void FinishRegistration();
  void DigitKey(int key);
  void AfterDialogue();
  bool TurnOver() const;

  // The canvas: erase and redraw a region as the system asks, or the whole window at once.
  void SystemPaint(const QRegion& region);
  void RepaintNow();
  void DrawLayers(QPainter& painter, QRegion* touched = nullptr);
  void WatchWindow();

  std::unique_ptr<Clock> ownClock_;
  Rng rng_;
  std::unique_ptr<Dialogs> ownDialogs_;
  Dialogs* dialogs_;

  uint16_t RegisteredCount = 0;
  SetupPhase phase_ = SetupPhase::Count;
  bool playScreen_ = false;

  QImage canvas_;
  QPointer<QWindow> watched_;
  QEventLoop* waitLoop_ = nullptr;
  // Keys whose press this window saw; a key held down since another window does not act here.
  QSet<int> keysDown_;
};

}  // namespace torvik
