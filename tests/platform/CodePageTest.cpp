/*
 * Pins down the text conversions byte by byte: Windows-1252 to and from UTF-16, and WTF-8, which
 * is UTF-8 that can also carry unpaired surrogates. Tables of cases feed the parameterized tests,
 * and most WTF-8 cases go through both the functions that return a string and those that append
 * little-endian bytes. Further tests move a special character through runs of ASCII to reach the
 * places where block-wise conversion could go wrong.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/CodePage.h"
#include "support/PrintName.h"
#include "support/Utf16.h"

namespace dravik {
namespace {

using ::dravik::test::PrintTo;
using test::Utf16LeBytes;

std::string AllBytes() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) {
    bytes.push_back(static_cast<char>(b));
  }
  return bytes;
}

// From C++20 on, u8 literals consist of char8_t and do not convert to std::string, so the bytes
// are copied one by one.
std::string U8(std::u8string_view s) {
  return std::string(s.begin(), s.end());
}

// --- Windows-1252 ---

TEST(CodePage1252, HighRowMapsAsWindowsDoes) {
  const std::u16string wide =
      AnsiToUtf16(std::string("\x80\x81\x82\x8A\x8D\x8F\x90\x91\x99\x9D\x9E\x9F"));
  // The bytes 81, 8D, 8F, 90 and 9D have no character in Windows-1252 and keep their own value as
  // code unit, which lets them come back unchanged.
  EXPECT_EQ(wide, u"\u20AC\u0081\u201A\u0160\u008D\u008F\u0090\u2018\u2122\u009D\u017E\u0178");
}

TEST(CodePage1252, EveryByteOutsideTheHighRowIsItsOwnCodeUnit) {
  const std::u16string wide = AnsiToUtf16(AllBytes());
  ASSERT_EQ(wide.size(), 256u);
  for (int b = 0; b < 256; ++b) {
    if (b < 0x80 || b > 0x9F) {
      EXPECT_EQ(wide[static_cast<std::size_t>(b)], static_cast<char16_t>(b)) << b;
    }
  }
}

TEST(CodePage1252, EveryByteComesBackThroughUtf16) {
  EXPECT_EQ(Utf16ToAnsi(AnsiToUtf16(AllBytes())), AllBytes());
}

// The name becomes part of the test's name, so it must be unique in its table and hold only
// letters, digits and underscores.
struct DefaultCase {
  const char* name;
  std::u16string text;
  std::string ansi;
};

class CodePageDefaultChar : public testing::TestWithParam<DefaultCase> {};

TEST_P(CodePageDefaultChar, WhatTheCodePageCannotHoldBecomesTheDefault) {
  EXPECT_EQ(Utf16ToAnsi(GetParam().text), GetParam().ansi);
}

const DefaultCase kDefaultCases[] = {
#if !defined(_WIN32)
    // Windows may put a similar letter (A) in its place, and gives a pair two default
    // characters; both are the system's choice.
    {"LatinExtended", u"A\u0100B", "A?B"},
    {"PairIsOneCharacter", u"x\U0001F682y", "x?y"},
#endif
    {"Cyrillic", u"\u0416\u0430", "??"},
    {"Cjk", u"\u4E2D", "?"},
    {"UnpairedHigh", u"\xD800z", "?z"},
    {"UnpairedLow", u"\xDC00", "?"},
    {"EuroAndQuotesFit", u"\u20AC\u201C\u201D", "\x80\x93\x94"},
    {"LatinOneFits", u"\u00E9\u00FF", "\xE9\xFF"},
};

INSTANTIATE_TEST_SUITE_P(CodePage1252, CodePageDefaultChar, testing::ValuesIn(kDefaultCases),
                         [](const testing::TestParamInfo<DefaultCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(CodePage1252, DefaultCharIsQuestionMark) {
  EXPECT_EQ(kAnsiDefaultChar, '?');
}

TEST(CodePage1252, AnsiToUtf8ShowsTheHighRow) {
  EXPECT_EQ(AnsiToUtf8("a\x80\xE9"), U8(u8"a\u20AC\u00E9"));
}

// --- WTF-8 ---

struct WtfCase {
  const char* name;
  std::u16string text;
  std::string wtf8;
};

class Wtf8 : public testing::TestWithParam<WtfCase> {};

// The appending functions start from "head" to show that they add to what the string already holds
// instead of replacing it.
TEST_P(Wtf8, EncodesAndComesBackExactly) {
  const WtfCase& c = GetParam();
  EXPECT_EQ(Utf16ToWtf8(c.text), c.wtf8);
  EXPECT_EQ(Wtf8ToUtf16(c.wtf8), c.text);

  std::string appended = "head";
  AppendUtf16LeAsWtf8(Utf16LeBytes(c.text), appended);
  EXPECT_EQ(appended, "head" + c.wtf8);
  std::string le = "head";
  AppendWtf8AsUtf16Le(c.wtf8, le);
  EXPECT_EQ(le, "head" + Utf16LeBytes(c.text));
}

// An unpaired surrogate is encoded as if it were a character of three bytes: D800 gives ED A0 80.
// A high one directly before a low one must be joined instead, so D800 D800 DC00 gives ED A0 80
// for the first and F0 90 80 80, which is U+10000, for the other two.
INSTANTIATE_TEST_SUITE_P(
    CodePage, Wtf8,
    testing::Values(WtfCase{"Empty", u"", ""}, WtfCase{"Ascii", u"Size ( 1 )", "Size ( 1 )"},
                    WtfCase{"Nul", std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
                    WtfCase{"TwoByteEdges", u"\u0080\u07FF", "\xC2\x80\xDF\xBF"},
                    WtfCase{"ThreeByteEdges", u"\u0800\uFFFF", "\xE0\xA0\x80\xEF\xBF\xBF"},
                    WtfCase{"Cyrillic", u"\u0412\u0430\u0433", U8(u8"\u0412\u0430\u0433")},
                    WtfCase{"Cjk", u"\u96FB\u8ECA", U8(u8"\u96FB\u8ECA")},
                    WtfCase{"Pair", u"\U0001F682", "\xF0\x9F\x9A\x82"},
                    WtfCase{"LastPair", u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
                    WtfCase{"UnpairedHigh", u"\xD800", "\xED\xA0\x80"},
                    WtfCase{"UnpairedLowAfterText", u"a\xDFFF", "a\xED\xBF\xBF"},
                    WtfCase{"HighAtEnd", u"x\xDBFF", "x\xED\xAF\xBF"},
                    WtfCase{"ReversedPair", u"\xDC00\xD800", "\xED\xB0\x80\xED\xA0\x80"},
                    WtfCase{"TwoHighsThenLow", u"\xD800\xD800\xDC00",
                            "\xED\xA0\x80\xF0\x90\x80\x80"}),
    [](const testing::TestParamInfo<WtfCase>& info) { return std::string(info.param.name); });

TEST(CodePageWtf8, EveryCodeUnitComesBack) {
  std::u16string all;
  // In this sequence DBFF is followed by DC00, so these two are encoded as one pair of four bytes
  // and must split into the same units again. The other surrogates are encoded singly.
  for (char32_t u = 1; u <= 0xFFFF; ++u) {
    all.push_back(static_cast<char16_t>(u));
  }
  EXPECT_EQ(Wtf8ToUtf16(Utf16ToWtf8(all)), all);
  std::string le;
  AppendWtf8AsUtf16Le(Utf16ToWtf8(all), le);
  EXPECT_EQ(le, Utf16LeBytes(all));
}

struct InvalidCase {
  const char* name;
  std::string bytes;
  std::u16string text;
};

class Wtf8Invalid : public testing::TestWithParam<InvalidCase> {};

// When a sequence fails, only its first byte is taken as Windows-1252 and reading goes on with the
// next one. E2 82 z therefore gives 00E2, then 201A for the 82, then the z. Overlong forms and
// values above 10FFFF fail in the same way, so C0 80 does not become a NUL.
TEST_P(Wtf8Invalid, BytesThatStartNoSequenceAreWindows1252) {
  EXPECT_EQ(Wtf8ToUtf16(GetParam().bytes), GetParam().text);
  std::string le;
  AppendWtf8AsUtf16Le(GetParam().bytes, le);
  EXPECT_EQ(le, Utf16LeBytes(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(
    CodePage, Wtf8Invalid,
    testing::Values(InvalidCase{"LoneLatinLetter", "caf\xE9", u"caf\u00E9"},
                    InvalidCase{"LoneContinuation", "\x80", u"\u20AC"},
                    InvalidCase{"OverlongTwoBytes", "\xC0\x80", u"\u00C0\u20AC"},
                    InvalidCase{"OverlongThreeBytes", "\xE0\x80\x80", u"\u00E0\u20AC\u20AC"},
                    InvalidCase{"TruncatedAtEnd", "\xE2\x82", u"\u00E2\u201A"},
                    InvalidCase{"TruncatedBeforeAscii", "\xE2\x82z", u"\u00E2\u201Az"},
                    InvalidCase{"BeyondUnicode", "\xF4\x90\x80\x80", u"\u00F4\u0090\u20AC\u20AC"},
                    InvalidCase{"FiveByteLead", "\xF8", u"\u00F8"}),
    [](const testing::TestParamInfo<InvalidCase>& info) { return std::string(info.param.name); });

// The conversions take runs of ASCII several units at a time: a special unit at every
// place in runs of every length must come out the same as alone.
TEST(CodePageWtf8, SpecialUnitAnywhereInAsciiRuns) {
  // U+0100 has a low byte of zero, so a test for ASCII that looked at low bytes alone would miss
  // it. The pair takes two units and can straddle the edge of a block.
  const WtfCase specials[] = {
      {"C1", u"\u0080", "\xC2\x80"},
      {"HighByteOnly", u"\u0100", "\xC4\x80"},
      {"Cyrillic", u"\u0412", "\xD0\x92"},
      {"Cjk", u"\u4E2D", "\xE4\xB8\xAD"},
      {"Pair", u"\U0001F682", "\xF0\x9F\x9A\x82"},
      {"Unpaired", u"\xD800", "\xED\xA0\x80"},
  };
  for (const WtfCase& special : specials) {
    // Past two blocks of eight on either side.
    for (std::size_t before = 0; before < 18; ++before) {
      // Both lengths run from 0 to 17, which puts the special unit at every offset within a block
      // of eight and leaves remainders of every length behind it.
      for (std::size_t after = 0; after < 18; ++after) {
        SCOPED_TRACE(std::string(special.name) + " " + std::to_string(before) + "+" +
                     std::to_string(after));
        const std::u16string text =
            std::u16string(before, u'a') + special.text + std::u16string(after, u'z');
        const std::string wtf8 = std::string(before, 'a') + special.wtf8 + std::string(after, 'z');
        EXPECT_EQ(Utf16ToWtf8(text), wtf8);
        std::string fromLe;
        AppendUtf16LeAsWtf8(Utf16LeBytes(text), fromLe);
        EXPECT_EQ(fromLe, wtf8);
        EXPECT_EQ(Wtf8ToUtf16(wtf8), text);
        std::string le;
        AppendWtf8AsUtf16Le(wtf8, le);
        EXPECT_EQ(le, Utf16LeBytes(text));
      }
    }
  }
}

// Only the way to UTF-16 is tested, because there is no way back: 80 is read as the euro sign,
// which WTF-8 writes as E2 82 AC.
TEST(CodePageWtf8, InvalidByteAnywhereInAsciiRuns) {
  for (std::size_t before = 0; before < 10; ++before) {
    for (std::size_t after = 0; after < 10; ++after) {
      const std::string bytes = std::string(before, 'a') + "\x80" + std::string(after, 'z');
      const std::u16string text =
          std::u16string(before, u'a') + u"\u20AC" + std::u16string(after, u'z');
      std::string le;
      AppendWtf8AsUtf16Le(bytes, le);
      EXPECT_EQ(le, Utf16LeBytes(text)) << before << "+" << after;
      EXPECT_EQ(Wtf8ToUtf16(bytes), text) << before << "+" << after;
    }
  }
}

TEST(CodePageWtf8, OddLastByteOfUtf16IsIgnored) {
  std::string out;
  // The length is given because the literal holds a NUL. The first two bytes form the unit 0041,
  // and the B lacks its second half.
  AppendUtf16LeAsWtf8(std::string("A\0B", 3), out);
  EXPECT_EQ(out, "A");
}

}  // namespace
}  // namespace dravik
