// The core keeps its text in code page 1251; the screens speak Unicode. These convert at the edge.
#pragma once

#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/text.h"
#include "language/language.h"
#include "turns/dialogue.h"

namespace torvik {

inline QString FromGame(std::string_view cp1251) { return QString::fromStdString(FromCp1251(cp1251)); }

inline std::string ToGame(const QString& text) { return ToCp1251(text.toStdString()); }
// True when every character of the text has its place in code page 1251, so that it is kept as typed.
inline bool FitsCodePage(const QString& text) { return FromGame(ToGame(text)) == text; }

// A number with its thousands set apart by a narrow no-break space, as Russian print does
// ("1 234 567"), so that a number never breaks across lines.
inline QString GroupedNumber(int64_t value) {
  const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  QString digits = QString::number(magnitude);
  for (auto at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, QChar(0x202F));
  return value < 0 ? QStringLiteral("-") + digits : digits;
}

// Everything the pager is ever given to show, in the window's language: the dialogue's
// questions, the computer's words and the longest number the keypad can type.
inline QStringList PagerTexts() {
  QStringList texts;
  for (const std::string* text : {&pager::Sell(), &pager::SellMore(), &pager::Buy(), &pager::BuyMore(),
                                  &pager::WhichFirm(), &pager::HowMany(), &pager::WhoseRate(), &pager::Selling(),
                                  &pager::Buying()}) {
    texts << GameText(*text);
  }
  texts << QString(20, QLatin1Char('0')) << QString(20, QLatin1Char('8'));
  return texts;
}

// The pixels a one-line field has for its text: its width less the frame, the margins and the two
// pixels Qt keeps clear on each side, less one for the cursor's place.
inline int PagerRoom(const QLineEdit& edit) {
  const QMargins margins = edit.textMargins();
  return edit.contentsRect().width() - margins.left() - margins.right() - 2 * 2 - 1;
}

}  // namespace torvik
