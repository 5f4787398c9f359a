// What every screen of the window shares: the window's services it may call (ScreenHost), and
// the canvas it shows beneath its controls.
//
// Drawing follows the old immediate model: a canvas image holds what the screen shows; the game
// draws into it and FormPaint redraws it whenever the system uncovers the window. The widget's
// paint event only shows the canvas.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

#include "layout/board_fit.h"

class QAbstractButton;
class QKeyEvent;
class QLabel;
class QPushButton;
class QRect;
class QRegion;

namespace torvik {

class BackgroundMusic;
class Dialogs;
class GameSession;
struct Settings;

// The window, as its screens see it.
class ScreenHost {
 public:
  virtual ~ScreenHost() = default;
  // Runs a click handler: an error no handler catches shows the error box and the game goes on.
  virtual void Guarded(const std::function<void()>& handler) = 0;
  virtual void ShowFailure(const QString& text) = 0;
  virtual Dialogs& Boxes() = 0;
  virtual GameSession& Session() = 0;
  virtual BackgroundMusic& Tunes() = 0;
  // What the player chose in the settings; KeepSettings writes a change to disk.
  virtual Settings& Preferences() = 0;
  virtual void KeepSettings() = 0;
  // The screens that follow one another.
  virtual void ShowMenu() = 0;
  // The game being played is kept for "Продолжить" and left for the menu once its turn loop
  // has let go.
  virtual void MenuAfterPlay() = 0;
  virtual void ShowSetup() = 0;
  // "Сетевая игра": host a game for players on other computers, or join one.
  virtual void ShowNetwork() = 0;
  // The setup is for a game hosted here, whose seats may be played from other computers.
  virtual bool Hosting() const = 0;
  // During a hosted game: the room window shown clear of `board` (screen coordinates), or hidden.
  virtual void ToggleRoom(const QRect& board) = 0;
  virtual void ShowLoad() = 0;
  // The play screen, where the game is played to its end or until it is left.
  virtual void MainLoop() = 0;
  virtual void ShowHelp(int context) = 0;
  // The records table, the settings, and a game left unfinished taken up again.
  virtual void ShowRecords() = 0;
  virtual void ShowSettings() = 0;
  virtual void Continue() = 0;
  virtual bool CanContinue() = 0;
  // Ends the program; a game in progress is kept for "Продолжить".
  virtual void Quit() = 0;
};

// What the desktop's keys ask of the screen that is up.
enum class Command { NewGame, Load, Save };

class Screen : public QWidget {
  Q_OBJECT

 public:
  Screen(ScreenHost& host, QWidget* window);

  // A key the window saw; true when the screen acted on it.
  virtual bool Key(QKeyEvent& event);
  // The window's close box: true when the screen dealt with it and the window stays.
  virtual bool CloseAsked() { return false; }
  // Ctrl+N, Ctrl+O, Ctrl+S: true when the screen offers that and did it.
  virtual bool Do(Command /*command*/) { return false; }
  // Whether Enter presses this button when the player moved the keyboard there; false for a
  // button whose action a stray Enter must never take (a save, leaving the game).
  virtual bool EnterPresses(const QAbstractButton& /*button*/) const { return true; }

  // The picture the screen shows beneath its controls (null where it shows none).
  QImage BackBitmap;

  // What the screen shows, pixel for pixel, beneath its controls: on a screen scaled by a device
  // pixel ratio, that many more pixels (its devicePixelRatio says so), drawn in window pixels.
  const QImage& Canvas() const { return canvas_; }
  // The device pixel ratio of the screen the window was on when it was made (1 on a plain screen).
  double Ratio() const { return ratio_; }
  // The canvas's pixels to a board pixel: the screen's ratio times the board's scale.
  double CanvasRatio() const { return ratio_ * fit_.scale; }
  // Where the canvas lies in the window and at what scale (the board at its own size in the
  // top-left corner unless a screen fits it to a larger window).
  const layout::BoardFit& Fit() const { return fit_; }
  // Erases and redraws what the system uncovered (window coordinates).
  void SystemPaint(const QRegion& region);
  // Erases and redraws the whole canvas and shows it at once.
  void RepaintNow();
  // The screen has left the window for good but is deleted only once its handler is over (which,
  // for the handler that starts a game, is at the game's end): its canvas and picture go now,
  // and it draws nothing more.
  void Retire();

 protected:
  // Draws what the screen shows beneath its controls.
  virtual void FormPaint(QPainter& painter);
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

  void Wire(QAbstractButton* button, std::function<void()> handler);
  QPushButton* MakeButton(const char* name, const QString& caption, const QRect& geometry, const QString& hint,
                          std::function<void()> handler);
  QPushButton* MakePictureButton(const char* name, const QImage& picture, const QRect& geometry, const QString& hint,
                                 std::function<void()> handler);
  QLabel* MakeLabel(const char* name, const QString& caption, QPoint at);

  // The canvas's size in board pixels (window pixels while the board is at its own size).
  QSize CanvasSize() const;
  // A canvas of `size` board pixels at the canvas's ratio, filled with the window's colour.
  QImage NewCanvas(QSize size) const;
  // Shows the canvas under `fit` from now on: a new canvas at the new ratio, drawn whole.
  void SetFit(const layout::BoardFit& fit);
  // Draws the canvas again where `board` says (board pixels) and asks the window to show it.
  void PaintCanvas(const QRegion& board);
  // Board pixels to window pixels and back (the latter rounded outwards).
  QRegion ToWindow(const QRegion& board) const;
  QRegion ToBoard(const QRegion& window) const;
  // A painter's set-up for the canvas: a picture drawn for another ratio than the canvas's is
  // resampled smoothly, never by dropping or doubling pixels.
  void Prepare(QPainter& painter) const;
  // After a new fit's canvas was drawn by FormPaint: what a screen drew besides its layers.
  virtual void Refitted(QPainter& /*painter*/) {}
  // Something besides the screen's own drawing was drawn on the canvas: over `board`, or
  // everywhere (a new canvas) when it is null.
  virtual void CanvasRedrawn(const QRegion* /*board*/) {}

  ScreenHost& host_;
  bool retired_ = false;
  double ratio_ = 1;
  layout::BoardFit fit_;
  QImage canvas_;
};

}  // namespace torvik
