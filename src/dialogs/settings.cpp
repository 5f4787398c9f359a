/*
 * Loads and saves the player's settings as an INI file, treating what it reads as text anyone may
 * have edited. LoadSettings starts from the defaults and replaces a field only when its value has
 * a usable type and range; SaveSettings limits numbers and lengths to the same bounds, so that the
 * next load accepts them. The two share no state but the file: each call opens its own QSettings,
 * and they agree through the key names, the KindWord and KindOf pair and RememberedName, which
 * must change together.
 */
#include "dialogs/settings.h"

#include <QSettings>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <memory>
#include <optional>

#include "model/constants.h"

namespace torvik {
namespace {

// Fixed names, so the file's place does not follow the application's (translated) name.
std::unique_ptr<QSettings> OpenSettings() {
  return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("torvik"), QStringLiteral("torvik"));
}

// QVariant calls every text but "", "0" and "false" true; a hand-edited "maybe" keeps the default.
bool ReadBool(const QSettings& settings, const QString& key, bool fallback) {
  // A value read from an INI file comes back as a string, while one set earlier in this process
  // may still be a bool, so both are taken. A missing key gives an invalid variant and a text with
  // commas a string list; both end in the fallback.
  const QVariant value = settings.value(key);
  if (value.typeId() == QMetaType::Bool) return value.toBool();
  if (value.typeId() != QMetaType::QString) return fallback;
  const QString text = value.toString().trimmed().toLower();
  if (text == QLatin1String("true") || text == QLatin1String("1")) return true;
  if (text == QLatin1String("false") || text == QLatin1String("0")) return false;
  return fallback;
}

// A number outside low..high is refused, not moved to the nearest bound. For a range of 2..8, " 5
// " gives 5, while "9", "5.5" and a missing key give nothing, and the caller puts in its default.
std::optional<int> ReadInt(const QSettings& settings, const QString& key, int low, int high) {
  const QVariant value = settings.value(key);
  bool ok = false;
  int number = 0;
  if (value.typeId() == QMetaType::Int) {
    number = value.toInt(&ok);
  } else if (value.typeId() == QMetaType::QString) {
    number = value.toString().trimmed().toInt(&ok);
  }
  if (!ok || number < low || number > high) return std::nullopt;
  return number;
}

// The kinds are written as words, so that a hand-edited file reads plainly.
QString KindWord(RememberedPlayer::Kind kind) {
  // A new kind needs its word here and in KindOf: without the first it is saved as "person",
  // without the second its player is dropped on loading.
  switch (kind) {
    case RememberedPlayer::Kind::Computer: return QStringLiteral("computer");
    case RememberedPlayer::Kind::StrongComputer: return QStringLiteral("strong");
    case RememberedPlayer::Kind::Program: return QStringLiteral("program");
    case RememberedPlayer::Kind::Person: break;
  }
  return QStringLiteral("person");
}

// An unknown word gives nothing rather than Person, so a damaged entry does not come back as a
// human player.
std::optional<RememberedPlayer::Kind> KindOf(const QVariant& value) {
  if (value.typeId() != QMetaType::QString) return std::nullopt;
  const QString word = value.toString().trimmed().toLower();
  if (word == QLatin1String("person")) return RememberedPlayer::Kind::Person;
  if (word == QLatin1String("computer")) return RememberedPlayer::Kind::Computer;
  if (word == QLatin1String("strong")) return RememberedPlayer::Kind::StrongComputer;
  if (word == QLatin1String("program")) return RememberedPlayer::Kind::Program;
  return std::nullopt;
}

}  // namespace

QString RememberedName(const QString& name) {
  QString kept;
  int characters = 0;
  for (int i = 0; i < name.size() && characters < SettingsNameLength; ++i) {
    // The bounds test comes before name[i + 1] is read. A surrogate without its partner is taken
    // as a single unit, falls in Other_Surrogate and is dropped below.
    const bool pair = name[i].isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate();
    const char32_t code = pair ? QChar::surrogateToUcs4(name[i], name[i + 1]) : name[i].unicode();
    const int length = pair ? 2 : 1;
    const QChar::Category category = QChar::category(code);
    const bool unwanted = category == QChar::Other_Control || category == QChar::Other_Format ||
                          category == QChar::Other_Surrogate || category == QChar::Separator_Line ||
                          category == QChar::Separator_Paragraph;
    if (!unwanted) {
      kept += name.mid(i, length);
      // Dropped characters do not use up the limit: a tab followed by ten letters keeps all ten
      // letters.
      ++characters;
    }
    // Skips the second half of a pair; the loop's own ++i does the rest.
    i += length - 1;
  }
  return kept;
}

