// The language the window speaks. Russian is the game's own and its default: its texts are the
// sources of Qt's translation catalogue and shown as they are. English comes from the catalogue
// translations/torvik_en.ts, compiled into the program.
//
// The rules core keeps its Russian texts in code page 1251 and knows nothing of Qt; the window
// shows them through GameText(), which looks them up in the catalogue under the fixed context
// "GameText" (whole texts, or texts with numbers and file names by their patterns).
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace torvik {

struct GameState;
struct MoveRecord;
namespace coach {
struct Advice;
}

enum class Language { Russian, English };

// The system's language, from the environment as the C library reads it for messages: the first
// of LC_ALL, LC_MESSAGES and LANG that is set and not empty. English for "en" and "en_*"; Russian
// for Russian and for everything else (C, POSIX, unset, any other language).
Language SystemLanguage(const char* lcAll, const char* lcMessages, const char* lang);
Language SystemLanguage();

// The setting's word ("ru", "en"; empty or anything else: the system's language).
Language ChosenLanguage(const QString& setting);

// Installs the catalogue of `language` for the whole application (Russian: none). Screens and
// boxes made afterwards speak it.
void UseLanguage(Language language);
Language CurrentLanguage();

// A text of the core (code page 1251) as the window shows it: the Russian as it is, or its
// translation. A text the catalogue does not know (a number typed in the pager, a name) is
// shown as it is.
QString GameText(std::string_view cp1251);
// The same for a text already in Unicode (an error's text, which the core writes in UTF-8).
QString GameText(const QString& russian);

// A stored name as the window shows it: the computers' marks "Компьютер" and "Компьютер+" in the
// current language, any other name as it is. The stored name itself never changes.
QString ShownPlayerName(const std::string& cp1251);
// The name the panel and the move log give a seat (DisplayName: the computers numbered, a person
// without a name "Игрок N"), in the current language.
QString ShownName(const GameState& game, int seat);
// One move in words (MoveLine), in the current language.
QString ShownMoveLine(const GameState& game, const MoveRecord& move);
// The move line put together from the catalogue's words, whatever the language: in Russian it
// reads exactly as the core's MoveLine (a test holds them together).
QString ComposeMoveLine(const GameState& game, const MoveRecord& move);

// The coach's hint in words, in the current language: the Russian exactly as the coach wrote it
// (Text, AlternativeText), another language put together from the hint's trades or its firm.
QString ShownHint(const coach::Advice& advice);
QString ShownAlternative(const coach::Advice& advice);

}  // namespace torvik
