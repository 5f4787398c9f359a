// What the play screen draws on its canvas: the layers of the board and the mover's notes, and
// the end of the game over them.
#include <QPainter>
#include <QPushButton>
#include <algorithm>

#include "layout/layout_qt.h"
#include "dialogs/dialogs.h"
#include "panel/exchange_panel.h"
#include "look/fonts.h"
#include "language/game_text.h"
#include "language/language.h"
#include "look/painting.h"
#include "look/pictures.h"
#include "window/play_screen.h"
#include "dialogs/records_dialog.h"
#include "dialogs/settings.h"
#include "look/reader.h"
#include "model/rules.h"

namespace torvik {

const layout::TextPalette& PlayScreen::Palette() const { return layout::Texts(host_.Preferences().contrast); }

void PlayScreen::FormPaint(QPainter& painter) {
  if (!BackBitmap.isNull()) painter.drawImage(0, 0, BackBitmap);
  DrawLayers(painter);
}

std::vector<PlayScreen::LayerItem> PlayScreen::LayerItems(QPainter& painter) {
  // Only from the canvas's own drawing: a canvas at another ratio may measure differently.
  static const std::vector<LayerItem> none;
  const std::vector<LayerItem>& before = drawnLayers_.valid ? drawnLayers_.items : none;
  std::vector<LayerItem> items;
  if (Game.CurrentPlayer >= Game.PlayerCount()) return items;
  items.reserve(4 + 3 * FirmCount);
  const auto text = [&](int x, int y, QString line, const QFont& font, const QColor& ink, const QColor& fill) {
    // The same words in the same place as the last time take up the same rectangle.
    const std::size_t slot = items.size();
    const QPoint at(x, y);
    if (slot < before.size() && !before[slot].marker && before[slot].at == at && before[slot].text == line &&
        before[slot].font == font) {
      items.push_back({std::move(line), font, ink.rgba(), fill.rgba(), at, false, before[slot].rect});
      return;
    }
    // A glyph may reach a little past its cell, an italic one further: a quarter of a line
    // around it, and half a line more past its advance.
    const QSize cell = TextCell(painter, line, font);
    const int room = 2 + cell.height() / 4;
    items.push_back({std::move(line), font, ink.rgba(), fill.rgba(), at, false,
                     QRect(x - room, y - room, cell.width() + 2 * room + cell.height() / 2, cell.height() + 2 * room)});
  };
  const TPlayer& mover = Game.Players[Game.CurrentPlayer];
  const layout::TextPalette& colours = Palette();
  const QColor moverInk = layout::ToQColor(colours.mover.ink), moverFill = layout::ToQColor(colours.mover.fill);

  text(layout::MoverNameAt.x, layout::MoverNameAt.y, ShownPlayerName(mover.Name), GameFont(QStringLiteral("TimesNewRoman"), 18, true, true), moverInk, moverFill);
  text(layout::MoverMoneyAt.x, layout::MoverMoneyAt.y, QString::number(mover.Money), GameFont(QStringLiteral("MSSansSerif"), 10, true, true), moverInk, moverFill);

  const QFont small = GameFont(QStringLiteral("Tahoma"), 8, true);
  for (int f = 1; f <= FirmCount; ++f) {
    const layout::Point at = layout::HoldingsAt(f);
    text(at.x, at.y, QStringLiteral("%1-%2").arg(int{mover.LowPrice[f]}).arg(int{mover.HighPrice[f]}), small,
         layout::ToQColor(colours.holdings.ink), layout::ToQColor(colours.holdings.fill));
    text(at.x + layout::SharesOffset.x, at.y + layout::SharesOffset.y, QString::number(mover.Shares[f]), small,
         layout::ToQColor(colours.holdings.ink), layout::ToQColor(colours.holdings.fill));
  }

  if (Game.RollShown) {
    RollSign = Game.RollDown ? QStringLiteral("-") : QStringLiteral("+");
    FreeSign = Game.FreeDown ? QStringLiteral("-") : QStringLiteral("+");
    const QColor rollInk = layout::ToQColor(colours.roll.ink), rollFill = layout::ToQColor(colours.roll.fill);
    text(layout::RollLineAt.x, layout::RollLineAt.y, QStringLiteral("%1 : %2%3").arg(int{Game.RollFirm}).arg(RollSign).arg(int{Game.RollStep} * 10),
         small, rollInk, rollFill);
    text(layout::FreeLineAt.x, layout::FreeLineAt.y, QStringLiteral("? : %1%2").arg(FreeSign).arg(int{Game.FreeStep} * 10), small, rollInk, rollFill);
  } else {
    // Kept as empty places, so that the slots line up whether the roll shows or not.
    items.resize(items.size() + 2);
  }

  const bool ringed = host_.Preferences().contrast;
  for (int f = 1; f <= FirmCount; ++f) {
    const int level = Game.Board.RateLevel[f];
    if (level < 1 || level > MaxLevel) {
      items.emplace_back();
      continue;
    }
    const QPoint at(Game.Board.TrackX[f][level], Game.Board.TrackY[f][level]);
    items.push_back({QString(), QFont(), ringed ? 1u : 0u, 0, at, true,
                     QRect(at.x() - 1, at.y() - 1, layout::MarkerWidth + 2, layout::MarkerHeight + 2)});
  }
  return items;
}

void PlayScreen::DrawItem(QPainter& painter, const LayerItem& item) {
  if (item.rect.isEmpty()) return;
  if (item.marker) {
    DrawMarker(painter, item.at.x(), item.at.y(), item.ink != 0);
  } else {
    TextOut(painter, item.at.x(), item.at.y(), item.text, item.font, QColor::fromRgba(item.ink), QColor::fromRgba(item.fill));
  }
}

void PlayScreen::DrawLayers(QPainter& painter, QRegion* touched) {
  // Every picture, text and marker drawn adds its rectangle to `touched`, so that a repaint
  // can show exactly the pixels that may have changed.
  const auto picture = [&](int x, int y, const QImage& image) {
    if (image.isNull()) return;
    painter.drawImage(x, y, image);
    if (touched != nullptr) *touched += QRect(QPoint(x, y), image.deviceIndependentSize().toSize());
  };
  // A repaint of part of the window skips the texts whose lines lie wholly outside it: setting
  // their glyphs costs far more than the clipped drawing saves.
  const QRegion clip = touched == nullptr && painter.hasClipping() ? painter.clipRegion() : QRegion();
  picture(layout::TabloAt.x, layout::TabloAt.y, TabloBitmap);
  picture(layout::NotesAt.x, layout::NotesAt.y, NotesBitmap);
  picture(layout::CopybookAt.x, layout::CopybookAt.y, CopybookBitmap);
  for (const LayerItem& item : LayerItems(painter)) {
    if (item.rect.isEmpty() || (!clip.isEmpty() && !clip.intersects(item.rect))) continue;
    DrawItem(painter, item);
    if (touched != nullptr) *touched += item.rect;
  }
}

void PlayScreen::CanvasRedrawn(const QRegion* board) {
  if (board == nullptr) {
    drawnLayers_.valid = false;
  } else {
    drawnLayers_.stale += *board;
  }
}

void PlayScreen::DrawChangedLayers(QPainter& painter, QRegion& touched) {
  std::vector<LayerItem> items = LayerItems(painter);
  const std::array<qint64, 3> pictures{TabloBitmap.cacheKey(), NotesBitmap.cacheKey(), CopybookBitmap.cacheKey()};
  const std::array<std::pair<QPoint, const QImage*>, 3> placed{{{layout::ToQPoint(layout::TabloAt), &TabloBitmap},
                                                                {layout::ToQPoint(layout::NotesAt), &NotesBitmap},
                                                                {layout::ToQPoint(layout::CopybookAt), &CopybookBitmap}}};
  // A part of a picture is a plain copy of its pixels only where the picture has the canvas's
  // own whole ratio; anywhere else everything is drawn, as the parts' edges could differ.
  const double ratio = canvas_.devicePixelRatio();
  bool partsCopy = ratio == qFloor(ratio);
  for (const auto& [at, image] : placed) partsCopy = partsCopy && (image->isNull() || image->devicePixelRatio() == ratio);
  // An italic text's glyphs reach out of its fill and are drawn afresh over what lies there: off
  // the pictures, the whole drawing draws them over their own pixels of the time before, which
  // this cannot give, so such a text is drawn as before.
  for (const LayerItem& item : items) {
    if (!partsCopy) break;
    if (item.marker || item.rect.isEmpty() || !item.font.italic()) continue;
    partsCopy = std::any_of(placed.begin(), placed.end(), [&](const auto& picture) {
      return !picture.second->isNull() && QRect(picture.first, picture.second->deviceIndependentSize().toSize()).contains(item.rect);
    });
  }
  DrawnLayers& was = drawnLayers_;
  if (!partsCopy || !was.valid || was.pictures != pictures || was.items.size() != items.size()) {
    DrawLayers(painter, &touched);
  } else {
    // What is drawn now is what the whole drawing would give, pixel for pixel: the pictures are
    // opaque and drawn first, so inside `changed` everything is drawn again in the same order,
    // and outside it the canvas holds what the same drawing left there the last time.
    QRegion changed = was.stale;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (items[i] == was.items[i]) continue;
      changed += was.items[i].rect;
      changed += items[i].rect;
    }
    changed &= QRect(QPoint(0, 0), CanvasSize());
    if (!changed.isEmpty()) {
      for (const QRect& part : changed) {
        for (const auto& [at, image] : placed) {
          if (image->isNull()) continue;
          const QRect target = part & QRect(at, image->deviceIndependentSize().toSize());
          if (target.isEmpty()) continue;
          const QRect source = target.translated(-at);
          painter.drawImage(target, *image,
                            QRect(source.topLeft() * static_cast<int>(ratio), source.size() * static_cast<int>(ratio)));
        }
      }
      painter.setClipRegion(changed);
      for (const LayerItem& item : items) {
        if (changed.intersects(item.rect)) DrawItem(painter, item);
      }
      painter.setClipping(false);
    }
    touched = changed;
  }
  was = {true, pictures, std::move(items), QRegion()};
}

