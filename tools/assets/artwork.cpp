// Every picture of the game, painted with QPainter. Fonts are picked by family name at fixed
// pixel sizes and all "randomness" comes from a fixed-seed generator, so a build always
// produces the same files.
#include "artwork.h"

#include "art_kit.h"

namespace torvik::art {

QImage Logo(double ratio) {
  const kit::AtRatio at(ratio);
  return kit::LogoPicture();
}

QStringList PictureFiles() {
  return {QStringLiteral("QXlog.tvk"),    QStringLiteral("Play.tvk"),  QStringLiteral("Copybook.tvk"),
          QStringLiteral("Notes.tvk"),    QStringLiteral("Tablo.tvk"), QStringLiteral("Note.tvk"),
          QStringLiteral("Next.tvk"),     QStringLiteral("TOfRec.tvk")};
}

QImage Picture(const QString& file, double ratio) {
  const kit::AtRatio at(ratio);
  if (file == QLatin1String("QXlog.tvk")) return kit::BannerPicture();
  if (file == QLatin1String("Play.tvk")) return kit::PlayPicture();
  if (file == QLatin1String("Copybook.tvk")) return kit::CopybookPicture();
  if (file == QLatin1String("Notes.tvk")) return kit::NotesPicture();
  if (file == QLatin1String("Tablo.tvk")) return kit::TabloPicture();
  if (file == QLatin1String("Note.tvk")) return kit::NotePicture();
  if (file == QLatin1String("Next.tvk")) return kit::NextPicture();
  if (file == QLatin1String("TOfRec.tvk")) return kit::RecordsPicture();
  return {};
}

}  // namespace torvik::art
