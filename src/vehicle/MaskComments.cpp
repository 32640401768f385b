#include "vehicle/MaskComments.h"

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/Ascii.h"

namespace dravik {

namespace {

constexpr char kCR = '\r';
constexpr char kLF = '\n';
constexpr char kTab = '\t';
constexpr char kSpace = ' ';
constexpr char kHash = '#';
constexpr char kUnderscore = '_';
constexpr char kOpen = '(';
constexpr char kClose = ')';

// The rest of each keyword after its first letter, in capitals.
constexpr char kCommentRest[] = "OMMENT";
constexpr char kSkipRest[] = "KIP";

bool IsBlank(char c) {
  return c == kSpace || c == kTab || c == kLF || c == kCR;
}

bool IsTrigger(char c) {
  return c == kHash || c == kUnderscore || c == 'C' || c == 'c' || c == 'S' || c == 's';
}

// Only a to z are raised: a byte above 127 must never match a keyword letter.
bool SameLetter(char c, char upper) {
  return AsciiUpper(c) == upper;
}

// The first position from `i` on, before `last`, that holds a trigger character whose
// previous character is a blank; `last` when there is none. Every position before `i`
// has been passed over, so the previous character of `i` is text[i - 1] (a blank for 0).
std::size_t FindTrigger(const char* text, std::size_t i, std::size_t last) {
  if (i == 0) {
    if (IsTrigger(text[0])) {
      return 0;
    }
    i = 1;
  }
#if defined(__SSE2__)
  // Sixteen positions at a time: most of a file holds no trigger behind a blank.
  const __m128i space = _mm_set1_epi8(kSpace);
  const __m128i tab = _mm_set1_epi8(kTab);
  const __m128i lf = _mm_set1_epi8(kLF);
  const __m128i cr = _mm_set1_epi8(kCR);
  const __m128i hash = _mm_set1_epi8(kHash);
  const __m128i underscore = _mm_set1_epi8(kUnderscore);
  const __m128i lowerBit = _mm_set1_epi8(0x20);
  const __m128i lowerC = _mm_set1_epi8('c');
  const __m128i lowerS = _mm_set1_epi8('s');
  while (i + 16 <= last) {
    const __m128i prev = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i - 1));
    const __m128i cur = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
    const __m128i blank =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(prev, space), _mm_cmpeq_epi8(prev, tab)),
                     _mm_or_si128(_mm_cmpeq_epi8(prev, lf), _mm_cmpeq_epi8(prev, cr)));
    // c|0x20 equals 'c' only for C and c, and 's' only for S and s.
    const __m128i folded = _mm_or_si128(cur, lowerBit);
    const __m128i trigger =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(cur, hash), _mm_cmpeq_epi8(cur, underscore)),
                     _mm_or_si128(_mm_cmpeq_epi8(folded, lowerC), _mm_cmpeq_epi8(folded, lowerS)));
    const int mask = _mm_movemask_epi8(_mm_and_si128(blank, trigger));
    if (mask != 0) {
      return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
    i += 16;
  }
#endif
  for (; i < last; ++i) {
    if (IsTrigger(text[i]) && IsBlank(text[i - 1])) {
      return i;
    }
  }
  return last;
}

// Blanks a block whose name starts at `p`: everything inside its parentheses except
// parentheses, CR and LF. Returns the position after the closing ")", or a position at
// or behind `last` when the block never opens or never closes.
std::size_t MaskBlock(char* text, std::size_t p, std::size_t last) {
  if (p >= last) {
    return last;
  }
  // Nothing before the "(" is blanked, whole lines included.
  const void* open = std::memchr(text + p, kOpen, last - p);
  if (open == nullptr) {
    return last;
  }
  p = static_cast<std::size_t>(static_cast<const char*>(open) - text) + 1;
  std::size_t depth = 1;
  for (; p < last; ++p) {
    const char c = text[p];
    if (c == kOpen) {
      ++depth;
    } else if (c == kClose) {
      if (--depth == 0) {
        return p + 1;
      }
    } else if (c != kCR && c != kLF) {
      text[p] = kSpace;
    }
  }
  return last;
}

// Compares the letters after a keyword's first letter at `t`. Returns the position of the
// first letter that differs (nothing blanked), or where the block ends when all agree.
std::size_t MaskKeywordBlock(char* text, std::size_t t, std::size_t size, std::size_t last,
                             const char* rest, std::size_t restLength) {
  for (std::size_t m = 0; m < restLength; ++m) {
    const std::size_t j = t + 1 + m;
    // A position behind the end counts as differing.
    if (j >= size || !SameLetter(text[j], rest[m])) {
      return j;
    }
  }
  return MaskBlock(text, t + 1 + restLength, last);
}

// Handles the trigger at `t` and returns the stop position. The character there is never
// changed: it is CR, LF or ")", follows a letter or a ")", or lies at or behind `last`.
std::size_t HandleTrigger(char* text, std::size_t t, std::size_t size, std::size_t last) {
  switch (text[t]) {
    case kHash: {
      std::size_t j = t + 1;
      while (j < last && text[j] != kCR && text[j] != kLF && text[j] != kClose) {
        text[j] = kSpace;
        ++j;
      }
      return j;
    }
    case 'C':
    case 'c':
      return MaskKeywordBlock(text, t, size, last, kCommentRest, sizeof(kCommentRest) - 1);
    case 'S':
    case 's':
      return MaskKeywordBlock(text, t, size, last, kSkipRest, sizeof(kSkipRest) - 1);
    default:  // the underscore
      return MaskBlock(text, t + 1, last);
  }
}

}  // namespace

void MaskComments(std::string& text) {
  const std::size_t size = text.size();
  if (size < 2) {
    return;
  }
  // The last character is never examined; in a line list's text it is the final LF.
  const std::size_t last = size - 1;
  char* data = text.data();
  std::size_t i = 0;
  while (i < last) {
    i = FindTrigger(data, i, last);
    if (i >= last) {
      break;
    }
    // Scanning goes on behind the stop position, whose character becomes the previous one.
    i = HandleTrigger(data, i, size, last) + 1;
  }
}

}  // namespace dravik
