#include "vehicle/SplitTokens.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace dravik {
namespace {

using Tokens = std::vector<std::string>;

struct SplitCase {
  std::string_view text;
  const SeparatorSet* set;
  Tokens tokens;
};

// A literal with a NUL inside.
constexpr std::string_view operator""_sv0(const char* text, std::size_t size) {
  return std::string_view(text, size);
}

const SplitCase kCases[] = {
    // The examples of the tokenizer.
    {"\tSize ( 3.2m 4.5m 18.4m )", &kRecordSet, {"Size", "3.2", "4.5", "18.4"}},
    {"size(3.2 4.5 18.4)", &kRecordSet, {"size", "3.2", "4.5", "18.4"}},
    {"Name ( 'My Loco' )", &kRecordSet, {"Na", "e", "'My Loco'"}},
    {"WagonShape ( Loco.s )", &kShapeSet, {"WagonShape", "Loco.s"}},
    // Units and letters of the record set.
    {"Size ( 3.2M 4.5M 18.4M )", &kRecordSet, {"Size", "3.2", "4.5", "18.4"}},
    {"Size ( 3.2mm 4.5mm 18.4mm )", &kRecordSet, {"Size", "3.2", "4.5", "18.4"}},
    {"Size ( 10ft 14ft 60ft )", &kRecordSet, {"Size", "10ft", "14ft", "60ft"}},
    {"WagonShape ( MyModel.s )", &kShapeSet, {"WagonShape", "MyModel.s"}},
    {"WagonShape ( MyModel.s )", &kRecordSet, {"WagonShape", "y", "odel.s"}},
    // TAB is skipped only in front of a token.
    {"Size\t( 3.2 4.5 18.4 )", &kRecordSet, {"Size\t", "3.2", "4.5", "18.4"}},
    {"Size ( 3.2\t4.5 18.4 )", &kRecordSet, {"Size", "3.2\t4.5", "18.4"}},
    {"Size ( 3.2m\t4.5 18.4 )", &kRecordSet, {"Size", "3.2", "4.5", "18.4"}},
    {"\t\t a\t", &kShapeSet, {"a\t"}},
    {"\va \fb", &kShapeSet, {"\va", "\fb"}},
    // Line breaks end tokens and are skipped in front of them.
    {"a\r\nb\rc\nd", &kShapeSet, {"a", "b", "c", "d"}},
    {"\r\n\r\n\tSize", &kRecordSet, {"Size"}},
    // Separators in a row produce nothing.
    {"", &kShapeSet, {}},
    {"\t\r\n", &kShapeSet, {}},
    {"(( ))  ", &kShapeSet, {}},
    {"a((b", &kShapeSet, {"a", "b"}},
    // Quote runs keep separators and line breaks; the quotes stay in the token.
    {"\"a b\" c", &kShapeSet, {"\"a b\"", "c"}},
    {"'a b'c d", &kShapeSet, {"'a b'c", "d"}},
    {"x'( )'y", &kShapeSet, {"x'( )'y"}},
    {"'a\r\nb' c", &kShapeSet, {"'a\r\nb'", "c"}},
    {"it's done", &kShapeSet, {"it's done"}},
    // The other quote switches the run to itself rather than standing for itself.
    {"'x\"y' z", &kShapeSet, {"'x\"y' z"}},
    {"'x\"y' z' w", &kShapeSet, {"'x\"y' z'", "w"}},
    {"\"x'y\" z\" w", &kShapeSet, {"\"x'y\" z\"", "w"}},
    // A NUL ends the text, inside a run too.
    {"ab\0cd"_sv0, &kShapeSet, {"ab"}},
    {"a \0b"_sv0, &kShapeSet, {"a"}},
    {"  \0x"_sv0, &kShapeSet, {}},
    {"'a\0b'"_sv0, &kShapeSet, {"'a"}},
};

TEST(SplitTokens, SplitsEachExample) {
  for (const SplitCase& c : kCases) {
    EXPECT_EQ(SplitTokens(c.text, *c.set), c.tokens) << '[' << c.text << ']';
  }
}

TEST(SplitTokens, ViewsPointIntoTheTextAtTheirStart) {
  for (const SplitCase& c : kCases) {
    const std::vector<Token> views = SplitTokenViews(c.text, *c.set);
    ASSERT_EQ(views.size(), c.tokens.size()) << '[' << c.text << ']';
    for (std::size_t i = 0; i < views.size(); ++i) {
      EXPECT_EQ(views[i].text, c.tokens[i]);
      EXPECT_EQ(views[i].text.data(), c.text.data() + views[i].start) << '[' << c.text << ']';
    }
  }
}

TEST(SplitTokens, NextTokenMovesPastTheCharacterThatEndedTheToken) {
  const std::string_view text = "Size ( 3.2m 4.5";
  std::size_t pos = 0;
  Token token;
  ASSERT_TRUE(NextToken(text, pos, kRecordSet, token));
  EXPECT_EQ(token.text, "Size");
  EXPECT_EQ(token.start, 0u);
  EXPECT_EQ(pos, 5u);  // past the space
  ASSERT_TRUE(NextToken(text, pos, kRecordSet, token));
  EXPECT_EQ(token.text, "3.2");
  EXPECT_EQ(token.start, 7u);
  EXPECT_EQ(pos, 11u);  // past the m
  ASSERT_TRUE(NextToken(text, pos, kRecordSet, token));
  EXPECT_EQ(token.text, "4.5");
  EXPECT_EQ(token.start, 12u);
  EXPECT_EQ(pos, text.size());
  EXPECT_FALSE(NextToken(text, pos, kRecordSet, token));
  EXPECT_EQ(pos, text.size());
}

TEST(SplitTokens, NextTokenStopsForGoodAtANul) {
  const std::string_view text = "a\0b c"_sv0;
  std::size_t pos = 0;
  Token token;
  ASSERT_TRUE(NextToken(text, pos, kShapeSet, token));
  EXPECT_EQ(token.text, "a");
  EXPECT_EQ(pos, text.size());
  EXPECT_FALSE(NextToken(text, pos, kShapeSet, token));
}

TEST(SplitTokens, NextTokenReportsNoTokenInTrailingSeparators) {
  const std::string_view text = "a ) ( \t";
  std::size_t pos = 0;
  Token token;
  ASSERT_TRUE(NextToken(text, pos, kShapeSet, token));
  EXPECT_FALSE(NextToken(text, pos, kShapeSet, token));
  EXPECT_EQ(pos, text.size());
}

struct KeywordCase {
  std::string_view token;
  std::string_view keyword;
  bool matches;
};

TEST(KeywordMatches, ComparesAsciiLettersWithoutCaseAndAllElseExactly) {
  const KeywordCase cases[] = {
      {"Size", "Size", true},
      {"SIZE", "Size", true},
      {"size", "Size", true},
      {"sIzE", "SiZe", true},
      {"ESD_Bounding_Box", "esd_bounding_box", true},
      {"", "", true},
      {"CarSize", "Size", false},
      {"Sizes", "Size", false},
      {"Siz", "Size", false},
      {"Size\t", "Size", false},
      {"", "Size", false},
      {"ESD-Bounding-Box", "ESD_Bounding_Box", false},
      // Characters one case bit apart that are not letters.
      {"ESD\x7f"
       "Bounding\x7f"
       "Box",
       "ESD_Bounding_Box", false},
      {"@", "`", false},
      {"[", "{", false},
      // Letters beyond ASCII are compared exactly.
      {"\xc0", "\xe0", false},
      {"\xc0", "\xc0", true},
  };
  for (const KeywordCase& c : cases) {
    EXPECT_EQ(KeywordMatches(c.token, c.keyword), c.matches) << c.token << " / " << c.keyword;
  }
}

}  // namespace
}  // namespace dravik
