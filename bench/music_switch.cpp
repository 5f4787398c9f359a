// The interface thread's wait in "Следующая мелодия": the game's music switches melodies while
// a timer measures each call; beside it the same switch done the plain way on a bare pipeline
// (torn down and built again, waiting for it to load). Prints "game MS" and "bare MS" lines.
// usage: music_switch [switches]   (run beside Music/)
#include <gst/gst.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

#include "music/music.h"

namespace {

void Spin(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

GstElement* BarePipeline(int track) {
  GstElement* p = gst_parse_launch("filesrc name=source ! wavparse ! audioconvert ! audioresample ! autoaudiosink", nullptr);
  GstElement* source = gst_bin_get_by_name(GST_BIN(p), "source");
  const QByteArray path = torvik::MelodyFile(track).toLocal8Bit();
  g_object_set(source, "location", path.constData(), nullptr);
  gst_object_unref(source);
  gst_element_set_state(p, GST_STATE_PAUSED);
  gst_element_get_state(p, nullptr, nullptr, 5 * GST_SECOND);
  gst_element_set_state(p, GST_STATE_PLAYING);
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int switches = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10;
  gst_init(nullptr, nullptr);
  torvik::Music music;
  music.Start();
  Spin(500);
  GstElement* bare = nullptr;
  for (int i = 0; i < switches; ++i) {
    // The two are interleaved, so that both see the same load on the machine.
    QElapsedTimer t;
    t.start();
    music.NexClick();
    std::printf("game %.3f\n", static_cast<double>(t.nsecsElapsed()) / 1e6);
    Spin(300);
    music.MuteClick();  // one sound at a time
    t.restart();
    if (bare != nullptr) {
      gst_element_set_state(bare, GST_STATE_NULL);
      gst_object_unref(bare);
    }
    bare = BarePipeline(i % torvik::MelodyCount + 1);
    std::printf("bare %.3f\n", static_cast<double>(t.nsecsElapsed()) / 1e6);
    Spin(300);
    gst_element_set_state(bare, GST_STATE_PAUSED);
    music.MuteClick();
    std::fflush(stdout);
  }
  if (bare != nullptr) {
    gst_element_set_state(bare, GST_STATE_NULL);
    gst_object_unref(bare);
  }
  return 0;
}
