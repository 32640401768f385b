#include "vehicle/SplitTokens.h"

#include "platform/Ascii.h"

#include <cstdint>

namespace dravik {

namespace {

constexpr char kCR = '\r';
constexpr char kLF = '\n';
constexpr char kNul = '\0';
constexpr char kApostrophe = '\'';
constexpr char kDoubleQuote = '"';

// A set of byte values, built per call: a few bit operations make every later test one
// shift, where a search of the set's string per character would not.
class ByteSet {
 public:
  void Add(char c) {
    const auto b = static_cast<unsigned char>(c);
    bits_[b >> 6] |= std::uint64_t{1} << (b & 63);
  }
  void Add(std::string_view chars) {
    for (const char c : chars) {
      Add(c);
    }
  }
  bool Holds(char c) const {
    const auto b = static_cast<unsigned char>(c);
    return ((bits_[b >> 6] >> (b & 63)) & 1) != 0;
  }

 private:
  std::uint64_t bits_[4] = {};
};

}  // namespace

bool NextToken(std::string_view text, std::size_t& pos, const SeparatorSet& set, Token& token) {
  const std::size_t size = text.size();
  std::size_t p = pos;
  ByteSet skipped;  // in front of a token
  skipped.Add(set.whitespace);
  skipped.Add(kCR);
  skipped.Add(kLF);
  ByteSet enders;  // outside a quote run; the quotes themselves are tested first
  enders.Add(set.separators);
  enders.Add(kCR);
  enders.Add(kLF);
  enders.Add(kNul);
  for (;;) {
    // Whitespace is skipped only in front of a token; after its characters it is taken.
    while (p < size && skipped.Holds(text[p])) {
      ++p;
    }
    const std::size_t start = p;
    char run = kNul;  // the quote that opened the current run
    for (; p < size; ++p) {
      const char c = text[p];
      if (c == kApostrophe || c == kDoubleQuote) {
        // The same quote closes the run; the other one opens a run or switches to itself.
        run = (run == c) ? kNul : c;
        continue;
      }
      if (c == kNul || (run == kNul && enders.Holds(c))) {
        break;
      }
    }
    const bool textEnds = p >= size || text[p] == kNul;
    if (p > start) {
      token.text = text.substr(start, p - start);
      token.start = start;
      pos = textEnds ? size : p + 1;
      return true;
    }
    if (textEnds) {
      pos = size;
      return false;
    }
    // A separator with nothing taken before it gives no token.
    ++p;
  }
}

std::vector<Token> SplitTokenViews(std::string_view text, const SeparatorSet& set) {
  std::vector<Token> tokens;
  std::size_t pos = 0;
  Token token;
  while (NextToken(text, pos, set, token)) {
    tokens.push_back(token);
  }
  return tokens;
}

std::vector<std::string> SplitTokens(std::string_view text, const SeparatorSet& set) {
  std::vector<std::string> tokens;
  std::size_t pos = 0;
  Token token;
  while (NextToken(text, pos, set, token)) {
    tokens.emplace_back(token.text);
  }
  return tokens;
}

bool KeywordMatches(std::string_view token, std::string_view keyword) {
  return EqualsIgnoringAsciiCase(token, keyword);
}

}  // namespace dravik