void PlayScreen::SayFigures() {
  if (MoverText == nullptr) return;
  if (Game.CurrentPlayer >= Game.PlayerCount()) return;
  const TPlayer& mover = Game.Players[Game.CurrentPlayer];
  SaidFigures& was = saidFigures_;
  const int language = static_cast<int>(CurrentLanguage());
  const bool all = !was.told || was.language != language;
  if (all || mover.Name != was.player.Name) MoverText->Say(tr("Ходит: %1").arg(ShownPlayerName(mover.Name)));
  if (all || mover.Money != was.player.Money) MoneyText->Say(tr("Деньги: %1").arg(mover.Money));
  for (int f = 1; f <= FirmCount; ++f) {
    if (!all && mover.Shares[f] == was.player.Shares[f] && mover.LowPrice[f] == was.player.LowPrice[f] &&
        mover.HighPrice[f] == was.player.HighPrice[f]) {
      continue;
    }
    HoldingTexts[static_cast<std::size_t>(f)]->Say(tr("Фирма %1: акций %2, цены сделок от %3 до %4")
                                                        .arg(f)
                                                        .arg(mover.Shares[f])
                                                        .arg(int{mover.LowPrice[f]})
                                                        .arg(int{mover.HighPrice[f]}));
  }
  if (all || Game.RollShown != was.rollShown || Game.RollFirm != was.rollFirm || Game.RollStep != was.rollStep ||
      Game.RollDown != was.rollDown || Game.FreeStep != was.freeStep || Game.FreeDown != was.freeDown) {
    RollText->Say(Game.RollShown ? tr("Бросок: фирма %1, %2%3; свободный ход: %4%5")
                                       .arg(int{Game.RollFirm})
                                       .arg(Game.RollDown ? QStringLiteral("-") : QStringLiteral("+"))
                                       .arg(int{Game.RollStep} * 10)
                                       .arg(Game.FreeDown ? QStringLiteral("-") : QStringLiteral("+"))
                                       .arg(int{Game.FreeStep} * 10)
                                 : tr("Броска нет"));
  }
  if (all || Game.Board.RateLevel != was.levels) {
    QStringList prices;
    for (int f = 1; f <= FirmCount; ++f) {
      prices << tr("фирма %1 - %2 (уровень %3)").arg(f).arg(Price(Game, f)).arg(int{Game.Board.RateLevel[f]});
    }
    PricesText->Say(tr("Цены: ") + prices.join(QStringLiteral("; ")));
  }
  was = {true,          language,      mover,         Game.RollShown, Game.RollFirm,
         Game.RollStep, Game.FreeStep, Game.RollDown, Game.FreeDown,  Game.Board.RateLevel};
}

