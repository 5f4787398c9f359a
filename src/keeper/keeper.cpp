// torvik-keeper: stands between the game and a program at its table. The game starts it with the
// program's pipes as its standard input and output; it starts the program in a working folder of
// its own (behind a Landlock sandbox when asked), passes the program's standard error on up to a
// limit, and when the program ends, when the game stops it (SIGTERM) or when the game itself
// dies (the parent-death signal), it kills everything the program started - a grandchild in a
// session of its own included, since every orphan of the program becomes this keeper's child -
// reaps it all and removes the working folder.
//
//   torvik-keeper --parent PID [--sandbox] [--read PATH]... [--stderr-cap BYTES] [--label NAME] -- PROGRAM [ARG]...
//
// It exits as the program did (the same code, or killed by the same signal); stopped by the game
// before the program ended, it ends by SIGTERM itself.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/landlock.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ftw.h>
#include <string>
#include <vector>

namespace {

constexpr std::size_t DefaultStderrCap = 64 * 1024;

struct Options {
  pid_t parent = 0;
  bool sandbox = false;
  std::vector<std::string> reads;
  std::size_t stderrCap = DefaultStderrCap;
  std::string label = "?";
  std::vector<std::string> argv;
};

void Say(const std::string& text) {
  const std::string line = "torvik: " + text + "\n";
  [[maybe_unused]] const ssize_t n = ::write(2, line.data(), line.size());
}

bool Parse(int argc, char** argv, Options& o) {
  int i = 1;
  for (; i < argc; ++i) {
    const std::string a = argv[i];
    const bool more = i + 1 < argc;
    if (a == "--") {
      ++i;
      break;
    }
    if (a == "--sandbox") {
      o.sandbox = true;
    } else if (a == "--parent" && more) {
      o.parent = static_cast<pid_t>(std::strtol(argv[++i], nullptr, 10));
    } else if (a == "--read" && more) {
      o.reads.emplace_back(argv[++i]);
    } else if (a == "--stderr-cap" && more) {
      o.stderrCap = static_cast<std::size_t>(std::strtoull(argv[++i], nullptr, 10));
    } else if (a == "--label" && more) {
      o.label = argv[++i];
    } else {
      return false;
    }
  }
  for (; i < argc; ++i) o.argv.emplace_back(argv[i]);
  return o.parent > 1 && !o.argv.empty() && !o.argv[0].empty();
}

// ---------------------------------------------------------------------------------------------
// The sandbox: Landlock allows only what it is told, so the program reads the system and its own
// files and writes its working folder, and nothing else of the player's - the game's folder with
// its saves and the network room's tokens among it.

int LandlockAbi() {
  const long v = ::syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
  return v < 0 ? 0 : static_cast<int>(v);
}

uint64_t HandledAccess(int abi) {
  uint64_t all = LANDLOCK_ACCESS_FS_EXECUTE | LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_READ_FILE |
                 LANDLOCK_ACCESS_FS_READ_DIR | LANDLOCK_ACCESS_FS_REMOVE_DIR | LANDLOCK_ACCESS_FS_REMOVE_FILE |
                 LANDLOCK_ACCESS_FS_MAKE_CHAR | LANDLOCK_ACCESS_FS_MAKE_DIR | LANDLOCK_ACCESS_FS_MAKE_REG |
                 LANDLOCK_ACCESS_FS_MAKE_SOCK | LANDLOCK_ACCESS_FS_MAKE_FIFO | LANDLOCK_ACCESS_FS_MAKE_BLOCK |
                 LANDLOCK_ACCESS_FS_MAKE_SYM;
  if (abi >= 2) all |= LANDLOCK_ACCESS_FS_REFER;
#ifdef LANDLOCK_ACCESS_FS_TRUNCATE
  if (abi >= 3) all |= LANDLOCK_ACCESS_FS_TRUNCATE;
#endif
  return all;
}

constexpr uint64_t FileRights = LANDLOCK_ACCESS_FS_EXECUTE | LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_READ_FILE
#ifdef LANDLOCK_ACCESS_FS_TRUNCATE
                                | LANDLOCK_ACCESS_FS_TRUNCATE
#endif
    ;
constexpr uint64_t ReadRights = LANDLOCK_ACCESS_FS_EXECUTE | LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_READ_DIR;

// A path that does not exist here (no /lib32 on this system) is simply left out.
void Allow(int ruleset, const std::string& path, uint64_t rights, uint64_t handled) {
  const int fd = ::open(path.c_str(), O_PATH | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode)) rights &= FileRights;
  landlock_path_beneath_attr rule{};
  rule.allowed_access = rights & handled;
  rule.parent_fd = fd;
  if (rule.allowed_access != 0) ::syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &rule, 0);
  ::close(fd);
}

