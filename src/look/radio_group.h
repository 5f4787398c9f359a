// A framed group of radio items laid out in columns, with "no item chosen" as a real state.
#pragma once

#include <QGroupBox>
#include <QList>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

namespace torvik {

class RadioGroup final : public QGroupBox {
  Q_OBJECT

 public:
  RadioGroup(QWidget* parent, const QString& caption, int columns, const QRect& geometry);

  void AddItem(const QString& text);
  // An item right under item `index`, one item lower; the frame grows to hold it and the items
  // already there keep their places.
  void AddItemUnder(const QString& text, int index);
  int Count() const { return static_cast<int>(items_.size()); }
  QRadioButton* Item(int index) const { return items_.at(index); }
  // The chosen item, or -1.
  int ItemIndex() const;
  // The index of `widget` among the items, or -1 when it is none of them.
  int IndexOf(const QWidget* widget) const;
  // Leaves no item chosen, so that the next choice of any item is reported again.
  void ClearSelection();
  // Puts the keyboard's focus on the first item, where the choice starts.
  void FocusFirst();

 signals:
  // The user chose an item that was not chosen before.
  void Chosen(int index);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // The arrows move the focus between the items by their places, as Qt's own navigation does,
  // but also while the window is not the active one (no window manager), where Qt's does nothing.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Arrange();
  // The nearest shown item from `from` in the arrow's direction, or null.
  QRadioButton* Neighbour(const QRadioButton* from, int key) const;

  int columns_;
  int arrangedHeight_;  // the height the evenly shared items are laid out in
  int arranged_ = 0;    // items laid out evenly; those added under another follow them
  QButtonGroup* group_;
  QList<QRadioButton*> items_;
};

}  // namespace torvik
