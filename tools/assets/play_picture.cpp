// The play screen's background (Play.tvk): a walnut desk, the pocket computer that holds the
// keypad and pager, and the things lying about on the desk.
#include <QLinearGradient>
#include <QCoreApplication>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <functional>

#include "art_kit.h"
#include "artwork.h"

namespace torvik::art::kit {

namespace {

// ---- The pocket computer on the left of the play screen ----------------------------------

void PocketComputer(QPainter& p) {
  // The .5 coordinates put the middle of a thin pen on pixel centres, so a one-pixel line fills
  // one row or column instead of smearing over two. The recesses, the blotter and the frames below
  // follow the same habit.
  const QRectF body(10.5, 40.5, 182, 305);
  Shadow(p, body, 16, 7);
  QLinearGradient shell(body.topLeft(), body.bottomRight());
  shell.setColorAt(0, QColor(86, 93, 106));
  shell.setColorAt(0.5, QColor(60, 66, 78));
  shell.setColorAt(1, QColor(40, 44, 54));
  p.setPen(QPen(QColor(18, 20, 26), 1.2));
  p.setBrush(shell);
  p.drawRoundedRect(body, 16, 16);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(255, 255, 255, 50), 1));
  // The highlight lies 2 pixels inside the shell, so its radius is 16 - 2 = 14; that keeps both
  // corner arcs on the same centre and the gap even.
  p.drawRoundedRect(body.adjusted(2, 2, -2, -2), 14, 14);

  // Brand above the display, small enough not to compete with the game's own texts.
  EngravedText(p, QRectF(10, 42, 182, 14), Qt::AlignCenter, QCoreApplication::translate("Pictures", "Т О Р В И К"),
               PixelFont(Sans, 9, true), QColor(196, 202, 214), QColor(20, 22, 28));
  p.setPen(Qt::NoPen);
  QRadialGradient led(QPointF(176, 49), 4);
  led.setColorAt(0, QColor(180, 255, 160));
  led.setColorAt(1, QColor(30, 140, 40));
  p.setBrush(led);
  p.drawEllipse(QPointF(176, 49), 3, 3);

  // Paints one sunken area and leaves its last pen and an empty brush on the painter, so code that
  // draws after a call must set its own. The dark line along the top is shortened by the radius at
  // both ends to keep off the rounded corners: for the display it runs from 24.5 + 5 to 185.5 - 5.
  auto recess = [&p](const QRectF& r, double radius) {
    p.setPen(QPen(QColor(255, 255, 255, 40), 1));
    p.setBrush(QColor(30, 33, 40));
    p.drawRoundedRect(r, radius, radius);
    p.setPen(QPen(QColor(0, 0, 0, 90), 1));
    p.setBrush(Qt::NoBrush);
    p.drawLine(r.topLeft() + QPointF(radius, 0.5), r.topRight() + QPointF(-radius, 0.5));
  };

  // The display: a dark bezel around the lime pager field.
  recess(QRectF(24.5, 57.5, 161, 31), 5);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(14, 40, 16));
  p.drawRect(QRectF(29, 61, 151, 23));
  p.setBrush(layout::ToQColor(layout::Lime));
  // The lime field comes from the layout, while the bezel around it is in fixed numbers. If
  // layout::Pager moves, the two rectangles above have to be moved by hand.
  p.drawRect(QRectF(layout::ToQRect(layout::Pager)));

  // These four recesses are fixed numbers too and have to be kept in step with the button
  // rectangles of the layout. The last one starts at 311.5, a pixel above the bottom of the one
  // before it (259.5 + 53 = 312.5), so the two join without a strip of shell between them.
  recess(QRectF(40.5, 91.5, 121, 26), 5);    // "Да" and "Нет"
  recess(QRectF(19.5, 131.5, 83, 107), 6);   // keypad
  recess(QRectF(19.5, 259.5, 83, 53), 6);    // "Сохранить" and "Выход"
  recess(QRectF(37.5, 311.5, 46, 28), 5);    // music buttons

  // Speaker grille beside the keypad.
  for (int row = 0; row < 13; ++row)
    for (int col = 0; col < 9; ++col) {
      // Holes sit 7 pixels apart, from x 120.5 to 176.5 and y 142.5 to 226.5. The pale dot goes
      // first and 0.7 lower; the dark one then covers all of it but a thin crescent, which reads
      // as a lit lower rim.
      const QPointF c(120.5 + col * 7, 142.5 + row * 7);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(255, 255, 255, 45));
      p.drawEllipse(c + QPointF(0, 0.7), 1.7, 1.7);
      p.setBrush(QColor(16, 18, 22));
      p.drawEllipse(c, 1.7, 1.7);
    }

  // A stylus resting in its groove on the right.
  recess(QRectF(168.5, 252.5, 11, 84), 5);
  // Both gradient points share y 0, so the colour changes across the stylus and not along it; the
  // bright stop near the middle makes it look round.
  QLinearGradient steel(QPointF(170, 0), QPointF(178, 0));
  steel.setColorAt(0, QColor(150, 156, 166));
  steel.setColorAt(0.45, QColor(236, 240, 246));
  steel.setColorAt(1, QColor(110, 116, 126));
  p.setPen(QPen(QColor(60, 64, 72), 0.8));
  p.setBrush(steel);
  p.drawRoundedRect(QRectF(170.5, 256, 7, 70), 3.5, 3.5);
  p.setBrush(QColor(40, 44, 52));
  p.drawRoundedRect(QRectF(170.5, 256, 7, 12), 3.5, 3.5);
}