// The ruleset's descriptor, or -1 when the kernel has no Landlock.
int BuildSandbox(const Options& o, const std::string& work) {
  const int abi = LandlockAbi();
  if (abi <= 0) return -1;
  const uint64_t handled = HandledAccess(abi);
  landlock_ruleset_attr attr{};
  attr.handled_access_fs = handled;
  const int ruleset = static_cast<int>(::syscall(SYS_landlock_create_ruleset, &attr, sizeof attr, 0));
  if (ruleset < 0) return -1;
  for (const char* system : {"/usr", "/lib", "/lib32", "/lib64", "/libx32", "/bin", "/sbin", "/etc", "/opt", "/proc",
                             "/sys", "/nix/store", "/snap"}) {
    Allow(ruleset, system, ReadRights, handled);
  }
  Allow(ruleset, "/dev", ReadRights | LANDLOCK_ACCESS_FS_WRITE_FILE, handled);
  for (const std::string& path : o.reads) Allow(ruleset, path, ReadRights, handled);
  Allow(ruleset, work, handled, handled);
  return ruleset;
}

// ---------------------------------------------------------------------------------------------
// Everything the program started: the processes whose line of parents leads to this keeper. An
// orphan is this keeper's child (it is the subreaper), so a double fork does not get out.

std::vector<pid_t> Descendants() {
  std::vector<std::pair<pid_t, pid_t>> parents;  // pid, ppid
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return {};
  while (const dirent* e = ::readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(e->d_name, &end, 10);
    if (pid <= 0 || *end != '\0') continue;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    char buf[512];
    const ssize_t n = ::read(fd, buf, sizeof buf - 1);
    ::close(fd);
    if (n <= 0) continue;
    buf[n] = '\0';
    // "pid (name) state ppid ...": the name may hold blanks and parentheses, so from the last ')'.
    const char* close = std::strrchr(buf, ')');
    if (close == nullptr) continue;
    char state = 0;
    long ppid = 0;
    if (std::sscanf(close + 1, " %c %ld", &state, &ppid) != 2) continue;
    parents.emplace_back(static_cast<pid_t>(pid), static_cast<pid_t>(ppid));
  }
  ::closedir(proc);
  std::vector<pid_t> found{::getpid()};
  for (std::size_t k = 0; k < found.size(); ++k) {
    for (const auto& [pid, ppid] : parents) {
      if (ppid == found[k]) found.push_back(pid);
    }
  }
  found.erase(found.begin());
  return found;
}

struct Program {
  pid_t pid = -1;
  bool ended = false;
  int status = 0;
};

void Reap(Program& program) {
  int status = 0;
  pid_t got;
  while ((got = ::waitpid(-1, &status, WNOHANG)) > 0) {
    if (got == program.pid) {
      program.ended = true;
      program.status = status;
    }
  }
}

// Kills every descendant until none is left (a new one forked meanwhile is found by the next
// look), reaping them; bounded, in case the system will not let one go.
void KillAll(Program& program) {
  if (program.pid > 0 && !program.ended) ::kill(-program.pid, SIGKILL);
  for (int round = 0; round < 5000; ++round) {
    Reap(program);
    const std::vector<pid_t> left = Descendants();
    if (left.empty()) return;
    for (pid_t pid : left) ::kill(pid, SIGKILL);
    ::usleep(round < 100 ? 200 : 2000);
  }
}

// ---------------------------------------------------------------------------------------------

class StderrPass {
 public:
  StderrPass(std::size_t cap, std::string label) : cap_(cap), label_(std::move(label)) {}
  // Passes a chunk on within the limit; past it, one note and nothing more.
  void Take(const char* data, std::size_t n) {
    if (passed_ < cap_) {
      const std::size_t take = std::min(n, cap_ - passed_);
      for (std::size_t done = 0; done < take;) {
        const ssize_t w = ::write(2, data + done, take - done);
        if (w <= 0) break;
        done += static_cast<std::size_t>(w);
      }
      passed_ += take;
      if (take == n) return;
    }
    if (!noted_) {
      noted_ = true;
      Say("program " + label_ + ": its standard error passed " + std::to_string(cap_) +
          " bytes; the rest is dropped");
    }
  }

 private:
  std::size_t cap_;
  std::string label_;
  std::size_t passed_ = 0;
  bool noted_ = false;
};

// Drains what the pipe holds now (all of it once every writer is gone).
bool Drain(int fd, StderrPass& pass) {
  char chunk[16384];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n > 0) {
      pass.Take(chunk, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return n == 0;  // true at the end of the pipe
  }
}

int RemoveEntry(const char* path, const struct stat*, int, FTW*) { return ::remove(path); }

