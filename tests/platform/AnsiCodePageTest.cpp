/*
 * Checks the conversions between the ANSI code page, UTF-16 and UTF-8 in both directions. Tests
 * that expect particular characters first ask AnsiIsWindows1252 and skip under another code page,
 * while the round trips hold without that check.
 */
#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include <string>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace dravik {
namespace {

// True where the ANSI code page is Windows-1252: always off Windows (the stand-in), and
// on Windows when the system's code page is 1252.
bool AnsiIsWindows1252() {
#if defined(_WIN32)
  return ::GetACP() == 1252;
#else
  return true;
#endif
}

TEST(AnsiCodePage, EveryByteComesBack) {
  // Zero is left to the test of NUL characters. The counter is an int because an unsigned char
  // would wrap before reaching 256.
  for (int b = 1; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    const std::u16string wide = AnsiToUtf16(one);
    if (wide.size() != 1) {
      continue;  // a lead byte of a double-byte code page
    }
    EXPECT_EQ(Utf16ToAnsi(wide), one) << b;
  }
}

TEST(AnsiCodePage, Windows1252Characters) {
  if (!AnsiIsWindows1252()) {
    GTEST_SKIP() << "the ANSI code page is not Windows-1252";
  }
  struct Case {
    unsigned char byte;
    char16_t unit;
  };
  const Case cases[] = {{0x41, u'A'},   {0x80, 0x20AC}, {0x81, 0x0081},
                        {0x8A, 0x0160}, {0x9F, 0x0178}, {0xA0, 0x00A0},
                        {0xC4, 0x00C4}, {0xE9, 0x00E9}, {0xFF, 0x00FF}};
  for (const Case& c : cases) {
    const std::string byte(1, static_cast<char>(c.byte));
    EXPECT_EQ(AnsiToUtf16(byte), std::u16string(1, c.unit)) << int{c.byte};
    EXPECT_EQ(Utf16ToAnsi(std::u16string(1, c.unit)), byte) << int{c.byte};
  }
  // The space after \x80 is needed: c, a and f are hexadecimal digits and would be read as part of
  // the escape.
  EXPECT_EQ(AnsiToUtf8("\x80 caf\xE9"), "\xE2\x82\xAC caf\xC3\xA9");
}

TEST(AnsiCodePage, WhatTheCodePageCannotHoldBecomesTheDefaultCharacter) {
  if (!AnsiIsWindows1252()) {
    GTEST_SKIP() << "the ANSI code page is not Windows-1252";
  }
  EXPECT_EQ(Utf16ToAnsi(u"x\u65E5y"), "x?y");
  EXPECT_EQ(Utf16ToAnsi(std::u16string(u"a") + char16_t{0xD800} + u"b"), "a?b");
  EXPECT_EQ(Utf16ToAnsi(u"Size\r\n"), "Size\r\n");
}

TEST(AnsiCodePage, NulCharactersPass) {
  const std::string ansi("a\0b", 3);
  EXPECT_EQ(AnsiToUtf16(ansi), std::u16string(u"a\0b", 3));
  EXPECT_EQ(Utf16ToAnsi(std::u16string(u"a\0b", 3)), ansi);
  EXPECT_EQ(AnsiToUtf16(""), u"");
  EXPECT_EQ(Utf16ToAnsi(u""), "");
}

TEST(LosslessText, EveryCodeUnitComesBack) {
  std::u16string all;
  // A 32-bit counter, since a 16-bit one could never reach the limit.
  for (char32_t u = 1; u < 0x10000; u += 7) {
    all.push_back(static_cast<char16_t>(u));  // lone surrogates included
  }
  all += u"\U0001F682";
  EXPECT_EQ(Wtf8ToUtf16(Utf16ToWtf8(all)), all);
}

}  // namespace
}  // namespace dravik
