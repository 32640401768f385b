// Comment masking on any text: it keeps the length and every CR and LF, changes
// characters only into spaces, never a ")" or the last character, a "(" only inside a "#"
// comment, and gives what a plain position-by-position scan gives.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "text/UnicodeStrings.h"
#include "vehicle/MaskComments.h"

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The scan as written, one position at a time, with no shortcuts: the reference that
// the fast masking must agree with.
class PlainMask {
 public:
  explicit PlainMask(std::string& text) : t_(text), len_(text.size()) {}

  void Run() {
    if (len_ == 0) {
      return;
    }
    const std::size_t last = len_ - 1;  // never examined
    char previous = ' ';
    std::size_t i = 0;
    while (i < last) {
      const char c = t_[i];
      if (IsBlank(previous) &&
          (c == '#' || c == 'C' || c == 'c' || c == 'S' || c == 's' || c == '_')) {
        const std::size_t k = Trigger(i);
        if (k >= len_) {
          break;
        }
        previous = t_[k];
        i = k + 1;
      } else {
        previous = c;
        ++i;
      }
    }
  }

 private:
  std::size_t Trigger(std::size_t t) {
    const std::size_t last = len_ - 1;
    switch (t_[t]) {
      case '#': {
        std::size_t j = t + 1;
        while (j < last && t_[j] != '\r' && t_[j] != '\n' && t_[j] != ')') {
          t_[j] = ' ';
          ++j;
        }
        return j;
      }
      case 'C':
      case 'c':
        return Keyword(t, "OMMENT");
      case 'S':
      case 's':
        return Keyword(t, "KIP");
      default:
        return Block(t + 1);
    }
  }

  std::size_t Keyword(std::size_t t, std::string_view rest) {
    for (std::size_t m = 0; m < rest.size(); ++m) {
      const std::size_t j = t + 1 + m;
      if (j >= len_ || Upper(t_[j]) != rest[m]) {
        return j;
      }
    }
    return Block(t + 1 + rest.size());
  }

  std::size_t Block(std::size_t p) {
    const std::size_t last = len_ - 1;
    while (p < last && t_[p] != '(') {
      ++p;
    }
    ++p;
    std::size_t depth = 1;
    while (p < last && depth > 0) {
      const char c = t_[p];
      if (c == '(') {
        ++depth;
      } else if (c == ')') {
        --depth;
      } else if (c != '\r' && c != '\n') {
        t_[p] = ' ';
      }
      ++p;
    }
    return p;
  }

  std::string& t_;
  std::size_t len_;
};

void CheckMasking(const std::string& before) {
  std::string masked = before;
  dravik::MaskComments(masked);
  FUZZ_CHECK(masked.size() == before.size());

  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < before.size(); ++i) {
    const char was = before[i];
    if (was == '\r' || was == '\n') {
      lineStart = i + 1;
    }
    if (masked[i] == was) {
      continue;
    }
    FUZZ_CHECK(masked[i] == ' ');
    FUZZ_CHECK(was != '\r' && was != '\n' && was != ')');
    FUZZ_CHECK(i + 1 != before.size());
    if (was == '(') {
      FUZZ_CHECK(before.find('#', lineStart) < i);
    }
  }

  std::string plain = before;
  PlainMask(plain).Run();
  FUZZ_CHECK(masked == plain);

  // Split into lines again, the masked text has the lines of the text, each as long.
  dravik::TUnicodeStringList a;
  dravik::TUnicodeStringList b;
  a.SetText(before);
  b.SetText(masked);
  FUZZ_CHECK(a.Count() == b.Count());
  for (int i = 0; i < a.Count(); ++i) {
    FUZZ_CHECK(a.Strings(i).size() == b.Strings(i).size());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckMasking(std::string(bytes));

  // The text as reading masks it: that of the line list loaded from the bytes.
  dravik::TUnicodeStringList list;
  list.LoadFromBytes(bytes);
  CheckMasking(list.Text());
  return 0;
}