Settings LoadSettings() {
  const Settings defaults;
  Settings read;
  const std::unique_ptr<QSettings> opened = OpenSettings();
  QSettings& settings = *opened;
  // A file that cannot be accessed or parsed gives the defaults as a whole, not a mixture.
  if (settings.status() != QSettings::NoError) return defaults;

  read.music = ReadBool(settings, QStringLiteral("music"), defaults.music);
  read.boxAfterComputer = ReadBool(settings, QStringLiteral("boxAfterComputer"), defaults.boxAfterComputer);
  read.quickComputer = ReadBool(settings, QStringLiteral("quickComputer"), defaults.quickComputer);
  read.fullScreen = ReadBool(settings, QStringLiteral("fullScreen"), defaults.fullScreen);
  const QString language = settings.value(QStringLiteral("language")).toString().trimmed().toLower();
  // Any other text leaves the field empty, which stands for the system's language.
  if (language == QLatin1String("ru") || language == QLatin1String("en")) read.language = language;
  read.contrast = ReadBool(settings, QStringLiteral("contrast"), defaults.contrast);
  read.coachChances = ReadBool(settings, QStringLiteral("coachChances"), defaults.coachChances);
  read.coachHints = ReadBool(settings, QStringLiteral("coachHints"), defaults.coachHints);
  read.lastCount = ReadInt(settings, QStringLiteral("lastCount"), MinPlayers, MaxPlayers).value_or(defaults.lastCount);
  read.netPort = ReadInt(settings, QStringLiteral("netPort"), MinNetPort, 65535).value_or(defaults.netPort);
  if (const QVariant address = settings.value(QStringLiteral("netAddress")); address.typeId() == QMetaType::QString) {
    read.netAddress = address.toString().trimmed().left(MaxAddressLength);
  }

  // The players' list: a damaged count reads none, a count past eight reads eight, and a player
  // with a wrong kind or no name is passed over (the rest keep their order).
  const int size = settings.beginReadArray(QStringLiteral("lastPlayers"));
  for (int i = 0; i < std::min(size, SettingsMaxPlayers); ++i) {
    settings.setArrayIndex(i);
    const QVariant name = settings.value(QStringLiteral("name"));
    const std::optional<RememberedPlayer::Kind> kind = KindOf(settings.value(QStringLiteral("kind")));
    if (name.typeId() != QMetaType::QString || !kind) continue;
    // The name is cleaned before the blank test, so one made only of control characters is passed
    // over too. The test trims a copy; blanks around a kept name stay.
    RememberedPlayer player{RememberedName(name.toString()), *kind};
    if (player.name.trimmed().isEmpty()) continue;
    read.lastPlayers.append(player);
  }
  settings.endArray();
  return read;
}

void SaveSettings(const Settings& settings) {
  const std::unique_ptr<QSettings> opened = OpenSettings();
  QSettings& file = *opened;
  file.setValue(QStringLiteral("music"), settings.music);
  file.setValue(QStringLiteral("boxAfterComputer"), settings.boxAfterComputer);
  file.setValue(QStringLiteral("quickComputer"), settings.quickComputer);
  file.setValue(QStringLiteral("fullScreen"), settings.fullScreen);
  if (settings.language == QLatin1String("ru") || settings.language == QLatin1String("en")) {
    file.setValue(QStringLiteral("language"), settings.language);
  } else {
    // Without the removal an earlier "ru" or "en" would stay in the file and override the system's
    // language at the next start.
    file.remove(QStringLiteral("language"));
  }
  file.setValue(QStringLiteral("contrast"), settings.contrast);
  file.setValue(QStringLiteral("coachChances"), settings.coachChances);
  file.setValue(QStringLiteral("coachHints"), settings.coachHints);
  // Clamped because ReadInt refuses what is out of range: a count of 12 is saved as 8, where an
  // unclamped 12 would come back as the default 2.
  file.setValue(QStringLiteral("lastCount"), std::clamp(settings.lastCount, MinPlayers, MaxPlayers));
  file.setValue(QStringLiteral("netPort"), std::clamp(settings.netPort, MinNetPort, 65535));
  file.setValue(QStringLiteral("netAddress"), settings.netAddress.left(MaxAddressLength));
  // The old list goes first: after a change from five players to three, the fourth and fifth
  // entries would otherwise stay in the file.
  file.remove(QStringLiteral("lastPlayers"));
  file.beginWriteArray(QStringLiteral("lastPlayers"));
  int index = 0;
  for (const RememberedPlayer& player : settings.lastPlayers) {
    if (index == SettingsMaxPlayers) break;
    file.setArrayIndex(index++);
    file.setValue(QStringLiteral("name"), RememberedName(player.name));
    file.setValue(QStringLiteral("kind"), KindWord(player.kind));
  }
  file.endArray();
  // A failed write shows only in status(), which is not read here; the caller gets no sign of it.
  file.sync();
}

}  // namespace torvik
