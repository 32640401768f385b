#include "vehicle/RecordLine.h"

#include <algorithm>

#include "vehicle/Records.h"
#include "vehicle/SplitTokens.h"

namespace dravik {
namespace {

constexpr char kOpen = '(';
constexpr char kClose = ')';
constexpr char kComment = '#';

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

bool OnlyBlanks(std::string_view text) {
  return std::all_of(text.begin(), text.end(), IsBlank);
}

std::string Quoted(std::string_view keyword) {
  return "the " + std::string(keyword) + " record";
}

void TrimTrailingBlanks(std::string& text) {
  while (!text.empty() && IsBlank(text.back())) {
    text.pop_back();
  }
}

// A record's text is replaced whole: one that holds another record (the WagonShape that
// names the shape descriptor, say) would take that record with it.
void RefuseHeldRecords(std::string_view maskedLine, std::string_view keyword, std::size_t from,
                       std::size_t end) {
  const std::string_view inside = maskedLine.substr(0, end);
  std::size_t pos = from;
  Token token;
  while (NextToken(inside, pos, kRecordSet, token)) {
    if (KeywordMatches(token.text, kShapeKeyword)) {
      throw RecordLineError(Quoted(keyword) + " holds " + Quoted(kShapeKeyword));
    }
    for (const RecordSpec& other : kRecords) {
      if (KeywordMatches(token.text, other.keyword)) {
        throw RecordLineError(Quoted(keyword) + " holds " + Quoted(other.keyword));
      }
    }
  }
}

// Reading takes a quotation, ")" and blanks included, into one token. A record's text
// that leaves one open ends inside a token that runs on past it: replacing it would
// change how the rest of the line splits.
void RefuseOpenQuote(std::string_view maskedLine, std::string_view keyword, std::size_t begin,
                     std::size_t end) {
  char open = 0;  // the quote character of the open quotation
  for (std::size_t p = begin; p < end; ++p) {
    const char c = maskedLine[p];
    if (c == '\'' || c == '"') {
      open = open == c ? 0 : c;
    }
  }
  if (open != 0) {
    throw RecordLineError(Quoted(keyword) + " opens a quotation that runs on past it");
  }
}

}  // namespace

RecordSpan FindRecordSpan(std::string_view maskedLine, std::string_view keyword) {
  // Reading sees a line's text only up to a NUL: what follows it is none of the record's,
  // and a ")" there must not close it.
  maskedLine = maskedLine.substr(0, maskedLine.find('\0'));
  // The same search that reading ran, so the span starts at the token it read.
  std::size_t pos = 0;
  Token token;
  bool found = false;
  while (NextToken(maskedLine, pos, kRecordSet, token)) {
    if (KeywordMatches(token.text, keyword)) {
      found = true;
      break;
    }
  }
  if (!found) {
    throw RecordLineError(Quoted(keyword) + " is not on its line");
  }

  RecordSpan span;
  span.begin = token.start;
  std::size_t p = token.start + token.text.size();
  while (p < maskedLine.size() && IsBlank(maskedLine[p])) {
    ++p;
  }
  if (p >= maskedLine.size() || maskedLine[p] != kOpen) {
    throw RecordLineError(Quoted(keyword) + " has no \"(\" after its keyword");
  }

  const std::size_t open = p;
  int depth = 0;
  for (; p < maskedLine.size(); ++p) {
    if (maskedLine[p] == kOpen) {
      ++depth;
    } else if (maskedLine[p] == kClose && --depth == 0) {
      span.end = p + 1;
      RefuseOpenQuote(maskedLine, keyword, span.begin, span.end);
      RefuseHeldRecords(maskedLine, keyword, token.start + token.text.size(), span.end);
      return span;
    }
  }

  // Not closed on this line: the rest of the line lies inside the record, up to a
  // trailing comment, which stays. Masking keeps a comment's "#" and blanks the rest; a
  // "#" comment with no ")" after it runs to the end of the line.
  std::size_t end = maskedLine.size();
  for (std::size_t q = open + 1; q < maskedLine.size(); ++q) {
    if (maskedLine[q] == kComment && IsBlank(maskedLine[q - 1]) &&
        maskedLine.find(kClose, q) == std::string_view::npos) {
      end = q;
      break;
    }
  }
  while (end > span.begin && IsBlank(maskedLine[end - 1])) {
    --end;
  }
  span.end = end;
  span.openBlocks = depth;
  RefuseOpenQuote(maskedLine, keyword, span.begin, span.end);
  RefuseHeldRecords(maskedLine, keyword, token.start + token.text.size(), span.end);
  return span;
}

std::string KeepNesting(const RecordText& record, int openBlocks) {
  const auto opens = std::count(record.text.begin(), record.text.end(), kOpen);
  if (openBlocks > opens) {
    throw RecordLineError(Quoted(record.keyword) + " leaves " + std::to_string(openBlocks) +
                          " \"(\" open on its line, more than its new text has");
  }
  std::string text = record.text;
  for (int k = 0; k < openBlocks; ++k) {
    TrimTrailingBlanks(text);
    if (text.empty() || text.back() != kClose) {
      throw RecordLineError(Quoted(record.keyword) + " cannot be written without its \")\"");
    }
    text.pop_back();
  }
  if (openBlocks > 0) {
    TrimTrailingBlanks(text);
  }
  return text;
}

std::string ReplacementText(std::string_view maskedLine, const RecordSpan& span,
                            const RecordText& record) {
  std::string text = KeepNesting(record, span.openBlocks);
  if (span.end < maskedLine.size() && maskedLine[span.end] == '\t' && !text.empty() &&
      kRecordSet.separators.find(text.back()) == std::string_view::npos) {
    text += ' ';
  }
  return text;
}

RewrittenLine RewriteRecordLine(std::string_view line, std::string_view maskedLine,
                                const std::vector<RecordText>& records) {
  if (maskedLine.size() != line.size()) {
    throw RecordLineError("the line changed while it was masked");
  }

  struct Part {
    RecordSpan span;
    std::string text;    // in the span's place
    std::string nested;  // alone on its line
    std::string_view keyword;
  };
  std::vector<Part> parts;
  parts.reserve(records.size());
  for (const RecordText& record : records) {
    const RecordSpan span = FindRecordSpan(maskedLine, record.keyword);
    parts.push_back({span, ReplacementText(maskedLine, span, record),
                     KeepNesting(record, span.openBlocks), record.keyword});
  }
  std::sort(parts.begin(), parts.end(),
            [](const Part& a, const Part& b) { return a.span.begin < b.span.begin; });
  for (std::size_t i = 1; i < parts.size(); ++i) {
    if (parts[i].span.begin < parts[i - 1].span.end) {
      throw RecordLineError(Quoted(parts[i - 1].keyword) + " holds " + Quoted(parts[i].keyword));
    }
  }

  RewrittenLine result;
  if (parts.size() == 1 && OnlyBlanks(line.substr(0, parts[0].span.begin)) &&
      OnlyBlanks(line.substr(parts[0].span.end))) {
    // Nothing but blanks is kept.
    result.text = "\t" + parts[0].nested;
    result.written.push_back({1, parts[0].nested.size()});
    return result;
  }

  // Left to right: what lies between the records is kept, each record's place takes its
  // new text.
  std::size_t oldPos = 0;
  for (const Part& part : parts) {
    result.kept.push_back({oldPos, part.span.begin - oldPos, result.text.size()});
    result.text.append(line.substr(oldPos, part.span.begin - oldPos));
    result.written.push_back({result.text.size(), part.text.size()});
    result.text += part.text;
    oldPos = part.span.end;
  }
  result.kept.push_back({oldPos, line.size() - oldPos, result.text.size()});
  result.text.append(line.substr(oldPos));
  return result;
}

}  // namespace dravik
