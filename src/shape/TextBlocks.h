#pragma once

// The blocks of a shape's text form: `name [label] ( items )`, items being words,
// quoted strings and blocks. Works on the file's bytes as they are, 8-bit or UTF-16
// little-endian (kUnit 1 or 2): only ASCII characters have a meaning, so every other
// character is part of a word.

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "shape/ShapeExtent.h"
#include "shape/ShapeTokens.h"

namespace dravik {

template <int kUnit>
class TextBlocks {
 public:
  TextBlocks(std::string_view body, std::size_t maxDepth)
      : p_(reinterpret_cast<const unsigned char*>(body.data())),
        end_(p_ + (body.size() / kUnit) * kUnit),
        maxDepth_(maxDepth) {}

  // Opens the next block of the current one and gives its token; false when the current
  // block has no more (its ')' is then next, or the text ends at the outermost level).
  bool Open(std::uint16_t& token) {
    SkipSpace();
    if (p_ == end_) {
      if (!names_.empty()) {
        Truncated();
      }
      return false;
    }
    const unsigned c = Unit(p_);
    if (c == ')') {
      return false;
    }
    if (c == '(') {
      // A bracket without a name: a comment, as in the vehicle files.
      Advance();
      Push(static_cast<std::uint16_t>(ShapeToken::Comment), "(");
      token = static_cast<std::uint16_t>(ShapeToken::Comment);
      return true;
    }
    std::string name(Word());
    SkipSpace();
    if (p_ != end_ && Unit(p_) != '(') {
      Word();  // a label, as in `matrix MAIN ( ... )`
      SkipSpace();
    }
    if (p_ == end_) {
      Truncated();
    }
    if (Unit(p_) != '(') {
      throw ShapeError("a block " + std::string(name) + " has no \"(\" after its name");
    }
    Advance();
    const auto known = ShapeTokenByName(name);
    token = known ? static_cast<std::uint16_t>(*known) : kUnknownShapeToken;
    // Skip ( ... ) and #... ( ... ) are comments too, as in the vehicle files.
    if (!name.empty() && (name[0] == '#' ||
                          (name.size() == 4 && (name[0] | 0x20) == 's' && (name[1] | 0x20) == 'k' &&
                           (name[2] | 0x20) == 'i' && (name[3] | 0x20) == 'p'))) {
      token = static_cast<std::uint16_t>(ShapeToken::Comment);
    }
    std::string& lower = name;
    for (char& ch : lower) {
      if (ch >= 'A' && ch <= 'Z') {
        ch = static_cast<char>(ch - 'A' + 'a');
      }
    }
    Push(token, std::move(lower));
    return true;
  }

  // Skips what is left of the current block and its ')'.
  void Close() {
    std::size_t depth = 0;
    while (p_ != end_) {
      const unsigned c = Unit(p_);
      Advance();
      if (c == '(') {
        ++depth;
      } else if (c == ')') {
        if (depth == 0) {
          names_.pop_back();
          return;
        }
        --depth;
      } else if (c == '"') {
        SkipQuoted();
      }
    }
    Truncated();
  }

  // True when the current block has no more items.
  bool AtEnd() {
    SkipSpace();
    if (p_ == end_) {
      Truncated();
    }
    return Unit(p_) == ')';
  }

  std::int32_t Int() {
    const std::string_view word = Value();
    std::int64_t value = 0;
    const auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || ptr != word.data() + word.size() || value < INT32_MIN ||
        value > INT32_MAX) {
      throw ShapeError("\"" + std::string(word) + "\" in " + Current() + " is not a whole number");
    }
    return static_cast<std::int32_t>(value);
  }

  float Float() {
    std::string_view word = Value();
    if (!word.empty() && word.front() == '+') {
      word.remove_prefix(1);
    }
    float value = 0;
    auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec == std::errc::result_out_of_range) {
      // Too small or too large for 32 bits: zero or infinite, as a 32-bit reader makes it
      // (an infinite value is refused where it is used).
      double wide = 0;
      const auto again = std::from_chars(word.data(), word.data() + word.size(), wide);
      ptr = again.ptr;
      ec = again.ec;
      constexpr double kLargest = std::numeric_limits<float>::max();
      value = wide > kLargest    ? std::numeric_limits<float>::infinity()
              : wide < -kLargest ? -std::numeric_limits<float>::infinity()
                                 : static_cast<float>(wide);
    }
    if (ec != std::errc() || ptr != word.data() + word.size()) {
      throw ShapeError("\"" + std::string(word) + "\" in " + Current() + " is not a number");
    }
    return value;
  }

  // Skips one item that is not a block (a number, flags or a name).
  void SkipValue() { Value(); }

  // The name of the innermost open block, for messages.
  std::string Current() const { return names_.empty() ? "the shape" : names_.back(); }

 private:
  static unsigned Unit(const unsigned char* at) {
    if constexpr (kUnit == 1) {
      return at[0];
    } else {
      return static_cast<unsigned>(at[0]) | (static_cast<unsigned>(at[1]) << 8);
    }
  }
  void Advance() { p_ += kUnit; }

  static bool IsSpace(unsigned c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
  static bool Ends(unsigned c) { return IsSpace(c) || c == '(' || c == ')' || c == '"'; }

  void SkipSpace() {
    while (p_ != end_ && IsSpace(Unit(p_))) {
      Advance();
    }
  }

  void SkipQuoted() {
    while (p_ != end_) {
      const unsigned c = Unit(p_);
      Advance();
      if (c == '"') {
        return;
      }
    }
  }

  // The next word or quoted string as 8-bit text (kept to its first 64 characters, which
  // is more than any name or number needs).
  std::string_view Word() {
    word_.clear();
    if (Unit(p_) == '"') {
      Advance();
      while (p_ != end_ && Unit(p_) != '"') {
        Keep(Unit(p_));
        Advance();
      }
      if (p_ == end_) {
        Truncated();
      }
      Advance();
      return word_;
    }
    while (p_ != end_ && !Ends(Unit(p_))) {
      Keep(Unit(p_));
      Advance();
    }
    return word_;
  }

  void Keep(unsigned c) {
    if (word_.size() < 64) {
      word_ += c < 128 ? static_cast<char>(c) : '?';
    }
  }

  std::string_view Value() {
    SkipSpace();
    if (p_ == end_) {
      Truncated();
    }
    const unsigned c = Unit(p_);
    if (c == ')' || c == '(') {
      throw ShapeError(Current() + " has fewer values than it should");
    }
    return Word();
  }

  void Push(std::uint16_t, std::string name) {
    if (names_.size() >= maxDepth_) {
      throw ShapeError("its blocks are nested more than " + std::to_string(maxDepth_) + " deep");
    }
    names_.push_back(std::move(name));
  }

  [[noreturn]] void Truncated() const { throw ShapeError("the text ends inside " + Current()); }

  const unsigned char* p_;
  const unsigned char* end_;
  std::size_t maxDepth_;
  std::vector<std::string> names_;
  std::string word_;
};

}  // namespace dravik
