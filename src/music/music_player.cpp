#include "music/music_player.h"

#include <dlfcn.h>
#include <gst/gst.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <cstring>
#include <memory>
#include <utility>

namespace torvik {
namespace {

[[noreturn]] void Fail(const QString& text) { throw MediaError(text.toStdString()); }

QString Quoted(const QString& name) { return QStringLiteral("«%1»").arg(name); }

std::uint32_t Le32(const unsigned char* p) {
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
         (std::uint32_t{p[3]} << 24);
}

std::uint16_t Le16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

bool ReadExactly(QFile& file, unsigned char* buffer, qint64 count) {
  return file.read(reinterpret_cast<char*>(buffer), count) == count;
}

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// GStreamer is opened by name with the first melody rather than linked: linked, its libraries
// would be loaded and relocated before the intro shows, for music that starts only when the
// intro is left. These are the few functions the player calls, resolved from it.
#define TORVIK_GST_FUNCTIONS(X)                                                                  \
  X(gst_init_check) X(gst_parse_launch) X(gst_bin_get_by_name) X(gst_element_get_bus)            \
  X(gst_element_set_state) X(gst_element_get_state) X(gst_element_query_position)               \
  X(gst_element_seek_simple) X(gst_system_clock_obtain) X(gst_pipeline_use_clock)               \
  X(gst_bus_add_watch) X(gst_bus_remove_watch) X(gst_bus_pop_filtered)                          \
  X(gst_message_parse_error) X(gst_mini_object_unref) X(gst_object_unref)                       \
  X(gst_util_set_object_arg) X(g_object_set) X(g_object_class_find_property)                    \
  X(g_signal_connect_data) X(g_error_free)

namespace gst {
#define TORVIK_GST_POINTER(name) decltype(&::name) name = nullptr;
TORVIK_GST_FUNCTIONS(TORVIK_GST_POINTER)
#undef TORVIK_GST_POINTER
}  // namespace gst

constexpr const char* kGstLibrary = "libgstreamer-1.0.so.0";

// Opens GStreamer's library and finds its functions; returns why it cannot, empty when it can.
// The library stays loaded for the rest of the run (GStreamer cannot be unloaded).
QString LoadGstreamer() {
  void* library = dlopen(kGstLibrary, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = dlerror();
    return QStringLiteral("нет библиотеки %1 (пакет libgstreamer1.0-0): %2")
        .arg(QLatin1String(kGstLibrary), QString::fromLocal8Bit(why != nullptr ? why : "?"));
  }
  // GLib's functions are found through GStreamer's own dependencies.
#define TORVIK_GST_RESOLVE(name)                                                    \
  gst::name = reinterpret_cast<decltype(gst::name)>(dlsym(library, #name));         \
  if (gst::name == nullptr) {                                                       \
    return QStringLiteral("в библиотеке %1 нет функции %2")                          \
        .arg(QLatin1String(kGstLibrary), QLatin1String(#name));                     \
  }
  TORVIK_GST_FUNCTIONS(TORVIK_GST_RESOLVE)
#undef TORVIK_GST_RESOLVE
  return {};
}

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
    Fail(QStringLiteral("Звуковая система не запускается: %1").arg(failure));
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

// Sets an audio output that the automatic sink puts into the pipeline to play by the
// pipeline's clock as it is, without correcting for drift.
void LeaveSinkUnslaved(GstBin*, GstBin*, GstElement* element, gpointer) {
  if (gst::g_object_class_find_property(G_OBJECT_GET_CLASS(element), "slave-method") != nullptr) {
    gst::gst_util_set_object_arg(reinterpret_cast<GObject*>(element), "slave-method", "none");
  }
}

// One thread for every pipeline's state changes and teardowns, which take the sound server's
// time: the jobs run in the order they were posted, so a pause posted after a play lands last.
class Worker {
 public:
  static Worker& Instance() {
    static Worker worker;
    return worker;
  }

  void Post(std::function<void()> job) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
  }

  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

 private:
  Worker() : thread_([this] { Run(); }) {}
  ~Worker() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }

  void Run() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [this] { return quit_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      job();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool quit_ = false;
  std::thread thread_;
};

}  // namespace

struct MusicPlayer::Pipeline {
  GstElement* element = nullptr;
  GstBus* bus = nullptr;
  // Jobs posted for this pipeline and not yet done; while any is, the pipeline's own answer
  // to "where?" may be from before them.
  std::atomic<int> pending{0};

  Pipeline() = default;
  Pipeline(const Pipeline&) = delete;
  Pipeline& operator=(const Pipeline&) = delete;
  ~Pipeline() {
    if (element != nullptr) {
      gst::gst_element_set_state(element, GST_STATE_NULL);
      gst::gst_object_unref(element);
    }
    if (bus != nullptr) gst::gst_object_unref(bus);
  }

  std::int64_t PositionMs() const {
    gint64 ns = 0;
    if (!gst::gst_element_query_position(element, GST_FORMAT_TIME, &ns) || ns < 0) return -1;
    return ns / GST_MSECOND;
  }

  // Runs `job` on the worker; the job keeps the pipeline alive.
  static void Post(const std::shared_ptr<Pipeline>& pipeline, std::function<void(Pipeline&)> job) {
    pipeline->pending.fetch_add(1);
    Worker::Instance().Post([pipeline, job = std::move(job)] {
      job(*pipeline);
      pipeline->pending.fetch_sub(1);
    });
  }

  void SetState(GstState state) const { gst::gst_element_set_state(element, state); }

  // Goes to `ms` into the melody, exactly and dropping what was on its way.
  bool SeekTo(std::int64_t ms) const {
    return gst::gst_element_seek_simple(element, GST_FORMAT_TIME,
                                        GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                                        ms * GST_MSECOND);
  }

  // Waits (a moment: the file is local) until a state change or seek has taken effect.
  bool Settle() const {
    return gst::gst_element_get_state(element, nullptr, nullptr, 5 * GST_SECOND) ==
           GST_STATE_CHANGE_SUCCESS;
  }
};

std::int64_t WaveInfo::DurationMs() const {
  const std::int64_t bytes_per_second =
      std::int64_t{sample_rate} * channels * (bits_per_sample / 8);
  if (bytes_per_second <= 0) return 0;
  return std::int64_t{data_bytes} * 1000 / bytes_per_second;
}

WaveInfo ReadWaveHeader(const QString& path, const QString& shown_name) {
  const QString name = Quoted(shown_name);
  const QFileInfo info(path);
  if (!info.exists()) Fail(QStringLiteral("Не удаётся открыть файл %1: файл не найден.").arg(name));
  if (info.isDir()) Fail(QStringLiteral("Не удаётся открыть файл %1: это папка.").arg(name));
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    Fail(QStringLiteral("Не удаётся открыть файл %1: нет доступа на чтение.").arg(name));
  }
  const qint64 file_size = file.size();
  const QString not_wave = QStringLiteral("Файл %1 не является звуковым файлом WAVE.").arg(name);

  std::array<unsigned char, 12> riff{};
  if (!ReadExactly(file, riff.data(), 12) || std::memcmp(riff.data(), "RIFF", 4) != 0 ||
      std::memcmp(riff.data() + 8, "WAVE", 4) != 0) {
    Fail(not_wave);
  }

  WaveInfo wave;
  bool have_format = false;
  qint64 offset = 12;
  for (;;) {
    std::array<unsigned char, 8> chunk{};
    if (!file.seek(offset) || !ReadExactly(file, chunk.data(), 8)) {
      if (!have_format) {
        Fail(QStringLiteral("В звуковом файле %1 нет описания формата звука.").arg(name));
      }
      Fail(QStringLiteral("В звуковом файле %1 нет звуковых данных.").arg(name));
    }
    const std::uint32_t size = Le32(chunk.data() + 4);
    const qint64 body = offset + 8;
    if (std::memcmp(chunk.data(), "fmt ", 4) == 0) {
      std::array<unsigned char, 40> fmt{};
      const qint64 wanted = size < fmt.size() ? qint64{size} : qint64{fmt.size()};
      if (size < 16 || !ReadExactly(file, fmt.data(), wanted)) {
        Fail(QStringLiteral("Звуковой файл %1 повреждён: неверное описание формата.").arg(name));
      }
      std::uint16_t tag = Le16(fmt.data());
      if (tag == kFormatExtensible && size >= 40 && Le16(fmt.data() + 16) >= 22) {
        tag = Le16(fmt.data() + 24);  // the sub-format's first two bytes name the encoding
      }
      if (tag != kFormatPcm) {
        Fail(QStringLiteral("Звук в файле %1 записан не в формате PCM; такие файлы не "
                            "воспроизводятся.")
                 .arg(name));
      }
      wave.channels = Le16(fmt.data() + 2);
      wave.sample_rate = static_cast<int>(Le32(fmt.data() + 4));
      wave.bits_per_sample = Le16(fmt.data() + 14);
      const int block_align = Le16(fmt.data() + 12);
      const bool sane = wave.channels >= 1 && wave.channels <= 8 && wave.sample_rate >= 1000 &&
                        wave.sample_rate <= 384000 &&
                        (wave.bits_per_sample == 8 || wave.bits_per_sample == 16 ||
                         wave.bits_per_sample == 24 || wave.bits_per_sample == 32) &&
                        block_align == wave.channels * wave.bits_per_sample / 8;
      if (!sane) {
        Fail(QStringLiteral("Звуковой файл %1 повреждён: неверное описание формата.").arg(name));
      }
      have_format = true;
    } else if (std::memcmp(chunk.data(), "data", 4) == 0) {
      if (!have_format) {
        Fail(QStringLiteral("В звуковом файле %1 нет описания формата звука.").arg(name));
      }
      if (size == 0) Fail(QStringLiteral("В звуковом файле %1 нет звуковых данных.").arg(name));
      if (body + qint64{size} > file_size) {
        Fail(QStringLiteral("Звуковой файл %1 повреждён: он обрезан.").arg(name));
      }
      wave.data_bytes = size;
      return wave;
    }
    offset = body + qint64{size} + (size & 1U);  // chunks are padded to an even length
  }
}

MusicPlayer::MusicPlayer(QObject* parent) : QObject(parent), poll_(new QTimer(this)) {
  // Qt's GLib main loop dispatches the bus watch; any other main loop gets the timer instead.
  const QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  bus_watch_ = dispatcher != nullptr && dispatcher->inherits("QEventDispatcherGlib");
  poll_->setInterval(40);
  connect(poll_, &QTimer::timeout, this, &MusicPlayer::Poll);
}

MusicPlayer::~MusicPlayer() { Close(); }

void MusicPlayer::Open() {
  Close();
  if (file_name_.isEmpty()) Fail(QStringLiteral("Не задано имя файла мелодии."));
  if (device_type_ == MediaDevice::AutoSelect &&
      QFileInfo(file_name_).suffix().compare(QLatin1String("wav"), Qt::CaseInsensitive) != 0) {
    Fail(QStringLiteral("Нет устройства, которое воспроизводит файл %1: подходят только "
                        "файлы «.wav».")
             .arg(Quoted(file_name_)));
  }
  const WaveInfo wave = ReadWaveHeader(file_name_, file_name_);
  open_path_ = QFileInfo(file_name_).absoluteFilePath();
  // The file itself has been checked; the pipeline loads it in the background.
  Rebuild(0, false);
  rebuilt_at_ms_ = -1;
  length_ms_ = wave.DurationMs();
  playback_error_.clear();
  at_end_ = false;
  mode_ = PlayerMode::Stopped;
}

void MusicPlayer::Rebuild(std::int64_t position_ms, bool wait) {
  Detach();
  InitGstreamer();
  auto pipeline = std::make_shared<Pipeline>();
  GError* error = nullptr;
  // The automatic sink takes the sound server (or a sound card); with neither it plays into
  // a sink that keeps time, so the melody still takes as long as it lasts.
  pipeline->element = gst::gst_parse_launch(
      "filesrc name=source ! wavparse ! audioconvert ! audioresample ! autoaudiosink", &error);
  if (error != nullptr || pipeline->element == nullptr) {
    const QString why = error != nullptr ? QString::fromUtf8(error->message) : QString();
    if (error != nullptr) gst::g_error_free(error);
    Fail(QStringLiteral("Нет модулей звуковой системы, нужных для файла %1 (пакет "
                        "gstreamer1.0-plugins-good): %2")
             .arg(Quoted(file_name_), why));
  }
  GstElement* source = gst::gst_bin_get_by_name(reinterpret_cast<GstBin*>(pipeline->element), "source");
  gst::g_object_set(source, "location", QFile::encodeName(open_path_).constData(), nullptr);
  gst::gst_object_unref(source);
  pipeline->bus = gst::gst_element_get_bus(pipeline->element);
  // Time the melody by the system clock rather than the sound server's: a server's clock
  // can stand still for seconds (no position, no end of the melody) after a pause.
  GstClock* clock = gst::gst_system_clock_obtain();
  gst::gst_pipeline_use_clock(reinterpret_cast<GstPipeline*>(pipeline->element), clock);
  gst::gst_object_unref(clock);
  // Following the system clock, the sound output would otherwise keep measuring and correcting
  // its drift against it, waking up a third more often; over a melody's length the drift is
  // far too small to hear.
  gst::g_signal_connect_data(pipeline->element, "deep-element-added", G_CALLBACK(&LeaveSinkUnslaved), nullptr, nullptr,
                             GConnectFlags{});

  if (wait) {
    // Load the start of the file now, so that anything GStreamer cannot play fails here.
    bool ready = gst::gst_element_set_state(pipeline->element, GST_STATE_PAUSED) !=
                     GST_STATE_CHANGE_FAILURE &&
                 pipeline->Settle();
    if (ready && position_ms > 0) {
      ready = pipeline->SeekTo(position_ms) && pipeline->Settle();
    }
    if (!ready) {
      QString why = TakeError(pipeline->bus);
      if (why.isEmpty()) why = QStringLiteral("звуковая система не отвечает");
      Worker::Instance().Post([dead = std::move(pipeline)] {});
      Fail(QStringLiteral("Не удаётся воспроизвести файл %1: %2").arg(Quoted(file_name_), why));
    }
  } else {
    Pipeline::Post(pipeline, [](Pipeline& p) { p.SetState(GST_STATE_PAUSED); });
  }
  if (bus_watch_) gst::gst_bus_add_watch(pipeline->bus, reinterpret_cast<GstBusFunc>(&MusicPlayer::OnBus), this);
  pipeline_ = std::move(pipeline);
  last_position_ms_ = position_ms;
  released_ = false;
}

void MusicPlayer::Detach() {
  poll_->stop();
  if (!pipeline_) return;
  if (bus_watch_) gst::gst_bus_remove_watch(pipeline_->bus);
  // The last reference goes with the job, so the pipeline is torn down on the worker.
  Pipeline::Post(pipeline_, [](Pipeline& p) { p.SetState(GST_STATE_NULL); });
  pipeline_.reset();
}

void MusicPlayer::Close() {
  Detach();
  at_end_ = false;
  released_ = false;
  length_ms_ = 0;
  mode_ = PlayerMode::NotReady;
}

void MusicPlayer::RequireOpen(const char* operation) const {
  if (!pipeline_) {
    Fail(QStringLiteral("Не удаётся %1 мелодию: устройство не открыто (нет открытого файла).")
             .arg(QString::fromUtf8(operation)));
  }
}

void MusicPlayer::Play() {
  RequireOpen("воспроизвести");
  if (mode_ == PlayerMode::Playing) return;
  bool rewind = false;
  if (at_end_) {
    if (!auto_rewind_) return;  // without rewinding there is nothing left to play
    rewind = true;
    at_end_ = false;
    last_position_ms_ = 0;
  }
  // A pipeline that let go of the sound output when it stopped loads again and goes on from
  // the kept place.
  const bool reload = released_;
  released_ = false;
  const std::int64_t from = last_position_ms_;
  Pipeline::Post(pipeline_, [reload, rewind, from](Pipeline& p) {
    if (reload) {
      p.SetState(GST_STATE_PAUSED);
      if (p.Settle() && from > 0 && p.SeekTo(from)) p.Settle();
    } else if (rewind) {
      p.SeekTo(0);
    }
    p.SetState(GST_STATE_PLAYING);
  });
  mode_ = PlayerMode::Playing;
  if (!bus_watch_) poll_->start();
}

void MusicPlayer::Stop() {
  RequireOpen("остановить");
  if (mode_ == PlayerMode::Playing) {
    // A stopped melody may stay stopped for the rest of the game: the pipeline lets go of the
    // sound output altogether, whose connection would otherwise keep waking the program, and
    // keeps only the place to go on from.
    last_position_ms_ = Position();
    released_ = true;
    Pipeline::Post(pipeline_, [](Pipeline& p) { p.SetState(GST_STATE_NULL); });
  }
  mode_ = PlayerMode::Stopped;
  poll_->stop();
}

std::int64_t MusicPlayer::Position() const {
  if (!pipeline_) return 0;
  if (at_end_) return length_ms_;
  if (released_) return last_position_ms_;
  // While a state change or seek is under way the pipeline may not say where it is; the place
  // it said last is the right answer then.
  // The same holds while a job for the pipeline waits on the worker: a rewind not yet done,
  // say, would still answer with the end.
  if (pipeline_->pending.load() != 0) return last_position_ms_;
  const std::int64_t now = pipeline_->PositionMs();
  if (now >= 0) last_position_ms_ = now;
  return last_position_ms_;
}

int MusicPlayer::OnBus(GstBus* bus, GstMessage* message, void* player) {
  auto* self = static_cast<MusicPlayer*>(player);
  const GstMessageType type = GST_MESSAGE_TYPE(message);
  if ((type == GST_MESSAGE_EOS || type == GST_MESSAGE_ERROR) && self->pipeline_ && self->pipeline_->bus == bus) {
    self->Handle(type == GST_MESSAGE_EOS, type == GST_MESSAGE_ERROR ? ErrorText(message) : QString());
  }
  return G_SOURCE_CONTINUE;
}

void MusicPlayer::Poll() {
  if (!pipeline_) return;
  if (GstMessage* message = gst::gst_bus_pop_filtered(
          pipeline_->bus, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR))) {
    const bool end = GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
    const QString error_text = end ? QString() : ErrorText(message);
    gst::gst_mini_object_unref(GST_MINI_OBJECT_CAST(message));
    Handle(end, error_text);
  }
}

void MusicPlayer::Handle(bool end, const QString& error_text) {
  if (end) {
    Pipeline::Post(pipeline_, [](Pipeline& p) { p.SetState(GST_STATE_PAUSED); });
    at_end_ = true;
    poll_->stop();
    if (mode_ == PlayerMode::Playing) {
      mode_ = PlayerMode::Stopped;
      emit Finished();
    }
    return;
  }
  // The pipeline is dead (its sound server went away, say). Build it afresh at the same
  // place and go on as before, through whatever sound output is left. If that fails, or the
  // new pipeline fails again before it has played a second, the file is closed and the
  // buttons report it.
  playback_error_ = error_text.isEmpty() ? QStringLiteral("?") : error_text;
  const std::int64_t place = Position();
  const bool was_at_end = at_end_;
  const bool was_playing = mode_ == PlayerMode::Playing;
  const bool failing_again = rebuilt_at_ms_ >= 0 && place < rebuilt_at_ms_ + 1000;
  try {
    if (failing_again) Fail(playback_error_);
    Rebuild(place, true);
    rebuilt_at_ms_ = place;
    at_end_ = was_at_end;
    if (was_playing) {
      Pipeline::Post(pipeline_, [](Pipeline& p) { p.SetState(GST_STATE_PLAYING); });
      if (!bus_watch_) poll_->start();
    }
  } catch (const MediaError&) {
    Close();
  }
}

}  // namespace torvik
