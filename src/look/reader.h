// What a screen reader is told about the game: the texts the game paints on its canvas, held by
// labels that paint nothing, and the roles of the game's own windows.
#pragma once

#include <QLabel>

namespace torvik {

// A text the window paints itself (a name, a sum, a price, a record), given to the screen
// reader as a static text lying over the painted place. It draws nothing and lets every click
// through, so the window looks exactly as without it.
class ReaderText final : public QLabel {
 public:
  ReaderText(QWidget* parent, const char* name, const QRect& place);
  // Sets the text; a change is told to the reader.
  void Say(const QString& text);
  // A live text: the reader is told each new text as news (the pager's question).
  void SetLive(bool live) { live_ = live; }
  bool Live() const { return live_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool live_ = false;
};

// Gives the game's top-level windows the role of a window and the live texts a role a reader
// announces; installed once, before the first window.
void InstallReaderRoles();

// The name and the description a screen reader gives a control (inline: the network module's
// room window says them too, and takes in nothing else of the look).
inline void Speak(QWidget* widget, const QString& name, const QString& description = QString()) {
  widget->setAccessibleName(name);
  if (!description.isEmpty()) widget->setAccessibleDescription(description);
}

}  // namespace torvik
