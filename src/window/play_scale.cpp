// The play screen in a window larger than the play area (full screen, a large window): the board
// scaled whole to fill it, drawn from the pictures made for that scale, and the controls over it
// scaled and kept on the places the pictures show them.
#include <QPainter>
#include <QPushButton>
#include <QLineEdit>
#include <QLabel>
#include <initializer_list>
#include <utility>

#include "language/game_text.h"
#include "look/fonts.h"
#include "look/pictures.h"
#include "look/reader.h"
#include "window/play_screen.h"

namespace torvik {

void PlayScreen::resizeEvent(QResizeEvent* event) {
  Screen::resizeEvent(event);
  FitToWindow();
}

void PlayScreen::FitToWindow() {
  const layout::BoardFit fit = layout::FitBoard(width(), height());
  if (fit == Fit()) return;
  // A board shown larger than its pictures' own size is drawn from the finer ones, so that it is
  // as sharp as the screen allows rather than the small board blown up.
  const double ratio = Ratio() * fit.scale;
  if (layout::PictureRatioFor(ratio) != pictureRatio_) TakePictures(ratio);
  SetFit(fit);
  // Before Open the controls are not up yet; Open puts them where the fit has them.
  if (QXlogo == nullptr) return;
  places_.Apply(fit);
  FitPager();
}

void PlayScreen::TakePictures(double ratio) {
  Pictures fresh;
  try {
    fresh = LoadPictures(ratio);
  } catch (const PictureError&) {
    return;  // a picture gone since the game began: the ones in hand serve, resampled
  }
  pictureRatio_ = layout::PictureRatioFor(ratio);
  if (QXlogo == nullptr) {
    pictures_ = std::move(fresh);
    return;
  }
  // As Open keeps it: three bytes a pixel, as in its file.
  BackBitmap = fresh.play.convertToFormat(QImage::Format_RGB888);
  CopybookBitmap = fresh.copybook;
  NotesBitmap = fresh.notes;
  TabloBitmap = fresh.tablo;
  QXlogo->setIcon(QPixmap::fromImage(fresh.banner));
  Mute->setIcon(QPixmap::fromImage(fresh.note));
  Nex->setIcon(QPixmap::fromImage(fresh.next));
  if (!RecordsBitmap.isNull()) {
    try {
      RecordsBitmap = LoadPicture(QStringLiteral("Images/TOfRec.tvk"), ratio);
    } catch (const PictureError&) {
      // The records sheet in hand is drawn again, resampled.
    }
  }
}

void PlayScreen::PlaceOnBoard() {
  for (int k = 1; k <= 10; ++k) places_.Add(Keys[static_cast<std::size_t>(k)]);
  for (QWidget* control : std::initializer_list<QWidget*>{Yes, No, Saveg, Ext, Rb, QXlogo, Mute, Nex, PagerEdit,
                                                          StatusNote, MoverText, MoneyText, RollText, PricesText,
                                                          PagerNews}) {
    places_.Add(control);
  }
  for (int f = 1; f <= FirmCount; ++f) places_.Add(HoldingTexts[static_cast<std::size_t>(f)]);
  places_.Apply(Fit());
  FitPager();
}

void PlayScreen::FitPager() {
  if (PagerEdit == nullptr) return;
  // Narrowed until the longest question of the dialogue fits the display whole.
  PagerEdit->setFont(FitFont(ScaledFont(pagerFont_, Fit().scale), PagerRoom(*PagerEdit), PagerTexts()));
}

void PlayScreen::Refitted(QPainter& painter) {
  for (const std::function<void(QPainter&)>& drawing : endDrawings_) drawing(painter);
}

}  // namespace torvik
