// The controls laid over the board (keys, buttons, the pager, the reader's texts) keep their
// places in board pixels here, and follow the board when it is scaled to fill a larger window:
// their rectangles, fonts and pictures grow with it, so a click lands on the key drawn there.
#pragma once

#include <QFont>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <vector>

#include "layout/board_fit.h"

namespace torvik {

// A rectangle of the board in window pixels under `fit`.
QRect PlaceOnWindow(const layout::BoardFit& fit, const QRect& board);
// The font at `scale` times its size.
QFont ScaledFont(QFont font, double scale);

class BoardPlaces {
 public:
  // Takes `widget`, whose geometry, font and picture size are those of the board at its own size,
  // and puts it where the fit in force has it.
  void Add(QWidget* widget);
  // Puts every control where `fit` has it.
  void Apply(const layout::BoardFit& fit);
  const layout::BoardFit& Fit() const { return fit_; }
  // The control's rectangle on the board at its own size (a null rectangle for one not added).
  QRect BoardRect(const QWidget* widget) const;

 private:
  struct Placed {
    QPointer<QWidget> widget;
    QRect board;
    QFont font;
    bool ownFont = false;  // set on the control itself, not taken from the window
    QSize icon;            // a button's picture, when it shows one
  };
  void Put(const Placed& placed) const;

  std::vector<Placed> placed_;
  layout::BoardFit fit_;
};

}  // namespace torvik
