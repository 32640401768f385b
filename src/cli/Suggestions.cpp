/*
 * Finds the known names nearest to a mistyped word and words them as a question to append to an
 * error message. DidYouMean gets them from CloseNames, which compares lower-cased copies with
 * Distance but returns the names as the list spells them.
 */
#include "cli/Suggestions.h"

#include <algorithm>

#include "platform/Ascii.h"

namespace dravik {
namespace {

// The optimal string alignment distance: insertions, deletions, substitutions and the
// swap of two neighbours, each one step.
std::size_t Distance(const std::string& a, const std::string& b) {
  const std::size_t n = a.size();
  const std::size_t m = b.size();
  // d[i][j] is the number of steps from the first i bytes of a to the first j of b. Row and column
  // 0 are pure insertions and deletions.
  std::vector<std::vector<std::size_t>> d(n + 1, std::vector<std::size_t>(m + 1));
  for (std::size_t i = 0; i <= n; ++i) {
    d[i][0] = i;
  }
  for (std::size_t j = 0; j <= m; ++j) {
    d[0][j] = j;
  }
  for (std::size_t i = 1; i <= n; ++i) {
    for (std::size_t j = 1; j <= m; ++j) {
      const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      // Swapped neighbours cost one step: "ab" to "ba" gives 1, where two substitutions would give
      // 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[n][m];
}

}  // namespace

std::string AsciiLowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    c = AsciiLower(c);
  }
  return out;
}

std::vector<std::string> CloseNames(std::string_view word, const std::vector<std::string>& names) {
  const std::string lower = AsciiLowered(word);
  // One slip in a short word, two in a longer one: more would suggest names at random.
  const std::size_t limit = std::clamp<std::size_t>(lower.size() / 3, 1, 2);
  std::size_t best = limit + 1;
  std::vector<std::string> closest;
  for (const std::string& name : names) {
    const std::size_t d = Distance(lower, AsciiLowered(name));
    // A nearer name throws out those gathered so far; ties stay in list order.
    if (d < best) {
      best = d;
      closest.clear();
    }
    if (d == best) {
      closest.push_back(name);
    }
  }
  return closest;
}

std::string DidYouMean(std::string_view word, const std::vector<std::string>& names) {
  const std::vector<std::string> close = CloseNames(word, names);
  if (close.empty()) {
    return {};
  }
  std::string text = "; did you mean ";
  for (std::size_t i = 0; i < close.size(); ++i) {
    if (i > 0) {
      // Three names read "A, B or C", two read "A or B".
      text += i + 1 == close.size() ? " or " : ", ";
    }
    text += close[i];
  }
  return text + "?";
}

}  // namespace dravik
