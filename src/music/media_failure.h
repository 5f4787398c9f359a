// The player's own way of failing: a MediaError with a Russian text, the file names in «».
#pragma once

#include <QString>

#include "music/background_music.h"

namespace torvik::media {

[[noreturn]] inline void Fail(const QString& text) { throw MediaError(text.toStdString()); }

inline QString Quoted(const QString& name) { return QStringLiteral("«%1»").arg(name); }

}  // namespace torvik::media
