// Shared pieces of the language's window tests.
#pragma once

#include <QString>

namespace torvik::guitest {

inline bool HasCyrillic(const QString& text) {
  for (QChar c : text) {
    if (c.unicode() >= 0x0400 && c.unicode() <= 0x04FF) return true;
  }
  return false;
}

}  // namespace torvik::guitest
