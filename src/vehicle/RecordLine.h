#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace dravik {

// A record's new text and the keyword that finds its place on a line.
struct RecordText {
  std::string_view keyword;  // "Size"
  std::string text;          // "Size ( 3.2m 4.5m 20m )", its parentheses balanced
};

// Where a record's own text stands on its line.
struct RecordSpan {
  std::size_t begin = 0;  // the keyword's first character
  std::size_t end = 0;    // one past the record's last character on the line
  int openBlocks = 0;     // "(" the span leaves open: 0 when its ")" stands on the line
};

// Why a record line cannot be rewritten. The message names the record, not the file.
class RecordLineError : public std::runtime_error {
 public:
  explicit RecordLineError(const std::string& message) : std::runtime_error(message) {}
};

// Finds the record in a line whose comments are blanked: from the first token matching
// the keyword with the record set, through the ")" that closes the "(" after it, or,
// when that "(" is not closed on the line, through the last character that is not blank.
// Throws RecordLineError when the keyword is not there or no "(" follows it.
RecordSpan FindRecordSpan(std::string_view maskedLine, std::string_view keyword);

// The record's text with as many of its last ")" dropped as leave `openBlocks` "(" open,
// so that replacing a span by it keeps the nesting of the file's blocks. Throws
// RecordLineError when the text has fewer "(" than that.
std::string KeepNesting(const RecordText& record, int openBlocks);

// The text that takes the span's place in the line: the record's text kept to the
// span's nesting, with a blank after it when the masked line goes on with a TAB, which
// would otherwise join its last number (a TAB is skipped only in front of a token).
std::string ReplacementText(std::string_view maskedLine, const RecordSpan& span,
                            const RecordText& record);

// A stretch of an old line that a rewrite keeps, and where it stands in the new line.
struct KeptPart {
  std::size_t oldBegin = 0;
  std::size_t length = 0;
  std::size_t newBegin = 0;
};

// A stretch of the new line that holds a record's new text.
struct WrittenPart {
  std::size_t begin = 0;
  std::size_t length = 0;
};

// A rewritten line, with where it kept the old text and where its records' new texts
// stand. Kept and written parts together cover the new line, in order.
struct RewrittenLine {
  std::string text;
  std::vector<KeptPart> kept;
  std::vector<WrittenPart> written;
};

// The line with each record's text in place of its own text, found in `maskedLine` (the
// same line with its comments blanked, as long as `line`); whatever else the line holds
// stays where it is. A line that holds nothing but one record and blanks becomes a tab
// followed by the record, and keeps nothing. Throws RecordLineError as the two functions
// above do, and when two records' texts overlap.
RewrittenLine RewriteRecordLine(std::string_view line, std::string_view maskedLine,
                                const std::vector<RecordText>& records);

}  // namespace dravik
