/*
 * Records each control's geometry, font and icon size at the board's own size, and works out the
 * window's values from those records whenever the fit changes. Since scaling starts from the
 * stored originals, rounding does not build up over repeated resizes. Add and Apply both place
 * controls through Put, which reads the fit in force.
 */
#include "look/board_places.h"

#include <QAbstractButton>
#include <algorithm>
#include <cmath>

#include "layout/layout_qt.h"

namespace torvik {

QRect PlaceOnWindow(const layout::BoardFit& fit, const QRect& board) {
  return layout::ToQRect(fit.Place({board.x(), board.y(), board.width(), board.height()}));
}

QFont ScaledFont(QFont font, double scale) {
  if (scale == 1) return font;
  if (font.pixelSize() > 0) {
    // A font sized in points reports a pixel size of -1 and takes the other branch. Here 11 pixels
    // at 1.5 give 16.5, rounded to 17.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(font.pixelSize() * scale))));
  } else {
    font.setPointSizeF(font.pointSizeF() * scale);
  }
  return font;
}

void BoardPlaces::Add(QWidget* widget) {
  if (widget == nullptr) return;
  // The widget must still be unscaled here, or its scaled values would become the originals.
  Placed placed{widget, widget->geometry(), widget->font(), widget->testAttribute(Qt::WA_SetFont), QSize()};
  if (const auto* button = qobject_cast<const QAbstractButton*>(widget); button != nullptr && !button->icon().isNull()) {
    placed.icon = button->iconSize();
  }
  placed_.push_back(placed);
  // At the board's own size the control already stands where it was made.
  if (fit_ != layout::BoardFit{}) Put(placed);
}

void BoardPlaces::Apply(const layout::BoardFit& fit) {
  if (fit == fit_) return;
  fit_ = fit;
  // The QPointer turns null once its widget is destroyed, so dead entries go here.
  std::erase_if(placed_, [](const Placed& placed) { return placed.widget.isNull(); });
  for (const Placed& placed : placed_) Put(placed);
}

QRect BoardPlaces::BoardRect(const QWidget* widget) const {
  for (const Placed& placed : placed_) {
    if (placed.widget == widget) return placed.board;
  }
  return {};
}

void BoardPlaces::Put(const Placed& placed) const {
  QWidget* widget = placed.widget.data();
  if (widget == nullptr) return;
  widget->setGeometry(PlaceOnWindow(fit_, placed.board));
  // Back at the board's own size a control that took the window's font takes it again.
  if (fit_.scale == 1 && !placed.ownFont) {
    widget->setFont(QFont());
  } else {
    widget->setFont(ScaledFont(placed.font, fit_.scale));
  }
  if (auto* button = qobject_cast<QAbstractButton*>(widget); button != nullptr && placed.icon.isValid()) {
    button->setIconSize((QSizeF(placed.icon) * fit_.scale).toSize());
  }
}

}  // namespace torvik
