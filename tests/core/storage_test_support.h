// Helpers of the file tests: a fresh folder per test, raw bytes in and out, files that refuse writing.
#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace torvik::testing {

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "torvik-storage-XXXXXX").string();
    char* made = ::mkdtemp(pattern.data());
    if (made == nullptr) std::abort();
    path_ = made;
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

inline std::vector<uint8_t> ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const fs::path& p, const std::vector<uint8_t>& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

template <typename Bytes>
uint32_t U32At(const Bytes& b, std::size_t at) {
  return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
         static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
template <typename Bytes>
int32_t I32At(const Bytes& b, std::size_t at) {
  return static_cast<int32_t>(U32At(b, at));
}
template <typename Bytes>
uint16_t U16At(const Bytes& b, std::size_t at) {
  return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}
template <typename Bytes>
void PutI32At(Bytes& b, std::size_t at, int32_t value) {
  auto v = static_cast<uint32_t>(value);
  for (std::size_t i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
template <typename Bytes>
void PutU16At(Bytes& b, std::size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// Makes a file or folder refuse writes for as long as it lives: by its mode for an ordinary
// user, by the immutable flag for root (whom modes do not stop). `active()` is false when
// neither works here; the test then has nothing to show and skips.
class Unwritable {
 public:
  explicit Unwritable(const fs::path& p) : path_(p) {
    if (::geteuid() != 0) {
      std::error_code ec;
      old_ = fs::status(p, ec).permissions();
      fs::permissions(p, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                      fs::perm_options::remove, ec);
      active_ = !ec;
      byMode_ = true;
    } else {
      active_ = SetImmutable(true);
    }
  }
  Unwritable(const Unwritable&) = delete;
  Unwritable& operator=(const Unwritable&) = delete;
  ~Unwritable() {
    if (!active_) return;
    if (byMode_) {
      std::error_code ec;
      fs::permissions(path_, old_, ec);
    } else {
      SetImmutable(false);
    }
  }
  bool active() const { return active_; }

 private:
  bool SetImmutable(bool on) {
    int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
      flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
      ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
  }

  fs::path path_;
  fs::perms old_{};
  bool active_ = false;
  bool byMode_ = false;
};

// Names in the folder other than the expected files: a failed write must leave no temporary behind.
inline std::vector<std::string> Listing(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace torvik::testing
