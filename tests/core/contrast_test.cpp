// The painted texts' colours against what they are written on, by the accessibility guidelines'
// contrast ratio: the contrast look must reach 4.5:1 for every text, the classic look stays as
// the game always drew it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/layout.h"

namespace torvik::layout {
namespace {

struct RatioCase {
  Rgb a, b;
  double ratio;
};

TEST(ContrastRatio, KnownPairs) {
  // Reference values computed by hand from the guidelines' formula.
  const std::vector<RatioCase> cases{
      {Black, White, 21.0},
      {White, Black, 21.0},
      {Teal, Teal, 1.0},
      {Red, Teal, 1.194},             // the classic mover's name: unreadable for many
      {White, Teal, 4.773},
      {Rgb{119, 119, 119}, White, 4.478},  // the classic example of a grey just under 4.5
      {Black, Red, 5.252},
      {Red, White, 3.998},
  };
  for (const RatioCase& c : cases) {
    EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.001) << int{c.a.r} << "," << int{c.a.g} << "," << int{c.a.b};
  }
}

struct NamedText {
  std::string what;
  TextColours colours;
};

std::vector<NamedText> Named(const TextPalette& p) {
  return {{"mover", p.mover}, {"holdings", p.holdings}, {"roll", p.roll}, {"winner", p.winner}, {"records", p.records}};
}

TEST(ContrastPalette, EveryPaintedTextReachesFourAndAHalf) {
  for (const NamedText& text : Named(Texts(true))) {
    EXPECT_GE(ContrastRatio(text.colours.ink, text.colours.fill), 4.5) << text.what;
  }
}

TEST(ContrastPalette, KeepsTheFillsSoThePicturesStillMeetThem) {
  // The fills are the pictures' own bands (the notes' teal, the copybook's white): the contrast
  // look changes only the ink, so the cells still sit on the picture without a seam.
  const std::vector<NamedText> classic = Named(Texts(false));
  const std::vector<NamedText> contrast = Named(Texts(true));
  for (std::size_t i = 0; i < classic.size(); ++i) {
    const Rgb a = classic[i].colours.fill, b = contrast[i].colours.fill;
    EXPECT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b) << classic[i].what;
  }
}

TEST(ClassicPalette, IsTheGamesOwnColours) {
  const TextPalette& p = Texts(false);
  const auto same = [](Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
  EXPECT_TRUE(same(p.mover.ink, Red) && same(p.mover.fill, Teal));
  EXPECT_TRUE(same(p.winner.ink, Red) && same(p.winner.fill, White));
  EXPECT_TRUE(same(p.roll.ink, Black) && same(p.roll.fill, Red));
  EXPECT_TRUE(same(p.holdings.ink, Black) && same(p.holdings.fill, White));
  // The two the contrast look exists for.
  EXPECT_LT(ContrastRatio(p.mover.ink, p.mover.fill), 4.5);
  EXPECT_LT(ContrastRatio(p.winner.ink, p.winner.fill), 4.5);
}

TEST(FirmColours, CarryTheirWhiteNumbersReadably) {
  // The board's discs and the panel's chips write each firm's number in white on its colour.
  for (int f = 1; f <= FirmCount; ++f) {
    EXPECT_GE(ContrastRatio(White, FirmColours[static_cast<std::size_t>(f)]), 4.5) << "firm " << f;
  }
}

}  // namespace
}  // namespace torvik::layout
