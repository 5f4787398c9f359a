/*
 * Turns the core's Russian texts into the window's language at the moment they are shown. Russian
 * passes straight through; for English a text is tried as a whole catalogue entry, then as the
 * share-shortage sentence, then against the patterns, and stays Russian when nothing matches. Move
 * lines and hints take another path: they are composed from the record's parts, because their
 * wording varies too much to be matched as finished sentences. The functions that show texts read
 * `current`, which UseLanguage changes together with the installed translators, so a text already
 * handed out keeps its old language.
 */
#include "language/language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <QTranslator>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

#include "coach/coach.h"
#include "model/game_state.h"
#include "model/history.h"
#include "language/game_text.h"
#include "turns/chronicle.h"
#include "turns/overview.h"

namespace torvik {
namespace {

// English only while the English catalogue is installed: UseLanguage sets it after the load has
// succeeded, so the code that composes texts can rely on there being translations.
Language current = Language::Russian;
// Qt keeps just a pointer to an installed translator and does not own it, so the object has to
// live here for as long as it is installed.
std::unique_ptr<QTranslator> installed;
std::unique_ptr<QTranslator> qtOwn;  // Qt's own dialogs (the file chooser) in the game's language

// Must equal the literal "GameText" in the QT_TRANSLATE_NOOP marks: lupdate reads the literal from
// the source, while lookups at run time use this constant.
constexpr const char* Context = "GameText";

// The core's whole texts: the pager's questions and words, the refusals and the file errors'
// causes. They are listed here so that lupdate finds them; the core writes the same Russian.
[[maybe_unused]] constexpr std::array WholeTexts = {
    QT_TRANSLATE_NOOP("GameText", "Продаёшь?"),
    QT_TRANSLATE_NOOP("GameText", "Ещё продашь?"),
    QT_TRANSLATE_NOOP("GameText", "Покупаешь?"),
    QT_TRANSLATE_NOOP("GameText", "Ещё купишь?"),
    QT_TRANSLATE_NOOP("GameText", "Какой фирмы?"),
    QT_TRANSLATE_NOOP("GameText", "Сколько акций?"),
    QT_TRANSLATE_NOOP("GameText", "Чей курс изменить?"),
    QT_TRANSLATE_NOOP("GameText", "Продаю"),
    QT_TRANSLATE_NOOP("GameText", "Покупаю"),
    QT_TRANSLATE_NOOP("GameText", "Куда Вам столько денег?\rУбьют ещё!"),
    QT_TRANSLATE_NOOP("GameText", "Нельзя иметь больше 900000\rакций одной фирмы"),
    QT_TRANSLATE_NOOP("GameText", "Наберите номер фирмы, от 1 до 8"),
    QT_TRANSLATE_NOOP("GameText", "Наберите число акций (0 - ничего)"),
    QT_TRANSLATE_NOOP("GameText", "Слишком большое число: наберите заново"),
    QT_TRANSLATE_NOOP("GameText", "Денег стало бы больше 2147483647: продайте меньше"),
    QT_TRANSLATE_NOOP("GameText", "Ошибка чтения файла"),
    QT_TRANSLATE_NOOP("GameText", "Игра окончена, сохранить её нельзя"),
    QT_TRANSLATE_NOOP("GameText", "Компьютер"),
    QT_TRANSLATE_NOOP("GameText", "Компьютер+"),
    QT_TRANSLATE_NOOP("GameText", "файл или папка не найдены"),
    QT_TRANSLATE_NOOP("GameText", "доступ запрещён"),
    QT_TRANSLATE_NOOP("GameText", "диск переполнен"),
    QT_TRANSLATE_NOOP("GameText", "превышена дисковая квота"),
    QT_TRANSLATE_NOOP("GameText", "диск открыт только для чтения"),
    QT_TRANSLATE_NOOP("GameText", "на месте файла находится папка"),
    QT_TRANSLATE_NOOP("GameText", "в пути к файлу стоит файл, а не папка"),
    QT_TRANSLATE_NOOP("GameText", "сбой устройства ввода-вывода"),
    QT_TRANSLATE_NOOP("GameText", "на месте файла находится не обычный файл (канал или устройство)"),
    QT_TRANSLATE_NOOP("GameText", "символические ссылки замкнуты в петлю или их цепочка слишком длинна"),
    QT_TRANSLATE_NOOP("GameText", "символическая ссылка ведёт за пределы папки игры"),
    QT_TRANSLATE_NOOP("GameText", "символическая ссылка ведёт к несуществующему файлу"),
    QT_TRANSLATE_NOOP("GameText", "слишком длинное имя файла"),
    QT_TRANSLATE_NOOP("GameText", "открыто слишком много файлов"),
    QT_TRANSLATE_NOOP("GameText", "не хватает памяти"),
    QT_TRANSLATE_NOOP("GameText", "файл слишком велик"),
    QT_TRANSLATE_NOOP("GameText", "файл занят"),
    QT_TRANSLATE_NOOP("GameText", "ресурс временно недоступен"),
    QT_TRANSLATE_NOOP("GameText", "операция прервана"),
    QT_TRANSLATE_NOOP("GameText", "файл на сетевом диске больше недоступен"),
    QT_TRANSLATE_NOOP("GameText", "файл уже существует"),
    QT_TRANSLATE_NOOP("GameText", "слишком много ссылок"),
    QT_TRANSLATE_NOOP("GameText", "недопустимая операция для этого файла"),
    QT_TRANSLATE_NOOP("GameText", "чтение за концом файла"),
};

// The core's texts with numbers or file names in them: the Russian with %1, %2 where the core
// puts its figures. `words` marks the arguments that are themselves texts of the catalogue (a
// file error's cause); the others (numbers, file names) go in as they are. One to three arguments.
struct Pattern {
  // Serves twice: as the catalogue key, and as the text from which the matching expression is
  // built. Its placeholders must stand in rising order, since captures are numbered by position.
  const char* source;
  unsigned words = 0;  // bit k: argument k+1 is translated too
};

// The first match wins, so a longer pattern must precede a shorter one that would also fit. "Не
// хватает денег: нужно 500, у вас 120, можно купить до 2" also fits the two-argument pattern, with
// "120, можно купить до 2" as its second argument; the same holds for the two "ошибка
// ввода-вывода" entries.
const std::vector<Pattern>& Patterns() {
  static const std::vector<Pattern> patterns = {
      {QT_TRANSLATE_NOOP("GameText", "Фирмы %1 нет: номер фирмы от 1 до 8")},
      {QT_TRANSLATE_NOOP("GameText", "Не хватает денег: нужно %1, у вас %2, можно купить до %3")},
      {QT_TRANSLATE_NOOP("GameText", "Не хватает денег: нужно %1, у вас %2")},
      {QT_TRANSLATE_NOOP("GameText", "Больше 900000 акций одной фирмы нельзя: у вас %1")},
      {QT_TRANSLATE_NOOP("GameText", "Игра сохранена: Игра %1")},
      {QT_TRANSLATE_NOOP("GameText", "Не удалось прочитать файл %1: %2"), 0b10},
      {QT_TRANSLATE_NOOP("GameText", "Не удалось записать файл %1: %2"), 0b10},
      {QT_TRANSLATE_NOOP("GameText", "ошибка ввода-вывода %1 (%2)")},
      {QT_TRANSLATE_NOOP("GameText", "ошибка ввода-вывода %1")},
      {QT_TRANSLATE_NOOP("GameText",
                         "Файл %1 был повреждён и заменён новой таблицей рекордов; прежний файл сохранён как %2.")},
  };
  return patterns;
}

// Makes an anchored expression from a pattern: "ошибка ввода-вывода %1 (%2)" becomes the literal
// words with a capture in place of each placeholder. The captures need at least one character, and
// the dot also matches line breaks, so a file name may contain one.
QRegularExpression PatternExpression(const QString& source) {
  // Escaping comes first so that brackets and full stops in the text match literally. It also
  // turns "%1" into "\%1", which is why the search below expects a backslash before the percent
  // sign.
  QString expression = QRegularExpression::escape(source);
  static const QRegularExpression argument(QStringLiteral("\\\\%(\\d)"));
  expression.replace(argument, QStringLiteral("(.+?)"));
  return QRegularExpression(QStringLiteral("^") + expression + QStringLiteral("$"),
                            QRegularExpression::DotMatchesEverythingOption);
}

// Qt returns the source itself when it finds no translation, so callers can recognise a miss by
// comparing the result with what they passed in.
QString Translated(const QString& russian) {
  return QCoreApplication::translate(Context, russian.toUtf8().constData());
}

// "У вас только 3 акции фирмы 5": the Russian agrees the word with the count, the translation
// takes the count as its plural.
bool TranslateShortOfShares(const QString& russian, QString& shown) {
  static const QRegularExpression expression(
      QStringLiteral("^У вас только (\\d+) (акция|акции|акций) фирмы (.+)$"));
  const QRegularExpressionMatch match = expression.match(russian);
  if (!match.hasMatch()) return false;
  const int count = match.captured(1).toInt();
  // The plural form is chosen by `count`, which replaces %n inside translate(); arg() then fills
  // %1. For "У вас только 3 акции фирмы 5" the count is 3 and the firm "5". The key always says
  // "акций", whichever form the core wrote.
  shown = QCoreApplication::translate("GameText", "У вас только %n акций фирмы %1", nullptr, count).arg(match.captured(3));
  return true;
}

QString TranslateText(const QString& russian) {
  if (russian.isEmpty()) return russian;
  const QString whole = Translated(russian);
  // An unchanged result counts as a miss and the search goes on. An entry whose translation equals
  // its source still comes out right, because the last resort returns the same text.
  if (whole != russian) return whole;
  QString shown;
  if (TranslateShortOfShares(russian, shown)) return shown;
  // Built once, at the first text that gets this far, and kept in the order of Patterns(), so that
  // index p means the same pattern in both.
  static const std::vector<QRegularExpression> expressions = [] {
    std::vector<QRegularExpression> made;
    for (const Pattern& pattern : Patterns()) made.push_back(PatternExpression(QString::fromUtf8(pattern.source)));
    return made;
  }();
  for (std::size_t p = 0; p < expressions.size(); ++p) {
    const QRegularExpressionMatch match = expressions[p].match(russian);
    if (!match.hasMatch()) continue;
    const Pattern& pattern = Patterns()[p];
    QStringList arguments;
    // Capture 0 is the whole match, so the arguments start at 1.
    for (int k = 1; k <= match.lastCapturedIndex(); ++k) {
      const QString argument = match.captured(k);
      // With words = 0b10, "Не удалось прочитать файл a.sav: диск переполнен" keeps "a.sav" (bit 0
      // clear) and looks up "диск переполнен" (bit 1 set). The call is recursive because a cause
      // can itself be a pattern, such as an input-output error with its number.
      arguments << ((pattern.words >> (k - 1)) & 1u ? TranslateText(argument) : argument);
    }
    // All at once, so that a "%2" inside a file name is not taken for the next argument.
    const QString text = QCoreApplication::translate(Context, pattern.source);
    if (arguments.size() == 1) return text.arg(arguments[0]);
    if (arguments.size() == 2) return text.arg(arguments[0], arguments[1]);
    // value() gives an empty string past the end of the list, but arguments[0] does not: a pattern
    // needs at least one placeholder.
    return text.arg(arguments[0], arguments.value(1), arguments.value(2));
  }
  return russian;
}

}  // namespace

Language SystemLanguage(const char* lcAll, const char* lcMessages, const char* lang) {
  for (const char* value : {lcAll, lcMessages, lang}) {
    // An empty variable counts as unset, and the next one is asked.
    if (value == nullptr || *value == '\0') continue;
    const std::string_view name(value);
    // The two letters must end the name or be followed by a separator: "en", "en_GB.UTF-8" and
    // "en.UTF-8" pass, while "eng" does not.
    const bool english = name.substr(0, 2) == "en" && (name.size() == 2 || name[2] == '_' || name[2] == '.' ||
                                                      name[2] == '@');
    // The first variable with a value settles it, even when a later one disagrees: LC_ALL=C with
    // LANG=en_US gives Russian.
    return english ? Language::English : Language::Russian;
  }
  return Language::Russian;
}

Language SystemLanguage() {
  return SystemLanguage(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

// The words are compared exactly, so "EN" falls through to the system's language.
Language ChosenLanguage(const QString& setting) {
  if (setting == QLatin1String("ru")) return Language::Russian;
  if (setting == QLatin1String("en")) return Language::English;
  return SystemLanguage();
}

// Call it once the application object exists, since Qt installs translators into that. The old
// translators are taken out before they are destroyed, so repeated calls do not stack catalogues.
void UseLanguage(Language language) {
  if (installed != nullptr) {
    QCoreApplication::removeTranslator(installed.get());
    installed.reset();
  }
  if (qtOwn != nullptr) {
    QCoreApplication::removeTranslator(qtOwn.get());
    qtOwn.reset();
  }
  // Set before anything is loaded, so that the early return after a failed load leaves Russian in
  // force.
  current = Language::Russian;
  if (language != Language::English) {
    // Qt speaks English by itself; in Russian its catalogue comes from the system
    // (qt6-translations-l10n), and without it Qt's few dialogs stay English.
    auto qt = std::make_unique<QTranslator>();
    if (qt->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
      // Ownership moves to `qtOwn` only after a successful load; otherwise the local translator is
      // destroyed and `qtOwn` stays null.
      QCoreApplication::installTranslator(qt.get());
      qtOwn = std::move(qt);
    }
    return;
  }
  auto translator = std::make_unique<QTranslator>();
  // Compiled into the program at build time; missing only in a broken build, which then speaks Russian.
  if (!translator->load(QStringLiteral(":/i18n/torvik_en.qm"))) return;
  QCoreApplication::installTranslator(translator.get());
  // Moving the unique_ptr leaves the translator at the same address, so the pointer Qt was given
  // stays valid.
  installed = std::move(translator);
  current = Language::English;
}

Language CurrentLanguage() { return current; }

QString GameText(std::string_view cp1251) { return GameText(FromGame(cp1251)); }

QString GameText(const QString& russian) {
  // Russian is shown as the core wrote it, with no lookup at all.
  if (current == Language::Russian) return russian;
  return TranslateText(russian);
}

QString ShownPlayerName(const std::string& cp1251) {
  const QString name = FromGame(cp1251);
  if (current == Language::Russian) return name;
  // Only the two computer marks are looked up. A person who calls himself by some other catalogue
  // text, "Продаю" for instance, keeps that name.
  if (cp1251 == ComputerName() || cp1251 == StrongComputerName()) return Translated(name);
  return name;
}

QString ShownName(const GameState& game, int seat) {
  const QString shown = FromGame(DisplayName(game, seat));
  if (current == Language::Russian) return shown;
  const std::string& name = game.Players.at(static_cast<std::size_t>(seat)).Name;
  // Seats count from 0, people from 1: seat 0 is shown as "Игрок 1".
  if (name.empty()) return QCoreApplication::translate("GameText", "Игрок %1").arg(seat + 1);
  if (name == ComputerName() || name == StrongComputerName()) {
    // "Компьютер 2": the mark in the language, the number as the core gave it.
    const QString mark = FromGame(name);
    // Everything after the mark is kept: in "Компьютер 2" the mark is 9 characters long, so mid(9)
    // gives " 2", space included.
    return Translated(mark) + shown.mid(mark.size());
  }
  return shown;
}

QString ComposeMoveLine(const GameState& game, const MoveRecord& move) {
  const auto words = [](const char* text) { return QCoreApplication::translate(Context, text); };
  // The direction is kept apart from the size, and the size is counted in steps of PriceStep, so
  // the sign is added here and the step multiplied out.
  const auto signedStep = [](bool down, int step) {
    return (down ? QStringLiteral("-") : QStringLiteral("+")) + QString::number(step * PriceStep);
  };
  QStringList parts;
  // Writes trades [from, to) as runs of one direction: two sales and then a purchase give "продал
  // A, B" and "купил C" as separate parts. Their order is kept, so a sale after that purchase
  // starts a new part.
  const auto trades = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to;) {
      const bool sold = move.Trades[i].Sold;
      QStringList items;
      // Shares `i` with the outer loop, which has no step of its own. The first trade always
      // matches its own direction, so each round moves forward.
      for (; i < to && move.Trades[i].Sold == sold; ++i) {
        const TradeNote& trade = move.Trades[i];
        items << words(QT_TRANSLATE_NOOP("GameText", "%1 ф.%2 по %3"))
                     .arg(trade.Count)
                     .arg(int{trade.Firm})
                     .arg(trade.Price);
      }
      parts << (sold ? words(QT_TRANSLATE_NOOP("GameText", "продал %1")) : words(QT_TRANSLATE_NOOP("GameText", "купил %1")))
                   .arg(items.join(QStringLiteral(", ")));
    }
  };
  // Splits the trades into those before the roll and those after it. The limit keeps both ranges
  // inside the list: with 3 trades and RollAt 5, all three are written before the roll.
  const std::size_t rollAt = std::min<std::size_t>(move.RollAt, move.Trades.size());
  trades(0, rollAt);
  // Firm 0 means that no roll was recorded; the free choice is then left out as well.
  if (move.RollFirm != 0) {
    parts << words(QT_TRANSLATE_NOOP("GameText", "бросок: фирма %1: %2"))
                 .arg(int{move.RollFirm})
                 .arg(signedStep(move.RollDown, move.RollStep));
    if (move.FreeFirm != 0) {
      parts << words(QT_TRANSLATE_NOOP("GameText", "выбор: фирма %1: %2"))
                   .arg(int{move.FreeFirm})
                   .arg(signedStep(move.FreeDown, move.FreeStep));
    } else if (!move.FreePending) {
      // Written only when there is no chosen firm and no choice pending; a pending choice adds
      // nothing to the line.
      parts << words(QT_TRANSLATE_NOOP("GameText", "выбора нет"));
    }
  }
  trades(rollAt, move.Trades.size());
  if (move.Dropped > 0) parts << words(QT_TRANSLATE_NOOP("GameText", "ещё сделок: %1")).arg(move.Dropped);
  if ((move.Notes & NoteHint) != 0) parts << words(QT_TRANSLATE_NOOP("GameText", "подсказка"));
  if ((move.Notes & NoteSeatFault) != 0) parts << words(QT_TRANSLATE_NOOP("GameText", "сбой программы, играет Компьютер"));

  QString line = QString::number(int{move.Move}) + QStringLiteral(". ");
  // A seat beyond the game's players gets "?" here, because ShownName would index the player list
  // with it.
  line += move.Seat < game.PlayerCount() ? ShownName(game, move.Seat) : QStringLiteral("?");
  line += QLatin1Char(':');
  if (parts.isEmpty()) return line + QStringLiteral(" -");
  for (qsizetype i = 0; i < parts.size(); ++i) line += (i == 0 ? QStringLiteral(" ") : QStringLiteral("; ")) + parts[i];
  return line;
}

QString ShownMoveLine(const GameState& game, const MoveRecord& move) {
  if (current == Language::Russian) return FromGame(MoveLine(game, move));
  return ComposeMoveLine(game, move);
}

namespace {

// A hint's words from its parts. Only for a translation: the Russian agrees "акция" with the
// count in three forms, which the coach writes itself.
QString ComposeHint(bool freeMove, const std::vector<coach::Trade>& steps, int firm, bool down) {
  // A free move is told by its firm and direction alone; the trades are ignored.
  if (freeMove) {
    return (down ? QCoreApplication::translate("GameText", "Двигай фирму %1 вниз")
                 : QCoreApplication::translate("GameText", "Двигай фирму %1 вверх"))
        .arg(firm);
  }
  if (steps.empty()) return QCoreApplication::translate("GameText", "Не продавай и не покупай");
  QStringList items;
  for (const coach::Trade& trade : steps) {
    // A count is at most the 900000 shares one player may hold of a firm.
    const int count = static_cast<int>(std::clamp<int64_t>(trade.Count, 0, 900000));
    items << (trade.Sell ? QCoreApplication::translate("GameText", "продай %n акций фирмы %1", nullptr, count)
                         : QCoreApplication::translate("GameText", "купи %n акций фирмы %1", nullptr, count))
                 .arg(trade.Firm);
  }
  QString text = items.join(QStringLiteral(", "));
  // The items start with small letters so that they can be joined in any order; only the first of
  // the sentence is raised. The return for an empty list above means there is at least one item
  // here.
  text[0] = text[0].toUpper();
  return text;
}

}  // namespace

QString ShownHint(const coach::Advice& advice) {
  if (current == Language::Russian) return FromGame(advice.Text);
  return ComposeHint(advice.At == coach::Decision::FreeMove, advice.Steps, advice.Firm, advice.Down);
}

QString ShownAlternative(const coach::Advice& advice) {
  if (current == Language::Russian) return FromGame(advice.AlternativeText);
  // The alternative has its own trades and firm but shares the advice's direction and kind of
  // decision.
  return ComposeHint(advice.At == coach::Decision::FreeMove, advice.AlternativeSteps, advice.AlternativeFirm,
                     advice.Down);
}

}  // namespace torvik