void PlayScreen::SayPager() {
  if (PagerNews == nullptr || PagerEdit == nullptr) return;
  PagerNews->Say(PagerEdit->text().isEmpty() ? tr("Пейджер пуст") : PagerEdit->text());
}

void PlayScreen::Pant() {
  QRegion touched;
  {
    QPainter painter(&canvas_);
    Prepare(painter);
    DrawChangedLayers(painter, touched);
  }
  SayFigures();
  // Shown at once (a computer turn handles no events until it is over), but only where the
  // layers were drawn: the buttons and the rest of the picture stay as they are.
  repaint(ToWindow(touched));
  // A computer's turn is over in a moment: the panel shows it whole when the turn-change box
  // comes up, rather than after each of its steps.
  if (Panel != nullptr && !(Game.CurrentPlayer < Game.PlayerCount() && IsComputer(Game.Mover()))) Panel->Refresh();
}

// ---------------------------------------------------------------------------------------------
// The end of the game, drawn over the play screen.

void PlayScreen::DrawNow(const std::function<void(QPainter&)>& paint) {
  {
    QPainter painter(&canvas_);
    Prepare(painter);
    paint(painter);
  }
  endDrawings_.push_back(paint);
  drawnLayers_.valid = false;
  repaint();
}

void PlayScreen::RecordLine(QPainter& painter, int line, const QString& name, int32_t score) {
  const QFont lineFont = GameFont(QStringLiteral("TimesNewRoman"), 8, true);
  const layout::Point at = layout::RecordLineAt(line);
  const QColor ink = layout::ToQColor(Palette().records.ink), fill = layout::ToQColor(Palette().records.fill);
  TextOut(painter, at.x, at.y, name, lineFont, ink, fill);
  TextOut(painter, layout::RecordScoreX, at.y, QString::number(score), lineFont, ink, fill);
}

