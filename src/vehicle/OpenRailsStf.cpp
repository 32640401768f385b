#include "vehicle/OpenRailsStf.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/Ascii.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dravik::openrails {
namespace {

constexpr int kEnd = -1;
constexpr char kOpen = '(';
constexpr char kClose = ')';
constexpr char kQuote = '"';
constexpr char kBackslash = '\\';

// Open Rails takes every character up to the space as a blank, NUL and controls too.
bool IsBlank(int c) {
  return c >= 0 && c <= ' ';
}

// The line breaks in text[from, to): LF, and CR not followed by LF (looked for beyond
// `to` too, as a CR is taken at once).
int CountLineBreaks(std::string_view text, std::size_t from, std::size_t to) {
  const char* const begin = text.data() + from;
  const char* const end = text.data() + to;
  int breaks = static_cast<int>(std::count(begin, end, '\n'));
  for (const char* p = begin; p < end;) {
    const void* cr = std::memchr(p, '\r', static_cast<std::size_t>(end - p));
    if (cr == nullptr) {
      break;
    }
    p = static_cast<const char*>(cr) + 1;
    if (p == text.data() + text.size() || *p != '\n') {
      ++breaks;
    }
  }
  return breaks;
}

// The block markers are compared after blanks around the item are cut, as Open Rails
// does for a quoted "(".
std::string_view Trimmed(std::string_view item) {
  std::size_t b = 0;
  std::size_t e = item.size();
  while (b < e && IsBlank(static_cast<unsigned char>(item[b]))) {
    ++b;
  }
  while (e > b && IsBlank(static_cast<unsigned char>(item[e - 1]))) {
    --e;
  }
  return item.substr(b, e - b);
}

struct LengthUnit {
  std::string_view name;
  double scale;
};
constexpr LengthUnit kLengthUnits[] = {{"", 1.0},      {"m", 1.0},      {"cm", 0.01},
                                       {"mm", 0.001},  {"km", 1e3},     {"ft", 0.3048},
                                       {"in", 0.0254}, {"in/2", 0.0127}};

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The number rules of the simulator's float parsing with the invariant culture: blanks,
// a sign, digits with "," group separators, a point and digits, an exponent, blanks.
// False when it is no number or too large for single precision.
bool ParseSingle(std::string_view text, double& value) {
  std::string plain;
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && IsBlank(static_cast<unsigned char>(text[i]))) {
    ++i;
  }
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    plain += text[i++];
  }
  std::size_t digits = 0;
  while (i < n && (IsDigit(text[i]) || (text[i] == ',' && digits > 0))) {
    if (text[i] != ',') {
      plain += text[i];
      ++digits;
    }
    ++i;
  }
  if (i < n && text[i] == '.') {
    plain += text[i++];
    while (i < n && IsDigit(text[i])) {
      plain += text[i++];
      ++digits;
    }
  }
  if (digits == 0) {
    return false;
  }
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    std::string exponent = "e";
    if (j < n && (text[j] == '+' || text[j] == '-')) {
      exponent += text[j++];
    }
    std::size_t expDigits = 0;
    while (j < n && IsDigit(text[j])) {
      exponent += text[j++];
      ++expDigits;
    }
    if (expDigits == 0) {
      return false;
    }
    plain += exponent;
    i = j;
  }
  while (i < n && IsBlank(static_cast<unsigned char>(text[i]))) {
    ++i;
  }
  if (i != n) {
    return false;
  }
  // from_chars ignores the global locale, which the window sets from the user's: strtod
  // would stop at the "." under a locale with a decimal comma. It takes no "+".
  const char* begin = plain.data() + (plain.empty() || plain[0] != '+' ? 0 : 1);
  const char* end = plain.data() + plain.size();
  double parsed = 0;
  const auto result = std::from_chars(begin, end, parsed, std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    // Too small for a double is 0 in single precision too; too large is no number.
    const std::size_t e = plain.find_first_of("eE");
    if (e == std::string::npos || e + 1 >= plain.size() || plain[e + 1] != '-') {
      return false;
    }
    parsed = plain[0] == '-' ? -0.0 : 0.0;
  } else if (result.ec != std::errc() || result.ptr != end) {
    return false;
  }
  const float single = static_cast<float>(parsed);
  if (!std::isfinite(parsed) || std::isinf(single)) {
    return false;
  }
  value = single;
  return true;
}

}  // namespace

