#include <gtest/gtest.h>

#include <iconv.h>

#include "model/game_state.h"
#include "model/text.h"

namespace torvik {
namespace {

struct BoardCheck {
  int firm, x1, x33, y1, y9, y30, y33;
};

class BoardGeometry : public ::testing::TestWithParam<BoardCheck> {};

TEST_P(BoardGeometry, MatchesTheCheckValues) {
  TBoard b;
  ComputeBoard(b);
  const BoardCheck c = GetParam();
  EXPECT_EQ(b.TrackX[c.firm][1], c.x1);
  EXPECT_EQ(b.TrackX[c.firm][33], c.x33);
  EXPECT_EQ(b.TrackY[c.firm][1], c.y1);
  EXPECT_EQ(b.TrackY[c.firm][9], c.y9);
  EXPECT_EQ(b.TrackY[c.firm][30], c.y30);
  EXPECT_EQ(b.TrackY[c.firm][33], c.y33);
}

INSTANTIATE_TEST_SUITE_P(Firms, BoardGeometry,
                         ::testing::Values(BoardCheck{1, 213, 629, 347, 351, 361, 361},
                                           BoardCheck{2, 212, 628, 364, 368, 378, 378},
                                           BoardCheck{3, 211, 627, 381, 385, 395, 395},
                                           BoardCheck{4, 210, 626, 398, 402, 412, 412},
                                           BoardCheck{5, 209, 625, 415, 419, 429, 429},
                                           BoardCheck{6, 208, 624, 432, 436, 446, 446},
                                           BoardCheck{7, 207, 623, 447, 451, 461, 461},
                                           BoardCheck{8, 206, 622, 462, 466, 478, 479}));

TEST(BoardGeometry, BottomTrackByLevelAndTheClosedForm) {
  TBoard b;
  ComputeBoard(b);
  const int firm8[34] = {0,   462, 462, 463, 463, 464, 464, 466, 466, 466, 466, 468, 468, 468, 470, 470, 470,
                         470, 472, 472, 472, 472, 474, 474, 474, 474, 476, 476, 476, 476, 478, 479, 479, 479};
  for (int l = 1; l <= 33; ++l) EXPECT_EQ(b.TrackY[8][l], firm8[l]) << "level " << l;

  const int rowOffset[9] = {0, 0, 17, 34, 51, 68, 85, 100, 115};
  auto firstRow = [](int l) {
    if (l <= 2) return 347;
    if (l <= 4) return 348;
    if (l <= 8) return 349;
    if (l <= 13) return 351;
    return 353 + 2 * ((l - 14) / 4);
  };
  for (int f = 1; f <= 7; ++f) {
    for (int l = 1; l <= 33; ++l) EXPECT_EQ(b.TrackY[f][l], firstRow(l) + rowOffset[f]) << f << "/" << l;
  }
}

TEST(BoardGeometry, StartLevelMarkers) {
  TBoard b;
  ComputeBoard(b);
  const int xs[] = {330, 329, 328, 327, 326, 325, 324, 323};
  const int ys[] = {351, 368, 385, 402, 419, 436, 451, 466};
  for (int f = 1; f <= 8; ++f) {
    EXPECT_EQ(b.RateLevel[f], StartLevel);
    EXPECT_EQ(b.TrackX[f][b.RateLevel[f]], xs[f - 1]);
    EXPECT_EQ(b.TrackY[f][b.RateLevel[f]], ys[f - 1]);
  }
}

TEST(Players, StartValuesAndNames) {
  const TPlayer person = NewPerson(ToCp1251("Александрина"));
  EXPECT_EQ(FromCp1251(person.Name), "Александри");
  EXPECT_EQ(person.Money, 5000);
  EXPECT_EQ(person.Shares[8], 3);
  EXPECT_EQ(person.HighPrice[1], 100);
  EXPECT_EQ(person.LowPrice[8], 100);
  EXPECT_FALSE(IsComputer(person));
  EXPECT_EQ(NewPerson(ToCp1251("Ровно10букв")).Name.size(), 10u);

  const TPlayer computer = NewComputer();
  EXPECT_TRUE(IsComputer(computer));
  EXPECT_EQ(computer.HighPrice[3], 330);
  EXPECT_EQ(computer.LowPrice[3], 330);
  EXPECT_TRUE(IsComputer(NewPerson(ComputerName())));
  EXPECT_FALSE(IsComputer(NewPerson(ToCp1251("компьютер"))));
  EXPECT_FALSE(IsComputer(NewPerson(ToCp1251("Компьюте"))));
}

// The code page table agrees with the system's converter on every byte.
TEST(CodePage1251, AgreesWithIconvOnEveryByte) {
  iconv_t cd = iconv_open("UTF-8", "CP1251");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  for (int b = 1; b < 256; ++b) {
    if (b == 0x98) continue;  // unassigned
    char in[1] = {static_cast<char>(b)};
    char out[8] = {};
    char* inp = in;
    char* outp = out;
    size_t inLeft = 1, outLeft = sizeof out;
    ASSERT_NE(iconv(cd, &inp, &inLeft, &outp, &outLeft), static_cast<size_t>(-1)) << b;
    const std::string utf8(out, sizeof out - outLeft);
    EXPECT_EQ(FromCp1251(std::string(1, static_cast<char>(b))), utf8) << "byte " << b;
    EXPECT_EQ(ToCp1251(utf8), std::string(1, static_cast<char>(b))) << "byte " << b;
  }
  iconv_close(cd);
}

TEST(CodePage1251, CharactersTheCodePageLacksBecomeQuestionMarks) {
  EXPECT_EQ(ToCp1251("Jürgen 李"), "J?rgen ?");
  EXPECT_EQ(ToCp1251("😀ё"), "?\xB8");
  EXPECT_EQ(ToCp1251(std::string("a\xFF" "b\xD0", 4)), "a?b?");  // malformed bytes
  EXPECT_EQ(FromCp1251(ToCp1251("Торвик - главное меню")), "Торвик - главное меню");
  EXPECT_EQ(CutTo("abcdef", 3), "abc");
}

}  // namespace
}  // namespace torvik
