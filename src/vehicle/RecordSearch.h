#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "text/UnicodeStrings.h"
#include "vehicle/SplitTokens.h"

namespace dravik {

// Lines as the searches see them: the text with the comments blanked, line by line.
// Masking keeps every line break and every line's length, so line i here is line i of
// the text it was made from. The views point into the object's own text: it is neither
// copied nor moved.
class MaskedLines {
 public:
  // The lines of the list.
  explicit MaskedLines(const TUnicodeStrings& list);
  // The lines, each of which is followed by CR LF in the text that is masked.
  explicit MaskedLines(const std::vector<std::string>& lines);
  MaskedLines(const MaskedLines&) = delete;
  MaskedLines& operator=(const MaskedLines&) = delete;

  const std::vector<std::string_view>& Lines() const { return lines_; }

 private:
  void Split(const std::vector<std::size_t>& lengths);

  std::string text_;
  std::vector<std::string_view> lines_;
};

// Where a keyword's token stands.
struct KeywordPlace {
  int line = -1;  // -1 when the keyword is nowhere
  std::size_t column = 0;
};

// The first token matching the keyword (in any case), line by line. Each line is scanned
// only until its keyword is found or ruled out. When found, `after` holds up to `wanted`
// tokens that follow it on its line.
KeywordPlace FindKeyword(const MaskedLines& masked, std::string_view keyword,
                         const SeparatorSet& set, std::size_t wanted,
                         std::vector<std::string_view>& after);

// The line index of FindKeyword, or -1.
int FindRecord(const MaskedLines& masked, std::string_view keyword, const SeparatorSet& set,
               std::size_t wanted, std::vector<std::string_view>& after);

}  // namespace dravik
