#include "engines/child_process.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <linux/landlock.h>
#include <sys/syscall.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

extern char** environ;

namespace torvik::engines {
namespace {

int MillisecondsLeft(Steady::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Steady::now()).count();
  if (left <= 0) return 0;
  return left > 1'000'000 ? 1'000'000 : static_cast<int>(left);
}

void CloseQuietly(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// A write to a pipe whose reader is gone raises SIGPIPE, which would end the whole game. It is
// blocked in this thread for the write, and a signal it left pending is taken before unblocking.
class SigpipeBlocked {
 public:
  SigpipeBlocked() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    wasPending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
  }
  ~SigpipeBlocked() {
    if (!wasPending_) {
      const timespec none{0, 0};
      while (sigtimedwait(&pipe_, nullptr, &none) == SIGPIPE) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }

 private:
  sigset_t pipe_{};
  sigset_t old_{};
  bool wasPending_ = false;
};

std::string Describe(int status) {
  if (WIFEXITED(status)) return "exited with " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
  return "ended";
}

// The program named by argv[0] as execvp would find it: an absolute path, or empty with `err` set.
std::string FindProgram(const std::string& name, int& err) {
  namespace fs = std::filesystem;
  const auto runnable = [&](const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
      err = ENOENT;
      return false;
    }
    if (::access(path.c_str(), X_OK) != 0) {
      err = errno;
      return false;
    }
    return true;
  };
  std::error_code ec;
  if (name.find('/') != std::string::npos) {
    const fs::path path = fs::absolute(name, ec);
    return !ec && runnable(path) ? path.lexically_normal().string() : std::string();
  }
  const char* env = std::getenv("PATH");
  const std::string dirs = env != nullptr && env[0] != '\0' ? env : "/usr/local/bin:/usr/bin:/bin";
  int first = ENOENT;
  for (std::size_t from = 0; from <= dirs.size();) {
    std::size_t to = dirs.find(':', from);
    if (to == std::string::npos) to = dirs.size();
    const std::string dir = to > from ? dirs.substr(from, to - from) : ".";
    const fs::path path = fs::absolute(fs::path(dir) / name, ec);
    if (!ec && runnable(path)) return path.lexically_normal().string();
    if (err != ENOENT && first == ENOENT) first = err;
    from = to + 1;
  }
  err = first;
  return {};
}

// torvik-keeper beside the running program (the build folder) or where the installation puts it.
const std::string& KeeperPath() {
  static const std::string path = [] {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return std::string();
    for (const fs::path& candidate : {self.parent_path() / "torvik-keeper",
                                      self.parent_path().parent_path() / "libexec" / "torvik" / "torvik-keeper"}) {
      if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return std::string();
  }();
  return path;
}

// Whether `folder` is `inner` or holds it.
bool Holds(const std::filesystem::path& folder, const std::filesystem::path& inner) {
  auto f = folder.begin();
  auto i = inner.begin();
  for (; f != folder.end(); ++f, ++i) {
    if (f->empty()) continue;  // a trailing separator
    if (i == inner.end() || *f != *i) return false;
  }
  return true;
}

void SayOnce(std::atomic<bool>& said, const char* text) {
  if (!said.exchange(true)) std::fprintf(stderr, "torvik: %s\n", text);
}

}  // namespace

bool ChildProcess::SandboxAvailable() {
  static const bool available = ::syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION) > 0;
  return available;
}