void RemoveTree(const std::string& dir) { ::nftw(dir.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS); }

// Ends this keeper as the program ended.
[[noreturn]] void EndAs(int status) {
  if (WIFSIGNALED(status)) {
    const int sig = WTERMSIG(status);
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
    ::signal(sig, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(sig);
  }
  std::_Exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!Parse(argc, argv, o)) {
    Say("torvik-keeper is started by the game, not by hand");
    return 125;
  }
  // Told when the game ends, however it ends; a game already gone leaves nothing to keep.
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (::getppid() != o.parent) return 125;
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);
  ::signal(SIGPIPE, SIG_IGN);

  sigset_t watched;
  sigemptyset(&watched);
  for (int sig : {SIGCHLD, SIGTERM, SIGINT, SIGHUP}) sigaddset(&watched, sig);
  sigset_t previous;
  ::sigprocmask(SIG_BLOCK, &watched, &previous);
  const int signals = ::signalfd(-1, &watched, SFD_CLOEXEC | SFD_NONBLOCK);

  const char* tmp = std::getenv("TMPDIR");
  std::string work = std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/torvik-program-XXXXXX";
  if (::mkdtemp(work.data()) == nullptr) {
    Say("program " + o.label + ": no working folder (" + std::strerror(errno) + ")");
    return 126;
  }
  const int ruleset = o.sandbox ? BuildSandbox(o, work) : -1;

  int errPipe[2];
  int execPipe[2];  // carries errno of a failed exec; closed by a good one
  if (signals < 0 || ::pipe2(errPipe, O_CLOEXEC) != 0 || ::pipe2(execPipe, O_CLOEXEC) != 0) {
    RemoveTree(work);
    return 126;
  }
  std::vector<char*> args;
  for (std::string& a : o.argv) args.push_back(a.data());
  args.push_back(nullptr);

  Program program;
  const pid_t keeper = ::getpid();
  program.pid = ::fork();
  if (program.pid == 0) {
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != keeper) std::_Exit(127);
    ::dup2(errPipe[1], 2);
    ::signal(SIGPIPE, SIG_DFL);
    ::sigprocmask(SIG_SETMASK, &previous, nullptr);
    ::setenv("TMPDIR", work.c_str(), 1);
    int failed = 0;
    if (::chdir(work.c_str()) != 0) failed = errno;
    if (failed == 0 && ruleset >= 0) {
      if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || ::syscall(SYS_landlock_restrict_self, ruleset, 0) != 0) {
        failed = errno;
      }
    }
    if (failed == 0) {
      ::execvp(args[0], args.data());
      failed = errno;
    }
    [[maybe_unused]] const ssize_t n = ::write(execPipe[1], &failed, sizeof failed);
    std::_Exit(127);
  }
  ::close(errPipe[1]);
  ::close(execPipe[1]);
  if (ruleset >= 0) ::close(ruleset);
  // The program's pipes are its own from now on: the game sees their end when the program's is.
  const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  ::dup2(null, 0);
  ::dup2(null, 1);
  if (program.pid < 0) {
    Say("program " + o.label + ": cannot start (" + std::strerror(errno) + ")");
    RemoveTree(work);
    return 126;
  }
  int execError = 0;
  if (::read(execPipe[0], &execError, sizeof execError) == static_cast<ssize_t>(sizeof execError)) {
    Say("cannot start " + o.argv[0] + ": " + std::strerror(execError));
  }
  ::close(execPipe[0]);
  ::fcntl(errPipe[0], F_SETFL, ::fcntl(errPipe[0], F_GETFL) | O_NONBLOCK);

  StderrPass pass(o.stderrCap, o.label);
  bool stopped = false;
  int errFd = errPipe[0];
  while (!program.ended && !stopped) {
    pollfd p[2] = {{signals, POLLIN, 0}, {errFd, POLLIN, 0}};
    if (::poll(p, errFd >= 0 ? 2 : 1, -1) < 0 && errno != EINTR) break;
    if (errFd >= 0 && (p[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0 && Drain(errFd, pass)) {
      ::close(errFd);
      errFd = -1;
    }
    signalfd_siginfo info{};
    while (::read(signals, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
      if (info.ssi_signo != SIGCHLD) stopped = true;
    }
    Reap(program);
  }
  const bool endedByItself = program.ended;
  KillAll(program);
  if (errFd >= 0) {
    Drain(errFd, pass);
    ::close(errFd);
  }
  RemoveTree(work);
  if (!endedByItself) {
    // Stopped by the game before the program ended: said by this keeper's own end.
    ::signal(SIGTERM, SIG_DFL);
    ::sigprocmask(SIG_SETMASK, &previous, nullptr);
    ::raise(SIGTERM);
    return 143;
  }
  EndAs(program.status);
}