void PlayScreen::ShowRecordsSheet() {
  RecordsBitmap = LoadPicture(QStringLiteral("Images/TOfRec.tvk"), CanvasRatio());
  DrawNow([this](QPainter& painter) { painter.drawImage(layout::ToQPoint(layout::RecordsAt), RecordsBitmap); });
}

void PlayScreen::ShowFinalStandings() {
  if (Panel != nullptr) {
    Panel->SetHintEnabled(false);
    Panel->ShowFinal();
  }
}

void PlayScreen::ShowWinner(const std::string& cp1251Name) {
  DrawNow([this, name = ShownPlayerName(cp1251Name)](QPainter& painter) {
    TextOut(painter, layout::WinnerAt.x, layout::WinnerAt.y, name, GameFont(QStringLiteral("TimesNewRoman"), 12, true),
            layout::ToQColor(Palette().winner.ink), layout::ToQColor(Palette().winner.fill));
  });
  SayRecords(tr("Игра окончена. Победитель: %1").arg(ShownPlayerName(cp1251Name)));
}

void PlayScreen::ShowFirstRecord(const std::string& cp1251Name, int32_t score) {
  DrawNow([this, name = ShownPlayerName(cp1251Name), score](QPainter& painter) { RecordLine(painter, 1, name, score); });
  SayRecords(tr("Новый рекорд: %1 - %2").arg(ShownPlayerName(cp1251Name)).arg(score));
}

void PlayScreen::ShowRecords(const TRecords& table) {
  DrawNow([this, table](QPainter& painter) {
    for (int k = 1; k <= 8; ++k) RecordLine(painter, k, ShownPlayerName(table.Name(k)), table.Scores[k]);
  });
  QStringList lines;
  for (int k = 1; k <= 8; ++k) lines << tr("%1. %2 - %3").arg(k).arg(ShownPlayerName(table.Name(k))).arg(table.Scores[k]);
  SayRecords(tr("Таблица рекордов: ") + lines.join(QStringLiteral("; ")));
}

void PlayScreen::SayRecords(const QString& text) {
  if (RecordsText == nullptr) {
    const QSize size = RecordsBitmap.isNull() ? QSize(300, 220) : RecordsBitmap.deviceIndependentSize().toSize();
    RecordsText = new ReaderText(this, "RecordsText", QRect(layout::ToQPoint(layout::RecordsAt), size));
    RecordsText->SetLive(true);
    places_.Add(RecordsText);
  }
  RecordsText->Say(text);
}

void PlayScreen::GameOver(const std::string& notice) {
  // A game joined from afar goes into the host's records; this table shows its own, untouched.
  if (session_.Joined) {
    if (const std::optional<TRecords> table = ReadRecordsTable(session_.Folder())) ShowRecords(*table);
  }
  // A damaged records file was kept aside and the table began anew: said once, over the new table.
  if (!notice.empty()) host_.ShowFailure(GameText(QString::fromStdString(notice)));
  QXlogo->setEnabled(false);
}

void PlayScreen::GameEnding() {
  // Off before the records are written: a game that failed to write them is still over.
  Saveg->setEnabled(false);
  // Beside "Выход", the way on to another game.
  Again = MakeButton("Again", tr("Новая игра"), QRect(layout::ExitButton.x + layout::ExitButton.width + 4,
                                                                   layout::ExitButton.y, 66, layout::ExitButton.height),
                     tr("Начать новую игру (Ctrl+N)"), [this] { host_.ShowSetup(); });
  places_.Add(Again);
}

}  // namespace torvik
