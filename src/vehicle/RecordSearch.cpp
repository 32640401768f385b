/*
 * Comments are blanked over the joined text in one pass, since a skipped block can reach past its
 * line, and the result is then cut into one view per line. The keyword searches walk those views
 * token by token and stop at the first match, so line indexes and columns found here also hold for
 * the unmasked lines.
 */
#include "vehicle/RecordSearch.h"

#include "platform/Ascii.h"
#include "vehicle/MaskComments.h"

namespace dravik {

MaskedLines::MaskedLines(const TUnicodeStrings& list) : text_(list.Text()) {
  MaskComments(text_);
  const int count = list.Count();
  lines_.reserve(static_cast<std::size_t>(count));
  std::size_t offset = 0;
  for (int i = 0; i < count; ++i) {
    const std::size_t length = list.Strings(i).size();
    // Lines "ab" and "cde" give views at offsets 0 and 4.
    lines_.emplace_back(text_.data() + offset, length);
    offset += length + 2;  // CR LF
  }
}

MaskedLines::MaskedLines(const std::vector<std::string>& lines) {
  std::vector<std::size_t> lengths;
  lengths.reserve(lines.size());
  for (const std::string& line : lines) {
    text_ += line;
    text_ += "\r\n";
    // Only lengths are gathered while the text grows, because an append may reallocate it and
    // leave earlier views dangling.
    lengths.push_back(line.size());
  }
  Split(lengths);
}

void MaskedLines::Split(const std::vector<std::size_t>& lengths) {
  MaskComments(text_);
  lines_.reserve(lengths.size());
  std::size_t offset = 0;
  for (const std::size_t length : lengths) {
    lines_.emplace_back(text_.data() + offset, length);
    offset += length + 2;  // CR LF
  }
}

// The keyword must not be empty, as its first character is read. Without a match, `after` keeps
// its earlier contents.
KeywordPlace FindKeyword(const MaskedLines& masked, std::string_view keyword,
                         const SeparatorSet& set, std::size_t wanted,
                         std::vector<std::string_view>& after) {
  const std::vector<std::string_view>& lines = masked.Lines();
  const int count = static_cast<int>(lines.size());
  // A line without the keyword's first letter in either case cannot hold it.
  const char lo = AsciiLower(keyword[0]);
  const char up = AsciiUpper(keyword[0]);
  for (int i = 0; i < count; ++i) {
    const std::string_view line = lines[static_cast<std::size_t>(i)];
    if (line.find(lo) == std::string_view::npos && line.find(up) == std::string_view::npos) {
      continue;
    }
    std::size_t pos = 0;
    Token token;
    while (NextToken(line, pos, set, token)) {
      if (!KeywordMatches(token.text, keyword)) {
        continue;
      }
      // Saved now because the loop below reuses `token`.
      const std::size_t column = token.start;
      after.clear();
      // Continues from just past the keyword; a line that ends early leaves fewer than `wanted`
      // tokens.
      while (after.size() < wanted && NextToken(line, pos, set, token)) {
        after.push_back(token.text);
      }
      return {i, column};
    }
  }
  return {};
}

int FindRecord(const MaskedLines& masked, std::string_view keyword, const SeparatorSet& set,
               std::size_t wanted, std::vector<std::string_view>& after) {
  return FindKeyword(masked, keyword, set, wanted, after).line;
}

}  // namespace dravik
