#include "music/gstreamer_library.h"

#include <QCoreApplication>
#include <dlfcn.h>

#include "music/media_failure.h"

namespace torvik {

namespace gst {
#define TORVIK_GST_POINTER(name) decltype(&::name) name = nullptr;
TORVIK_GST_FUNCTIONS(TORVIK_GST_POINTER)
#undef TORVIK_GST_POINTER
}  // namespace gst

namespace {

using media::Fail;

constexpr const char* kGstLibrary = "libgstreamer-1.0.so.0";

// Opens GStreamer's library and finds its functions; returns why it cannot, empty when it can.
// The library stays loaded for the rest of the run (GStreamer cannot be unloaded).
QString LoadGstreamer() {
  void* library = dlopen(kGstLibrary, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = dlerror();
    return QCoreApplication::translate("Music", "нет библиотеки %1 (пакет libgstreamer1.0-0): %2")
        .arg(QLatin1String(kGstLibrary), QString::fromLocal8Bit(why != nullptr ? why : "?"));
  }
  // GLib's functions are found through GStreamer's own dependencies.
#define TORVIK_GST_RESOLVE(name)                                                    \
  gst::name = reinterpret_cast<decltype(gst::name)>(dlsym(library, #name));         \
  if (gst::name == nullptr) {                                                       \
    return QCoreApplication::translate("Music", "в библиотеке %1 нет функции %2")                          \
        .arg(QLatin1String(kGstLibrary), QLatin1String(#name));                     \
  }
  TORVIK_GST_FUNCTIONS(TORVIK_GST_RESOLVE)
#undef TORVIK_GST_RESOLVE
  return {};
}

}  // namespace

// Opens and starts GStreamer once per process.
void InitGstreamer() {
  static const QString failure = [] {
    QString text = LoadGstreamer();
    if (!text.isEmpty()) return text;
    GError* error = nullptr;
    if (gst::gst_init_check(nullptr, nullptr, &error)) return QString();
    text = error != nullptr ? QString::fromUtf8(error->message) : QString();
    if (error != nullptr) gst::g_error_free(error);
    return text.isEmpty() ? QStringLiteral("?") : text;
  }();
  if (!failure.isEmpty()) {
    Fail(QCoreApplication::translate("Music", "Звуковая система не запускается: %1").arg(failure));
  }
}

// The text carried by an error message of the bus.
QString ErrorText(GstMessage* message) {
  QString text;
  GError* error = nullptr;
  gst::gst_message_parse_error(message, &error, nullptr);
  if (error != nullptr) {
    text = QString::fromUtf8(error->message);
    gst::g_error_free(error);
  }
  return text;
}

// The text of the first error waiting on `bus`, empty when there is none.
QString TakeError(GstBus* bus) {
  QString text;
  while (GstMessage* message = gst::gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR)) {
    if (text.isEmpty()) text = ErrorText(message);
    gst::gst_mini_object_unref(GST_MINI_OBJECT_CAST(message));
  }
  return text;
}

}  // namespace torvik
