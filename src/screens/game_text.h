// The core keeps its text in code page 1251; the screens speak Unicode. These convert at the edge.
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "model/text.h"

namespace torvik {

inline QString FromGame(std::string_view cp1251) { return QString::fromStdString(FromCp1251(cp1251)); }

inline std::string ToGame(const QString& text) { return ToCp1251(text.toStdString()); }

}  // namespace torvik