std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    c = AsciiLower(c);
  }
  return lower;
}

StfLength ParseLength(std::string_view item) {
  StfLength result;
  const std::size_t n = item.size();
  // The number in front: an optional sign, digits, points, commas and exponents. The
  // simulator tests a lower-case "e" against the character after it even when there is
  // none, and fails there.
  std::size_t begin = 0;
  std::size_t end = 0;
  std::size_t i = 0;
  for (; i < n; end = ++i) {
    char c = item[i];
    if (i == 0 && c == '+') {
      ++begin;
      continue;
    }
    if (i == 0 && c == '-') {
      continue;
    }
    if (c == '.' || c == ',') {
      continue;
    }
    if (c == 'e' || (c == 'E' && i + 1 < n)) {
      if (i + 1 >= n) {
        result.stops = true;
        return result;
      }
      c = item[i + 1];
      if (c == '+' || c == '-') {
        ++i;
        continue;
      }
    }
    if (!IsDigit(c)) {
      break;
    }
  }
  std::string_view number = item;
  if (i < n) {
    while (i < n && item[i] == ' ') {
      ++i;
    }
    std::size_t unitLength = n - i;
    const std::size_t hash = item.find('#', i);
    if (hash != std::string_view::npos) {
      unitLength = hash - i;
    }
    result.unit = LowerAscii(Trimmed(item.substr(i, unitLength)));
    number = item.substr(begin, end - begin);
  }
  double scale = 1.0;
  result.knownUnit = false;
  for (const LengthUnit& unit : kLengthUnits) {
    if (result.unit == unit.name) {
      scale = unit.scale;
      result.knownUnit = true;
      break;
    }
  }
  if (number.empty()) {
    result.empty = true;
    return result;
  }
  while (!number.empty() && number.back() == ',') {
    number.remove_suffix(1);
  }
  double value = 0;
  if (!ParseSingle(number, value)) {
    return result;
  }
  result.number = true;
  result.metres = scale == 1.0 ? value : static_cast<double>(static_cast<float>(scale * value));
  return result;
}

StfReader::StfReader(StfHost& host, int file, bool top)
    : host_(host),
      file_(file),
      top_(top),
      text_(host.Text(file).text),
      pos_(host.Text(file).start),
      line_(host.Text(file).startLine),
      countedTo_(pos_) {}

StfReader::~StfReader() {
  // A long chain of includes is released one reader at a time, not by recursion.
  std::unique_ptr<StfReader> next = std::move(include_);
  while (next) {
    std::unique_ptr<StfReader> after = std::move(next->include_);
    next.reset();
    next = std::move(after);
  }
}

int StfReader::Peek() const {
  return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_]) : kEnd;
}

int StfReader::Read() {
  if (pos_ >= text_.size()) {
    return kEnd;
  }
  return static_cast<unsigned char>(text_[pos_++]);
}

// Lines end at CR LF, LF or a lone CR, as the line list counts them. They are counted
// when a line is asked for, over the text read since the last time.
int StfReader::Line() {
  line_ += CountLineBreaks(text_, countedTo_, pos_);
  countedTo_ = pos_;
  return line_;
}

int StfReader::PeekPastWhitespace() {
  int c = Peek();
  while (c != kEnd && IsBlank(c)) {
    Read();
    c = Peek();
  }
  return c;
}

bool StfReader::IncludeHasText() const {
  for (const StfReader* r = include_.get(); r != nullptr; r = r->include_.get()) {
    if (!r->Eof()) {
      return true;
    }
  }
  return false;
}

