/*
 * Pins down how numbers become text and text becomes numbers. NumberToText and TextToNumber go by
 * the decimal separator in force at the call, FileTextToNumber goes by the point, and
 * FieldTextToFileText turns text of the first kind into the second. Tables give the exact result
 * for each input, without a tolerance. A test that needs another separator sets the override
 * before it converts; the others count on the point being in force from the start. The largest and
 * smallest cases need an Extended that reaches about 1.19E4932.
 */
#include "support/DecimalSeparator.h"
#include "vehicle/Numbers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>
#include <string>

#include "platform/Locale.h"

namespace dravik {
namespace {

// Every test here names its separator; the machine's locale must not decide.
class NumbersTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture object for each test, so each one begins with a scope of its
  // own. Tests that set no override expect the point.
  test::DecimalSeparatorScope separator_;
};

struct TextCase {
  Extended value;
  const char* text;
};

TEST_F(NumbersTest, NumberToTextGivesFifteenDigitsFixedOrScientific) {
  // The text is fixed up to 15 digits before the point and scientific from 1E15 on; at the small
  // end 0.0001 is still fixed and 0.00005 is not. The rounded value decides: 999999999999999.9 is
  // below 1E15 but rounds up to it, so it shows as "1E15". The L suffix keeps the literals in
  // Extended, since 1e4000 does not fit a double.
  const TextCase cases[] = {
      {2.5L, "2.5"},
      {18.40L, "18.4"},
      {100, "100"},
      {-65535, "-65535"},
      {65535, "65535"},
      {0.0001L, "0.0001"},
      {0.00005L, "5E-5"},
      {-0.00005L, "-5E-5"},
      {1.0L / 3, "0.333333333333333"},
      {-1.0L / 3, "-0.333333333333333"},
      {2.0L / 3, "0.666666666666667"},
      {0.1, "0.1"},  // the double nearest 0.1 still shows as 0.1
      {0.00012345L, "0.00012345"},
      {0.1L + 0.2L, "0.3"},
      {1e-10L, "1E-10"},
      {1.5e-7L, "1.5E-7"},
      {123456.789L, "123456.789"},
      {1e14L, "100000000000000"},
      {999999999999999.0L, "999999999999999"},
      {1e15L, "1E15"},
      {1.5e20L, "1.5E20"},
      {-1.5e20L, "-1.5E20"},
      {123456789012345678.0L, "1.23456789012346E17"},
      {1e4000L, "1E4000"},
      {LDBL_MAX, "1.18973149535723E4932"},
      // Rounding to 15 digits may carry into the next power of ten.
      {999999999999999.9L, "1E15"},
      {0.00009999999999999999L, "0.0001"},
      {9.9999999999999999L, "10"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(NumberToText(c.value), c.text) << "for " << c.text;
  }
}

TEST_F(NumbersTest, NumberToTextShowsZeroOfEitherSignAsZero) {
  EXPECT_EQ(NumberToText(0.0L), "0");
  // Negative zero equals 0 but has its sign bit set, so a sign taken from that bit would give
  // "-0".
  EXPECT_EQ(NumberToText(-0.0L), "0");
}

TEST_F(NumbersTest, NumberToTextNamesValuesThatAreNoNumber) {
  EXPECT_EQ(NumberToText(std::numeric_limits<Extended>::infinity()), "INF");
  EXPECT_EQ(NumberToText(-std::numeric_limits<Extended>::infinity()), "-INF");
  EXPECT_EQ(NumberToText(std::numeric_limits<Extended>::quiet_NaN()), "NAN");
}

struct ParseCase {
  const char* text;
  Extended value;
};

TEST_F(NumbersTest, TextToNumberAcceptsEveryFormOfTheGrammar) {
  // Digits may be missing on both sides of the separator, but the separator must then be there:
  // ".e5" is 0, while the next test refuses "e5". The exponent in the last case does not fit 64
  // bits, yet a zero in front of it stays 0.
  const ParseCase cases[] = {
      {"2.5", 2.5L},
      {"0", 0},
      {"  2.5  ", 2.5L},
      {"+3", 3},
      {"-3", -3},
      {"  -3", -3},
      {"007", 7},
      {"5.", 5},
      {".5", 0.5L},
      {"-.5", -0.5L},
      {".", 0},  // the separator alone stands for the digits
      {"-.", 0},
      {"1e3", 1000},
      {"1E3", 1000},
      {"1e+3", 1000},
      {"1E-3", 0.001L},
      {"2.5e-5", 2.5e-5L},
      {"1e", 1},  // an exponent without digits counts as 0
      {"2E-", 2},
      {"2e+ ", 2},
      {".e5", 0},
      {"1e0005", 1e5L},
      {"18.40", 18.40L},
      {"65535", 65535},
      {"-65535", -65535},
      {"1E5", 1e5L},
      {"0.000000000000000000000000000001e30", 1},
      {"123456789012345678901234567890", 123456789012345678901234567890.0L},
      {"0.1", 0.1L},
      {"1e4000", 1e4000L},
      {"1.18973149535723176502e4932", LDBL_MAX},
      {"1e-6000", 0},  // too small to hold is zero, not an error
      {"-1e-4960", 0},
      {"0e99999999999999999999", 0},
  };
  for (const ParseCase& c : cases) {
    // An exception that left the loop would end the test at the first refused text. Caught here it
    // counts against that text alone, and the remaining cases still run.
    try {
      EXPECT_EQ(TextToNumber(c.text), c.value) << "for '" << c.text << "'";
    } catch (const ConversionError& e) {
      ADD_FAILURE() << "'" << c.text << "' refused: " << e.what();
    }
  }
}

TEST_F(NumbersTest, TextToNumberRefusesEverythingElse) {
  // Spaces are the only characters allowed around a number, so a TAB or a line feed is refused,
  // and so is a space inside it. "1e4933" is well formed and refused for its size alone.
  const char* const cases[] = {
      "",        " ",      "-",       "+",       "e5",   "-e5", "abc",   "1.2.3", "1..",
      "1,5",     "1 000",  " 1 2",    "\t1",     "1\t",  "1\n", "1e5.5", "1e1e1", "1-",
      "5-",      "--1",    "+-1",     "- 1",     "0x10", "1f",  "inf",   "nan",   "INF",
      "1e99999", "1e4933", "-1e4933", "1.2e--3", "１",   "1m",
  };
  for (const char* text : cases) {
    EXPECT_THROW(TextToNumber(text), ConversionError) << "for '" << text << "'";
  }
}

TEST_F(NumbersTest, ConversionErrorNamesTheText) {
  try {
    TextToNumber("1.2.3");
    FAIL() << "no error";
  } catch (const ConversionError& e) {
    EXPECT_STREQ(e.what(), "'1.2.3' is not a valid floating point value");
  }
  try {
    TextToNumber("");
    FAIL() << "no error";
  } catch (const ConversionError& e) {
    EXPECT_STREQ(e.what(), "'' is not a valid floating point value");
  }
}

TEST_F(NumbersTest, TextToNumberRefusesAResultTooLargeForExtended) {
  // 1.2e4932 lies just above the largest Extended, about 1.1897e4932. The third text has no
  // exponent: its 5001 digits alone make it too large.
  EXPECT_THROW(TextToNumber("1.2e4932"), ConversionError);
  EXPECT_THROW(TextToNumber("-1e100000000000000000000"), ConversionError);
  EXPECT_THROW(TextToNumber("1" + std::string(5000, '0')), ConversionError);
}

TEST_F(NumbersTest, TextToNumberRoundsASubnormalCorrectly) {
  // Below the smallest normal Extended the values are inexact, but they are values.
  const Extended least = std::numeric_limits<Extended>::denorm_min();
  // The least value is about 3.6452e-4951 and half of it about 1.82259977e-4951, so 1.8226e-4951
  // rounds up to it and 1.8225e-4951 down to 0. 5e-4951 is about 1.37 times the least value and
  // rounds to it. Multiples such as -32 * least are exact, so the comparison needs no tolerance.
  const ParseCase cases[] = {
      {"3.64519953188247460252840593361941981639905081569356e-4951", least},
      {"5e-4951", least},
      {"1.8226e-4951", least},  // just above half of it
      {"1.8225e-4951", 0},      // just below half of it
      {"-1.16646385020239187280908989875821434124769626102194e-4949", -32 * least},
      {"3.36210314311209350589815786413350514234523875148452925846892e-4932", LDBL_MIN - least},
      {"0.00000000000000000000000000000000000001e-4911", 1e-4949L},
  };
  for (const ParseCase& c : cases) {
    try {
      EXPECT_EQ(TextToNumber(c.text), c.value) << "for '" << c.text << "'";
    } catch (const ConversionError& e) {
      ADD_FAILURE() << "'" << c.text << "' refused: " << e.what();
    }
  }
}

TEST_F(NumbersTest, CommaSeparatorIsUsedBothWays) {
  SetDecimalSeparatorOverride(',');
  EXPECT_EQ(TextToNumber("2,5"), 2.5L);
  EXPECT_EQ(TextToNumber(" -0,25e1 "), -2.5L);
  EXPECT_EQ(TextToNumber(","), 0);
  // The comma takes the place of the point and does not join it: the point is now refused, even in
  // "1,000.5", where the comma could pass for a thousands separator.
  EXPECT_THROW(TextToNumber("2.5"), ConversionError);
  EXPECT_THROW(TextToNumber("1,000.5"), ConversionError);
  EXPECT_EQ(NumberToText(2.5L), "2,5");
  EXPECT_EQ(NumberToText(-0.0001L), "-0,0001");
  EXPECT_EQ(NumberToText(1.5e20L), "1,5E20");
  EXPECT_EQ(NumberToText(100), "100");
}

TEST_F(NumbersTest, SeparatorIsLookedUpAtEachCall) {
  EXPECT_EQ(NumberToText(2.5L), "2.5");
  SetDecimalSeparatorOverride(',');
  // A separator remembered from the first call would still give "2.5" here.
  EXPECT_EQ(NumberToText(2.5L), "2,5");
  EXPECT_EQ(TextToNumber("2,5"), 2.5L);
  SetDecimalSeparatorOverride('.');
  EXPECT_EQ(NumberToText(2.5L), "2.5");
  EXPECT_THROW(TextToNumber("2,5"), ConversionError);
}

TEST_F(NumbersTest, NumbersOfTheFilesUseThePointWhateverTheSeparator) {
  for (const char separator : {'.', ','}) {
    SetDecimalSeparatorOverride(separator);
    EXPECT_EQ(FileTextToNumber("3.2"), 3.2L) << "with " << separator;
    EXPECT_EQ(FileTextToNumber(" -0.25e1 "), -2.5L) << "with " << separator;
    EXPECT_EQ(FileTextToNumber("18"), 18) << "with " << separator;
    EXPECT_THROW(FileTextToNumber("3,2"), ConversionError) << "with " << separator;
    EXPECT_THROW(FileTextToNumber("1.2.3"), ConversionError) << "with " << separator;
  }
}

// The field text is written with the separator in force, and the file text is the same number with
// the point.
struct FileTextCase {
  char separator;
  const char* field;
  const char* file;
};

TEST_F(NumbersTest, FieldTextGoesIntoTheFileWithThePoint) {
  // With - as the separator, the first - of "-3-5" is the sign and only the second becomes a
  // point; replacing both would give ".3.5". With e as the separator, "2e5" means 2.5 and not
  // 200000.
  const FileTextCase cases[] = {
      {',', "3,2", "3.2"},
      {',', "-0,25", "-0.25"},
      {',', ",5", ".5"},
      {',', "  +12,50E-3 ", "  +12.50E-3 "},  // otherwise exactly as shown
      {',', "1,5E20", "1.5E20"},
      {',', "100", "100"},
      {',', "007", "007"},
      {'.', "3.2", "3.2"},
      // An odd separator is replaced only where it stands as one.
      {'-', "-3-5", "-3.5"},
      {'e', "2e5", "2.5"},
      {'+', "+1+5", "+1.5"},
  };
  for (const FileTextCase& c : cases) {
    SetDecimalSeparatorOverride(c.separator);
    EXPECT_EQ(FieldTextToFileText(c.field), c.file)
        << "for '" << c.field << "' with " << c.separator;
    // Each text is read by its own rule, and both must give the same number, so the change of
    // separator cannot alter the value.
    EXPECT_EQ(FileTextToNumber(c.file), TextToNumber(c.field))
        << "for '" << c.field << "' with " << c.separator;
  }
}

TEST_F(NumbersTest, WrittenTextReadsBackAsTheRoundedValue) {
  const Extended values[] = {2.5L, -65535, 1.0L / 3, 5e-5L, 1.5e20L, 123.456L, -0.0001L};
  for (const Extended v : values) {
    const std::string text = NumberToText(v);
    // The texts are compared and not the values, because 15 digits do not hold 1.0L / 3 exactly.
    // Reading the text and writing it again must add no further change.
    EXPECT_EQ(NumberToText(TextToNumber(text)), text);
  }
}

}  // namespace
}  // namespace dravik
