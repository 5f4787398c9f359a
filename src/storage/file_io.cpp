#include "storage/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "storage/io_error.h"

namespace torvik::fileio {
namespace {

// The player reads these in the error box, so every cause is said in Russian. The system's own
// words (strerror) are never shown: they follow the locale, which may be neither Russian nor
// UTF-8, and would come out garbled; a rare cause keeps its number and its symbolic name.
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
    case ELOOP: return "символические ссылки замкнуты в петлю или их цепочка слишком длинна";
    case LinkLeavesFolder: return "символическая ссылка ведёт за пределы папки игры";
    case DanglingLink: return "символическая ссылка ведёт к несуществующему файлу";
    case ENAMETOOLONG: return "слишком длинное имя файла";
    case EMFILE:
    case ENFILE: return "открыто слишком много файлов";
    case ENOMEM: return "не хватает памяти";
    case EFBIG: return "файл слишком велик";
    case EBUSY:
    case ETXTBSY: return "файл занят";
    case EAGAIN: return "ресурс временно недоступен";
    case EINTR: return "операция прервана";
    case ESTALE: return "файл на сетевом диске больше недоступен";
    case EEXIST: return "файл уже существует";
    case EMLINK: return "слишком много ссылок";
    case EINVAL: return "недопустимая операция для этого файла";
    default: {
      const char* name = ::strerrorname_np(err);
      return "ошибка ввода-вывода " + std::to_string(err) + (name != nullptr ? std::string(" (") + name + ")" : "");
    }
  }
}

std::string FileName(const std::filesystem::path& path) { return path.filename().string(); }

void CloseQuietly(int fd) {
  if (fd >= 0) ::close(fd);
}