namespace {

// Byte classes for passing over text: the blanks from 1 to the space (NUL, a blank too,
// also ends the text), and the characters that end a plain item.
struct ByteClasses {
  bool blank[256] = {};
  bool itemEnd[256] = {};
  constexpr ByteClasses() {
    for (int c = 0; c <= ' '; ++c) {
      blank[c] = c != 0;
      itemEnd[c] = true;
    }
    itemEnd[static_cast<unsigned char>(kOpen)] = true;
    itemEnd[static_cast<unsigned char>(kClose)] = true;
    itemEnd[static_cast<unsigned char>(kQuote)] = true;
    itemEnd[static_cast<unsigned char>(kBackslash)] = true;
  }
};
constexpr ByteClasses kBytes;

// The words ReadItem acts on rather than handing them on.
bool IsCommentWord(std::string_view item) {
  return (item.size() == 7 && EqualsIgnoringAsciiCase(item, "comment")) ||
         (item.size() == 4 && EqualsIgnoringAsciiCase(item, "skip"));
}
bool IsReaderWord(std::string_view item) {
  return IsCommentWord(item) || (item.size() == 7 && EqualsIgnoringAsciiCase(item, "include"));
}

// A quoted item's text that ReadItem would act on: a block marker, one of its words, or
// nothing at all, which ends an include whose file around it is read to its end.
bool ActsOnQuoted(std::string_view content) {
  const std::string_view t = Trimmed(content);
  return content.empty() || (t.size() == 1 && (t[0] == kOpen || t[0] == kClose)) ||
         IsReaderWord(content);
}

// A place in a reader's text while items are passed over without being made; it moves
// as the reader's own Read does. The text is a std::string's, so a NUL stands after its
// end and stops the scans without a test of the length.
struct Cursor {
  std::string_view text;
  std::size_t pos;

  bool AtEnd() const { return pos >= text.size(); }
  char Current() const { return text[pos]; }
  int Peek() const { return pos < text.size() ? static_cast<unsigned char>(text[pos]) : kEnd; }
  int Read() { return pos < text.size() ? static_cast<unsigned char>(text[pos++]) : kEnd; }
  const unsigned char* At() const {
    return reinterpret_cast<const unsigned char*>(text.data()) + pos;
  }
  void MoveTo(const unsigned char* p) {
    pos = static_cast<std::size_t>(p - reinterpret_cast<const unsigned char*>(text.data()));
  }

  void PassBlanks() {
    const unsigned char* p = At();
    for (;;) {
      while (kBytes.blank[*p]) {
        ++p;
      }
      if (*p != 0) {
        break;
      }
      MoveTo(p);
      if (AtEnd()) {
        return;
      }
      ++p;  // a NUL inside the text
    }
    MoveTo(p);
  }
  // Where the run of characters from here that end no plain item ends.
  std::size_t RunEnd() const {
    const unsigned char* p = At();
    while (!kBytes.itemEnd[*p]) {
      ++p;
    }
    return pos + static_cast<std::size_t>(p - At());
  }
  // True when that run ends in a quote or a backslash, which the item goes on past.
  bool RunGoesOn(std::size_t end) const {
    return end < text.size() && (text[end] == kQuote || text[end] == kBackslash);
  }

  // A backslash's character: \n and \t stand for a line feed and a tab; a lone backslash
  // (one not escaping another) is noted in `escaped`.
  void Escape(std::string* content, bool* escaped) {
    const int e = Read();
    if (escaped != nullptr && e != kBackslash) {
      *escaped = true;
    }
    if (content == nullptr || e == kEnd) {
      return;
    }
    *content += e == 'n' ? '\n' : e == 't' ? '\t' : static_cast<char>(e);
  }

  // How a quoted item ended.
  enum class Quoted {
    Closed,     // at its closing quote, with no "+" after it
    TextEnded,  // at the end of the text
    NotJoined,  // after a "+" that no quoted text follows, at what does
  };
  // A quoted item after its opening quote, with the "+" that joins the next quoted text.
  Quoted PassQuoted(std::string* content, bool* escaped = nullptr) {
    for (;;) {
      const int c = Read();
      if (c == kEnd) {
        return Quoted::TextEnded;
      }
      if (c == kBackslash) {
        Escape(content, escaped);
        continue;
      }
      if (c != kQuote) {
        if (content != nullptr) {
          *content += static_cast<char>(c);
        }
        continue;
      }
      PassBlanks();
      if (Peek() != '+') {
        return Quoted::Closed;
      }
      Read();
      PassBlanks();
      const int next = Peek();
      if (next == kEnd) {
        return Quoted::TextEnded;
      }
      if (next != kQuote) {
        return Quoted::NotJoined;
      }
      Read();
    }
  }

