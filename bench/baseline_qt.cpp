// The baselines the game is measured against: a minimal Qt Widgets program (a window with one
// button, which quits, and one that changes a label). With --boxes N it shows an information
// box N times, one after the other, as a plain Qt program would (QMessageBox::information), and
// then quits: the least a turn that shows a box costs. Built as baseline_melody, the same
// program with --melody FILE plays a wave file through a bare GStreamer pipeline driven by a
// bus watch, over and over; only that build links GStreamer, so that the minimal program starts
// as a minimal program does.
#ifdef TORVIK_BASELINE_MELODY
#include <gst/gst.h>
#endif

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QPushButton>
#include <QWidget>
#include <cstdlib>
#include <cstring>

#ifdef TORVIK_BASELINE_MELODY
namespace {

gboolean OnBus(GstBus*, GstMessage* message, gpointer pipeline) {
  if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS) {
    gst_element_seek_simple(static_cast<GstElement*>(pipeline), GST_FORMAT_TIME, GST_SEEK_FLAG_FLUSH, 0);
  }
  return G_SOURCE_CONTINUE;
}

}  // namespace
#endif

int main(int argc, char** argv) {
  QApplication application(argc, argv);
#ifdef TORVIK_BASELINE_MELODY
  GstElement* pipeline = nullptr;
  if (argc == 3 && std::strcmp(argv[1], "--melody") == 0) {
    gst_init(nullptr, nullptr);
    pipeline = gst_parse_launch("filesrc name=source ! wavparse ! audioconvert ! audioresample ! autoaudiosink", nullptr);
    GstElement* source = gst_bin_get_by_name(GST_BIN(pipeline), "source");
    g_object_set(source, "location", argv[2], nullptr);
    gst_object_unref(source);
    GstBus* bus = gst_element_get_bus(pipeline);
    gst_bus_add_watch(bus, OnBus, pipeline);
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
  }
#endif
  QWidget window;
  window.setWindowTitle(QStringLiteral("Baseline"));
  window.resize(297, 245);
  auto* quit = new QPushButton(QStringLiteral("Выход"), &window);
  quit->setGeometry(24, 24, 73, 17);
  QObject::connect(quit, &QPushButton::clicked, [&window] {
    window.hide();
    QApplication::quit();
  });
  // A button that changes a label: the baseline of a click that repaints.
  auto* label = new QLabel(QStringLiteral("0"), &window);
  label->setGeometry(24, 90, 73, 17);
  auto* count = new QPushButton(QStringLiteral("#"), &window);
  count->setGeometry(24, 60, 25, 25);
  QObject::connect(count, &QPushButton::clicked, [label] { label->setText(QString::number(label->text().toInt() + 1)); });
  window.show();
  if (argc == 3 && std::strcmp(argv[1], "--boxes") == 0) {
    const int boxes = std::atoi(argv[2]);
    QTimer::singleShot(0, &window, [&window, boxes] {
      for (int i = 0; i < boxes; ++i) {
        QMessageBox::information(&window, QStringLiteral("Information"), QStringLiteral("Переход хода!"));
      }
      QApplication::quit();
    });
  }
  const int code = QApplication::exec();
#ifdef TORVIK_BASELINE_MELODY
  if (pipeline != nullptr) {
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
  }
#endif
  return code;
}
