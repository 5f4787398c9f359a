// The byte layouts of the player record, the board block and the save record.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "storage/slot_codec.h"
#include "storage_test_support.h"

namespace torvik {
namespace {

using testing::I32At;
using testing::PutI32At;
using testing::PutU16At;
using testing::U16At;

// Written as escapes, so each letter is one byte whatever the encoding of the source, and substr
// below cuts between letters.
const std::string Igor = "\xC8\xE3\xEE\xF0\xFC";  // "Игорь" in code page 1251

// Every field gets a value of its own, several bytes wide, so a misplaced or byte-swapped
// field shows up as a wrong number.
TPlayer PlayerNo(int seed) {
  TPlayer p;
  // From one to five letters, never none: seed 2 gives three, seed 5 gives one again.
  p.Name = Igor.substr(0, static_cast<std::size_t>(1 + seed % 5));
  for (int f = 1; f <= FirmCount; ++f) {
    // Above 65535, so a field stored in two bytes would lose its top. Seed 2 and firm 1 give 70000
    // + 2000 + 1 = 72001.
    p.Shares[f] = 70000 + 1000 * seed + f;
    // The high prices do not depend on the seed and are the same for all players; the low prices
    // do. Both are above 255 and so fill two bytes.
    p.HighPrice[f] = static_cast<uint16_t>(300 + f);
    p.LowPrice[f] = static_cast<uint16_t>(260 + seed + f);
  }
  // The four bytes differ from one another, so any swap among them changes the number.
  p.Money = 16909060 + seed;  // 0x01020304 + seed
  return p;
}

TSaveGame HandBuiltSave() {
  TSaveGame save;
  // All eight places are filled although only three are in play, because the record has a fixed
  // size and the places behind the count are stored too.
  for (int i = 0; i < 8; ++i) save.Players[static_cast<std::size_t>(i)] = PlayerNo(i);
  for (int f = 1; f <= FirmCount; ++f) {
    for (int l = 1; l <= MaxLevel; ++l) {
      // The ranges do not meet: TrackX ends at 8033 and TrackY begins at 40101, so one table read
      // in place of the other is noticed. The largest value, 40833, still fits in 16 bits.
      save.Board.TrackX[f][l] = static_cast<uint16_t>(1000 * f + l);
      save.Board.TrackY[f][l] = static_cast<uint16_t>(40000 + 100 * f + l);
    }
    save.Board.RateLevel[f] = static_cast<uint16_t>(4 * f);
  }
  // Three players with seat 2 to move at turn 61 agree with one another, so SaneRecord can build
  // on this save.
  save.PlayerCount = 3;
  save.CurrentPlayer = 2;
  save.MovesMade = 61;
  return save;
}

// Expected numbers are worked out from the formulas of PlayerNo and HandBuiltSave and read at
// fixed offsets, so an encoder and decoder that share the same mistake do not pass. The round trip
// at the end covers the fields that are not read one by one.
TEST(SaveRecordLayout, FieldsStandAtTheirOffsetsLittleEndian) {
  const TSaveGame save = HandBuiltSave();
  const auto b = EncodeSaveGame(save);

  // Place 2 starts at 160: "Иго", zero bytes behind it, the pad byte, then the numbers.
  EXPECT_EQ(b[160], 3);
  EXPECT_EQ(b[161], 0xC8);
  EXPECT_EQ(b[163], 0xEE);
  // The name field holds ten characters, bytes 161 to 170. Three are used, which leaves seven
  // zeros and the pad byte at 171.
  for (std::size_t i = 164; i <= 171; ++i) EXPECT_EQ(b[i], 0) << "byte " << i;
  // Shares[1] of place 2 = 72001 = 0x00011941.
  EXPECT_EQ(b[172], 0x41);
  EXPECT_EQ(b[173], 0x19);
  EXPECT_EQ(b[174], 0x01);
  EXPECT_EQ(b[175], 0x00);
  // Within a place the shares start at 12 with four bytes each, so the eighth is at 12 + 28. The
  // high prices follow at 12 + 32 = 44, the low ones at 44 + 16 = 60 and the money at 60 + 16 =
  // 76.
  EXPECT_EQ(I32At(b, 160 + 12 + 4 * 7), 72008);      // Shares[8]
  EXPECT_EQ(U16At(b, 160 + 44), 301);                // HighPrice[1]
  EXPECT_EQ(U16At(b, 160 + 44 + 14), 308);           // HighPrice[8]
  EXPECT_EQ(U16At(b, 160 + 60), 263);                // LowPrice[1]
  EXPECT_EQ(U16At(b, 160 + 60 + 14), 270);           // LowPrice[8]
  EXPECT_EQ(b[236], 0x06);                           // Money = 0x01020306
  EXPECT_EQ(b[237], 0x03);
  EXPECT_EQ(b[238], 0x02);
  EXPECT_EQ(b[239], 0x01);

  // The board block from 640: TrackX firm-major, then TrackY, then the levels.
  EXPECT_EQ(U16At(b, 640), 1001);                    // TrackX[1][1]
  // A firm's row is 33 levels of two bytes, 66 in all. Firm 2 is one row down and level 5 is four
  // entries in, hence 66 + 8.
  EXPECT_EQ(U16At(b, 640 + 66 + 8), 2005);           // TrackX[2][5]
  EXPECT_EQ(U16At(b, 640 + 66 * 7 + 64), 8033);      // TrackX[8][33]
  // TrackX takes 8 rows of 66 bytes, 528 in all, so TrackY starts at 640 + 528 = 1168 and the
  // levels at 1168 + 528 = 1696.
  EXPECT_EQ(U16At(b, 1168), 40101);                  // TrackY[1][1]
  EXPECT_EQ(U16At(b, 1168 + 66 * 7 + 64), 40833);    // TrackY[8][33]
  EXPECT_EQ(U16At(b, 1696), 4);                      // RateLevel[1]
  EXPECT_EQ(U16At(b, 1710), 32);                     // RateLevel[8]

  EXPECT_EQ(b[1712], 3);
  EXPECT_EQ(b[1713], 2);
  EXPECT_EQ(b[1714], 61);
  EXPECT_EQ(b[1715], 0);

  EXPECT_EQ(DecodeSaveGame(b), save);
}

TEST(SaveRecordLayout, BoardBlockHasTheSameLayoutAlone) {
  const TSaveGame save = HandBuiltSave();
  std::array<uint8_t, BoardBlockSize> block{};
  EncodeBoard(save.Board, block);
  const auto whole = EncodeSaveGame(save);
  // Compares over the length of the block alone, so the players before it and the counters after
  // it play no part.
  EXPECT_TRUE(std::equal(block.begin(), block.end(), whole.begin() + 640));
  EXPECT_EQ(DecodeBoard(block), save.Board);
}

// The last two fields are what the encoded record must hold; they differ from the name when it is
// too long.
struct NameCase {
  const char* what;
  std::string name;
  uint8_t lengthByte;
  std::string stored;
};

class PlayerNameEncoding : public ::testing::TestWithParam<NameCase> {};

TEST_P(PlayerNameEncoding, LengthByteAndZeroBytesBehind) {
  const NameCase& c = GetParam();
  TPlayer p = PlayerNo(1);
  p.Name = c.name;
  std::array<uint8_t, PlayerRecordSize> out{};
  // Filled with a byte that is not zero, so the zeros checked below must have been written by the
  // encoder and were not there already.
  out.fill(0xEE);
  EncodePlayer(p, out);
  EXPECT_EQ(out[0], c.lengthByte);
  EXPECT_EQ(std::string(out.begin() + 1, out.begin() + 1 + c.lengthByte), c.stored);
  // Starts behind the last character. After a name of ten only the pad byte at 11 is left to
  // check.
  for (std::size_t i = 1 + c.lengthByte; i < 12; ++i) EXPECT_EQ(out[i], 0) << "byte " << i;
  EXPECT_EQ(DecodePlayer(out).Name, c.stored);
}

// The tests are named by index, because test names allow only letters, digits and underscores and
// the descriptions have spaces.
INSTANTIATE_TEST_SUITE_P(
    Names, PlayerNameEncoding,
    ::testing::Values(NameCase{"empty", "", 0, ""},
                      NameCase{"ten characters whole", "ABCDEFGHIJ", 10, "ABCDEFGHIJ"},
                      NameCase{"longer name keeps ten", "ABCDEFGHIJKL", 10, "ABCDEFGHIJ"},
                      NameCase{"code page 1251", Igor, 5, Igor}),
    [](const auto& tc) { return std::to_string(tc.index); });

// Bytes 1 to 11 hold A to K, one letter more than a name may have. A decoder that believed a
// length of 11 would return the K from the pad byte, and at 200 it would run far into the numbers.
TEST(PlayerNameDecoding, TakesTheLengthByteCutToTenAndIgnoresTheRest) {
  std::array<uint8_t, PlayerRecordSize> in{};
  for (std::size_t i = 1; i <= 11; ++i) in[i] = static_cast<uint8_t>('A' + i - 1);
  in[0] = 3;
  EXPECT_EQ(DecodePlayer(in).Name, "ABC");
  in[0] = 11;
  EXPECT_EQ(DecodePlayer(in).Name, "ABCDEFGHIJ");
  in[0] = 200;
  EXPECT_EQ(DecodePlayer(in).Name, "ABCDEFGHIJ");
}

// A record the game writes in the middle of a 3-player game; each case breaks one limit.
std::array<uint8_t, SaveGameSize> SaneRecord() {
  // The shares not set here keep their values from PlayerNo, at most 77008, well under the limit
  // of 900000.
  TSaveGame save = HandBuiltSave();
  for (auto& p : save.Players) {
    p.Shares[1] = 5;
    p.Money = 100;
  }
  return EncodeSaveGame(save);
}

// The change works on the encoded bytes, because the check reads the raw record before it is
// decoded.
struct SanityCase {
  const char* what;
  std::function<void(std::array<uint8_t, SaveGameSize>&)> change;
  bool sane;
};

class SaveRecordSanity : public ::testing::TestWithParam<SanityCase> {};

TEST_P(SaveRecordSanity, Verdict) {
  // Built anew for each case, so no change carries over to the next.
  auto bytes = SaneRecord();
  GetParam().change(bytes);
  EXPECT_EQ(IsSaneSaveGame(bytes), GetParam().sane) << GetParam().what;
}

using Bytes = std::array<uint8_t, SaveGameSize>;
// The last turn depends on the count, 25 for each player: 50 for two, 75 for three, 200 for eight.
// Only places in play are checked; with three players the place at 240 is the first one behind the
// count, so broken values there do no harm. The limits themselves are still accepted: 900000
// shares, the largest 32-bit money, levels 1 and 33.
INSTANTIATE_TEST_SUITE_P(
    Limits, SaveRecordSanity,
    ::testing::Values(
        SanityCase{"as written", [](Bytes&) {}, true},
        SanityCase{"one player", [](Bytes& b) { b[1712] = 1; b[1713] = 0; }, false},
        SanityCase{"two players at their last turn", [](Bytes& b) { b[1712] = 2; b[1713] = 1; b[1714] = 50; }, true},
        // A game of two that was over (move 51 of 50): loaded, it would play a 51st move and be
        // valued, and counted in the records, a second time.
        SanityCase{"two players past their last turn", [](Bytes& b) { b[1712] = 2; b[1713] = 0; b[1714] = 51; }, false},
        SanityCase{"eight players", [](Bytes& b) { b[1712] = 8; }, true},
        SanityCase{"nine players", [](Bytes& b) { b[1712] = 9; }, false},
        SanityCase{"mover at the count", [](Bytes& b) { b[1713] = 3; }, false},
        SanityCase{"mover past the places", [](Bytes& b) { b[1713] = 200; }, false},
        SanityCase{"level 0", [](Bytes& b) { PutU16At(b, 1696 + 6, 0); }, false},
        SanityCase{"level 34", [](Bytes& b) { PutU16At(b, 1710, 34); }, false},
        SanityCase{"levels 1 and 33", [](Bytes& b) { PutU16At(b, 1696, 1); PutU16At(b, 1710, 33); }, true},
        SanityCase{"name length 11 in play", [](Bytes& b) { b[160] = 11; }, false},
        SanityCase{"name length 11 behind the count", [](Bytes& b) { b[240] = 11; }, true},
        SanityCase{"shares -1", [](Bytes& b) { PutI32At(b, 80 + 12 + 4 * 3, -1); }, false},
        SanityCase{"shares at the cap", [](Bytes& b) { PutI32At(b, 12, 900000); }, true},
        SanityCase{"shares past the cap", [](Bytes& b) { PutI32At(b, 12, 900001); }, false},
        SanityCase{"money -1", [](Bytes& b) { PutI32At(b, 160 + 76, -1); }, false},
        SanityCase{"money at the ceiling", [](Bytes& b) { PutI32At(b, 76, 2147483647); }, true},
        SanityCase{"broken place behind the count",
                   [](Bytes& b) { PutI32At(b, 240 + 76, -5); PutI32At(b, 240 + 12, -5); }, true},
        SanityCase{"turn 0", [](Bytes& b) { b[1714] = 0; }, false},
        SanityCase{"turn 1", [](Bytes& b) { b[1714] = 1; }, true},
        SanityCase{"the last turn", [](Bytes& b) { b[1714] = 75; }, true},
        SanityCase{"turn after the last", [](Bytes& b) { b[1714] = 76; }, false},
        SanityCase{"eight players past their last turn", [](Bytes& b) { b[1712] = 8; b[1714] = 201; }, false},
        SanityCase{"eight players at their last turn", [](Bytes& b) { b[1712] = 8; b[1714] = 200; }, true}),
    [](const auto& tc) { return std::to_string(tc.index); });

}  // namespace
}  // namespace torvik
