// The keyboard at the window, shared by the tests of reaching every screen by the keys alone.
#pragma once

#include <QGuiApplication>
#include <QTest>

#include "gui_support.h"

namespace torvik::guitest {

// The window takes the keyboard again: a new frame (setWindowFlags) leaves it inactive here,
// where no window manager activates it.
inline bool Active(TMain& main) {
  // A Wayland compositor activates no window for a test; the window's own focus still tells.
  if (QGuiApplication::platformName().startsWith(QStringLiteral("wayland"))) return false;
  main.activateWindow();
  return QTest::qWaitForWindowActive(&main, 2000);
}

// A key pressed where the keyboard is: the focused control, or the window when nothing has focus.
inline void Press(TMain& main, int key) {
  Active(main);
  QWidget* target = main.focusWidget() != nullptr ? main.focusWidget() : &main;
  QTest::keyClick(target, static_cast<Qt::Key>(key), Qt::NoModifier);
}

inline void PressText(TMain& main, const QString& text) {
  Active(main);
  QWidget* target = main.focusWidget();
  QVERIFY(target != nullptr);
  TypeText(target, text);
}

// The control that holds the focus, which must be one the player sees.
inline QWidget* Focused(TMain& main) {
  // The window's own focus: the offscreen platform leaves a window with a new frame inactive.
  Active(main);
  QWidget* focused = main.focusWidget();
  if (focused != nullptr && !focused->isVisible()) return nullptr;
  return focused;
}

inline void Shown(TMain& main) {
  main.show();
  QVERIFY(QTest::qWaitForWindowExposed(&main));
  Active(main);
}

}  // namespace torvik::guitest
