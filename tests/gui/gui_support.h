// Shared pieces of the window tests: a working folder with the game's data, a recorder in place
// of the message boxes, and steps that click through the screens by the controls' names.
#pragma once

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/data_files.h"
#include "model/text.h"
#include "music/background_music.h"
#include "dialogs/dialogs.h"
#include "window/main_window.h"
#include "window/play_screen.h"
#include "look/radio_group.h"

namespace torvik::guitest {

// The settings file of the whole run: gui_main points XDG_CONFIG_HOME at a folder of its own
// before anything reads the settings, and every test class after another sees what it left.
inline QString SettingsFile() {
  return QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath(QStringLiteral("torvik/torvik.ini"));
}

// A fresh working folder holding links to the pictures, the melodies and the help file that the
// build put beside the game. `melodies` lists the melodies to offer (all seven by default).
class Workdir {
 public:
  explicit Workdir(const std::vector<int>& melodies = {1, 2, 3, 4, 5, 6, 7}) {
    previous_ = QDir::currentPath();
    QDir::setCurrent(dir_.path());
    const QDir data(QStringLiteral(TORVIK_DATA_DIR));
    QFile::link(data.filePath(QStringLiteral("Images")), QStringLiteral("Images"));
    QFile::link(data.filePath(QStringLiteral("Thelp.hlp")), QStringLiteral("Thelp.hlp"));
    QFile::link(data.filePath(QStringLiteral("Thelp.en.hlp")), QStringLiteral("Thelp.en.hlp"));
    QDir().mkdir(QStringLiteral("Music"));
    for (int n : melodies) {
      const QString wav = QStringLiteral("Music/%1.wav").arg(n);
      QFile::link(data.filePath(wav), wav);
    }
  }
  ~Workdir() { QDir::setCurrent(previous_); }
  Workdir(const Workdir&) = delete;
  Workdir& operator=(const Workdir&) = delete;

  QString Path(const QString& name) const { return QDir(dir_.path()).filePath(name); }

 private:
  QTemporaryDir dir_;
  QString previous_;
};

// Stands in for the message boxes: remembers every box and lets a test act while one is "open".
class Recorder final : public Dialogs {
 public:
  void Show(const Box& box) override {
    shown.push_back(box);
    if (onShow) onShow(box);
  }
  int Count(const QString& text) const {
    int n = 0;
    for (const Box& box : shown) n += box.text == text ? 1 : 0;
    return n;
  }
  // The file chooser: remembers its caption and answers with the next of `programs` (empty, as
  // a cancelled chooser, when they run out).
  QString ChooseProgram(const QString& caption) override {
    chooserCaptions.push_back(caption);
    if (programs.empty()) return {};
    const QString path = programs.front();
    programs.erase(programs.begin());
    return path;
  }
  // A question with "Да" and "Нет": remembered, and answered with `confirm`.
  bool Confirm(const QString& text) override {
    questions.push_back(text);
    return confirm;
  }
  std::vector<QString> questions;
  bool confirm = false;
  std::vector<Box> shown;
  std::function<void(const Box&)> onShow;
  // "Сетевая игра": remembers what the dialog was given and answers with `network` (nothing, as
  // a cancelled dialog, while it is unset).
  std::optional<NetworkChoice> AskNetwork(const QString& lastAddress, int port) override {
    networkAsked.emplace_back(lastAddress, port);
    return network;
  }
  std::vector<QString> programs;
  std::vector<QString> chooserCaptions;
  std::optional<NetworkChoice> network;
  std::vector<std::pair<QString, int>> networkAsked;
};

// The music in the window's tests: nothing sounds, but a missing melody fails as in the game.
class SilentMusic final : public BackgroundMusic {
 public:
  void Start() override {
    track = 1;
    Check();
  }
  void MuteClick() override { playing = !playing; }
  void NexClick() override {
    track = track % 7 + 1;
    Check();
  }
  int track = 0;
  bool playing = true;

