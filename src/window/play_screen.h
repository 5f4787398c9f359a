// The play screen: the board and the player's notes on the canvas, the keypad, "Да"/"Нет", the
// pager, the save/exit/help/music buttons and the exchange panel. It shows the session's game
// and passes the person's keys on to it.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QRegion>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <vector>

#include "coach/coach.h"
#include "layout/layout.h"
#include "look/board_places.h"
#include "netplay/table_screen.h"
#include "window/screen.h"
#include "session/game_session.h"

class QEventLoop;
class QLabel;
class QLineEdit;
class QPushButton;

namespace torvik {

class ExchangePanel;
class ReaderText;

class PlayScreen final : public Screen, public SessionView, public TableScreen {
  Q_OBJECT

 public:
  // The pictures the play screen needs, read before the window changes so that a missing one
  // can be reported while the old screen still stands. Throws PictureError.
  struct Pictures {
    QImage play, copybook, notes, tablo, banner, note, next;
  };
  // At the device pixel ratio of the screen the window is on (see LoadPicture).
  static Pictures LoadPictures(double screenRatio = 1);

  PlayScreen(ScreenHost& host, QWidget* window, Pictures pictures);
  ~PlayScreen() override;

  // Draws the background and puts up the controls.
  void Open();
  // The play area on the screen, for the windows that keep clear of it.
  QRect BoardOnScreen() const;

  // b1..b10 are Keys[1..10] ("1".."9", "0").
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
  // Our own: a new game once this one is over, beside "Выход".
  QPushButton* Again = nullptr;
  // Our own: why an entry was not taken, under the keypad, when no band beside the play area
  // shows the status line.
  QLabel* StatusNote = nullptr;
  ExchangePanel* Panel = nullptr;  // beside the play area, or its own window on a narrow screen

  // What the canvas shows, as text for a screen reader: the mover and the account, the holdings,
  // the roll, the price board, the pager's question as news, and the records at the end.
  ReaderText* MoverText = nullptr;
  ReaderText* MoneyText = nullptr;
  std::array<ReaderText*, FirmCount + 1> HoldingTexts{};
  ReaderText* RollText = nullptr;
  ReaderText* PricesText = nullptr;
  ReaderText* PagerNews = nullptr;
  ReaderText* RecordsText = nullptr;

  QImage CopybookBitmap;
  QImage NotesBitmap;
  QImage TabloBitmap;
  QImage RecordsBitmap;
  QString RollSign;  // "-" or "+", written whenever the roll lines are drawn
  QString FreeSign;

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
  void SavegClick();
  void QXlogoClick();
  void ExtClick();
  void MuteClick();
  void NexClick();

  // The hint (H, or the button in the band): what "Компьютер+" would do at the person's decision,
  // shown in the panel and noted in the move log once it is worked out. Nothing happens when no
  // person decides now or hints are not allowed.
  void HintClick();
  // The latest hint asked is still being worked out (whether or not it still answers the decision
  // at hand: one that no longer does is dropped when it comes).
  bool HintPending() const;
  // The coach's settings were changed.
  void CoachSettingsChanged();

  // The game is left (the window closes): a waiting turn stops waiting.
  void Leave() override;
  // Waits for a program's answer worked out on another thread while the window goes on serving
  // its events; the dialogue's keys do nothing meanwhile. False when the game is left first.
  bool WaitForProgram(std::future<void>& answered) override;
  // The turn is over without the person's key (a joined table's host took it back to play it
  // again): the wait for the person ends as after the last key of a turn.
  void TurnTakenAway() override { AfterDialogue(); }
  bool Key(QKeyEvent& event) override;
  bool Do(Command command) override;
  bool EnterPresses(const QAbstractButton& button) const override;

  // SessionView.
  void Pager() override;
  void KeysChanged() override;
  void Pant() override;
  void Message(std::string_view cp1251) override;
  void Pause() override;
  void Status(std::string_view cp1251) override;
  void TurnStarting() override;
  void WaitForPerson() override;
  void TurnChange() override;
  void GameEnding() override;
  void ShowRecordsSheet() override;
  void ShowFinalStandings() override;
  void ShowWinner(const std::string& cp1251Name) override;
  void ShowFirstRecord(const std::string& cp1251Name, int32_t score) override;
  void ShowRecords(const TRecords& table) override;
  void GameOver(const std::string& notice) override;

