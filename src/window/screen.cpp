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
  if (ratio_ == 1) return canvas_.size();
  return canvas_.deviceIndependentSize().toSize();
}

QImage Screen::NewCanvas(QSize size) const {
  if (ratio_ == 1) {
    QImage canvas(size, QImage::Format_RGB32);
    canvas.fill(palette().color(QPalette::Window));
    return canvas;
  }
  // Texts and markers are drawn into it at the screen's own resolution, not scaled up after.
  QImage canvas(QSizeF(QSizeF(size) * ratio_).toSize(), QImage::Format_RGB32);
  canvas.setDevicePixelRatio(ratio_);
  canvas.fill(palette().color(QPalette::Window));
  return canvas;
}

bool Screen::Key(QKeyEvent& /*event*/) { return false; }

void Screen::FormPaint(QPainter& painter) {
  if (!BackBitmap.isNull()) painter.drawImage(0, 0, BackBitmap);
}

void Screen::SystemPaint(const QRegion& region) {
  {
    QPainter painter(&canvas_);
    painter.setClipRegion(region);
    painter.fillRect(region.boundingRect(), palette().color(QPalette::Window));
    FormPaint(painter);
  }
  update(region);
}

void Screen::RepaintNow() {
  SystemPaint(QRegion(QRect(QPoint(0, 0), CanvasSize())));
  repaint();
}

void Screen::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRect drawn(QPoint(0, 0), CanvasSize());
  for (const QRect& rect : event->region()) {
    const QRect inside = rect & drawn;
    // Clipped to one rectangle the copy is a plain blit; under the whole region's clip Qt would
    // blend it span by span on its thread pool.
    if (!inside.isEmpty() && ratio_ == 1) {
      painter.setClipRect(inside);
      painter.drawImage(inside.topLeft(), canvas_, inside);
      painter.setClipping(false);
    } else if (!inside.isEmpty()) {
      // The canvas's whole pixels over the rectangle, so the copy stays a blit at a ratio such
      // as 1.5 where a window pixel's edge falls inside a canvas pixel.
      const QRect source = QRectF(inside.x() * ratio_, inside.y() * ratio_, inside.width() * ratio_,
                                  inside.height() * ratio_).toAlignedRect() & canvas_.rect();
      const QRectF target(source.x() / ratio_, source.y() / ratio_, source.width() / ratio_, source.height() / ratio_);
      painter.setClipRect(inside);
      painter.drawImage(target, canvas_, source);
      painter.setClipping(false);
    }
    for (const QRect& outside : QRegion(rect) - QRegion(drawn)) painter.fillRect(outside, palette().color(QPalette::Window));
  }
}

void Screen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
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
  // The new part is uncovered as far as the screen is concerned: draw it now, even where the
  // platform sends no expose of its own.
  SystemPaint(uncovered);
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