 private:
  void Check() const {
    const QString file = QStringLiteral("Music/%1.wav").arg(track);
    if (!QFile::exists(DataFile(file))) throw MediaError("Не удаётся открыть файл «" + file.toStdString() + "»");
  }
};

inline SilentMusic& Tunes() {
  static SilentMusic music;
  return music;
}

inline const QString TurnChangeText = QStringLiteral("Переход хода!");

template <typename T>
T* Find(TMain& main, const char* name) {
  return main.findChild<T*>(QString::fromLatin1(name));
}

inline QAbstractButton* Button(TMain& main, const char* name) { return Find<QAbstractButton>(main, name); }

// A real mouse click in the middle of the control (a disabled control ignores it).
inline void Click(QAbstractButton* button) {
  QVERIFY(button != nullptr);
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
}

inline void ClickNamed(TMain& main, const char* name) { Click(Button(main, name)); }

// Radio items are clicked on their round mark.
inline void Choose(QRadioButton* item) {
  QVERIFY(item != nullptr);
  QTest::mouseClick(item, Qt::LeftButton, Qt::NoModifier, QPoint(7, item->height() / 2));
}

inline QString Pager(TMain& main) { return Find<QLineEdit>(main, "PagerEdit")->text(); }

// The keypad as a string: the digit of every enabled key, '.' for a disabled one ("12345678..").
inline QString EnabledDigits(TMain& main) {
  QString keys;
  for (int k = 1; k <= 10; ++k) {
    QAbstractButton* key = Button(main, ("b" + std::to_string(k)).c_str());
    keys += key != nullptr && key->isEnabled() ? QString::number(k % 10) : QStringLiteral(".");
  }
  return keys;
}

// Presses the on-screen keys for a number.
inline void Type(TMain& main, const QString& digits) {
  for (QChar d : digits) {
    const int key = d == QLatin1Char('0') ? 10 : d.digitValue();
    Click(Button(main, ("b" + std::to_string(key)).c_str()));
  }
}

// Typing into a text field, key by key (any letters, Cyrillic too).
inline void TypeText(QWidget* field, const QString& text) {
  for (QChar c : text) QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Intro -> main menu (the music starts) -> new-game setup.
inline void ToSetup(TMain& main) {
  main.show();
  QVERIFY(QTest::qWaitForWindowExposed(&main));
  ClickNamed(main, "Logo");
  QVERIFY(Button(main, "New") != nullptr);
  ClickNamed(main, "New");
  QVERIFY(Find<QLineEdit>(main, "CountEdit") != nullptr);
}

// The count phase: types the count into its field and presses "ВСЁ!".
inline void EnterCount(TMain& main, const QString& text) {
  auto* edit = Find<QLineEdit>(main, "CountEdit");
  QVERIFY(edit != nullptr);
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Delete);
  TypeText(edit, text);
  ClickNamed(main, "All");
}

// A player to register: a person's name, or the computer.
struct Seat {
  bool computer;
  QString name;
};
inline Seat Computer() { return {true, QString()}; }
inline Seat Person(const QString& name) { return {false, name}; }

inline void Register(TMain& main, const std::vector<Seat>& seats) {
  for (const Seat& seat : seats) {
    auto* kinds = Find<RadioGroup>(main, "PlT");
    QVERIFY(kinds != nullptr);
    if (seat.computer) {
      Choose(kinds->Item(1));
      continue;
    }
    Choose(kinds->Item(0));
    auto* name = Find<QLineEdit>(main, "NameEdit");
    QVERIFY(name != nullptr && name->isVisible());
    name->clear();
    TypeText(name, seat.name);
    ClickNamed(main, "All");
  }
}

// The whole setup up to the last press of "ВСЁ!", which the caller makes (it runs the game).
inline void SetUpGame(TMain& main, const std::vector<Seat>& seats) {
  ToSetup(main);
  EnterCount(main, QString::number(seats.size()));
  Register(main, seats);
}

inline std::string Cp(const char* utf8) { return ToCp1251(utf8); }

// With TORVIK_SHOTS naming a folder, keeps a picture of `widget` there as NAME.png, for a person
// to look at (run under Xvfb with QT_QPA_PLATFORM=xcb to see the real fonts).
inline void Shot(QWidget* widget, const QString& name) {
  const QString folder = qEnvironmentVariable("TORVIK_SHOTS");
  if (folder.isEmpty() || widget == nullptr) return;
  QCoreApplication::processEvents();  // what went with deleteLater() is gone from the picture
  QDir().mkpath(folder);
  widget->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

inline bool IsRed(QRgb pixel) { return qRed(pixel) == 255 && qGreen(pixel) == 0 && qBlue(pixel) == 0; }

}  // namespace torvik::guitest
