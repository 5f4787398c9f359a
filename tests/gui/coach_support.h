// Shared pieces of the coach's window tests: the panel of the play screen, the coach's settings
// for the next window, and a person's plain turn by the keys.
#pragma once

#include "dialogs/settings.h"
#include "gui_support.h"
#include "gui_tests.h"
#include "panel/exchange_panel.h"

namespace torvik::guitest {

inline ExchangePanel* PanelOf(TMain& main) { return main.Play()->Panel; }

// The settings the next window starts with: the classic ones with the coach's as given.
inline void CoachSettings(bool chances, bool hints) {
  Settings settings;
  settings.coachChances = chances;
  settings.coachHints = hints;
  SaveSettings(settings);
}


// A person's whole turn by the keys: no trade, the free move to firm 2, no trade.
inline void PlainTurn(TMain& main) {
  ClickNamed(main, "No");
  ClickNamed(main, "No");  // the roll
  Type(main, QStringLiteral("2"));
  ClickNamed(main, "Yes");
  ClickNamed(main, "No");
  ClickNamed(main, "No");
}

}  // namespace torvik::guitest