// ---- Desk objects --------------------------------------------------------------------------

void CoffeeCup(QPainter& p, QPointF c) {
  // An 80 by 80 box with radius 40 is a circle, the same size as the saucer drawn over it.
  Shadow(p, QRectF(c.x() - 40, c.y() - 40, 80, 80), 40, 6);
  QRadialGradient saucer(c, 40);
  saucer.setColorAt(0, QColor(246, 244, 238));
  saucer.setColorAt(0.8, QColor(232, 228, 218));
  saucer.setColorAt(1, QColor(206, 200, 188));
  p.setPen(QPen(QColor(170, 164, 150), 1));
  p.setBrush(saucer);
  p.drawEllipse(c, 40, 40);
  // Handle.
  p.setPen(QPen(QColor(180, 174, 162), 1));
  p.setBrush(QColor(244, 242, 236));
  // Drawn before the cup, whose radius of 28 then hides the inner 6 pixels (22 to 28), so the
  // handle seems to grow out of the cup.
  p.drawRoundedRect(QRectF(c.x() + 22, c.y() - 6, 22, 12), 6, 6);
  p.setPen(QPen(QColor(176, 170, 158), 1.2));
  p.setBrush(QColor(250, 249, 245));
  p.drawEllipse(c, 28, 28);
  QRadialGradient coffee(c - QPointF(6, 6), 26);
  coffee.setColorAt(0, QColor(122, 76, 42));
  coffee.setColorAt(1, QColor(70, 40, 20));
  p.setPen(QPen(QColor(60, 36, 18), 1));
  p.setBrush(coffee);
  p.drawEllipse(c, 22, 22);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 60));
  p.drawEllipse(c + QPointF(-8, -9), 7, 3.5);
}

// A long object lying at an angle: drawn along the x axis, then turned about its centre.
void Turned(QPainter& p, QPointF centre, double degrees, const std::function<void()>& draw) {
  // Saving and restoring also brings back the caller's pen and brush, so nothing set inside draw
  // leaks out. The translation has to come before the rotation: in the other order the centre
  // itself would be swung about the origin.
  p.save();
  p.translate(centre);
  p.rotate(degrees);
  draw();
  p.restore();
}

