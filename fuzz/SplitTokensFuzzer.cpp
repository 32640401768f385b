// The tokenizer on any text, with both separator sets: SplitTokens, SplitTokenViews and
// NextToken give the same tokens, each the text at its position, and the same as a plain
// character-by-character split; KeywordMatches agrees with a plain comparison.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "text/UnicodeStrings.h"
#include "vehicle/SplitTokens.h"

namespace {

struct PlainToken {
  std::size_t start;
  std::string text;
};

bool IsQuote(char c) {
  return c == '\'' || c == '"';
}

// The split as written, with no shortcuts.
std::vector<PlainToken> PlainSplit(std::string_view t, const dravik::SeparatorSet& set) {
  auto isSeparator = [&](char c) { return set.separators.find(c) != std::string_view::npos; };
  auto isWhitespace = [&](char c) { return set.whitespace.find(c) != std::string_view::npos; };
  std::vector<PlainToken> tokens;
  std::size_t i = 0;
  for (;;) {
    while (i < t.size() && (isWhitespace(t[i]) || t[i] == '\r' || t[i] == '\n')) {
      ++i;
    }
    if (i >= t.size()) {
      break;
    }
    const std::size_t start = i;
    char run = 0;  // the quote that opened the open run
    while (i < t.size()) {
      const char c = t[i];
      if (c == '\0') {
        break;
      }
      if (IsQuote(c)) {
        run = run == c ? 0 : c;
      } else if (run == 0 && (isSeparator(c) || c == '\r' || c == '\n')) {
        break;
      }
      ++i;
    }
    if (i > start) {
      tokens.push_back({start, std::string(t.substr(start, i - start))});
    }
    if (i >= t.size() || t[i] == '\0') {
      break;
    }
    ++i;
  }
  return tokens;
}

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool PlainMatches(std::string_view token, std::string_view keyword) {
  if (token.size() != keyword.size()) {
    return false;
  }
  for (std::size_t i = 0; i < token.size(); ++i) {
    if (Lower(token[i]) != Lower(keyword[i])) {
      return false;
    }
  }
  return true;
}

constexpr std::string_view kKeywords[] = {"WagonShape", "Size", "InertiaTensor", "CentreOfGravity",
                                          "ESD_Bounding_Box"};

void CheckSplit(std::string_view text, const dravik::SeparatorSet& set) {
  const std::vector<PlainToken> plain = PlainSplit(text, set);
  const std::vector<std::string> tokens = dravik::SplitTokens(text, set);
  const std::vector<dravik::Token> views = dravik::SplitTokenViews(text, set);
  FUZZ_CHECK(tokens.size() == plain.size());
  FUZZ_CHECK(views.size() == plain.size());
  for (std::size_t k = 0; k < plain.size(); ++k) {
    FUZZ_CHECK(tokens[k] == plain[k].text);
    FUZZ_CHECK(views[k].start == plain[k].start);
    FUZZ_CHECK(views[k].text == plain[k].text);
    FUZZ_CHECK(views[k].text.data() == text.data() + views[k].start);
  }

  std::size_t pos = 0;
  std::size_t k = 0;
  dravik::Token token;
  while (dravik::NextToken(text, pos, set, token)) {
    FUZZ_CHECK(k < plain.size());
    FUZZ_CHECK(token.start == plain[k].start);
    FUZZ_CHECK(token.text == plain[k].text);
    FUZZ_CHECK(pos <= text.size());
    FUZZ_CHECK(pos >= token.start + token.text.size());
    ++k;
  }
  FUZZ_CHECK(k == plain.size());

  for (const PlainToken& t : plain) {
    for (const std::string_view keyword : kKeywords) {
      FUZZ_CHECK(dravik::KeywordMatches(t.text, keyword) == PlainMatches(t.text, keyword));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const dravik::SeparatorSet* set : {&dravik::kShapeSet, &dravik::kRecordSet}) {
    CheckSplit(bytes, *set);
  }

  // Reading splits the lines of a line list: those of the bytes as a file.
  dravik::TUnicodeStringList list;
  list.LoadFromBytes(bytes);
  for (int i = 0; i < list.Count(); ++i) {
    CheckSplit(list.Strings(i), dravik::kRecordSet);
  }

  // Two tokens of the input compared both ways.
  const std::size_t half = size / 2;
  FUZZ_CHECK(dravik::KeywordMatches(bytes.substr(0, half), bytes.substr(half)) ==
             PlainMatches(bytes.substr(0, half), bytes.substr(half)));
  return 0;
}
