#include "storage/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string>
#include <system_error>
#include <vector>

#include "storage/io_error.h"

namespace torvik::fileio {
namespace {

// The player reads these in the error box, so the common causes are said in Russian and
// anything rarer keeps its number and the system's own words.
std::string Reason(int err) {
  switch (err) {
    case ENOENT: return "файл или папка не найдены";
    case EACCES:
    case EPERM: return "доступ запрещён";
    case ENOSPC: return "диск переполнен";
    case EDQUOT: return "превышена дисковая квота";
    case EROFS: return "диск открыт только для чтения";
    case EISDIR: return "на месте файла находится папка";
    case ENOTDIR: return "в пути к файлу стоит файл, а не папка";
    case EIO: return "сбой устройства ввода-вывода";
    case NotRegularFile: return "на месте файла находится не обычный файл (канал или устройство)";
    case ELOOP: return "слишком длинная цепочка символических ссылок";
    default:
      return "ошибка ввода-вывода " + std::to_string(err) + " (" +
             std::generic_category().message(err) + ")";
  }
}

std::string FileName(const std::filesystem::path& path) { return path.filename().string(); }

void CloseQuietly(int fd) {
  if (fd >= 0) ::close(fd);
}

// A name for the temporary file beside the target; hidden, and unique within this process.
// The process number in it lets a later run tell a killed run's leftover from a live one.
std::filesystem::path TempPath(const std::filesystem::path& path, unsigned attempt) {
  static unsigned counter = 0;
  ++counter;
  std::string name(".");
  name.append(FileName(path)).append(".tmp").append(std::to_string(::getpid()));
  name.append("-").append(std::to_string(counter)).append("-").append(std::to_string(attempt));
  return path.parent_path() / name;
}

// Digits only, at least one.
bool AllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The process number in a temporary's name, or 0 when the name is not one of ours.
pid_t TemporaryPid(std::string_view name) {
  if (name.size() < 2 || name[0] != '.') return 0;
  const std::size_t tmp = name.rfind(".tmp");
  if (tmp == std::string_view::npos || tmp < 2) return 0;
  std::string_view rest = name.substr(tmp + 4);  // PID-N-N
  const std::size_t first = rest.find('-');
  if (first == std::string_view::npos) return 0;
  const std::size_t second = rest.find('-', first + 1);
  if (second == std::string_view::npos) return 0;
  const std::string_view pid = rest.substr(0, first);
  if (!AllDigits(pid) || pid.size() > 9 || !AllDigits(rest.substr(first + 1, second - first - 1)) ||
      !AllDigits(rest.substr(second + 1))) {
    return 0;
  }
  int value = 0;
  std::from_chars(pid.data(), pid.data() + pid.size(), value);
  return static_cast<pid_t>(value);
}

// Where a write to `path` lands: a chain of symbolic links is followed to its end, which may
// not exist yet (a dangling link is written through, as writing in place would).
std::filesystem::path FinalTarget(const std::filesystem::path& path) {
  std::filesystem::path at = path;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
    std::vector<char> link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 2);
    const ssize_t n = ::readlink(at.c_str(), link.data(), link.size());
    if (n < 0 || static_cast<std::size_t>(n) >= link.size()) ThrowWriteError(path, n < 0 ? errno : ELOOP);
    const std::filesystem::path next(std::string(link.data(), static_cast<std::size_t>(n)));
    at = next.is_absolute() ? next : at.parent_path() / next;
  }
  ThrowWriteError(path, ELOOP);
}

void WriteAll(int fd, const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowWriteError(path, errno);
    }
    if (n == 0) ThrowWriteError(path, ENOSPC);
    done += static_cast<std::size_t>(n);
  }
}