  // A plain item: its first character as it stands, then up to a blank (taken), a block
  // marker (left) or a quote (taken); a backslash takes the character after it.
  void PassPlain(std::string* content, bool* escaped = nullptr) {
    int c = Read();
    if (content != nullptr) {
      *content += static_cast<char>(c);
    }
    for (;;) {
      c = Peek();
      if (c == kOpen || c == kClose) {
        return;
      }
      if (c == kQuote) {
        Read();
        return;
      }
      c = Read();
      if (c == kEnd || IsBlank(c)) {
        return;
      }
      if (c == kBackslash) {
        Escape(content, escaped);
      } else if (content != nullptr) {
        *content += static_cast<char>(c);
      }
    }
  }

  // The rest of a block whose items are skipped, after its "(", as SkipRestOfBlock reads
  // it: no item is a comment, an include or a word.
  void PassBlock() {
    int depth = 1;
    while (depth > 0) {
      PassBlanks();
      const int c = Peek();
      if (c == kEnd) {
        return;
      }
      if (c == kOpen || c == kClose) {
        Read();
        depth += c == kOpen ? 1 : -1;
      } else if (c == kQuote) {
        Read();
        PassQuoted(nullptr);
      } else {
        PassPlain(nullptr);
      }
    }
  }

  // The "#..." or "_..." that marks a comment: up to a blank (taken) or a block marker.
  // True when the text ends first.
  bool PassMarker() {
    Read();
    int m = Peek();
    for (; m != kEnd && m != kOpen && m != kClose; m = Peek()) {
      if (IsBlank(Read())) {
        return false;
      }
    }
    return m == kEnd;
  }

  // What a comment passes over: the next item or block. False, having moved anywhere,
  // when that item is one ReadItem would act on.
  bool PassCommented(std::string& scratch) {
    PassBlanks();
    const int next = Peek();
    if (next == kEnd || next == kClose) {
      return true;
    }
    if (next == kOpen) {
      Read();
      PassBlock();
      return true;
    }
    if (next == kQuote) {
      Read();
      scratch.clear();
      PassQuoted(&scratch);
      return !ActsOnQuoted(scratch);
    }
    if (next == '#' || next == '_') {
      return false;
    }
    const std::size_t end = RunEnd();
    if (RunGoesOn(end) || IsReaderWord(text.substr(pos, end - pos))) {
      return false;
    }
    pos = end;
    return true;
  }
};

}  // namespace

#if defined(__SSE2__)
namespace {

// In sixteen bytes from p: the block markers, the quotes and backslashes, and the first
// characters of items that may be a comment, a marker or an include ("#", "_", and c, s
// and i in either case after a blank or a block marker). A bit for each such byte.
int UnneededStops(const unsigned char* p) {
  const __m128i cur = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i prev = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p - 1));
  const __m128i space = _mm_set1_epi8(' ');
  const __m128i open = _mm_set1_epi8(kOpen);
  const __m128i close = _mm_set1_epi8(kClose);
  const __m128i marks = _mm_or_si128(_mm_cmpeq_epi8(cur, open), _mm_cmpeq_epi8(cur, close));
  const __m128i escapes = _mm_or_si128(_mm_cmpeq_epi8(cur, _mm_set1_epi8(kQuote)),
                                       _mm_cmpeq_epi8(cur, _mm_set1_epi8(kBackslash)));
  const __m128i afterGap =
      _mm_or_si128(_mm_cmpeq_epi8(_mm_max_epu8(prev, space), space),
                   _mm_or_si128(_mm_cmpeq_epi8(prev, open), _mm_cmpeq_epi8(prev, close)));
  const __m128i folded = _mm_or_si128(cur, _mm_set1_epi8(0x20));
  const __m128i starts =
      _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(cur, _mm_set1_epi8('#')),
                                _mm_cmpeq_epi8(cur, _mm_set1_epi8('_'))),
                   _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(folded, _mm_set1_epi8('c')),
                                             _mm_cmpeq_epi8(folded, _mm_set1_epi8('s'))),
                                _mm_cmpeq_epi8(folded, _mm_set1_epi8('i'))));
  return _mm_movemask_epi8(
      _mm_or_si128(_mm_or_si128(marks, escapes), _mm_and_si128(afterGap, starts)));
}

