#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dravik {

// The separators between tokens.
struct SeparatorSet {
  std::string_view separators;
  std::string_view whitespace;
};

// Shape names: space, "(" and ")".
inline constexpr SeparatorSet kShapeSet{" ()", "\t"};
// Records: space, "(", ")", "M" and "m" (so "3.2m" gives "3.2").
inline constexpr SeparatorSet kRecordSet{" ()Mm", "\t"};

// One token and where it stands in the text.
struct Token {
  std::string_view text;
  std::size_t start = 0;  // offset of its first character
};

// The text's tokens in order. Quote runs (' and ") keep separators inside a token; only
// whitespace in front of a token is skipped; a NUL ends the text.
std::vector<std::string> SplitTokens(std::string_view text, const SeparatorSet& set);

// The scanner under SplitTokens, for callers that stop early: finds the next token from
// `pos` on, and moves `pos` past the character that ended it (to the end of the text
// after a NUL). Returns false when no token is left. No copies.
bool NextToken(std::string_view text, std::size_t& pos, const SeparatorSet& set, Token& token);

// The same tokens as SplitTokens, with their positions.
std::vector<Token> SplitTokenViews(std::string_view text, const SeparatorSet& set);

// Same length, ASCII letters compared without regard to case, all else exactly.
bool KeywordMatches(std::string_view token, std::string_view keyword);

}  // namespace dravik