// Drawn along x with the nib at +68; a positive angle turns clockwise on screen. At 62 degrees the
// nib points down and to the right, with its tip about 32 pixels right of the centre and 60 below
// it.
void FountainPen(QPainter& p, QPointF centre, double degrees) {
  Turned(p, centre, degrees, [&p] {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 50));
    // The shadow reaches x 70 so that it also covers the nib, which ends at 68. It is drawn in the
    // turned coordinates, so its offset turns with the pen.
    p.drawRoundedRect(QRectF(-66, -2, 136, 11), 5, 5);
    QLinearGradient body(QPointF(0, -6), QPointF(0, 6));
    body.setColorAt(0, QColor(60, 70, 110));
    body.setColorAt(0.35, QColor(34, 40, 70));
    body.setColorAt(1, QColor(12, 14, 30));
    p.setPen(QPen(QColor(8, 10, 20), 0.8));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(-70, -5.5, 110, 11), 5.5, 5.5);
    // Gold band and clip.
    p.setBrush(QColor(214, 176, 84));
    p.drawRect(QRectF(-22, -5.5, 5, 11));
    p.drawRoundedRect(QRectF(-66, -7.5, 38, 3.5), 1.5, 1.5);
    // Section and nib.
    p.setBrush(QColor(24, 26, 36));
    // Starts at x 40, where the barrel ends (-70 + 110), and the nib goes on from 50. Changing one
    // length means shifting the parts after it.
    p.drawRect(QRectF(40, -4, 10, 8));
    QPolygonF nib;
    nib << QPointF(50, -4) << QPointF(68, 0) << QPointF(50, 4);
    p.setBrush(QColor(220, 184, 92));
    p.drawPolygon(nib);
    p.setPen(QPen(QColor(120, 90, 30), 0.7));
    p.drawLine(QPointF(54, 0), QPointF(67, 0));
  });
}

// The point is at +51, so a negative angle lifts it: at -64 degrees it lies about 22 pixels right
// of the centre and 46 above.
void Pencil(QPainter& p, QPointF centre, double degrees) {
  Turned(p, centre, degrees, [&p] {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 50));
    p.drawRect(QRectF(-52, -1, 100, 9));
    QLinearGradient body(QPointF(0, -4), QPointF(0, 4));
    body.setColorAt(0, QColor(250, 206, 70));
    body.setColorAt(0.5, QColor(236, 180, 30));
    body.setColorAt(1, QColor(196, 140, 20));
    p.setPen(QPen(QColor(150, 104, 10), 0.7));
    p.setBrush(body);
    p.drawRect(QRectF(-56, -4, 88, 8));
    p.setBrush(QColor(200, 200, 206));
    p.drawRect(QRectF(-64, -4, 8, 8));
    p.setBrush(QColor(226, 120, 130));
    // Ends at -72 + 9 = -63, one unit over the grey sleeve that starts at -64, so no gap opens
    // between them.
    p.drawRoundedRect(QRectF(-72, -4, 9, 8), 3, 3);
    QPolygonF wood;
    wood << QPointF(32, -4) << QPointF(48, -1) << QPointF(48, 1) << QPointF(32, 4);
    p.setBrush(QColor(232, 196, 150));
    p.drawPolygon(wood);
    QPolygonF lead;
    // The lead starts inside the wood: at x 45 the cone is still about 1.56 to each side of the
    // axis, just enough for the lead's 1.5.
    lead << QPointF(45, -1.5) << QPointF(51, 0) << QPointF(45, 1.5);
    p.setBrush(QColor(50, 50, 56));
    p.drawPolygon(lead);
  });
}

// The base is the middle of the lowest coin, and each further coin lies 4 pixels higher. At least
// one coin is expected, because the top face is painted whatever the count.
void CoinStack(QPainter& p, QPointF base, int coins) {
  Shadow(p, QRectF(base.x() - 20, base.y() - 10, 40, 20), 10, 4);
  for (int i = 0; i < coins; ++i) {
    const QPointF c = base - QPointF(0, 4.0 * i);
    QLinearGradient edge(c - QPointF(20, 0), c + QPointF(20, 0));
    edge.setColorAt(0, QColor(170, 124, 36));
    edge.setColorAt(0.5, QColor(236, 196, 96));
    edge.setColorAt(1, QColor(150, 106, 30));
    p.setPen(QPen(QColor(120, 84, 20), 0.8));
    p.setBrush(edge);
    // The radii 20 and 6 are half of 40 and 12, so the rounded rectangle becomes a full ellipse
    // centred 2 pixels above c. Going from bottom to top lets each coin cover the one below except
    // for its lower rim.
    p.drawRoundedRect(QRectF(c.x() - 20, c.y() - 8, 40, 12), 20, 6);
  }
  // This is the centre of the topmost ellipse: with 5 coins the last c is 16 above the base, and
  // the face sits at 16 + 2 = 18.
  const QPointF top = base - QPointF(0, 4.0 * (coins - 1) + 2);
  QRadialGradient face(top - QPointF(6, 3), 24);
  face.setColorAt(0, QColor(255, 230, 140));
  face.setColorAt(1, QColor(206, 160, 60));
  p.setBrush(face);
  p.drawEllipse(top, 20, 8);
  p.setPen(QPen(QColor(160, 116, 30), 0.8));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(top, 15, 5.6);
}

