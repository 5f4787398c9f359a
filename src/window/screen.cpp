#include "window/screen.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <utility>

#include "layout/layout_qt.h"

namespace torvik {
namespace {
// The canvas grows with the window up to the play area; beyond it the screen shows its plain
// background, and no canvas is kept for that.
constexpr QSize CanvasLimit(layout::PlayWidth, layout::PlayHeight);
}  // namespace

Screen::Screen(ScreenHost& host, QWidget* window) : QWidget(window), host_(host), ratio_(window->devicePixelRatioF()) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setGeometry(window->rect());
  canvas_ = NewCanvas(size().boundedTo(CanvasLimit).expandedTo(QSize(1, 1)));
}

QSize Screen::CanvasSize() const {
  if (CanvasRatio() == 1) return canvas_.size();
  return canvas_.deviceIndependentSize().toSize();
}

QImage Screen::NewCanvas(QSize size) const {
  const double ratio = CanvasRatio();
  if (ratio == 1) {
    QImage canvas(size, QImage::Format_RGB32);
    canvas.fill(palette().color(QPalette::Window));
    return canvas;
  }
  // Texts and markers are drawn into it at the screen's own resolution, not scaled up after.
  QImage canvas(QSizeF(QSizeF(size) * ratio).toSize(), QImage::Format_RGB32);
  canvas.setDevicePixelRatio(ratio);
  canvas.fill(palette().color(QPalette::Window));
  return canvas;
}

bool Screen::Key(QKeyEvent& /*event*/) { return false; }

void Screen::FormPaint(QPainter& painter) {
  if (!BackBitmap.isNull()) painter.drawImage(0, 0, BackBitmap);
}

void Screen::Prepare(QPainter& painter) const {
  if (fit_.scale != 1) painter.setRenderHint(QPainter::SmoothPixmapTransform);
}

QRegion Screen::ToWindow(const QRegion& board) const {
  if (fit_ == layout::BoardFit{}) return board;
  QRegion window;
  const double s = fit_.scale;
  for (const QRect& r : board) {
    window += QRectF(fit_.origin.x + r.x() * s, fit_.origin.y + r.y() * s, r.width() * s, r.height() * s).toAlignedRect();
  }
  return window;
}

QRegion Screen::ToBoard(const QRegion& window) const {
  if (fit_ == layout::BoardFit{}) return window;
  QRegion board;
  const double s = fit_.scale;
  for (const QRect& r : window) {
    board += QRectF((r.x() - fit_.origin.x) / s, (r.y() - fit_.origin.y) / s, r.width() / s, r.height() / s)
                 .toAlignedRect();
  }
  return board & QRect(QPoint(0, 0), CanvasSize());
}

void Screen::SystemPaint(const QRegion& region) { PaintCanvas(ToBoard(region)); }

void Screen::Retire() {
  retired_ = true;
  canvas_ = QImage();
  BackBitmap = QImage();
}

void Screen::PaintCanvas(const QRegion& board) {
  if (retired_) return;
  {
    QPainter painter(&canvas_);
    Prepare(painter);
    painter.setClipRegion(board);
    painter.fillRect(board.boundingRect(), palette().color(QPalette::Window));
    FormPaint(painter);
  }
  CanvasRedrawn(&board);
  update(ToWindow(board));
}

void Screen::RepaintNow() {
  PaintCanvas(QRegion(QRect(QPoint(0, 0), CanvasSize())));
  repaint();
}

void Screen::SetFit(const layout::BoardFit& fit) {
  if (fit == fit_ || retired_) return;
  const QSize size = CanvasSize();
  fit_ = fit;
  canvas_ = NewCanvas(size);
  {
    QPainter painter(&canvas_);
    Prepare(painter);
    FormPaint(painter);
    Refitted(painter);
  }
  CanvasRedrawn(nullptr);
  update();
}

void Screen::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  // The canvas's pixels are the screen's: at the board's own size in the corner, or scaled with
  // the board to its place in a larger window.
  const QPoint origin(fit_.origin.x, fit_.origin.y);
  const QRect drawn(origin, (QSizeF(canvas_.size()) / ratio_).toSize());
  const bool plain = CanvasRatio() == 1 && origin.isNull();
  for (const QRect& rect : event->region()) {
    const QRect inside = rect & drawn;
    // Clipped to one rectangle the copy is a plain blit; under the whole region's clip Qt would
    // blend it span by span on its thread pool.
    if (!inside.isEmpty() && plain) {
      painter.setClipRect(inside);
      painter.drawImage(inside.topLeft(), canvas_, inside);
      painter.setClipping(false);
    } else if (!inside.isEmpty()) {
      // The canvas's whole pixels over the rectangle, so the copy stays a blit at a ratio such
      // as 1.5 where a window pixel's edge falls inside a canvas pixel.
      const QRect source = QRectF((inside.x() - origin.x()) * ratio_, (inside.y() - origin.y()) * ratio_,
                                  inside.width() * ratio_, inside.height() * ratio_).toAlignedRect() & canvas_.rect();
      const QRectF target(origin.x() + source.x() / ratio_, origin.y() + source.y() / ratio_, source.width() / ratio_,
                          source.height() / ratio_);
      painter.setClipRect(inside);
      painter.drawImage(target, canvas_, source);
      painter.setClipping(false);
    }
    for (const QRect& outside : QRegion(rect) - QRegion(drawn)) painter.fillRect(outside, palette().color(QPalette::Window));
  }
}

void Screen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (retired_) return;
  // The canvas only grows, and no further than the play area: what was drawn stays where it was.
  const QSize now = CanvasSize();
  const QSize wanted = now.expandedTo(size()).boundedTo(CanvasLimit).expandedTo(now);
  if (wanted == now) return;
  QImage grown = NewCanvas(wanted);
  QPainter painter(&grown);
  painter.drawImage(0, 0, canvas_);
  painter.end();
  const QRegion uncovered = QRegion(QRect(QPoint(0, 0), wanted)) - QRegion(QRect(QPoint(0, 0), now));
  // Moved, not shared: drawing on a shared canvas would copy all of it first.
  canvas_ = std::move(grown);
  CanvasRedrawn(nullptr);
  // The new part is uncovered as far as the screen is concerned: draw it now, even where the
  // platform sends no expose of its own.
  PaintCanvas(uncovered);
}

void Screen::Wire(QAbstractButton* button, std::function<void()> handler) {
  connect(button, &QAbstractButton::clicked, this, [this, handler = std::move(handler)] { host_.Guarded(handler); });
}

QPushButton* Screen::MakeButton(const char* name, const QString& caption, const QRect& geometry, const QString& hint,
                                std::function<void()> handler) {
  auto* button = new QPushButton(caption, this);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(geometry);
  if (!hint.isEmpty()) button->setToolTip(hint);
  if (handler) Wire(button, std::move(handler));
  button->show();
  return button;
}

QPushButton* Screen::MakePictureButton(const char* name, const QImage& picture, const QRect& geometry,
                                       const QString& hint, std::function<void()> handler) {
  QPushButton* button = MakeButton(name, QString(), geometry, hint, std::move(handler));
  button->setIcon(QPixmap::fromImage(picture));
  // In window pixels: a picture drawn for a finer screen keeps its place and size.
  button->setIconSize(picture.deviceIndependentSize().toSize());
  return button;
}

QLabel* Screen::MakeLabel(const char* name, const QString& caption, QPoint at) {
  auto* label = new QLabel(caption, this);
  label->setObjectName(QString::fromLatin1(name));
  label->move(at);
  label->adjustSize();
  return label;
}

}  // namespace torvik
