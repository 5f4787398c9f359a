// Little-endian writing and bounded reading of byte records, for the side files and the autosave.
#pragma once

#include <fcntl.h>

#include <cstddef>
#include <cstdint>
#include <array>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "storage/file_io.h"
#include "storage/history_file.h"
#include "storage/io_error.h"

namespace torvik::bytes {

class Writer {
 public:
  // Room for a whole side record from the start: it is grown once or never, and GCC 12 no longer
  // mistakes the growth from a few bytes for an overflow.
  Writer() { bytes_.reserve(4096); }
  void U8(uint64_t v) { bytes_.push_back(static_cast<uint8_t>(v)); }
  void Le(uint64_t v, int size) {
    for (int i = 0; i < size; ++i) U8((v >> (8 * i)) & 0xFF);
  }
  void Raw(std::span<const uint8_t> raw) { bytes_.insert(bytes_.end(), raw.begin(), raw.end()); }
  std::vector<uint8_t>& Bytes() { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

// Every read says whether the bytes were there (and within the asked range); nothing is read past
// the end.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  bool Le(int size, uint64_t& v) {
    if (bytes_.size() - at_ < static_cast<std::size_t>(size)) return false;
    v = 0;
    for (int i = size - 1; i >= 0; --i) v = (v << 8) | bytes_[at_ + static_cast<std::size_t>(i)];
    at_ += static_cast<std::size_t>(size);
    return true;
  }
  bool Range(int size, uint64_t low, uint64_t high, uint64_t& v) { return Le(size, v) && v >= low && v <= high; }
  bool Flag(bool& b) {
    uint64_t v = 0;
    if (!Range(1, 0, 1, v)) return false;
    b = v == 1;
    return true;
  }
  bool Raw(std::size_t size, std::span<const uint8_t>& out) {
    if (bytes_.size() - at_ < size) return false;
    out = bytes_.subspan(at_, size);
    at_ += size;
    return true;
  }
  std::size_t At() const { return at_; }
  // Every byte read: a record with bytes left over is not one the game wrote.
  bool AtEnd() const { return at_ == bytes_.size(); }

 private:
  std::span<const uint8_t> bytes_;
  std::size_t at_ = 0;
};

// A record that opens with `magic` and `version` and ends in the fingerprint of every byte before
// it: a reader of its body placed after the version, or nothing when the record is longer than
// `limit` or any of that does not hold.
// `version` is the lowest and `highest` the highest version read; the one found is put in `found`.
inline std::optional<Reader> OpenRecord(std::span<const uint8_t> data, std::size_t limit,
                                        const std::array<uint8_t, 4>& magic, uint16_t version, uint16_t highest,
                                        uint16_t& found) {
  if (data.size() < 8 || data.size() > limit) return std::nullopt;
  const std::span<const uint8_t> body = data.first(data.size() - 8);
  Reader tail(data.last(8));
  uint64_t v = 0;
  if (!tail.Le(8, v) || v != Fingerprint(body)) return std::nullopt;
  Reader r(body);
  for (uint8_t m : magic) {
    if (!r.Range(1, m, m, v)) return std::nullopt;
  }
  if (!r.Range(2, version, highest, v)) return std::nullopt;
  found = static_cast<uint16_t>(v);
  return r;
}

inline std::optional<Reader> OpenRecord(std::span<const uint8_t> data, std::size_t limit,
                                        const std::array<uint8_t, 4>& magic, uint16_t version) {
  uint16_t found = 0;
  return OpenRecord(data, limit, magic, version, version, found);
}

// The whole file when it is a regular file of at most `limit` bytes that reads without error;
// nothing otherwise (a side file that cannot be read is as good as none).
inline bool ReadSmallFile(const std::filesystem::path& path, std::size_t limit, std::vector<uint8_t>& out) {
  try {
    const fileio::Fd fd = fileio::TryOpen(path, O_RDONLY);
    if (!fd.IsOpen()) return false;
    out.assign(limit + 1, 0);
    out.resize(fileio::ReadPrefix(fd, path, out));
    return out.size() <= limit;
  } catch (const IoError&) {
    return false;
  }
}

}  // namespace torvik::bytes