std::unique_ptr<ChildProcess> ChildProcess::Start(const std::vector<std::string>& argv, std::string& error,
                                                  const StartOptions& options) {
  namespace fs = std::filesystem;
  if (argv.empty() || argv[0].empty()) {
    error = "no program named";
    return nullptr;
  }
  int err = 0;
  const std::string program = FindProgram(argv[0], err);
  if (program.empty()) {
    error = "cannot start " + argv[0] + ": " + std::strerror(err);
    return nullptr;
  }
  std::error_code ec;
  const bool guarded = !options.gameFolder.empty();
  const fs::path game = guarded ? fs::weakly_canonical(fs::absolute(options.gameFolder, ec), ec) : fs::path();
  const auto inGame = [&](const fs::path& path) { return guarded && Holds(game, path); };
  const auto holdsGame = [&](const fs::path& path) { return guarded && Holds(path, game); };
  // The program runs in a folder of its own: a word that names a file by a relative path (a
  // script, a data file) is given by its absolute one. The sandbox lets it read the files and
  // folders it is given and each file's folder, as long as none of them reaches into the game's
  // folder or holds it; of the game's folder it may read only its own file, if it lies there.
  std::vector<std::string> args{program};
  std::vector<std::string> reads;
  for (std::size_t k = 0; k < argv.size(); ++k) {
    const fs::path word = k == 0 ? fs::path(program) : fs::path(argv[k]);
    if (k > 0) args.push_back(argv[k]);
    if (k > 0 && argv[k].find('/') == std::string::npos) continue;
    if (!fs::exists(word, ec)) continue;
    if (k > 0 && word.is_relative()) args.back() = fs::absolute(word, ec).lexically_normal().string();
    const fs::path path = fs::canonical(word, ec);
    if (ec) continue;
    const bool folder = fs::is_directory(path, ec);
    if (inGame(path)) {
      if (k == 0 && !folder) reads.push_back(path.string());
      continue;
    }
    if (folder && holdsGame(path)) continue;
    reads.push_back(path.string());
    const fs::path parent = path.parent_path();
    if (!folder && !holdsGame(parent)) reads.push_back(parent.string());
  }

  static std::atomic<bool> saidNoKeeper{false}, saidNoSandbox{false};
  const std::string& keeper = KeeperPath();
  if (keeper.empty()) {
    SayOnce(saidNoKeeper, "torvik-keeper is not beside the game: programs at the table run without their keeper "
                          "(no sandbox, no limit on their standard error, nothing they start is stopped)");
  } else if (options.sandbox && !SandboxAvailable()) {
    SayOnce(saidNoSandbox, "this system's kernel has no Landlock: programs at the table run without a sandbox "
                           "and can read and write the game's folder");
  }
  std::vector<std::string> line;
  if (!keeper.empty()) {
    line = {keeper, "--parent", std::to_string(::getpid()), "--stderr-cap", std::to_string(options.stderrCap), "--label",
            options.label.empty() ? argv[0] : options.label};
    if (options.sandbox && SandboxAvailable()) line.push_back("--sandbox");
    for (const std::string& r : reads) {
      line.push_back("--read");
      line.push_back(r);
    }
    line.push_back("--");
  }
  line.insert(line.end(), args.begin(), args.end());

  int toChild[2], fromChild[2], wake[2];
  if (::pipe2(toChild, O_CLOEXEC) != 0) {
    error = std::string("pipe: ") + std::strerror(errno);
    return nullptr;
  }
  if (::pipe2(fromChild, O_CLOEXEC) != 0) {
    error = std::string("pipe: ") + std::strerror(errno);
    ::close(toChild[0]);
    ::close(toChild[1]);
    return nullptr;
  }
  if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    error = std::string("pipe: ") + std::strerror(errno);
    for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) ::close(fd);
    return nullptr;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // dup2 clears close-on-exec on the copies.
  posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
  posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
  // Nothing else the game has open (a save file, the window's sockets) reaches the program.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGTERM);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  // A group of its own, so that a key pressed in the game's terminal does not reach it.
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

  std::vector<char*> words;
  words.reserve(line.size() + 1);
  for (const std::string& a : line) words.push_back(const_cast<char*>(a.c_str()));
  words.push_back(nullptr);
  pid_t pid = -1;
  const int rc = ::posix_spawn(&pid, words[0], &actions, &attr, words.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  ::close(toChild[0]);
  ::close(fromChild[1]);
  if (rc != 0) {
    error = "cannot start " + argv[0] + ": " + std::strerror(rc);
    for (int fd : {toChild[1], fromChild[0], wake[0], wake[1]}) ::close(fd);
    return nullptr;
  }
  ::fcntl(toChild[1], F_SETFL, ::fcntl(toChild[1], F_GETFL) | O_NONBLOCK);
  ::fcntl(fromChild[0], F_SETFL, ::fcntl(fromChild[0], F_GETFL) | O_NONBLOCK);
  return std::unique_ptr<ChildProcess>(new ChildProcess(pid, toChild[1], fromChild[0], wake, !keeper.empty()));
}

ChildProcess::~ChildProcess() {
  Stop(std::chrono::milliseconds(200));
  CloseQuietly(wakeRead_);
  CloseQuietly(wakeWrite_);
}

