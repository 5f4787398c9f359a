#include "look/radio_group.h"

#include <algorithm>

#include <QButtonGroup>
#include <QFontMetrics>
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
  items_.append(item);
  arranged_ = static_cast<int>(items_.size());
  Arrange();
  item->show();
}

void RadioGroup::AddItemUnder(const QString& text, int index) {
  auto* item = new QRadioButton(text, this);
  item->setFont(font());
  group_->addButton(item, static_cast<int>(items_.size()));
  const QRect above = items_.at(index)->geometry();
  items_.append(item);
  item->setGeometry(above.translated(0, above.height() - 1));
  resize(width(), std::max(height(), item->geometry().bottom() + 4));
  item->show();
}

int RadioGroup::ItemIndex() const { return group_->checkedId(); }

void RadioGroup::ClearSelection() {
  QAbstractButton* chosen = group_->checkedButton();
  if (chosen == nullptr) return;
  group_->setExclusive(false);
  chosen->setChecked(false);
  group_->setExclusive(true);
  // The classic look: an etched frame with its caption standing on the frame's top line.
  setStyleSheet(QStringLiteral(
      "QGroupBox { border: 2px groove palette(mid); border-radius: 0px; margin-top: 6px; }"
      "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 7px; padding: 0px 1px; }"));
}

void RadioGroup::FocusFirst() {
  if (!items_.isEmpty()) items_.front()->setFocus();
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