// The game folder itself: the folder part of a file's path ("." for a bare name). The player
// chose it, so a link on the way to it is followed; only what lies inside it is judged.
std::filesystem::path FolderOf(const std::filesystem::path& path) {
  return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

Fd OpenFolder(const std::filesystem::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder the player may enter but not list still holds the game's files.
  if (fd < 0 && errno == EACCES) fd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  return Fd(fd);
}

// A name for the temporary file beside the target; hidden, and unique within this process.
// The process number in it lets a later run tell a killed run's leftover from a live one.
std::string TempName(const std::string& name, unsigned attempt) {
  static unsigned counter = 0;
  ++counter;
  std::string temp(".");
  temp.append(name).append(".tmp").append(std::to_string(::getpid()));
  temp.append("-").append(std::to_string(counter)).append("-").append(std::to_string(attempt));
  return temp;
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

// The parts of a path between its slashes.
std::vector<std::string> Parts(std::string_view path) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  while (at <= path.size()) {
    std::size_t slash = path.find('/', at);
    if (slash == std::string_view::npos) slash = path.size();
    if (slash > at) parts.emplace_back(path.substr(at, slash - at));
    at = slash + 1;
  }
  return parts;
}

// The absolute forms the game folder may be written as in an absolute link: the kernel's own
// name for the open folder, and the path the game was given.
std::vector<std::vector<std::string>> FolderNames(int folderFd, const std::filesystem::path& folder) {
  std::vector<std::vector<std::string>> names;
  std::vector<char> buffer(4096);
  const std::string self = "/proc/self/fd/" + std::to_string(folderFd);
  const ssize_t n = ::readlink(self.c_str(), buffer.data(), buffer.size());
  if (n > 0 && static_cast<std::size_t>(n) < buffer.size() && buffer[0] == '/') {
    names.push_back(Parts(std::string_view(buffer.data(), static_cast<std::size_t>(n))));
  }
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(folder, error).lexically_normal();
  if (!error) names.push_back(Parts(absolute.string()));
  return names;
}

// Where a file of the game folder lands: the folder that holds its final entry (the game
// folder, or a folder below it that a link leads into) and the entry's name there, which is
// not a link. Every step is taken from an open folder without following links, so the answer
// cannot be moved outside by a link swapped in on the way.
struct Place {
  Fd root;                // the game folder
  Fd folder;              // where the final entry is (a duplicate of root when it is there)
  std::string name;       // the final entry
  bool exists = false;
  struct stat st {};      // the entry's own kind and mode, when it exists
  bool throughLink = false;
};

// Resolves `path` (a name in its game folder); returns 0 or the errno-style cause: a link that
// leads out of the folder (LinkLeavesFolder), to nothing (DanglingLink) or round (ELOOP).
int Resolve(const std::filesystem::path& path, Place& place) {
  const std::filesystem::path folder = FolderOf(path);
  place.root = OpenFolder(folder);
  if (!place.root.IsOpen()) return errno;
  std::vector<Fd> below;  // the folders entered under the game folder, innermost last
  const auto current = [&] { return below.empty() ? place.root.Get() : below.back().Get(); };
  std::deque<std::string> rest{path.filename().string()};
  int hops = 0;
  while (!rest.empty()) {
    const std::string part = std::move(rest.front());
    rest.pop_front();
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (below.empty()) return LinkLeavesFolder;
      below.pop_back();
      continue;
    }
    const bool last = rest.empty();
    struct stat st {};
    if (::fstatat(current(), part.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) return errno;
      if (hops > 0) return DanglingLink;
      if (!last) return ENOENT;
      place.folder = Fd(::fcntl(current(), F_DUPFD_CLOEXEC, 0));
      if (!place.folder.IsOpen()) return errno;
      place.name = part;
      place.exists = false;
      return 0;
    }
    if (S_ISLNK(st.st_mode)) {
      if (++hops > 40) return ELOOP;
      std::vector<char> link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 2);
      const ssize_t n = ::readlinkat(current(), part.c_str(), link.data(), link.size());
      if (n < 0) return errno;
      if (static_cast<std::size_t>(n) >= link.size()) return ELOOP;  // changed while read
      const std::string_view target(link.data(), static_cast<std::size_t>(n));
      if (target.empty()) return DanglingLink;
      std::vector<std::string> parts = Parts(target);
      if (target.front() == '/') {
        // An absolute link counts when it names a place under the game folder; the rest of
        // it is then taken from the open folder, as a relative link would be.
        bool inside = false;
        for (const auto& name : FolderNames(place.root.Get(), folder)) {
          if (parts.size() >= name.size() && std::equal(name.begin(), name.end(), parts.begin())) {
            parts.erase(parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(name.size()));
            inside = true;
            break;
          }
        }
        if (!inside) return LinkLeavesFolder;
        below.clear();
      }
      rest.insert(rest.begin(), parts.begin(), parts.end());
      continue;
    }
    if (last) {
      place.folder = Fd(::fcntl(current(), F_DUPFD_CLOEXEC, 0));
      if (!place.folder.IsOpen()) return errno;
      place.name = part;
      place.exists = true;
      place.st = st;
      place.throughLink = hops > 0;
      return 0;
    }
    if (!S_ISDIR(st.st_mode)) return ENOTDIR;
    const int fd = ::openat(current(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return errno == ELOOP ? ELOOP : errno;
    below.emplace_back(fd);
  }
  return EISDIR;  // a link to the game folder itself, or to a folder in it, ends in no name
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

// Removes the stale temporaries from the open folder `fd` (its own entries only).
void SweepFolder(int fd) {
  const int listingFd = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listingFd < 0) return;
  DIR* listing = ::fdopendir(listingFd);
  if (listing == nullptr) {
    ::close(listingFd);
    return;
  }
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    const pid_t pid = TemporaryPid(name);
    if (pid <= 0) continue;
    const bool gone = pid == ::getpid() || (::kill(pid, 0) != 0 && errno == ESRCH);
    if (gone) stale.emplace_back(name);
  }
  for (const std::string& name : stale) {
    struct stat st {};
    if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) {
      ::unlinkat(fd, name.c_str(), 0);
    }
  }
  ::closedir(listing);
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
  // opened (it may have been swapped in between); O_NONBLOCK keeps even that open from waiting,
  // and O_NOFOLLOW keeps a link swapped in from leading anywhere.
  Place place;
  if (const int err = Resolve(path, place); err != 0) {
    errno = err;
    return Fd();
  }
  if (!place.exists) {
    errno = ENOENT;
    return Fd();
  }
  if (!S_ISREG(place.st.st_mode)) {
    errno = S_ISDIR(place.st.st_mode) ? EISDIR : NotRegularFile;
    return Fd();
  }
  int fd = -1;
  do {
    fd = ::openat(place.folder.Get(), place.name.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return Fd();
  Fd opened(fd);
  struct stat st {};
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

void ReplaceFile(const std::filesystem::path& path, std::span<const uint8_t> bytes, Flush flush) {
  Place place;
  if (const int err = Resolve(path, place); err != 0) ThrowWriteError(path, err);
  SweepFolder(place.root.Get());
  const int folder = place.folder.Get();

  // Writing in place would fail on a file the player has made read-only; renaming over it
  // would not, so ask first and refuse the same way. Whatever is not a file is refused too:
  // renaming over a FIFO would quietly take it away.
  mode_t keepMode = 0;
  if (place.exists) {
    if (S_ISDIR(place.st.st_mode)) ThrowWriteError(path, EISDIR);
    if (!S_ISREG(place.st.st_mode)) ThrowWriteError(path, NotRegularFile);
    const int probe = ::openat(folder, place.name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (probe < 0) ThrowWriteError(path, errno);
    ::close(probe);
    keepMode = place.st.st_mode & 07777;
  }

  std::string temp;
  int fd = -1;
  for (unsigned attempt = 0; fd < 0; ++attempt) {
    temp = TempName(place.name, attempt);
    fd = ::openat(folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0 && (errno != EEXIST || attempt >= 16)) ThrowWriteError(path, errno);
  }

  try {
    // The player's permission bits stay (a 600 file stays 600); a new file takes the umask.
    if (keepMode != 0 && ::fchmod(fd, keepMode) != 0) ThrowWriteError(path, errno);
    WriteAll(fd, path, bytes);
    if (flush == Flush::Now && ::fsync(fd) != 0) ThrowWriteError(path, errno);
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0) ThrowWriteError(path, errno);
    // The rename replaces the entry itself: a link put there meanwhile is replaced, not followed.
    if (::renameat(folder, temp.c_str(), folder, place.name.c_str()) != 0) ThrowWriteError(path, errno);
  } catch (...) {
    CloseQuietly(fd);
    ::unlinkat(folder, temp.c_str(), 0);
    throw;
  }
  // Makes the rename itself durable; a folder that cannot be synced costs nothing but that.
  if (flush == Flush::Now) ::fsync(folder);
}

void FlushFile(const std::filesystem::path& path) {
  // Read-only, so a link that ReplaceFile wrote through is flushed where it points.
  const int file = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (file >= 0) {
    ::fsync(file);
    ::close(file);
  }
  const Fd folder = OpenFolder(FolderOf(path));
  if (folder.IsOpen()) ::fsync(folder.Get());
}

bool CreateNewFile(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  const Fd folder = OpenFolder(FolderOf(path));
  if (!folder.IsOpen()) ThrowWriteError(path, errno);
  const std::string name = path.filename().string();
  // O_EXCL never follows a link: whatever holds the name, the name counts as taken.
  const int fd = ::openat(folder.Get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) {
    if (errno == EEXIST) return false;
    ThrowWriteError(path, errno);
  }
  int file = fd;
  try {
    WriteAll(file, path, bytes);
    if (::fsync(file) != 0) ThrowWriteError(path, errno);
    const int closed = ::close(file);
    file = -1;
    if (closed != 0) ThrowWriteError(path, errno);
  } catch (...) {
    CloseQuietly(file);
    ::unlinkat(folder.Get(), name.c_str(), 0);
    throw;
  }
  return true;
}

bool IsTemporaryName(std::string_view name) { return TemporaryPid(name) > 0; }

void SweepStaleTemporaries(const std::filesystem::path& folder) {
  const Fd fd = OpenFolder(folder.empty() ? std::filesystem::path(".") : folder);
  if (fd.IsOpen()) SweepFolder(fd.Get());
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

std::string ReasonText(int err) { return Reason(err); }

}  // namespace torvik::fileio
