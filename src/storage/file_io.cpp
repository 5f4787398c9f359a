#include "storage/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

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
std::filesystem::path TempPath(const std::filesystem::path& path, unsigned attempt) {
  static unsigned counter = 0;
  ++counter;
  std::string name(".");
  name.append(FileName(path)).append(".tmp").append(std::to_string(::getpid()));
  name.append("-").append(std::to_string(counter)).append("-").append(std::to_string(attempt));
  return path.parent_path() / name;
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
  for (;;) {
    int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd >= 0 || errno != EINTR) return Fd(fd);
  }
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
  // Writing in place would fail on a file the player has made read-only; renaming over it
  // would not, so ask first and refuse the same way.
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    Fd probe = TryOpen(path, O_WRONLY);
    if (!probe.IsOpen()) ThrowWriteError(path, errno);
  }

  std::filesystem::path temp;
  int fd = -1;
  for (unsigned attempt = 0; fd < 0; ++attempt) {
    temp = TempPath(path, attempt);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && (errno != EEXIST || attempt >= 16)) ThrowWriteError(path, errno);
  }

  try {
    WriteAll(fd, path, bytes);
    if (::fsync(fd) != 0) ThrowWriteError(path, errno);
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0) ThrowWriteError(path, errno);
    if (::rename(temp.c_str(), path.c_str()) != 0) ThrowWriteError(path, errno);
  } catch (...) {
    CloseQuietly(fd);
    ::unlink(temp.c_str());
    throw;
  }
  SyncFolder(path.parent_path());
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