// A sheet of chart paper with a hand-drawn price curve; no writing on it.
void ChartSheet(QPainter& p, QPointF centre, double degrees) {
  Turned(p, centre, degrees, [&p] {
    // The sheet is centred on the origin, so it turns about its own middle.
    const QRectF sheet(-118, -52, 236, 104);
    Shadow(p, sheet, 1, 5);
    p.setPen(QPen(QColor(200, 196, 184), 1));
    p.setBrush(QColor(250, 249, 242));
    p.drawRect(sheet);
    p.setPen(QPen(QColor(150, 200, 170, 120), 0.6));
    for (double x = sheet.left() + 8; x < sheet.right(); x += 8) p.drawLine(QPointF(x, sheet.top() + 4), QPointF(x, sheet.bottom() - 4));
    for (double y = sheet.top() + 8; y < sheet.bottom(); y += 8) p.drawLine(QPointF(sheet.left() + 4, y), QPointF(sheet.right() - 4, y));
    p.setPen(QPen(QColor(90, 150, 110, 180), 1));
    p.drawLine(QPointF(sheet.left() + 12, sheet.bottom() - 12), QPointF(sheet.right() - 8, sheet.bottom() - 12));
    p.drawLine(QPointF(sheet.left() + 12, sheet.top() + 8), QPointF(sheet.left() + 12, sheet.bottom() - 12));
    // The seed is a constant, and each point takes one number from the generator; another seed or
    // another count of draws changes the curve.
    Rng rng(77);
    QPainterPath curve;
    double y = 30;
    for (int i = 0; i <= 27; ++i) {
      const double x = sheet.left() + 14 + i * 8;
      // The steps lean towards negative values, and y grows downwards, so the price tends to
      // climb. The clamp keeps the curve on the sheet (-52 to 52) and above the axis at 40. The 28
      // points run from x -104 to 112, short of the right edge at 118.
      y = std::clamp(y + rng.Range(-11, 7), -44.0, 36.0);
      // Without the moveTo the path would begin with a line from the origin, the middle of the
      // sheet.
      if (i == 0)
        curve.moveTo(x, y);
      else
        curve.lineTo(x, y);
    }
    QPen ink(QColor(30, 60, 150, 220), 1.6);
    ink.setJoinStyle(Qt::RoundJoin);
    p.setPen(ink);
    p.setBrush(Qt::NoBrush);
    p.drawPath(curve);
    QPen pencil(QColor(190, 40, 40, 160), 1.0, Qt::DashLine);
    p.setPen(pencil);
    p.drawLine(QPointF(sheet.left() + 14, 30), QPointF(sheet.right() - 10, -36));
  });
}

