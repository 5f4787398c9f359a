#include "look/up_down.h"

#include <QLineEdit>

#include "model/text.h"

namespace torvik {

UpDown::UpDown(QWidget* parent, QLineEdit* buddy, int minimum, int maximum, int position)
    : QSpinBox(parent), buddy_(buddy) {
  setRange(minimum, maximum);
  setWrapping(true);
  setValue(position);
  setButtonSymbols(QAbstractSpinBox::UpDownArrows);
  // Only the arrows show; the number stands in the companion field.
  lineEdit()->hide();
  if (buddy_ != nullptr) buddy_->setText(QString::number(position));
}

void UpDown::stepBy(int steps) {
  // A number typed into the field is where the step starts from, when it lies in the range.
  if (buddy_ != nullptr) {
    int32_t typed = 0;
    if (ParseInt32(buddy_->text().toStdString(), typed) && typed >= minimum() && typed <= maximum()) {
      const QSignalBlocker quiet(this);
      setValue(typed);
    }
  }
  QSpinBox::stepBy(steps);
  if (buddy_ != nullptr) buddy_->setText(QString::number(value()));
}

}  // namespace torvik
