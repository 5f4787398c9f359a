// Whole-file reads and atomic replacement for the small record files, with Russian failure texts.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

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

// Every file of the game lies in its game folder, the folder part of its path (saves come in
// archives, and an archive can carry links). A symbolic link in a file's place is followed only
// while it stays inside that folder (into a folder below it too); one that leads out of it,
// to nothing, or round in a loop is refused, and nothing outside the folder is opened, written
// or deleted. Every step is taken from an open folder without following links (openat,
// O_NOFOLLOW, renameat), so a link swapped in between the check and the use changes nothing.

// Opens quietly: a file that cannot be opened gives a closed Fd and errno says why (the callers
// decide what that means). Only a regular file opens; a folder gives EISDIR and a FIFO, socket
// or device NotRegularFile without being opened, so nothing in the game folder can make an
// open wait; a refused link gives LinkLeavesFolder, DanglingLink or ELOOP.
Fd TryOpen(const std::filesystem::path& path, int flags);

// errno of TryOpen when something other than a file or a folder stands in the file's place.
inline constexpr int NotRegularFile = ENXIO;
// errno of a link that leads out of the game folder, and of one that leads to nothing.
inline constexpr int LinkLeavesFolder = EXDEV;
inline constexpr int DanglingLink = ENOLINK;

// Reads up to out.size() bytes from the start of the file; returns how many there were.
// A read error throws IoError naming the file.
std::size_t ReadPrefix(const Fd& fd, const std::filesystem::path& path, std::span<uint8_t> out);

// Replaces the file with exactly these bytes: a temporary file in the same folder is written,
// flushed to disk and renamed over the old one, so readers see the old file or the new one,
// never a torn one. The new file keeps the old one's permission bits. A symbolic link that
// stays inside the game folder is written through: its final target is replaced the same way,
// and the link stays; any other link is refused. An existing file that may not be written is
// refused as it would be by writing in place, and so is a folder, FIFO or device in the
// file's place. Stale temporaries of killed runs are swept from the game folder first.
// Throws IoError naming the file; the old file then stays as it was.
// Flush::Later leaves out the flushes to disk: the file is just as whole after a kill of the
// process (the system holds what was written), only a power cut may lose it until FlushFile.
enum class Flush { Now, Later };
void ReplaceFile(const std::filesystem::path& path, std::span<const uint8_t> bytes, Flush flush = Flush::Now);
// Flushes a file written with Flush::Later, and its folder's entry, to disk. Never throws.
void FlushFile(const std::filesystem::path& path);

// Creates the file with these bytes, flushed to disk, only when its name is free; returns
// false, touching nothing, when anything (even a dangling link) holds the name. Throws IoError.
bool CreateNewFile(const std::filesystem::path& path, std::span<const uint8_t> bytes);

// Removes the temporaries that ReplaceFile leaves in `folder` when its process is killed
// between creating and renaming one: only entries of the folder itself, never through a
// link; only names of its own pattern (".NAME.tmpPID-N-N"), only regular files, and only
// when the process PID is gone (or is this process, which makes its saves one at a time and
// has none under way when it sweeps).
void SweepStaleTemporaries(const std::filesystem::path& folder);

// True when `name` has the pattern of ReplaceFile's temporaries.
bool IsTemporaryName(std::string_view name);

// The failure texts of the error box, in Russian, naming the file.
[[noreturn]] void ThrowReadError(const std::filesystem::path& path, int err);
[[noreturn]] void ThrowWriteError(const std::filesystem::path& path, int err);
[[noreturn]] void ThrowShortFile(const std::filesystem::path& path);
// The Russian cause of the failure `err` as the error box says it.
std::string ReasonText(int err);

}  // namespace torvik::fileio
