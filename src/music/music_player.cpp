#include "music/music_player.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <memory>
#include <utility>

#include "music/gstreamer_library.h"
#include "music/media_failure.h"

namespace torvik {
namespace {

using media::Fail;
using media::Quoted;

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
  if (file_name_.isEmpty()) Fail(QCoreApplication::translate("Music", "Не задано имя файла мелодии."));
  if (device_type_ == MediaDevice::AutoSelect &&
      QFileInfo(file_name_).suffix().compare(QLatin1String("wav"), Qt::CaseInsensitive) != 0) {
    Fail(QCoreApplication::translate("Music", "Нет устройства, которое воспроизводит файл %1: подходят только "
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
    Fail(QCoreApplication::translate("Music", "Нет модулей звуковой системы, нужных для файла %1 (пакет "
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
      if (why.isEmpty()) why = QCoreApplication::translate("Music", "звуковая система не отвечает");
      Worker::Instance().Post([dead = std::move(pipeline)] {});
      Fail(QCoreApplication::translate("Music", "Не удаётся воспроизвести файл %1: %2").arg(Quoted(file_name_), why));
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

void MusicPlayer::RequireOpen(bool play) const {
  if (pipeline_) return;
  Fail(play ? QCoreApplication::translate("Music", "Не удаётся воспроизвести мелодию: устройство не открыто (нет открытого файла).")
            : QCoreApplication::translate("Music", "Не удаётся остановить мелодию: устройство не открыто (нет открытого файла)."));
}

void MusicPlayer::Play() {
  RequireOpen(true);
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
  RequireOpen(false);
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
