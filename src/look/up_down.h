// The player count's up-down spinner: two arrows beside a text field of its own, which it reads
// before every step and writes after it, wrapping around at both ends of its range.
#pragma once

#include <QPointer>
#include <QSpinBox>

class QLineEdit;

namespace torvik {

class UpDown final : public QSpinBox {
  Q_OBJECT

 public:
  UpDown(QWidget* parent, QLineEdit* buddy, int minimum, int maximum, int position);

  void stepBy(int steps) override;

 private:
  QPointer<QLineEdit> buddy_;
};

}  // namespace torvik