void BrassPlate(QPainter& p, const QRectF& r, const QString& title, const QString& subtitle) {
  Shadow(p, r, 5, 5);
  QLinearGradient brass(r.topLeft(), r.bottomLeft());
  brass.setColorAt(0, QColor(236, 204, 124));
  brass.setColorAt(0.5, QColor(204, 162, 78));
  brass.setColorAt(1, QColor(164, 122, 50));
  p.setPen(QPen(QColor(110, 78, 28), 1));
  p.setBrush(brass);
  p.drawRoundedRect(r, 5, 5);
  p.setPen(QPen(QColor(255, 240, 190, 150), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(r.adjusted(3, 3, -3, -3), 3, 3);
  for (const double x : {r.left() + 11, r.right() - 11}) {
    const QPointF screw(x, r.center().y());
    p.setPen(QPen(QColor(110, 78, 28), 0.8));
    p.setBrush(QColor(220, 190, 110));
    p.drawEllipse(screw, 3.5, 3.5);
    p.drawLine(screw + QPointF(-2.4, 1.6), screw + QPointF(2.4, -1.6));
  }
  // The title hangs on the bottom of its box and the subtitle on the top of the next, so the two
  // lines stay together whatever their font sizes. For a plate 50 high the title box is 31 high,
  // and the subtitle's box is 18 high and ends exactly at the plate's lower edge: 2 + 31 - 1 + 18
  // = 50.
  const QRectF titleBox(r.left(), r.top() + 2, r.width(), r.height() * 0.62);
  EngravedText(p, titleBox, Qt::AlignHCenter | Qt::AlignBottom, title, PixelFont(Serif, 26, true),
               QColor(74, 48, 14), QColor(255, 236, 180, 200));
  EngravedText(p, QRectF(r.left(), titleBox.bottom() - 1, r.width(), r.height() * 0.36), Qt::AlignHCenter | Qt::AlignTop,
               subtitle, PixelFont(SerifAlt, 10, false, true), QColor(90, 60, 20), QColor(255, 236, 180, 160));
}

}  // namespace

// Paints from the bottom layer up, so the order of the calls decides what covers what. The
// copybook page, the notes and the board are separate pictures laid over this one; here they get
// only their surroundings, placed from the same layout points.
QImage PlayPicture() {
  QImage image = NewImage(layout::PlayWidth, layout::PlayHeight, QColor(110, 70, 40));
  {
    // The block ends this painter before Grain gets the image itself, since a QImage takes one
    // active painter at a time. Settings do not pass to the second painter, which is why Smooth is
    // called again.
    QPainter p(&image);
    Smooth(p);
    WoodDesk(p, QRect(0, 0, layout::PlayWidth, layout::PlayHeight), 20240601u);
    // Green leather blotter under the papers.
    const QRectF blotter(196.5, 146.5, 492, 390);
    Shadow(p, blotter, 6, 6);
    p.setPen(QPen(QColor(20, 44, 34), 1));
    p.setBrush(QColor(38, 82, 64));
    p.drawRoundedRect(blotter, 6, 6);
  }
  // This area is the blotter less 1.5 pixels on every side, so the outline keeps its clean colour.
  // Grain has to run now: later it would also roughen the stitching and the things on the desk.
  Grain(image, QRect(198, 148, 489, 387), 5, 7u);
  QPainter p(&image);
  Smooth(p);
  {
    // The same rectangle as in the first block; the two, and the area given to Grain, have to
    // change together.
    const QRectF blotter(196.5, 146.5, 492, 390);
    QPen stitch(QColor(214, 200, 150, 150), 1, Qt::DashLine);
    // Dashes are counted in pen widths, here 3 pixels drawn and 3 left out.
    stitch.setDashPattern({3, 3});
    p.setPen(stitch);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(blotter.adjusted(6, 6, -6, -6), 3, 3);
    // Leather corner pockets.
    p.setPen(QPen(QColor(40, 22, 10), 1));
    p.setBrush(QColor(92, 52, 26));
    const double s = 34;
    const QPointF tl = blotter.topLeft(), tr = blotter.topRight(), bl = blotter.bottomLeft(), br = blotter.bottomRight();
    // Each pocket is a right-angled triangle with legs of 34 pixels, drawn after the stitching so
    // that it hides the seam's corner.
    p.drawPolygon(QPolygonF({tl, tl + QPointF(s, 0), tl + QPointF(0, s)}));
    p.drawPolygon(QPolygonF({tr, tr + QPointF(-s, 0), tr + QPointF(0, s)}));
    p.drawPolygon(QPolygonF({bl, bl + QPointF(s, 0), bl + QPointF(0, -s)}));
    p.drawPolygon(QPolygonF({br, br + QPointF(-s, 0), br + QPointF(0, -s)}));
  }

  PocketComputer(p);
  ChartSheet(p, QPointF(334, 78), -3.0);
  CoffeeCup(p, QPointF(748, 178));
  FountainPen(p, QPointF(748, 372), 62);
  CoinStack(p, QPointF(104, 420), 5);
  CoinStack(p, QPointF(62, 452), 3);
  Pencil(p, QPointF(256, 250), -64);
  // The words are looked up at the moment of drawing, so a translator has to be installed before
  // this function is called; without one the Russian source text is drawn.
  BrassPlate(p, QRectF(330.5, 546.5, 226, 50), QCoreApplication::translate("Pictures", "Торвик"), QCoreApplication::translate("Pictures", "фондовая биржа"));

  // The copybook: its bound top edge above the page that the game redraws, with the
  // column heads, and index tabs with the firm numbers on the left of its rows.
  {
    // The cover shows 4.5 pixels around the 140-pixel head strip: 149 = 140 + 2 * 4.5 in width,
    // and 22.5 - 18 above it.
    const QRectF book(CopybookAt.x() - 4.5, CopybookAt.y() - 22.5, 149, 159);
    Shadow(p, book, 3, 6);
    p.setPen(QPen(QColor(30, 40, 70), 1));
    p.setBrush(QColor(52, 72, 120));
    p.drawRoundedRect(book, 3, 3);
    for (int f = 1; f <= Firms; ++f) {
      // Firms count from 1, and the height comes from the row where the game writes that firm's
      // holdings, so tabs and rows move together.
      const double y = layout::HoldingsAt(f).y - 0.5;
      const QRectF tab(CopybookAt.x() - 17.5, y, 16, 14);
      p.setPen(QPen(FirmColour(f).darker(150), 1));
      p.setBrush(FirmColour(f));
      p.drawRoundedRect(tab, 3, 3);
      // The tab overlaps the cover by 3 pixels; leaving them out centres the number on the 13 that
      // stick out.
      Text(p, tab.adjusted(0, 0, -3, 0), Qt::AlignCenter, QString::number(f), PixelFont(Sans, 10, true), Qt::white);
    }
    // The strip ends exactly at CopybookAt.y, so the page laid there meets the column heads
    // without covering them.
    const QRectF head(CopybookAt.x(), CopybookAt.y() - 18, 140, 18);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255));
    p.drawRect(head);
    p.setPen(QPen(QColor(150, 180, 220), 1));
    p.drawLine(QPointF(head.left(), head.bottom() - 0.5), QPointF(head.right(), head.bottom() - 0.5));
    const QFont hand = PixelFont(SerifAlt, 11, false, true);
    Text(p, QRectF(CopybookAt.x() + 12, head.top() + 4, 56, 14), Qt::AlignLeft | Qt::AlignVCenter, QCoreApplication::translate("Pictures", "цены"), hand,
         QColor(40, 60, 120));
    Text(p, QRectF(CopybookAt.x() + 72, head.top() + 4, 60, 14), Qt::AlignLeft | Qt::AlignVCenter, QCoreApplication::translate("Pictures", "акций"), hand,
         QColor(40, 60, 120));
    // Spiral rings along the top edge.
    for (int i = 0; i < 12; ++i) {
      // Twelve rings at 11.5 pixels reach from 7 to 133.5, inside the 140 of the strip.
      const double x = CopybookAt.x() + 7 + i * 11.5;
      p.setPen(QPen(QColor(30, 30, 36), 1));
      p.setBrush(QColor(52, 72, 120).darker(130));
      p.drawEllipse(QPointF(x, head.top() + 1), 2, 2);
      QPen ring(QColor(190, 194, 202), 1.6);
      p.setPen(ring);
      p.setBrush(Qt::NoBrush);
      // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. From 200
      // degrees the arc runs 230 through the bottom and the right side to 70, leaving the ring
      // open at the upper left.
      p.drawArc(QRectF(x - 3, head.top() - 6, 6, 9), 200 * 16, 230 * 16);
    }
  }

  // The notes pad and the board lie on the blotter; the board sits in a wooden frame.
  Shadow(p, QRectF(NotesAt.x(), NotesAt.y(), 185, 120), 2, 6);
  {
    // The frame adds 7.5 pixels on each side of the 470 by 180 board.
    const QRectF frame(TabloAt.x() - 7.5, TabloAt.y() - 7.5, 470 + 15, 180 + 15);
    Shadow(p, frame, 4, 6);
    QLinearGradient wood(frame.topLeft(), frame.bottomRight());
    wood.setColorAt(0, QColor(150, 98, 56));
    wood.setColorAt(1, QColor(92, 56, 30));
    p.setPen(QPen(QColor(50, 28, 12), 1));
    p.setBrush(wood);
    p.drawRoundedRect(frame, 4, 4);
    p.setPen(QPen(QColor(255, 220, 170, 70), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(frame.adjusted(1.5, 1.5, -1.5, -1.5), 3, 3);
    p.setPen(QPen(QColor(40, 22, 8), 1));
    // The line runs from -1.5 to 470.5 across and to 180.5 down, just outside the board, so the
    // board's picture does not cover it.
    p.drawRect(QRectF(TabloAt.x() - 1.5, TabloAt.y() - 1.5, 472, 182));
  }
  return image;
}

}  // namespace torvik::art::kit
