// The game folder with any of its places (index, eight slots, records) absent, a regular file,
// a read-only file, a folder, a FIFO, a link to a file or a folder inside it, a dangling link,
// a link that leads out of the folder (to a file there or to nothing) or a loop, through
// listing, saving and the records update. Nothing may wait; only regular files count; a save
// writes the right slot through links that stay inside and keeps modes, or fails naming the
// file, and the index still moves on past a slot that cannot be written. The game folder lies
// in a sandbox beside an "outside" folder: nothing outside the game folder may change.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <map>

#include "fuzz_support.h"
#include "model/game_state.h"
#include "storage/file_io.h"
#include "storage/io_error.h"
#include "storage/records_table.h"
#include "storage/saves.h"

namespace torvik::fuzz {
namespace {

enum Kind : uint8_t {
  Absent, Regular, Folder, Fifo, LinkToFile, Dangling, LinkToFolder,
  ReadOnly, LinkOutside, LinkOutsideMissing, Loop, KindCount
};

bool IsFile(Kind k) { return k == Regular || k == LinkToFile || k == ReadOnly; }
// There, and not a file the game may read.
bool Blocks(Kind k) { return k != Absent && !IsFile(k); }
// A write to the place goes through: nothing there, or a file this user may write.
bool Writable(Kind k, const fs::path& place) {
  return k == Absent || k == Regular || k == LinkToFile || (k == ReadOnly && ::access(place.c_str(), W_OK) == 0);
}

// Everything under a folder, links as links.
std::map<std::string, std::pair<fs::file_type, std::vector<uint8_t>>> Tree(const fs::path& root) {
  std::map<std::string, std::pair<fs::file_type, std::vector<uint8_t>>> tree;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const fs::file_type type = fs::symlink_status(it->path()).type();
    tree[it->path().lexically_relative(root).string()] = {type, type == fs::file_type::regular ? ReadAll(it->path())
                                                                                           : std::vector<uint8_t>{}};
  }
  return tree;
}

// What a place holds now: its own kind (a link stays a link), and the bytes and mode behind it.
struct Seen {
  fs::file_type type;
  std::vector<uint8_t> bytes;
  unsigned mode = 0;
  bool operator==(const Seen&) const = default;
};

Seen Look(const fs::path& p) {
  Seen seen{fs::symlink_status(p).type(), {}, 0};
  struct stat st {};
  if (::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    seen.bytes = ReadAll(p);
    seen.mode = st.st_mode & 07777;
  }
  return seen;
}

void Make(Kind kind, const fs::path& place, const fs::path& elsewhere, const std::vector<uint8_t>& bytes, mode_t mode) {
  const fs::path target = elsewhere / place.filename();
  const std::string out = "../outside/";
  switch (kind) {
    case Absent: break;
    case Regular:
      WriteAll(place, bytes.data(), bytes.size());
      ::chmod(place.c_str(), mode);
      break;
    case Folder: fs::create_directory(place); break;
    case Fifo: ::mkfifo(place.c_str(), 0644); break;
    case LinkToFile:
      WriteAll(target, bytes.data(), bytes.size());
      ::chmod(target.c_str(), mode);
      fs::create_symlink(target, place);
      break;
    case Dangling: fs::create_symlink(target, place); break;
    case LinkToFolder:
      fs::create_directory(target);
      fs::create_symlink(target, place);
      break;
    case ReadOnly:
      WriteAll(place, bytes.data(), bytes.size());
      ::chmod(place.c_str(), 0444);
      break;
    case LinkOutside: fs::create_symlink(out + (bytes.size() % 2 == 0 ? "victim" : "sub"), place); break;
    case LinkOutsideMissing: fs::create_symlink(out + place.filename().string(), place); break;
    case Loop: fs::create_symlink(place.filename(), place); break;
    default: break;
  }
}

std::string Failure(const std::function<void()>& action) {
  try {
    action();
  } catch (const IoError& e) {
    return e.what();
  }
  return {};
}

void NoTemporaries(const fs::path& folder) {
  for (const auto& entry : fs::directory_iterator(folder)) {
    FUZZ_CHECK(!fileio::IsTemporaryName(entry.path().filename().string()), "left %s",
               entry.path().filename().c_str());
  }
}

}  // namespace
}  // namespace torvik::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace torvik;
  using namespace torvik::fuzz;
  Input in(data, size);
  const fs::path sandbox = FreshFolder();
  const fs::path dir = sandbox / "game";
  const fs::path outside = sandbox / "outside";
  const fs::path elsewhere = dir / "elsewhere";
  fs::create_directories(elsewhere);
  fs::create_directories(outside / "sub");
  const std::vector<uint8_t> victim{'m', 'i', 'n', 'e'};
  WriteAll(outside / "victim", victim.data(), victim.size());
  // A leftover of the temporaries' pattern of a gone process, which no sweep may reach.
  WriteAll(outside / ".victim.tmp999999-1-1", victim.data(), victim.size());
  const auto outsideBefore = Tree(outside);

  // Places 0 (index), 1..8 (slots), 9 (records).
  std::vector<fs::path> places{IndexFile(dir)};
  for (int slot = 1; slot <= SlotCount; ++slot) places.push_back(SlotFile(dir, slot));
  places.push_back(RecordsFile(dir));
  std::array<Kind, 10> kinds{};
  std::array<std::vector<uint8_t>, 10> contents{};
  GameState game;
  for (int k = 0; k < 3; ++k) game.Players.push_back(NewPerson(std::string(1 + k, 'a')));
  ComputeBoard(game.Board);
  game.CurrentPlayer = 1;
  game.MovesMade = 5;
  TSaveGame sample;
  sample.Board = game.Board;
  sample.PlayerCount = 3;
  sample.CurrentPlayer = 2;
  sample.MovesMade = 9;
  for (std::size_t p = 0; p < sample.Players.size(); ++p) sample.Players[p] = game.Players[p < 3 ? p : 0];
  for (std::size_t i = 0; i < places.size(); ++i) {
    const uint8_t draw = in.Byte();
    kinds[i] = static_cast<Kind>(draw % KindCount);
    const mode_t mode = (draw & 0x80) != 0 ? 0600 : (draw & 0x40) != 0 ? 0640 : 0644;
    if (i >= 1 && i <= 8 && (draw & 0x20) != 0) {
      // A slot the game wrote, so that listing and loading see real ones too.
      const auto bytes = EncodeSaveGame(sample);
      contents[i].assign(bytes.begin(), bytes.end());
    } else {
      contents[i] = in.Bytes(i == 0 ? in.Byte() % 3 : in.Byte() % 2 == 0 ? 120 : in.Byte());
    }
    Make(kinds[i], places[i], elsewhere, contents[i], mode);
  }

  // Listing: at once, regular files only, the mark on the slot the index names.
  const bool indexReadable = IsFile(kinds[0]);
  const int named = indexReadable && !contents[0].empty() ? contents[0][0] : 0;
  FUZZ_CHECK(IndexExists(dir) == indexReadable, "index kind %d", int(kinds[0]));
  uint8_t lastSlot = 0;
  std::vector<int> listed;
  for (const SlotItem& item : ListSlots(dir, lastSlot)) {
    listed.push_back(item.slot);
    FUZZ_CHECK(item.last == (item.slot == named), "mark on slot %d", item.slot);
  }
  std::vector<int> expected;
  for (int slot = 1; slot <= SlotCount; ++slot) {
    if (IsFile(kinds[static_cast<std::size_t>(slot)])) expected.push_back(slot);
  }
  FUZZ_CHECK(listed == expected, "listed %zu slots, %zu expected", listed.size(), expected.size());

  // Saving.
  std::map<std::size_t, Seen> before;
  for (std::size_t i = 0; i < places.size(); ++i) before[i] = Look(places[i]);
  TSaveGame record;
  uint8_t last = 0;
  int saved = 0;
  const std::string why = Failure([&] { saved = SaveGame(dir, game, record, last); });
  if (Blocks(kinds[0])) {
    FUZZ_CHECK(why.find("Saves.tvk") != std::string::npos, "index failure: %s", why.c_str());
    for (std::size_t i = 0; i < places.size(); ++i) FUZZ_CHECK(Look(places[i]) == before[i], "place %zu changed", i);
  } else {
    const int slot = named + 1 > SlotCount ? 1 : named + 1;
    const auto s = static_cast<std::size_t>(slot);
    const Seen index = Look(places[0]);
    if (Writable(kinds[0], places[0])) {
      FUZZ_CHECK(index.bytes == std::vector<uint8_t>{static_cast<uint8_t>(slot)}, "index does not name slot %d", slot);
      FUZZ_CHECK(last == slot, "last slot %d, %d expected", int{last}, slot);
    } else {
      FUZZ_CHECK(index == before[0], "a read-only index changed");
      FUZZ_CHECK(!why.empty(), "a save with a read-only index went through");
    }
    FUZZ_CHECK(index.type == before[0].type || kinds[0] == Absent, "the index changed its kind");
    if (IsFile(kinds[0])) FUZZ_CHECK(index.mode == before[0].mode, "index mode %o", index.mode);
    if (!Writable(kinds[s], places[s])) {
      // Said, naming the slot, and the index moved on above: the next save tries the next slot.
      FUZZ_CHECK(why.find(places[s].filename().string()) != std::string::npos, "slot failure: %s", why.c_str());
      FUZZ_CHECK(Look(places[s]) == before[s], "the slot's place changed");
    } else {
      FUZZ_CHECK(saved == slot || !Writable(kinds[0], places[0]), "save failed: %s", why.c_str());
      const Seen now = Look(places[s]);
      const auto bytes = EncodeSaveGame(record);
      FUZZ_CHECK(now.bytes == std::vector<uint8_t>(bytes.begin(), bytes.end()), "slot %d not written whole", slot);
      FUZZ_CHECK(now.type == before[s].type || kinds[s] == Absent, "slot %d changed its kind", slot);
      if (IsFile(kinds[s])) FUZZ_CHECK(now.mode == before[s].mode, "slot mode %o", now.mode);
      GameState loaded;
      TSaveGame buffer;
      FUZZ_CHECK(LoadSlot(dir, slot, buffer, loaded) == LoadResult::Loaded, "the saved slot does not load");
      FUZZ_CHECK(loaded.Players == game.Players, "another game loaded");
    }
    for (std::size_t i = 1; i <= 9; ++i) {
      if (i != s) FUZZ_CHECK(Look(places[i]) == before[i], "place %zu changed", i);
    }
  }

  // The records update: a file, or a new one; what is not a file the game may write is reported
  // by name and left.
  TRecords table;
  const std::string recordsWhy = Failure([&] { UpdateRecords(dir, "w", 1000, table); });
  if (!Writable(kinds[9], places[9])) {
    FUZZ_CHECK(recordsWhy.find("Records.tvk") != std::string::npos, "records failure: %s", recordsWhy.c_str());
    FUZZ_CHECK(Look(places[9]) == before[9], "the records place changed");
  } else {
    FUZZ_CHECK(recordsWhy.empty(), "records failed: %s", recordsWhy.c_str());
    const Seen now = Look(places[9]);
    FUZZ_CHECK(now.bytes.size() >= RecordsSize, "records of %zu bytes", now.bytes.size());
    FUZZ_CHECK(now.type == before[9].type || kinds[9] == Absent, "records changed kind");
  }
  NoTemporaries(dir);
  NoTemporaries(elsewhere);
  FUZZ_CHECK(Tree(outside) == outsideBefore, "something outside the game folder changed");
  std::vector<std::string> top;
  for (const auto& entry : fs::directory_iterator(sandbox)) top.push_back(entry.path().filename().string());
  std::sort(top.begin(), top.end());
  FUZZ_CHECK((top == std::vector<std::string>{"game", "outside"}), "%zu entries beside the game folder", top.size());
  return 0;
}
