#include "look/radio_group.h"

#include <algorithm>
#include <cstdlib>

#include <QButtonGroup>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QRadioButton>

namespace torvik {

RadioGroup::RadioGroup(QWidget* parent, const QString& caption, int columns, const QRect& geometry)
    : QGroupBox(caption, parent),
      columns_(columns < 1 ? 1 : columns),
      arrangedHeight_(geometry.height()),
      group_(new QButtonGroup(this)) {
  group_->setExclusive(true);
  // The classic look: an etched frame with its caption standing on the frame's top line.
  setStyleSheet(QStringLiteral(
      "QGroupBox { border: 2px groove palette(mid); border-radius: 0px; margin-top: 6px; }"
      "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 7px; padding: 0px 1px; }"));
  connect(group_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
    if (checked) emit Chosen(id);
  });
  setGeometry(geometry);
}

void RadioGroup::AddItem(const QString& text) {
  auto* item = new QRadioButton(text, this);
  // The frame's style sheet would otherwise hand the items a face of its own.
  item->setFont(font());
  group_->addButton(item, static_cast<int>(items_.size()));
  item->installEventFilter(this);
  items_.append(item);
  arranged_ = static_cast<int>(items_.size());
  Arrange();
  item->show();
}

void RadioGroup::AddItemUnder(const QString& text, int index) {
  auto* item = new QRadioButton(text, this);
  item->setFont(font());
  group_->addButton(item, static_cast<int>(items_.size()));
  item->installEventFilter(this);
  const QRect above = items_.at(index)->geometry();
  items_.append(item);
  item->setGeometry(above.translated(0, above.height() - 1));
  resize(width(), std::max(height(), item->geometry().bottom() + 4));
  item->show();
}

int RadioGroup::ItemIndex() const { return group_->checkedId(); }

int RadioGroup::IndexOf(const QWidget* widget) const {
  for (int i = 0; i < items_.size(); ++i) {
    if (items_[i] == widget) return i;
  }
  return -1;
}

void RadioGroup::ClearSelection() {
  QAbstractButton* chosen = group_->checkedButton();
  if (chosen == nullptr) return;
  group_->setExclusive(false);
  chosen->setChecked(false);
  group_->setExclusive(true);
  // Only the item is drawn again: setting the frame's style once more (as this once did) polished
  // its caption anew in another face, so "Тип игрока" grew from the second player on.
  chosen->update();
}

void RadioGroup::FocusFirst() {
  if (!items_.isEmpty()) items_.front()->setFocus();
}

bool RadioGroup::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QGroupBox::eventFilter(watched, event);
  const int index = watched->isWidgetType() ? IndexOf(static_cast<QWidget*>(watched)) : -1;
  const int key = static_cast<QKeyEvent*>(event)->key();
  if (index < 0 ||
      (key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Up && key != Qt::Key_Down)) {
    return QGroupBox::eventFilter(watched, event);
  }
  QRadioButton* from = items_[index];
  QRadioButton* next = Neighbour(from, key);
  if (next == nullptr) return true;  // the edge of the frame: the focus stays
  // An arrow from a chosen item chooses the next, as in any radio group; with nothing chosen yet
  // it only moves, so that Space or Enter decides.
  const bool choose = from->isChecked();
  next->setFocus(key == Qt::Key_Up || key == Qt::Key_Left ? Qt::BacktabFocusReason : Qt::TabFocusReason);
  if (choose) next->click();
  return true;
}

QRadioButton* RadioGroup::Neighbour(const QRadioButton* from, int key) const {
  const QPoint goal = from->geometry().center();
  const bool across = key == Qt::Key_Left || key == Qt::Key_Right;
  QRadioButton* best = nullptr;
  long long bestScore = 0;
  for (QRadioButton* item : items_) {
    if (item == from || item->isHidden() || !item->isEnabled()) continue;
    const QPoint p = item->geometry().center();
    const int ahead = key == Qt::Key_Right ? p.x() - goal.x()
                      : key == Qt::Key_Left ? goal.x() - p.x()
                      : key == Qt::Key_Down ? p.y() - goal.y()
                                            : goal.y() - p.y();
    if (ahead <= 0) continue;
    const int aside = across ? std::abs(p.y() - goal.y()) : std::abs(p.x() - goal.x());
    // The same row (or column) first, then the nearest ahead.
    const long long score = static_cast<long long>(aside) * 100000 + ahead;
    if (best == nullptr || score < bestScore) {
      best = item;
      bestScore = score;
    }
  }
  return best;
}

void RadioGroup::resizeEvent(QResizeEvent* event) {
  QGroupBox::resizeEvent(event);
  Arrange();
}

// The items share the frame's inside evenly, column by column, like the toolkit's radio group.
void RadioGroup::Arrange() {
  if (arranged_ == 0) return;
  const int rows = (arranged_ + columns_ - 1) / columns_;
  const int top = fontMetrics().height();
  const int inner = arrangedHeight_ - top - 3;
  const int itemHeight = inner / rows;
  const int columnWidth = (width() - 10) / columns_;
  for (int i = 0; i < arranged_; ++i) {
    const int column = i / rows;
    const int row = i % rows;
    items_[i]->setGeometry(8 + column * columnWidth, top + row * itemHeight + (itemHeight - 17) / 2,
                           columnWidth - 4, 17);
  }
}

}  // namespace torvik
