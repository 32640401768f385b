/*
 * Pins down how a numeric field keeps text, value, bounds, colours and notifications in step. The
 * text is what is stored: reading the value parses it, and writing a value clamps, formats and
 * then goes the same way as setting a text. Change notices depend on whether the text differs, not
 * the number. The fixture records the text seen by both callbacks, so that tests can check how
 * often and in what state they were called.
 */
#include "support/DecimalSeparator.h"
#include "vehicle/FieldModel.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Locale.h"

namespace dravik {
namespace {

// A field as the main window has it, with every notification recorded.
class FieldModelTest : public ::testing::Test {
 protected:
  FieldModelTest() {
    field.SetMinValue(-65535);
    field.SetMaxValue(65535);
    // The text is copied at the moment of the call, so the list shows whether the handler already
    // sees the new text.
    field.OnChange = [this](FieldModel& f) { changes.push_back(f.Text()); };
    field.OnViewUpdate = [this](const FieldModel& f) { views.push_back(f.Text()); };
  }

  // Declared before the field so that the separator is settled before the field is built and until
  // it is gone.
  test::DecimalSeparatorScope separator_;
  FieldModel field{"CarSizeX"};
  std::vector<std::string> changes;  // the text seen by each OnChange
  std::vector<std::string> views;    // the text seen by each view update
};

// Both bounds at 0 stand for no bounds at all, not for a range that holds only 0.
TEST_F(FieldModelTest, NewFieldShowsZeroWithNormalColoursAndNoBounds) {
  const FieldModel fresh("ITX");
  EXPECT_EQ(fresh.Name(), "ITX");
  EXPECT_EQ(fresh.Text(), "0");
  EXPECT_EQ(fresh.Value(), 0);
  EXPECT_EQ(fresh.MinValue(), 0);
  EXPECT_EQ(fresh.MaxValue(), 0);
  EXPECT_EQ(fresh.Color(), Colour::Window);
  EXPECT_EQ(fresh.FontColor(), Colour::WindowText);
  EXPECT_EQ(fresh.GetMark(), Mark::Normal);
  EXPECT_TRUE(fresh.Enabled());
  EXPECT_FALSE(fresh.ReadOnly());
}

// Three outcomes are told apart. A number is returned as it stands, even 1E5 = 100000, which is
// above the maximum of 65535. An empty text or a lone sign reads as 0. Other text reads as the
// minimum, and that includes "- ", because the blank after the sign makes it more than a lone
// sign.
TEST_F(FieldModelTest, ValueReadsTheTextWithoutClamping) {
  struct Case {
    const char* text;
    Extended value;
  };
  const Case cases[] = {
      {"", 0},           {"-", 0},        {"+", 0},          {"2.5", 2.5L},
      {" 7 ", 7},        {"1E5", 100000}, {"-1E5", -100000}, {"abc", -65535},
      {"1.2.3", -65535}, {"1-", -65535},  {"- ", -65535},    {"5E-5", 5e-5L},
  };
  for (const Case& c : cases) {
    field.SetText(c.text);
    EXPECT_EQ(field.Value(), c.value) << "for '" << c.text << "'";
  }
}

// With a minimum of -3 the bad text gives -3, which shows that the fallback follows the field and
// is not a fixed -65535.
TEST_F(FieldModelTest, TextThatIsNotANumberReadsAsTheFieldsOwnMinimum) {
  field.SetMinValue(-3);
  field.SetText("x");
  EXPECT_EQ(field.Value(), -3);
}

// Clamping comes before formatting: 1e300 becomes 65535 and never reaches the text as an exponent,
// while 0.00005 is within the bounds and shows as 5E-5.
TEST_F(FieldModelTest, SetValueClampsToTheBoundsAndFormats) {
  struct Case {
    Extended value;
    const char* text;
  };
  const Case cases[] = {
      {100000, "65535"}, {-100000, "-65535"}, {65535, "65535"},  {-65535, "-65535"},
      {12.5L, "12.5"},   {0.00005L, "5E-5"},  {1e300L, "65535"}, {0, "0"},
  };
  for (const Case& c : cases) {
    field.SetValue(c.value);
    EXPECT_EQ(field.Text(), c.text) << "for " << c.text;
  }
}

// Any two equal bounds switch clamping off, not just a pair of zeros: with 5 and 5 the value 100
// is kept. The minimum still serves as the reading of text that is not a number, hence the 5 at
// the end.
TEST_F(FieldModelTest, EqualBoundsNeverClamp) {
  FieldModel fresh;  // both bounds 0
  fresh.SetValue(123);
  EXPECT_EQ(fresh.Text(), "123");
  fresh.SetValue(-1e20L);
  EXPECT_EQ(fresh.Text(), "-1E20");
  EXPECT_EQ(fresh.Clamp(1e6L), 1e6L);

  fresh.SetMinValue(5);
  fresh.SetMaxValue(5);
  fresh.SetValue(100);
  EXPECT_EQ(fresh.Text(), "100");
  fresh.SetText("abc");
  EXPECT_EQ(fresh.Value(), 5);
}

TEST_F(FieldModelTest, ClampGivesWhatSetValueWouldWrite) {
  EXPECT_EQ(field.Clamp(70000), 65535);
  EXPECT_EQ(field.Clamp(-70000), -65535);
  EXPECT_EQ(field.Clamp(1.5L), 1.5L);
  EXPECT_EQ(field.Text(), "0");  // Clamp writes nothing
  EXPECT_TRUE(changes.empty());
}

// Texts are compared, not numbers. While "2.5" is shown, 2.5 and 2.50 both format to the same text
// and fire nothing.
TEST_F(FieldModelTest, ChangeFiresOnlyWhenTheTextDiffers) {
  field.SetText("0");
  field.SetValue(0);
  EXPECT_TRUE(changes.empty());
  EXPECT_TRUE(views.empty());

  field.SetText("2.5");
  field.SetValue(2.5L);
  field.SetValue(2.50L);
  field.SetText("2.5");
  EXPECT_EQ(changes, std::vector<std::string>{"2.5"});

  // A different text of the same value is a change.
  field.SetText("2.50");
  EXPECT_EQ(changes, (std::vector<std::string>{"2.5", "2.50"}));
  // The value is already 2.5, but the field shows "2.50"; formatting gives "2.5", so this counts
  // as a change.
  field.SetValue(2.5L);
  EXPECT_EQ(changes, (std::vector<std::string>{"2.5", "2.50", "2.5"}));
}

TEST_F(FieldModelTest, WritingAClampedValueThatShowsTheSameTextFiresNothing) {
  field.SetValue(65535);
  // The first write changed "0" to "65535" and fired, so the record is emptied to leave only what
  // the second write does.
  changes.clear();
  field.SetValue(100000);
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(field.Text(), "65535");
}

TEST_F(FieldModelTest, ChangeHandlerSeesTheNewTextAndTheViewFollows) {
  field.SetText("7");
  ASSERT_EQ(changes, std::vector<std::string>{"7"});
  EXPECT_EQ(views, std::vector<std::string>{"7"});
}

// The text is stored before the handler runs and is not rolled back. The exception reaches the
// caller of SetText, which must be ready to find the refused text in the field.
TEST_F(FieldModelTest, TextStaysWhenTheChangeHandlerThrows) {
  field.OnChange = [](FieldModel&) { throw std::runtime_error("refused"); };
  EXPECT_THROW(field.SetText("1-"), std::runtime_error);
  EXPECT_EQ(field.Text(), "1-");
  // The view still learns of the new text.
  EXPECT_EQ(views, std::vector<std::string>{"1-"});
}

TEST_F(FieldModelTest, ViewIsToldOfEveryChangeOfColourAndFlags) {
  field.SetColor(Colour::Red);
  field.SetFontColor(Colour::Yellow);
  field.SetEnabled(false);
  field.SetReadOnly(true);
  EXPECT_EQ(views.size(), 4u);
  // Setting what is already there tells nothing.
  field.SetColor(Colour::Red);
  field.SetFontColor(Colour::Yellow);
  field.SetEnabled(false);
  field.SetReadOnly(true);
  EXPECT_EQ(views.size(), 4u);
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(field.Color(), Colour::Red);
  EXPECT_EQ(field.FontColor(), Colour::Yellow);
  EXPECT_FALSE(field.Enabled());
  EXPECT_TRUE(field.ReadOnly());
}

// The mark is not stored but derived from the two colours. A red background means not a number
// whatever the font is; the font is decisive only on a normal background, where red means out of
// range. Changing a colour elsewhere therefore changes the mark as well.
TEST_F(FieldModelTest, MarkIsToldByTheBackgroundFirst) {
  struct Case {
    Colour background;
    Colour font;
    Mark mark;
  };
  const Case cases[] = {
      {Colour::Window, Colour::WindowText, Mark::Normal},
      {Colour::Window, Colour::Red, Mark::OutOfRange},
      {Colour::Red, Colour::Yellow, Mark::NotANumber},
      {Colour::Red, Colour::Red, Mark::NotANumber},
      {Colour::Red, Colour::WindowText, Mark::NotANumber},
  };
  for (const Case& c : cases) {
    field.SetColor(c.background);
    field.SetFontColor(c.font);
    EXPECT_EQ(field.GetMark(), c.mark);
  }
}

// The text has to match exactly: one blank or two signs are no longer an entry in progress, so
// they read as the minimum and not as 0.
TEST_F(FieldModelTest, EntryInProgressIsEmptyOrALoneSign) {
  for (const char* text : {"", "-", "+"}) {
    field.SetText(text);
    EXPECT_TRUE(field.IsEntryInProgress()) << "for '" << text << "'";
  }
  for (const char* text : {"0", "--", " ", "-1", "+."}) {
    field.SetText(text);
    EXPECT_FALSE(field.IsEntryInProgress()) << "for '" << text << "'";
  }
}

// The separator is looked up at each reading and writing, not when the field is built: the field
// exists before the override is set. A point is then no separator, so "2.5" falls back to the
// minimum.
TEST_F(FieldModelTest, CommaSeparatorReadsAndWritesWithAComma) {
  SetDecimalSeparatorOverride(',');
  field.SetText("2,5");
  EXPECT_EQ(field.Value(), 2.5L);
  field.SetText("2.5");
  EXPECT_EQ(field.Value(), -65535);  // not a number there
  field.SetValue(2.5L);
  EXPECT_EQ(field.Text(), "2,5");
}

}  // namespace
}  // namespace dravik