bool ChildProcess::WasInterrupted() const {
  pollfd p{wakeRead_, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0;
}

void ChildProcess::Interrupt() {
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(wakeWrite_, &byte, 1);
}

bool ChildProcess::WriteLine(std::string_view line, Steady::time_point deadline) {
  if (in_ < 0 || WasInterrupted()) return false;
  std::string data(line);
  data += '\n';
  SigpipeBlocked blocked;
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(in_, data.data() + done, data.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p[2] = {{in_, POLLOUT, 0}, {wakeRead_, POLLIN, 0}};
      const int left = MillisecondsLeft(deadline);
      if (left == 0) return false;
      const int r = ::poll(p, 2, left);
      if (r < 0 && errno != EINTR) return false;
      if (r > 0 && ((p[0].revents & (POLLERR | POLLNVAL)) != 0 || p[1].revents != 0)) return false;
      continue;
    }
    return false;  // EPIPE: the child closed its input or ended
  }
  return true;
}

ChildProcess::Read ChildProcess::ReadLine(std::string& line, Steady::time_point deadline, std::size_t maxBytes) {
  for (;;) {
    const std::size_t nl = buffer_.find('\n');
    if (nl != std::string::npos) {
      if (nl > maxBytes + 1) return Read::TooLong;
      line.assign(buffer_, 0, nl);
      buffer_.erase(0, nl + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.size() > maxBytes) return Read::TooLong;
      return Read::Line;
    }
    if (buffer_.size() > maxBytes + 1) return Read::TooLong;
    if (out_ < 0) return Read::Closed;
    if (WasInterrupted()) return Read::Interrupted;
    char chunk[4096];
    const ssize_t n = ::read(out_, chunk, sizeof chunk);
    if (n > 0) {
      buffer_.append(chunk, static_cast<std::size_t>(n));
      continue;
    }
    if (n == 0) return Read::Closed;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return Read::Failed;
    const int left = MillisecondsLeft(deadline);
    if (left == 0) return Read::TimedOut;
    pollfd p[2] = {{out_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    const int r = ::poll(p, 2, left);
    if (r < 0 && errno != EINTR) return Read::Failed;
  }
}

bool ChildProcess::HasOutput() {
  if (!buffer_.empty()) return true;
  if (out_ < 0) return false;
  pollfd p{out_, POLLIN, 0};
  if (::poll(&p, 1, 0) <= 0 || (p.revents & POLLIN) == 0) return false;
  char chunk[4096];
  const ssize_t n = ::read(out_, chunk, sizeof chunk);
  if (n > 0) buffer_.append(chunk, static_cast<std::size_t>(n));
  return n > 0;
}

bool ChildProcess::WaitEnded(std::chrono::milliseconds grace) {
  // The child is waited for without reaping it, so that its process group cannot be taken by a
  // new process before the group is killed.
  const auto until = Steady::now() + grace;
  for (;;) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0 && errno != EINTR) return true;
    if (info.si_pid == pid_) return true;
    if (Steady::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

std::string ChildProcess::Stop(std::chrono::milliseconds grace) {
  if (reaped_) return ended_;
  CloseQuietly(in_);
  bool closed = false;
  if (!WaitEnded(grace)) {
    closed = true;
    // The keeper kills the program and everything it started, reaps them and ends; it is given
    // a moment for that before it goes the same way.
    if (kept_) {
      ::kill(pid_, SIGTERM);
      WaitEnded(std::chrono::milliseconds(3000));
    }
  }
  // Without the keeper, whatever the program started and left in its group goes with the group.
  ::kill(-pid_, SIGKILL);
  int status = 0;
  pid_t got = -1;
  while ((got = ::waitpid(pid_, &status, 0)) < 0 && errno == EINTR) {
  }
  CloseQuietly(out_);
  reaped_ = true;
  // The end the game gave it is not the program's fault: it is not told as a crash.
  const bool byUs = closed && got == pid_ && WIFSIGNALED(status) && (WTERMSIG(status) == SIGTERM || WTERMSIG(status) == SIGKILL);
  ended_ = got != pid_ ? "ended" : byUs ? ClosedByTheGame : Describe(status);
  return ended_;
}

}  // namespace torvik::engines