// Makes the rename itself durable; a folder that cannot be synced costs nothing but that.
void SyncFolder(const std::filesystem::path& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

Fd& Fd::operator=(Fd&& other) noexcept {
  if (this != &other) {
    CloseQuietly(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

Fd::~Fd() { CloseQuietly(fd_); }

Fd TryOpen(const std::filesystem::path& path, int flags) {
  // The kind is looked at before opening (a device is never touched) and again on what was
  // opened (it may have been swapped in between); O_NONBLOCK keeps even that open from waiting.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return Fd();
  if (!S_ISREG(st.st_mode)) {
    errno = S_ISDIR(st.st_mode) ? EISDIR : NotRegularFile;
    return Fd();
  }
  int fd = -1;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return Fd();
  Fd opened(fd);
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int err = S_ISDIR(st.st_mode) ? EISDIR : NotRegularFile;
    opened = Fd();
    errno = err;
    return Fd();
  }
  return opened;
}

std::size_t ReadPrefix(const Fd& fd, const std::filesystem::path& path, std::span<uint8_t> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    ssize_t n = ::read(fd.Get(), out.data() + done, out.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowReadError(path, errno);
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

void ReplaceFile(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  const std::filesystem::path target = FinalTarget(path);
  SweepStaleTemporaries(target.parent_path());

  // Writing in place would fail on a file the player has made read-only; renaming over it
  // would not, so ask first and refuse the same way. Whatever is not a file is refused too:
  // renaming over a FIFO would quietly take it away.
  mode_t keepMode = 0;
  struct stat st {};
  if (::lstat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) ThrowWriteError(path, EISDIR);
    if (!S_ISREG(st.st_mode)) ThrowWriteError(path, NotRegularFile);
    Fd probe = TryOpen(target, O_WRONLY);
    if (!probe.IsOpen()) ThrowWriteError(path, errno);
    keepMode = st.st_mode & 07777;
  }

  std::filesystem::path temp;
  int fd = -1;
  for (unsigned attempt = 0; fd < 0; ++attempt) {
    temp = TempPath(target, attempt);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0 && (errno != EEXIST || attempt >= 16)) ThrowWriteError(path, errno);
  }

  try {
    // The player's permission bits stay (a 600 file stays 600); a new file takes the umask.
    if (keepMode != 0 && ::fchmod(fd, keepMode) != 0) ThrowWriteError(path, errno);
    WriteAll(fd, path, bytes);
    if (::fsync(fd) != 0) ThrowWriteError(path, errno);
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0) ThrowWriteError(path, errno);
    if (::rename(temp.c_str(), target.c_str()) != 0) ThrowWriteError(path, errno);
  } catch (...) {
    CloseQuietly(fd);
    ::unlink(temp.c_str());
    throw;
  }
  SyncFolder(target.parent_path());
}

bool IsTemporaryName(std::string_view name) { return TemporaryPid(name) > 0; }

void SweepStaleTemporaries(const std::filesystem::path& folder) {
  DIR* listing = ::opendir(folder.empty() ? "." : folder.c_str());
  if (listing == nullptr) return;
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    const pid_t pid = TemporaryPid(name);
    if (pid <= 0) continue;
    const bool gone = pid == ::getpid() || (::kill(pid, 0) != 0 && errno == ESRCH);
    if (gone) stale.emplace_back(name);
  }
  const int dirFd = ::dirfd(listing);
  for (const std::string& name : stale) {
    struct stat st {};
    if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) {
      ::unlinkat(dirFd, name.c_str(), 0);
    }
  }
  ::closedir(listing);
}

void ThrowReadError(const std::filesystem::path& path, int err) {
  throw IoError("Не удалось прочитать файл " + FileName(path) + ": " + Reason(err));
}

void ThrowWriteError(const std::filesystem::path& path, int err) {
  throw IoError("Не удалось записать файл " + FileName(path) + ": " + Reason(err));
}

void ThrowShortFile(const std::filesystem::path& path) {
  throw IoError("Не удалось прочитать файл " + FileName(path) + ": чтение за концом файла");
}

}  // namespace torvik::fileio
