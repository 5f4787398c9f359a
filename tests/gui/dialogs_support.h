// Shared pieces of the dialogs' window tests: a modal dialog closed however its check ends, a key
// pressed where the focus is, and whether the platform lets the focus follow the keyboard.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QTest>

namespace torvik::guitest {

// A failed check inside a modal dialog's timer returns early; the dialog is closed all the same,
// so exec() returns and the failure is reported instead of waiting for ever.
struct CloseModalAtEnd {
  CloseModalAtEnd() = default;
  CloseModalAtEnd(const CloseModalAtEnd&) = delete;
  CloseModalAtEnd& operator=(const CloseModalAtEnd&) = delete;
  ~CloseModalAtEnd() {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
  }
};

// Presses a key where the keyboard's focus is, as the player's key would go.
inline void Press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }

// The keyboard's walk through a dialog needs a platform that activates windows; a Wayland
// compositor gives no test that power.
inline bool KeyboardFocusFollows() { return !QGuiApplication::platformName().startsWith(QStringLiteral("wayland")); }

}  // namespace torvik::guitest