bool IsGap(unsigned char c) {
  return c <= ' ' || c == kOpen || c == kClose;
}

// An item at p that may be a marker or a word ReadItem acts on (or only starts like one).
bool MayActOn(const unsigned char* p, const unsigned char* end) {
  if (*p == '#' || *p == '_') {
    return true;
  }
  const auto starts = [&](std::string_view word) {
    return static_cast<std::size_t>(end - p) >= word.size() &&
           EqualsIgnoringAsciiCase(std::string_view(reinterpret_cast<const char*>(p), word.size()),
                                   word);
  };
  return starts("comment") || starts("skip") || starts("include");
}

// Passes over blocks whose items are not needed sixteen bytes at a time, from the plain
// item at `at`: block markers are followed, everything else but the few bytes that can
// change what an item is passed over. Stops at the start of an item that must be looked
// at, after the ")" that leaves those blocks, or short of the end. False when it did not
// move, and the item at `at` is to be taken one character at a time.
bool PassUnneededBlocks(const StfNeeds& needs, StfNeed& need, Cursor& at, std::string& blockPath,
                        std::vector<std::size_t>& pathLengths, std::string_view& previous,
                        bool& previousMoved) {
  const auto* const begin = reinterpret_cast<const unsigned char*>(at.text.data());
  const unsigned char* const end = begin + at.text.size();
  const unsigned char* const from = begin + at.pos;
  const unsigned char first = *from;
  if (end - from < 32 || first == kQuote || first == kBackslash || MayActOn(from, end)) {
    return false;
  }
  // The item at `from` is plain up to its second character at least. The stops of a block
  // of sixteen depend on the text alone: each is taken in turn before the next block.
  const unsigned char* p = from + 1;
  bool stopped = false;
  while (!stopped && end - p >= 16) {
    int stops = UnneededStops(p);
    const unsigned char* const block = p;
    p += 16;
    while (stops != 0) {
      const unsigned char* const q = block + std::countr_zero(static_cast<unsigned>(stops));
      stops &= stops - 1;
      const unsigned char c = *q;
      if (c == kOpen) {
        pathLengths.push_back(blockPath.size());
        blockPath += kOpen;
      } else if (c == kClose) {
        if (!pathLengths.empty()) {
          blockPath.resize(pathLengths.back());
          pathLengths.pop_back();
        }
        previous = at.text.substr(static_cast<std::size_t>(q - begin), 1);
        previousMoved = true;
        need = needs.need(blockPath);
        if (need != StfNeed::Nothing) {
          p = q + 1;
          stopped = true;
          break;
        }
      } else if (c == kQuote || c == kBackslash || MayActOn(q, end)) {
        // Such an item, or the one a quote or backslash stands in, is taken from its start.
        p = q;
        stopped = true;
        break;
      }
    }
  }
  // Never inside an item: back to the start of the one p stands in.
  while (p > from && !IsGap(p[-1])) {
    --p;
  }
  at.pos = static_cast<std::size_t>(p - begin);
  return p != from;
}

}  // namespace
#endif