 protected:
  void FormPaint(QPainter& painter) override;
  void mousePressEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void Refitted(QPainter& painter) override;
  void CanvasRedrawn(const QRegion* board) override;

 private:
  void BuildKeypad();
  void BuildButtons();
  void BuildPager();
  void BuildReaderTexts();
  // The painted figures and the question, told again to the reader when they change.
  void SayFigures();
  // What the figures told last were worked out from: a computer's turn draws the figures again
  // after each of its steps, and a text needs building only when its own figures changed.
  struct SaidFigures {
    bool told = false;
    int language = -1;
    TPlayer player;
    bool rollShown = false;
    uint8_t rollFirm = 0, rollStep = 0, freeStep = 0;
    bool rollDown = false, freeDown = false;
    FirmArray<uint16_t> levels{};
  };
  SaidFigures saidFigures_;
  void SayPager();
  void SayRecords(const QString& text);
  void DigitKey(int key);
  void AfterDialogue();
  bool HintPossible() const;
  void UpdateHintButton();
  // The hint worked out for the latest ask (`ticket`) from the copy `asked` of the game.
  void HintArrived(uint64_t ticket, const GameState& asked, const coach::Advice& advice);
  // A point of the chances' history, kept by the session (and so saved with the game) and shown.
  void KeepChance(const coach::ChancePoint& point);
  // One text or marker of the layers as drawn: what it reads and where, and the rectangle its
  // pixels may fall in (empty for a place where nothing is drawn now).
  struct LayerItem {
    QString text;
    QFont font;
    QRgb ink = 0, fill = 0;
    QPoint at;
    bool marker = false;
    QRect rect;
    bool operator==(const LayerItem&) const = default;
  };
  // The texts and markers of the layers as they are now, each in its own slot in every state.
  std::vector<LayerItem> LayerItems(QPainter& painter);
  void DrawItem(QPainter& painter, const LayerItem& item);
  void DrawLayers(QPainter& painter, QRegion* touched = nullptr);
  // Draws again only what changed since the last call (or everything where that cannot be
  // told); `touched` gets what was drawn.
  void DrawChangedLayers(QPainter& painter, QRegion& touched);
  // What the last DrawChangedLayers left on the canvas, and what has been drawn over it since.
  struct DrawnLayers {
    bool valid = false;
    std::array<qint64, 3> pictures{};
    std::vector<LayerItem> items;
    QRegion stale;
  };
  DrawnLayers drawnLayers_;
  // The board scaled to fill the window as it is now (play_scale.cpp): the canvas, the pictures
  // for the new scale and the controls over the board.
  void FitToWindow();
  // The pictures drawn for a canvas at `ratio`; the ones in hand stay when they cannot be read.
  void TakePictures(double ratio);
  // The controls over the board follow it from now on.
  void PlaceOnBoard();
  // The pager's font fitted again to the pager's width at the board's scale.
  void FitPager();
  // One step of the game end, drawn into the canvas and shown at once.
  void DrawNow(const std::function<void(QPainter&)>& paint);
  void RecordLine(QPainter& painter, int line, const QString& name, int32_t score);
  // The colours of the painted texts: the classic ones, or the contrast look when it is chosen.
  const layout::TextPalette& Palette() const;

  GameSession& session_;
  const GameState& Game;
  Pictures pictures_;
  // The ratio the pictures in hand were drawn for.
  double pictureRatio_ = 1;
  BoardPlaces places_;
  // The pager's font before it was fitted to the pager.
  QFont pagerFont_;
  // What the game's end drew over the layers, drawn again on a canvas made for a new scale.
  std::vector<std::function<void(QPainter&)>> endDrawings_;
  QEventLoop* waitLoop_ = nullptr;
  QEventLoop* programLoop_ = nullptr;  // while a program decides
  bool left_ = false;                  // the game was left: nothing is waited for any more
  // The latest hint asked: the copy of the game it is worked out from, and its number (an answer
  // to an earlier ask is dropped).
  std::shared_ptr<const GameState> hintAsked_;
  uint64_t hintTicket_ = 0;
  bool hintWorking_ = false;
};

}  // namespace torvik
