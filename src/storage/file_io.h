// Whole-file reads and atomic replacement for the small record files, with Russian failure texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

namespace torvik::fileio {

// An open file descriptor that closes itself.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  Fd(Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Fd& operator=(Fd&& other) noexcept;
  ~Fd();

  bool IsOpen() const { return fd_ >= 0; }
  int Get() const { return fd_; }

 private:
  int fd_ = -1;
};

// Opens quietly: a file that cannot be opened gives a closed Fd (the callers decide what that means).
Fd TryOpen(const std::filesystem::path& path, int flags);

// Reads up to out.size() bytes from the start of the file; returns how many there were.
// A read error throws IoError naming the file.
std::size_t ReadPrefix(const Fd& fd, const std::filesystem::path& path, std::span<uint8_t> out);

// Replaces the file with exactly these bytes: a temporary file in the same folder is written,
// flushed to disk and renamed over the old one, so readers see the old file or the new one,
// never a torn one. An existing file that may not be written is refused as it would be by
// writing in place. Throws IoError naming the file; the old file then stays as it was.
void ReplaceFile(const std::filesystem::path& path, std::span<const uint8_t> bytes);

// The failure texts of the error box, in Russian, naming the file.
[[noreturn]] void ThrowReadError(const std::filesystem::path& path, int err);
[[noreturn]] void ThrowWriteError(const std::filesystem::path& path, int err);
[[noreturn]] void ThrowShortFile(const std::filesystem::path& path);

}  // namespace torvik::fileio