void StfReader::SkipPlainItems(const StfNeeds& needs) {
  if (!top_) {
    return;
  }
  // The items come from the innermost include being read; the path is this reader's.
  StfReader* reader = this;
  while (reader->include_) {
    reader = reader->include_.get();
  }
  Cursor at{reader->text_, reader->pos_};
  const std::string_view text = at.text;
  // The previous item as it stands in the text, copied out when the pass ends.
  std::string_view previous = previousItem_;
  bool previousMoved = false;
  const auto stop = [&] {
    reader->pos_ = at.pos;
    if (previousMoved) {
      previousItem_.assign(previous);
    }
  };
  StfNeed need = needs.need(blockPath_);
  for (;;) {
    if (need == StfNeed::Every) {
      return stop();
    }
    at.PassBlanks();
    if (at.AtEnd()) {
      return stop();
    }
    const char c = at.Current();
    if (c == kOpen) {
      ++at.pos;
      pathLengths_.push_back(blockPath_.size());
      if (need == StfNeed::Some) {
        for (const char n : previous) {
          blockPath_ += AsciiLower(n);
        }
        blockPath_ += kOpen;
        need = needs.need(blockPath_);
      } else {
        // Inside a block whose items are not needed, names never count.
        blockPath_ += kOpen;
      }
      previous = {};
      previousMoved = true;
      continue;
    }
    if (c == kClose) {
      if (!pathLengths_.empty()) {
        blockPath_.resize(pathLengths_.back());
        pathLengths_.pop_back();
      }
      previous = text.substr(at.pos, 1);
      previousMoved = true;
      ++at.pos;
      need = needs.need(blockPath_);
      continue;
    }
#if defined(__SSE2__)
    if (need == StfNeed::Nothing &&
        PassUnneededBlocks(needs, need, at, blockPath_, pathLengths_, previous, previousMoved)) {
      continue;
    }
#endif
    const std::size_t start = at.pos;
    const bool names = need == StfNeed::Some;
    bool comment = false;
    if (c == '#' || c == '_') {
      at.PassMarker();
      comment = true;
    } else if (c == kQuote) {
      // A quoted item may name a block, or be a record, where names count.
      if (names) {
        return stop();
      }
      at.Read();
      scratch_.clear();
      at.PassQuoted(&scratch_);
      if (ActsOnQuoted(scratch_)) {
        at.pos = start;
        return stop();
      }
      continue;
    } else {
      const std::size_t end = at.RunEnd();
      if (at.RunGoesOn(end)) {
        if (names) {
          return stop();
        }
        scratch_.clear();
        at.PassPlain(&scratch_);
        if (IsReaderWord(scratch_)) {
          at.pos = start;
          return stop();
        }
        continue;
      }
      const std::string_view item = text.substr(start, end - start);
      if (IsCommentWord(item)) {
        at.pos = end;
        comment = true;
      } else if (item.size() == 7 && EqualsIgnoringAsciiCase(item, "include")) {
        return stop();
      } else if (names) {
        if (needs.wants(blockPath_, item)) {
          return stop();
        }
        previous = item;
        previousMoved = true;
      }
      at.pos = end;
    }
    if (!comment) {
      continue;
    }
    // A comment passes over the next item or block; the loop takes what follows. Where
    // names count, what a block or the end of one after it names depends on how ReadItem
    // reached the comment: a comment followed by "(", ")" or nothing is left to it.
    bool passed = at.PassCommented(scratch_);
    if (passed && names) {
      at.PassBlanks();
      passed = !at.AtEnd() && at.Current() != kOpen && at.Current() != kClose;
    }
    if (!passed) {
      at.pos = start;
      return stop();
    }
  }
}

std::vector<int> StfReader::FileChain() const {
  std::vector<int> chain;
  for (const StfReader* r = this; r != nullptr; r = r->include_.get()) {
    chain.push_back(r->file_);
  }
  return chain;
}

bool StfReader::PathIs(std::string_view path) const {
  if (blockPath_.size() + previousItem_.size() != path.size() ||
      path.substr(0, blockPath_.size()) != blockPath_) {
    return false;
  }
  return EqualsIgnoringAsciiCase(previousItem_, path.substr(blockPath_.size()));
}

// Every item the top reader hands on passes here: it keeps the previous item and the
// block path. Below the top reader nothing is kept.
std::string StfReader::Update(std::string item) {
  if (!top_) {
    return item;
  }
  const std::string_view t = Trimmed(item);
  if (t.size() == 1 && t[0] == kOpen) {
    pathLengths_.push_back(blockPath_.size());
    for (const char c : previousItem_) {
      blockPath_ += AsciiLower(c);
    }
    blockPath_ += kOpen;
    previousItem_.clear();
  } else if (t.size() == 1 && t[0] == kClose) {
    if (!pathLengths_.empty()) {
      blockPath_.resize(pathLengths_.back());
      pathLengths_.pop_back();
    }
    previousItem_.assign(t);
  } else {
    previousItem_.assign(t);
  }
  return item;
}

std::string StfReader::ReadItem(bool skipMode, bool stringMode) {
  if (include_) {
    std::string item = include_->ReadItem(skipMode, stringMode);
    Update(item);
    if (!include_->Eof() || !item.empty()) {
      return item;
    }
    include_.reset();
  }
  return ReadOwnItem(skipMode, stringMode);
}

