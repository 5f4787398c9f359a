#include "window/intro_screen.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "layout/layout_qt.h"
#include "music/background_music.h"
#include "language/language.h"
#include "look/reader.h"
#include "dialogs/settings.h"
#include "look/stored_pictures.h"

namespace torvik {

IntroScreen::IntroScreen(ScreenHost& host, QWidget* window) : Screen(host, window) {
  setObjectName(QStringLiteral("IntroScreen"));
  // The intro's texts are the game's own, every letter in the face: without merging, Qt does not
  // ask fontconfig for the faces to fall back on (a sort of every font on the system) before the
  // first window is up.
  QFont own = font();
  own.setStyleStrategy(QFont::NoFontMerging);
  setFont(own);
  Logo = new QPushButton(this);
  Logo->setObjectName(QStringLiteral("Logo"));
  Logo->setGeometry(layout::ToQRect(layout::LogoButton));
  // The English logo is stored at 1x only; Qt scales it on a finer screen.
  const QImage logo = CurrentLanguage() == Language::English ? IntroLogoEnglish() : IntroLogo(layout::PictureRatioFor(Ratio()));
  Logo->setIcon(QPixmap::fromImage(logo));
  // Wider than the button: its left and right edges fall outside.
  Logo->setIconSize(logo.deviceIndependentSize().toSize());
  Logo->setToolTip(tr("Щёлкните, чтобы начать игру"));
  Speak(Logo, tr("Торвик - начать игру"), tr("Enter, пробел или щелчок - к главному меню"));
  // The one control of the intro holds the focus, so that a key passes the intro.
  Logo->setFocusPolicy(Qt::TabFocus);
  Wire(Logo, [this] { LogoClick(); });

  QFont tutorialFont(QStringLiteral("MS Sans Serif"));
  tutorialFont.setPixelSize(13);
  tutorialFont.setBold(true);
  // Slightly wider than the stand-in face's own shape, so that the text's hyphenated pieces and
  // runs of blanks break the lines where they were put to break them.
  tutorialFont.setStretch(105);
  tutorialFont.setStyleStrategy(QFont::NoFontMerging);
  const auto makeText = [&](const char* name, const QString& text, const QRect& geometry) {
    auto* label = new QLabel(text, this);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(geometry);
    label->setFont(tutorialFont);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setLineWidth(1);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextFormat(Qt::PlainText);
    return label;
  };
  Tutorial = makeText("Tutorial",
                      tr("    Торвик - экономическая игра, в кото- рой для достижения победы нужно про- "
                                     "водить операции с акциями.                          В игре могут принимать "
                                     "участие до     8 игроков."),
                      QRect(0, 40, 297, 81));
  Tutorial1 = makeText("Tutorial1",
                       tr("    Программа распространяется бесплатно. Поэтому автор не даёт никаких "
                                      "гарантий её работоспособности и не несёт ответственности за любой "
                                      "ущерб или неудобство, связанные с её использованием."),
                       QRect(0, 120, 297, 121));
  // The notice's lines break freely: they keep clear of the right edge, as they do of the left.
  Tutorial1->setContentsMargins(0, 0, 5, 0);
  Logo->setFocus();
}

bool IntroScreen::Key(QKeyEvent& event) {
  const int key = event.key();
  if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space && key != Qt::Key_Escape) return false;
  host_.Guarded([this] { LogoClick(); });
  return true;
}

void IntroScreen::LogoClick() {
  // The music comes first: if the first melody does not play, the intro stays as it is.
  host_.Tunes().Start();
  // Muted last time: the melody is ready but silent until the sound button.
  if (!host_.Preferences().music) host_.Tunes().MuteClick();
  host_.ShowMenu();
}

}  // namespace torvik
