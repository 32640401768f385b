/*
 * These tests pin down how a file pair judges its numbers in three steps: CheckRanges compares the
 * fields with each other, CheckNumber looks at one field's text, and FixPair and FixCarSizeClick
 * change values that break a rule. Each test writes texts through Fill, runs one or more of these
 * calls, then reads texts, colours and marks back. The colours are shared state: a red background
 * means the text is no number, a red font on a normal background means out of range. CheckNumber
 * needs Loaded set to true first, whereas CheckRanges also works without it.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "vehicle/PairFixture.h"
#include "support/PrintName.h"

namespace dravik::test {
namespace {

using ::dravik::test::PrintTo;

using F = FieldId;
using Names = std::set<std::string>;

// The fields that the range rules can mark. The centre of gravity is left out because no rule
// reads it.
constexpr FieldId kChecked[] = {F::CarSizeX,  F::CarSizeY,  F::CarSizeZ,  F::ITX,
                                F::ITY,       F::ITZ,       F::BoxSizeX,  F::BoxSizeY,
                                F::BoxSizeZ,  F::BoxUpperX, F::BoxUpperY, F::BoxUpperZ,
                                F::BoxLowerX, F::BoxLowerY, F::BoxLowerZ};

// Gives the plain tests a suite name of their own, apart from the parameterised one.
class RangesTest : public PairFixture {};

// A lower height of 0 already breaks its rule, while 0 is accepted in the other fields, so a pair
// with nothing filled in is never fully in range. The background must stay normal, since out of
// range shows in the font alone.
TEST_F(RangesTest, AllZeroMarksOnlyTheLowerHeight) {
  EXPECT_TRUE(pair.CheckRanges());
  EXPECT_EQ(RedFields(), Names{"BoxLowerY"});
  for (int i = 0; i < kFieldCount; ++i) {
    EXPECT_EQ(pair.Field(static_cast<FieldId>(i)).Color(), Colour::Window);
  }
}

// The box size is never filled in; CheckRanges writes it as upper minus lower corner, for example
// 1.4 - -1.4 = 2.8.
TEST_F(RangesTest, ValuesInRangeMarkNothing) {
  FillInRange();
  EXPECT_FALSE(pair.CheckRanges());
  EXPECT_EQ(RedFields(), Names{});
  EXPECT_EQ(Text(F::BoxSizeX), "2.8");
  EXPECT_EQ(Text(F::BoxSizeY), "3.7");
  EXPECT_EQ(Text(F::BoxSizeZ), "19");
}

// One rule broken at a time, starting from FillInRange.
struct RangeCase {
  // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
  // and underscores.
  const char* name;
  // Written over the values of FillInRange in this order; fields not listed keep those values.
  std::vector<std::pair<FieldId, const char*>> texts;
  // The exact set of marked fields. Empty means that CheckRanges must return false.
  Names red;
};

// Takes the parameter through WithParamInterface because PairFixture already derives from
// ::testing::Test; TestWithParam would bring in a second Test base.
class RangeRowTest : public PairFixture, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(RangeRowTest, MarksExactlyTheFieldsThatBreakARule) {
  FillInRange();
  for (const auto& [id, text] : GetParam().texts) {
    // Fill takes an initializer_list, which can't be made from a vector, so each text goes in as a
    // list of one.
    Fill({{id, text}});
  }
  EXPECT_EQ(pair.CheckRanges(), !GetParam().red.empty());
  EXPECT_EQ(RedFields(), GetParam().red);
  for (FieldId id : kChecked) {
    EXPECT_EQ(pair.Field(id).Color(), Colour::Window) << FieldName(id);
  }
}

// A box row needs its difference worked out against the car: an upper X of 1.7 gives 1.7 - -1.4 =
// 3.1, above the width 3, while -1.5 gives -0.1, which marks the size and both corners. A lower Y
// of -0.1 gives a height of exactly 4, so only the corner turns red; -0.5 gives 4.4 and marks the
// size too.
const RangeCase kRangeCases[] = {
    // Rows 1-3: a negative car size; what is compared with it turns red too.
    {"NegativeWidth", {{F::CarSizeX, "-1"}}, {"CarSizeX", "ITX", "BoxSizeX"}},
    {"NegativeHeight", {{F::CarSizeY, "-1"}}, {"CarSizeY", "ITY", "BoxSizeY", "BoxUpperY"}},
    {"NegativeLength", {{F::CarSizeZ, "-1"}}, {"CarSizeZ", "ITZ", "BoxSizeZ"}},
    // Rows 4-6.
    {"InertiaWiderThanCar", {{F::ITX, "3.01"}}, {"ITX"}},
    {"InertiaWidthNegative", {{F::ITX, "-0.1"}}, {"ITX"}},
    {"InertiaHigherThanCar", {{F::ITY, "4.5"}}, {"ITY"}},
    {"InertiaHeightNegative", {{F::ITY, "-1"}}, {"ITY"}},
    {"InertiaLongerThanCar", {{F::ITZ, "21"}}, {"ITZ"}},
    {"InertiaLengthNegative", {{F::ITZ, "-2"}}, {"ITZ"}},
    // Rows 7-9: the box size against the car and against 0.
    {"BoxWiderThanCar", {{F::BoxUpperX, "1.7"}}, {"BoxSizeX"}},
    {"BoxWidthNegative", {{F::BoxUpperX, "-1.5"}}, {"BoxSizeX", "BoxUpperX", "BoxLowerX"}},
    {"BoxHigherThanCar", {{F::BoxLowerY, "-0.5"}}, {"BoxSizeY", "BoxLowerY"}},
    {"BoxHeightNegative", {{F::BoxLowerY, "3.95"}}, {"BoxSizeY", "BoxUpperY", "BoxLowerY"}},
    {"BoxLongerThanCar", {{F::BoxUpperZ, "11"}}, {"BoxSizeZ"}},
    {"BoxLengthNegative", {{F::BoxLowerZ, "10"}}, {"BoxSizeZ", "BoxUpperZ", "BoxLowerZ"}},
    // Rows 10-15. 4.2 - 0.2 is written as 4, equal to the car height, so in range.
    {"UpperHeightAboveCar", {{F::BoxUpperY, "4.2"}}, {"BoxUpperY"}},
    {"LowerHeightZero", {{F::BoxLowerY, "0"}}, {"BoxLowerY"}},
    {"LowerHeightNegative", {{F::BoxLowerY, "-0.1"}}, {"BoxLowerY"}},
    // Bounds equal to their limit are in range.
    {"EqualBounds",
     {{F::ITX, "3"},
      {F::BoxUpperY, "4"},
      {F::BoxLowerY, "0.5"},
      {F::BoxLowerZ, "-10"},
      {F::BoxUpperZ, "10"},
      {F::BoxLowerX, "1"},
      {F::BoxUpperX, "1"}},
     {}},
    {"LowerHeightEqualToUpper", {{F::BoxLowerY, "3.9"}}, {}},
    // Width and length compare corners with each other only, never with the car.
    {"UpperWidthBeyondCar", {{F::BoxUpperX, "3.5"}, {F::BoxLowerX, "1"}}, {}},
    {"UpperLengthBeyondCar", {{F::BoxUpperZ, "25"}, {F::BoxLowerZ, "10"}}, {}},
    {"NegativeCornersOfWidthAndLength",
     {{F::BoxUpperX, "-0.5"}, {F::BoxLowerX, "-1"}, {F::BoxUpperZ, "-1"}, {F::BoxLowerZ, "-2"}},
     {}},
    // The box size is compared as written: 0.3 - -0.6 shows 0.9, equal to the car width.
    {"BoxSizeComparedAsWritten",
     {{F::CarSizeX, "0.9"}, {F::ITX, "0.9"}, {F::BoxUpperX, "0.3"}, {F::BoxLowerX, "-0.6"}},
     {}},
    // Entries in progress count as 0.
    {"EmptyInertiaIsZero", {{F::ITX, ""}}, {}},
    {"LoneSignWidthIsZero", {{F::CarSizeX, "-"}}, {"ITX", "BoxSizeX"}},
    // The centre of gravity takes no part.
    {"CentreOfGravityIgnored", {{F::COGX, "-5"}, {F::COGY, "99999"}, {F::COGZ, "x"}}, {}},
};

INSTANTIATE_TEST_SUITE_P(Rows, RangeRowTest, ::testing::ValuesIn(kRangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The difference is 80000, but 65535 is written. That is still above the car length 20, so the
// size is marked; the corners are in the right order and stay normal.
TEST_F(RangesTest, BoxSizeIsClampedToTheFieldsBound) {
  FillInRange();
  Fill({{F::BoxUpperZ, "40000"}, {F::BoxLowerZ, "-40000"}});
  EXPECT_TRUE(pair.CheckRanges());
  EXPECT_EQ(Text(F::BoxSizeZ), "65535");
  EXPECT_EQ(RedFields(), Names{"BoxSizeZ"});
}

// The second check must replace the 2.8 left by the first one with 2 - 0.5 = 1.5.
TEST_F(RangesTest, BoxSizeFollowsTheCornersAtEveryCheck) {
  FillInRange();
  pair.CheckRanges();
  Fill({{F::BoxUpperX, "2"}, {F::BoxLowerX, "0.5"}});
  pair.CheckRanges();
  EXPECT_EQ(Text(F::BoxSizeX), "1.5");
}

TEST_F(RangesTest, FieldThatIsNotANumberKeepsItsMarkAndCountsAsMinimum) {
  FillInRange();
  pair.Loaded = true;
  Fill({{F::CarSizeX, "1.2.3"}});
  // Has to run before CheckRanges: it sets the red background and yellow font that the range check
  // must then leave in place.
  EXPECT_TRUE(pair.CheckNumber(pair.Field(F::CarSizeX)));
  EXPECT_EQ(pair.LastFieldError, "'1.2.3' is not a valid floating point value");

  EXPECT_TRUE(pair.CheckRanges());
  const FieldModel& x = pair.Field(F::CarSizeX);
  EXPECT_EQ(x.Color(), Colour::Red);
  EXPECT_EQ(x.FontColor(), Colour::Yellow);
  EXPECT_EQ(x.GetMark(), Mark::NotANumber);
  // Read as -65535, so what is compared with it turns red.
  EXPECT_EQ(RedFields(), (Names{"ITX", "BoxSizeX"}));
}

TEST_F(RangesTest, EverySkippableRowLeavesAFieldThatIsNotANumberAlone) {
  const FieldId skippable[] = {F::CarSizeX,  F::CarSizeY,  F::CarSizeZ,  F::ITX,
                               F::ITY,       F::ITZ,       F::BoxUpperX, F::BoxUpperY,
                               F::BoxUpperZ, F::BoxLowerX, F::BoxLowerY, F::BoxLowerZ};
  for (FieldId id : skippable) {
    FillInRange();
    FieldModel& f = pair.Field(id);
    Fill({{id, "abc"}});
    // The colours are set by hand because Loaded is false here, so CheckNumber would do nothing.
    f.SetColor(Colour::Red);
    f.SetFontColor(Colour::Yellow);
    pair.CheckRanges();
    EXPECT_EQ(f.Color(), Colour::Red) << FieldName(id);
    EXPECT_EQ(f.FontColor(), Colour::Yellow) << FieldName(id);
    // The same pair serves every pass and FillInRange writes texts only, so the colours have to be
    // put back here.
    f.SetColor(Colour::Window);
    f.SetFontColor(Colour::WindowText);
  }
}

// CheckRanges computes these three texts itself, so they are always numbers and an old
// not-a-number mark must not make it skip them.
TEST_F(RangesTest, BoxSizeRowsAreAlwaysChecked) {
  FillInRange();
  for (FieldId id : {F::BoxSizeX, F::BoxSizeY, F::BoxSizeZ}) {
    pair.Field(id).SetColor(Colour::Red);
    pair.Field(id).SetFontColor(Colour::Yellow);
  }
  EXPECT_FALSE(pair.CheckRanges());
  for (FieldId id : {F::BoxSizeX, F::BoxSizeY, F::BoxSizeZ}) {
    EXPECT_EQ(pair.Field(id).GetMark(), Mark::Normal) << FieldName(id);
    EXPECT_EQ(pair.Field(id).FontColor(), Colour::WindowText) << FieldName(id);
  }
}

// 9 is above the car height 4 and 1 is not, so the second check has to clear the mark set by the
// first.
TEST_F(RangesTest, ARowThatNoLongerBreaksARuleGoesBackToNormal) {
  FillInRange();
  Fill({{F::ITY, "9"}});
  EXPECT_TRUE(pair.CheckRanges());
  Fill({{F::ITY, "1"}});
  EXPECT_FALSE(pair.CheckRanges());
  EXPECT_EQ(pair.Field(F::ITY).FontColor(), Colour::WindowText);
}

TEST_F(RangesTest, CentreOfGravityColoursAreNeverTouched) {
  pair.Field(F::COGX).SetFontColor(Colour::Red);
  pair.Field(F::COGY).SetColor(Colour::Red);
  pair.Field(F::COGY).SetFontColor(Colour::Yellow);
  pair.CheckRanges();
  EXPECT_EQ(pair.Field(F::COGX).FontColor(), Colour::Red);
  EXPECT_EQ(pair.Field(F::COGY).Color(), Colour::Red);
  EXPECT_EQ(pair.Field(F::COGY).FontColor(), Colour::Yellow);
  EXPECT_EQ(pair.Field(F::COGZ).GetMark(), Mark::Normal);
}

// --- CheckNumber ---

TEST_F(RangesTest, CheckNumberDoesNothingWhileNoPairIsLoaded) {
  Fill({{F::ITX, "abc"}});
  // A known text, so that a write to LastFieldError would show.
  pair.LastFieldError = "earlier";
  EXPECT_FALSE(pair.CheckNumber(pair.Field(F::ITX)));
  EXPECT_EQ(pair.Field(F::ITX).GetMark(), Mark::Normal);
  EXPECT_EQ(pair.LastFieldError, "earlier");
}

TEST_F(RangesTest, CheckNumberLeavesAnEntryInProgressAlone) {
  pair.Loaded = true;
  FieldModel& f = pair.Field(F::ITX);
  for (const char* text : {"", "-", "+"}) {
    Fill({{F::ITX, text}});
    // Colours other than the normal ones, so that a reset would show as well as a new mark.
    f.SetColor(Colour::Red);
    f.SetFontColor(Colour::Yellow);
    EXPECT_FALSE(pair.CheckNumber(f)) << "for '" << text << "'";
    EXPECT_EQ(f.Color(), Colour::Red);
    EXPECT_EQ(f.FontColor(), Colour::Yellow);
  }
}

TEST_F(RangesTest, CheckNumberMarksATextThatIsNotANumber) {
  pair.Loaded = true;
  FieldModel& f = pair.Field(F::BoxUpperZ);
  // The fixture sets "." as separator, so the comma makes this text invalid.
  Fill({{F::BoxUpperZ, "1,5"}});
  EXPECT_TRUE(pair.CheckNumber(f));
  EXPECT_EQ(f.Color(), Colour::Red);
  EXPECT_EQ(f.FontColor(), Colour::Yellow);
  EXPECT_EQ(pair.LastFieldError, "'1,5' is not a valid floating point value");

  // The message stays until the next failure.
  Fill({{F::BoxUpperZ, "2"}});
  EXPECT_FALSE(pair.CheckNumber(f));
  EXPECT_EQ(f.GetMark(), Mark::Normal);
  EXPECT_EQ(pair.LastFieldError, "'1,5' is not a valid floating point value");
}

TEST_F(RangesTest, CheckNumberMarksANumberAboveTheBoundWithRedTextOnly) {
  pair.Loaded = true;
  FieldModel& f = pair.Field(F::COGY);
  Fill({{F::COGY, "70000"}});
  // False although the font turns red: the result only tells whether the text failed to be a
  // number.
  EXPECT_FALSE(pair.CheckNumber(f));
  EXPECT_EQ(f.FontColor(), Colour::Red);
  EXPECT_EQ(f.Color(), Colour::Window);

  // A red font stays red when a number in range follows.
  Fill({{F::COGY, "5"}});
  EXPECT_FALSE(pair.CheckNumber(f));
  EXPECT_EQ(f.FontColor(), Colour::Red);
  EXPECT_EQ(f.GetMark(), Mark::OutOfRange);
}

TEST_F(RangesTest, CheckNumberKeepsTheRedBackgroundOfANumberAboveTheBound) {
  pair.Loaded = true;
  FieldModel& f = pair.Field(F::ITZ);
  Fill({{F::ITZ, "x"}});
  ASSERT_TRUE(pair.CheckNumber(f));
  Fill({{F::ITZ, "1E6"}});
  EXPECT_FALSE(pair.CheckNumber(f));
  // The number above the bound changes only the font, from yellow to red. With the background
  // still red, GetMark goes on reporting NotANumber.
  EXPECT_EQ(f.Color(), Colour::Red);
  EXPECT_EQ(f.FontColor(), Colour::Red);
  EXPECT_EQ(f.GetMark(), Mark::NotANumber);
  // Until a number in range resets the background.
  Fill({{F::ITZ, "3"}});
  EXPECT_FALSE(pair.CheckNumber(f));
  EXPECT_EQ(f.Color(), Colour::Window);
  EXPECT_EQ(f.FontColor(), Colour::Red);
}

TEST_F(RangesTest, CheckNumberResetsANumberToNormal) {
  pair.Loaded = true;
  FieldModel& f = pair.Field(F::CarSizeY);
  Fill({{F::CarSizeY, "1-"}});
  ASSERT_TRUE(pair.CheckNumber(f));
  // 65535 equals the bound and passes; spaces around a number and an exponent are accepted.
  for (const char* text : {"4", "65535", "-70000", " 2.5e1 "}) {
    Fill({{F::CarSizeY, text}});
    EXPECT_FALSE(pair.CheckNumber(f)) << text;
    EXPECT_EQ(f.Color(), Colour::Window) << text;
    EXPECT_EQ(f.FontColor(), Colour::WindowText) << text;  // no test against -65535
  }
}

// The separator decides alone: with "," set, "2,5" is a number and "2.5" no longer is.
TEST_F(RangesTest, CheckNumberUsesTheLocaleSeparator) {
  pair.Loaded = true;
  SetDecimalSeparatorOverride(',');
  FieldModel& f = pair.Field(F::ITX);
  Fill({{F::ITX, "2,5"}});
  EXPECT_FALSE(pair.CheckNumber(f));
  Fill({{F::ITX, "2.5"}});
  EXPECT_TRUE(pair.CheckNumber(f));
  EXPECT_EQ(pair.LastFieldError, "'2.5' is not a valid floating point value");
}

// --- Fix ---

TEST_F(RangesTest, FixPairBringsSizeToZeroAndInertiaDownToSize) {
  struct Case {
    const char* size;
    const char* inertia;
    const char* newSize;
    const char* newInertia;
  };
  // The size is settled first and the inertia is then compared with the new size: -1 and 2 become
  // 0, then 2 is above 0 and becomes 0 too. An inertia below the size stays, even when negative.
  // An empty size counts as 0, which is not negative, so its text stays empty while the inertia 4
  // becomes "0".
  const Case cases[] = {
      {"3", "5", "3", "3"},        {"-1", "2", "0", "0"},    {"3", "-1", "3", "-1"},
      {"-2", "-3", "0", "-3"},     {"3", "2", "3", "2"},     {"3", "3", "3", "3"},
      {"-70000", "1E5", "0", "0"}, {"2.5", "x", "2.5", "x"}, {"x", "1", "0", "0"},
      {"", "4", "", "0"},
  };
  for (const Case& c : cases) {
    Fill({{F::CarSizeX, c.size}, {F::ITX, c.inertia}});
    pair.FixPair(pair.Field(F::CarSizeX), pair.Field(F::ITX));
    EXPECT_EQ(Text(F::CarSizeX), c.newSize) << c.size << " / " << c.inertia;
    EXPECT_EQ(Text(F::ITX), c.newInertia) << c.size << " / " << c.inertia;
  }
}

TEST_F(RangesTest, FixOnAllZeroChangesNothingAndStaysEnabled) {
  pair.Loaded = true;
  pair.Commands.Set(Command::FixCarSizeButton, pair.CheckRanges());
  // Fix mirrors only a negative lower height. 0 is not negative, so it stays, still breaks its
  // rule and keeps the button enabled.
  pair.FixCarSizeClick();
  for (int i = 0; i < kFieldCount; ++i) {
    EXPECT_EQ(Text(static_cast<FieldId>(i)), "0");
  }
  EXPECT_TRUE(FixEnabled());
  EXPECT_EQ(RedFields(), Names{"BoxLowerY"});
}

TEST_F(RangesTest, FixComparesTheUpperHeightWithTheFixedCarHeight) {
  FillInRange();
  // The car height must become 0 before the upper height is compared with it; against the old -2
  // the result would not be 0. The box height is then 0 - 0.2, which is negative and marks the
  // size and both corners.
  Fill({{F::CarSizeY, "-2"}, {F::ITY, "1"}, {F::BoxUpperY, "3"}});
  pair.Loaded = true;
  pair.FixCarSizeClick();
  EXPECT_EQ(Text(F::CarSizeY), "0");
  EXPECT_EQ(Text(F::ITY), "0");
  EXPECT_EQ(Text(F::BoxUpperY), "0");
  // The lower corner 0.2 is now above the upper one and no Fix step moves it.
  EXPECT_TRUE(FixEnabled());
  EXPECT_EQ(RedFields(), (Names{"BoxSizeY", "BoxUpperY", "BoxLowerY"}));
}

TEST_F(RangesTest, FixMirrorsANegativeLowerHeight) {
  FillInRange();
  Fill({{F::BoxLowerY, "-0.25"}});
  pair.Loaded = true;
  pair.FixCarSizeClick();
  EXPECT_EQ(Text(F::BoxLowerY), "0.25");
  // The click checks the ranges again after fixing, so the button goes off once nothing is marked.
  EXPECT_FALSE(FixEnabled());
  EXPECT_EQ(RedFields(), Names{});
}

TEST_F(RangesTest, FixLeavesANegativeInertiaRed) {
  FillInRange();
  Fill({{F::ITX, "-1"}});
  pair.Loaded = true;
  // Fix only lowers an inertia that is above the car size; -1 is below 3 and is left for the user.
  pair.FixCarSizeClick();
  EXPECT_EQ(Text(F::ITX), "-1");
  EXPECT_EQ(RedFields(), Names{"ITX"});
  EXPECT_TRUE(FixEnabled());
}

TEST_F(RangesTest, FixLeavesABoxWiderThanTheCar) {
  FillInRange();
  // Gives a box width of 2 - -2 = 4 against a car width of 3. Fix has no step that moves the X
  // corners.
  Fill({{F::BoxUpperX, "2"}, {F::BoxLowerX, "-2"}});
  pair.Loaded = true;
  pair.FixCarSizeClick();
  EXPECT_EQ(Text(F::BoxUpperX), "2");
  EXPECT_EQ(Text(F::BoxLowerX), "-2");
  EXPECT_EQ(Text(F::BoxSizeX), "4");
  EXPECT_EQ(RedFields(), Names{"BoxSizeX"});
  EXPECT_TRUE(FixEnabled());
}

TEST_F(RangesTest, FixBringsEveryFixableValueIntoRange) {
  FillInRange();
  // Both X corners are 0 because the car width ends up as 0: the box width of 2.8 from FillInRange
  // would stay marked, as Fix can't shrink it.
  Fill({{F::CarSizeX, "-3"},
        {F::ITY, "7"},
        {F::ITZ, "1E5"},
        {F::BoxUpperY, "4.5"},
        {F::BoxLowerY, "-0.2"},
        {F::BoxUpperX, "0"},
        {F::BoxLowerX, "0"},
        {F::COGX, "-9"}});
  pair.Loaded = true;
  pair.FixCarSizeClick();
  EXPECT_EQ(Text(F::CarSizeX), "0");
  EXPECT_EQ(Text(F::ITX), "0");
  EXPECT_EQ(Text(F::ITY), "4");
  EXPECT_EQ(Text(F::ITZ), "20");
  EXPECT_EQ(Text(F::BoxUpperY), "4");
  EXPECT_EQ(Text(F::BoxLowerY), "0.2");
  EXPECT_EQ(Text(F::COGX), "-9");
  EXPECT_EQ(RedFields(), Names{});
  EXPECT_FALSE(FixEnabled());
}

}  // namespace
}  // namespace dravik::test