std::string StfReader::ReadOwnItem(bool skipMode, bool stringMode) {
  const std::size_t size = text_.size();
  while (pos_ < size && IsBlank(static_cast<unsigned char>(text_[pos_]))) {
    ++pos_;
  }
  int c = Read();
  if (c == kEnd) {
    return Update({});
  }
  const std::size_t start = pos_ - 1;
  host_.last = {file_, Line()};
  host_.lastEscaped = false;
  host_.lastWritten = text_.substr(start, 1);
  if (c == kOpen || c == kClose) {
    return Update(std::string(1, static_cast<char>(c)));
  }
  // The item's characters as the passing over reads them, from its first one.
  Cursor at{text_, start};
  if (!skipMode && !stringMode && (c == '#' || c == '_')) {
    const bool ended = at.PassMarker();
    pos_ = at.pos;
    return ended ? Update({}) : SkipComment(skipMode, stringMode);
  }

  std::string item;
  bool escaped = false;
  if (c == kQuote) {
    ++at.pos;
    const Cursor::Quoted how = at.PassQuoted(&item, &escaped);
    pos_ = at.pos;
    host_.lastEscaped = escaped;
    if (how == Cursor::Quoted::NotJoined && skipMode) {
      return {};
    }
    if (how != Cursor::Quoted::Closed) {
      host_.lastWritten = text_.substr(start, pos_ - start);
      return Update(std::move(item));
    }
  } else {
    // The first character is taken as it stands, a backslash too.
    at.PassPlain(&item, &escaped);
    pos_ = at.pos;
    host_.lastEscaped = escaped;
  }
  host_.lastWritten = Trimmed(text_.substr(start, pos_ - start));
  if (skipMode) {
    return {};
  }
  if (!stringMode) {
    if (EqualsIgnoringAsciiCase(item, "include")) {
      return ReadInclude(skipMode, stringMode);
    }
    if (EqualsIgnoringAsciiCase(item, "skip") || EqualsIgnoringAsciiCase(item, "comment")) {
      return SkipComment(skipMode, stringMode);
    }
  }
  return Update(std::move(item));
}

// After a comment's marker: the next item or block is passed over, then the item after
// it is the result.
std::string StfReader::SkipComment(bool skipMode, bool stringMode) {
  std::string comment = ReadItem(skipMode, stringMode);
  if (comment.size() == 1 && comment[0] == kClose) {
    return comment;
  }
  if (comment.size() == 1 && comment[0] == kOpen) {
    SkipRestOfBlock();
  }
  if (PeekPastWhitespace() == kClose) {
    return std::string(kCommentSentinel);
  }
  return ReadItem(skipMode, stringMode);
}

std::string StfReader::ReadInclude(bool skipMode, bool stringMode) {
  const int line = host_.last.line;
  std::string name = ReadItem(skipMode, stringMode);
  std::string_view written = host_.lastWritten;
  bool escaped = host_.lastEscaped;
  if (name.size() == 1 && name[0] == kOpen) {
    name = ReadItem(skipMode, stringMode);
    written = host_.lastWritten;
    escaped = host_.lastEscaped;
    SkipRestOfBlock();
  }
  const int file = host_.OpenInclude(file_, name, written, escaped, line);
  if (file >= 0) {
    include_ = std::make_unique<StfReader>(host_, file, false);
  }
  return ReadItem(skipMode, stringMode);
}

int StfReader::SkipRestOfBlock() {
  int depth = 1;
  int numbers = 0;
  while (!Eof() && depth > 0) {
    const std::string item = ReadItem(true, false);
    if (item.size() == 1 && item[0] == kOpen) {
      ++depth;
    } else if (item.size() == 1 && item[0] == kClose) {
      --depth;
    } else if (depth == 1 && !host_.lastWritten.empty() && host_.lastWritten[0] != kOpen &&
               host_.lastWritten[0] != kClose) {
      const StfLength length = ParseLength(host_.lastWritten);
      if (length.number) {
        ++numbers;
      }
      host_.lastWritten = {};
    }
  }
  return numbers;
}

}  // namespace dravik::openrails
