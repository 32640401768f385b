#include "text/UnicodeStrings.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>

#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/Locale.h"

namespace dravik {
namespace {

constexpr char kIndexError[] = "List index out of bounds (%d)";
constexpr char kSortedError[] = "Operation not allowed on sorted string list";
constexpr char kDuplicateError[] = "String list does not allow duplicates";
constexpr char kCapacityError[] = "List capacity out of bounds (%d)";

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr std::string_view kByteOrderMark = "\xFF\xFE";
constexpr std::string_view kWideLineBreak{"\r\0\n\0", 4};

// The first CR or LF at or after a position, for a split that only moves forward: each
// search result is kept until the split has passed it, so the text is searched once.
// `find(from, c)` gives the first c at or after from, or n.
template <class Find>
class BreakFinder {
 public:
  explicit BreakFinder(Find find) : find_(find), cr_(find_(0, kCr)), lf_(find_(0, kLf)) {}
  std::size_t operator()(std::size_t from) {
    if (cr_ < from) {
      cr_ = find_(from, kCr);
    }
    if (lf_ < from) {
      lf_ = find_(from, kLf);
    }
    return std::min(cr_, lf_);
  }

 private:
  Find find_;
  std::size_t cr_;
  std::size_t lf_;
};

// Replaces all lines of the list by those of n characters, as Text write does: a line
// runs up to the next CR or LF or the end; after it one CR is skipped if one follows,
// and after that one LF. `at` gives character k, `nextBreak` the first CR or LF from a
// position on (n when none), `makeLine` puts the characters from..end into a line.
template <class At, class NextBreak, class MakeLine>
void ReplaceLines(TUnicodeStrings& list, std::size_t n, At at, NextBreak nextBreak,
                  MakeLine makeLine) {
  list.BeginUpdate();
  try {
    list.Clear();
    // One buffer for every line: Add copies it into the item, so a line costs one
    // allocation at most.
    std::string line;
    std::size_t p = 0;
    while (p < n) {
      const std::size_t end = nextBreak(p);
      makeLine(line, p, end);
      list.Add(line);
      p = end;
      if (p < n && at(p) == kCr) {
        ++p;
      }
      if (p < n && at(p) == kLf) {
        ++p;
      }
    }
  } catch (...) {
    list.EndUpdate();
    throw;
  }
  list.EndUpdate();
}

}  // namespace

// --- TUnicodeStrings ---

std::string TUnicodeStrings::Text() const {
  const int count = Count();
  std::size_t length = 0;
  for (int i = 0; i < count; ++i) {
    length += Get(i).size() + 2;
  }
  std::string text;
  text.reserve(length);
  for (int i = 0; i < count; ++i) {
    text += Get(i);
    text += "\r\n";
  }
  return text;
}

void TUnicodeStrings::SetText(std::string_view text) {
  const char* data = text.data();
  const std::size_t n = text.size();
  BreakFinder nextBreak([data, n](std::size_t from, char c) {
    const void* hit = from < n ? std::memchr(data + from, c, n - from) : nullptr;
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - data) : n;
  });
  ReplaceLines(
      *this, n, [&](std::size_t k) { return text[k]; }, nextBreak,
      [&](std::string& line, std::size_t from, std::size_t end) {
        line.assign(data + from, end - from);
      });
}

void TUnicodeStrings::BeginUpdate() {
  if (updateCount_ == 0) {
    SetUpdateState(true);
  }
  ++updateCount_;
}

void TUnicodeStrings::EndUpdate() {
  // An unmatched EndUpdate would leave the count negative and silence the list for good.
  if (updateCount_ == 0) {
    return;
  }
  --updateCount_;
  if (updateCount_ == 0) {
    SetUpdateState(false);
  }
}

void TUnicodeStrings::LoadFromBytes(std::string_view bytes) {
  BeginUpdate();
  try {
    if (bytes.size() >= 2 && bytes.substr(0, 2) == kByteOrderMark) {
      // UTF-16 lines are held as WTF-8, so every code unit survives a save. Each line is
      // decoded straight from the bytes; CR and LF are the same in both forms.
      const std::string_view units = bytes.substr(2);
      const char* data = units.data();
      const std::size_t n = units.size() / 2;
      auto unit = [data](std::size_t k) {
        return static_cast<char16_t>(static_cast<unsigned char>(data[2 * k]) |
                                     (static_cast<unsigned char>(data[2 * k + 1]) << 8));
      };
      // A byte c is the unit c only at an even offset with a zero byte after it.
      BreakFinder nextBreak([data, n](std::size_t from, char c) {
        for (std::size_t b = 2 * from; b < 2 * n;) {
          const void* hit = std::memchr(data + b, c, 2 * n - b);
          if (hit == nullptr) {
            break;
          }
          const auto at = static_cast<std::size_t>(static_cast<const char*>(hit) - data);
          if (at % 2 == 0 && data[at + 1] == '\0') {
            return at / 2;
          }
          b = at + 1;
        }
        return n;
      });
      ReplaceLines(*this, n, unit, nextBreak,
                   [&](std::string& line, std::size_t from, std::size_t end) {
                     line.clear();
                     AppendUtf16LeAsWtf8(units.substr(2 * from, 2 * (end - from)), line);
                   });
      SetUnicode(true);
    } else {
      SetText(bytes);
      SetUnicode(false);
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

std::string TUnicodeStrings::SaveToBytes() const {
  if (!Unicode()) {
    return Text();
  }
  const int count = Count();
  std::size_t length = kByteOrderMark.size();
  for (int i = 0; i < count; ++i) {
    length += 2 * (Get(i).size() + 2);  // at most one code unit per byte
  }
  std::string bytes;
  bytes.reserve(length);
  bytes += kByteOrderMark;
  for (int i = 0; i < count; ++i) {
    AppendWtf8AsUtf16Le(Get(i), bytes);
    bytes += kWideLineBreak;
  }
  return bytes;
}

void TUnicodeStrings::LoadFromFile(const std::string& fileName) {
  // Read first: a file that cannot be read leaves the list and its flag alone.
  const std::string bytes = ReadWholeFile(fileName);
  LoadFromBytes(bytes);
}

void TUnicodeStrings::SaveToFile(const std::string& fileName) const {
  WriteWholeFile(fileName, SaveToBytes());
}

std::u16string TUnicodeStrings::GetWideText() const {
  return Unicode() ? Wtf8ToUtf16(Text()) : AnsiToUtf16(Text());
}

void TUnicodeStrings::SetWideText(std::u16string_view text) {
  SetText(Unicode() ? Utf16ToWtf8(text) : Utf16ToAnsi(text));
}

// --- TUnicodeStringList ---

TUnicodeStringList::~TUnicodeStringList() {
  // Destruction announces nothing.
  OnChange = nullptr;
  OnChanging = nullptr;
}

void TUnicodeStringList::Error(const char* message, int value) {
  std::string text = message;
  const std::size_t at = text.find("%d");
  if (at != std::string::npos) {
    text.replace(at, 2, std::to_string(value));
  }
  throw EStringListError(text);
}

const std::string& TUnicodeStringList::Get(int index) const {
  if (index < 0 || index >= count_) {
    Error(kIndexError, index);
  }
  return items_[static_cast<std::size_t>(index)].text;
}

void TUnicodeStringList::Put(int index, const std::string& s) {
  if (sorted_) {
    Error(kSortedError, 0);
  }
  if (index < 0 || index >= count_) {
    Error(kIndexError, index);
  }
  Changing();
  items_[static_cast<std::size_t>(index)].text = s;
  Changed();
}

void* TUnicodeStringList::GetObject(int index) const {
  if (index < 0 || index >= count_) {
    Error(kIndexError, index);
  }
  return items_[static_cast<std::size_t>(index)].object;
}

void TUnicodeStringList::PutObject(int index, void* object) {
  if (index < 0 || index >= count_) {
    Error(kIndexError, index);
  }
  Changing();
  items_[static_cast<std::size_t>(index)].object = object;
  Changed();
}

int TUnicodeStringList::Add(const std::string& s) {
  int index = count_;
  if (sorted_ && Find(s, index)) {
    switch (duplicates_) {
      case TDuplicates::Ignore:
        return index;
      case TDuplicates::Error:
        Error(kDuplicateError, 0);
      case TDuplicates::Accept:
        break;
    }
  }
  InsertItem(index, s);
  return index;
}

void TUnicodeStringList::Insert(int index, const std::string& s) {
  if (sorted_) {
    Error(kSortedError, 0);
  }
  if (index < 0 || index > count_) {
    Error(kIndexError, index);
  }
  InsertItem(index, s);
}

void TUnicodeStringList::InsertItem(int index, const std::string& s) {
  // s may be one of our own lines, which the moves below would change under it.
  const std::less<const void*> before;
  if (!items_.empty() && !before(&s, items_.data()) && before(&s, items_.data() + items_.size())) {
    const std::string copy = s;
    InsertItem(index, copy);
    return;
  }
  Changing();
  if (count_ == capacity_) {
    Grow();
  }
  const auto at = items_.begin() + index;
  if (index < count_) {
    std::move_backward(at, items_.begin() + count_, items_.begin() + count_ + 1);
  }
  at->text = s;
  at->object = nullptr;
  ++count_;
  Changed();
}

void TUnicodeStringList::Delete(int index) {
  if (index < 0 || index >= count_) {
    Error(kIndexError, index);
  }
  Changing();
  items_[static_cast<std::size_t>(index)] = Item{};
  --count_;
  if (index < count_) {
    std::move(items_.begin() + index + 1, items_.begin() + count_ + 1, items_.begin() + index);
    items_[static_cast<std::size_t>(count_)] = Item{};
  }
  Changed();
}

void TUnicodeStringList::Exchange(int index1, int index2) {
  if (index1 < 0 || index1 >= count_) {
    Error(kIndexError, index1);
  }
  if (index2 < 0 || index2 >= count_) {
    Error(kIndexError, index2);
  }
  Changing();
  std::swap(items_[static_cast<std::size_t>(index1)], items_[static_cast<std::size_t>(index2)]);
  Changed();
}

void TUnicodeStringList::Clear() {
  if (count_ == 0) {
    return;
  }
  Changing();
  std::vector<Item>().swap(items_);
  count_ = 0;
  capacity_ = 0;
  Changed();
}

int TUnicodeStringList::IndexOf(const std::string& s) const {
  if (sorted_) {
    int index = 0;
    return Find(s, index) ? index : -1;
  }
  for (int i = 0; i < count_; ++i) {
    if (CompareTextIgnoreCase(items_[static_cast<std::size_t>(i)].text, s) == 0) {
      return i;
    }
  }
  return -1;
}

bool TUnicodeStringList::Find(const std::string& s, int& index) const {
  int lo = 0;
  int hi = count_ - 1;
  bool found = false;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const int c = CompareTextIgnoreCase(items_[static_cast<std::size_t>(mid)].text, s);
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
      if (c == 0) {
        found = true;
        if (duplicates_ != TDuplicates::Accept) {
          lo = mid;
        }
      }
    }
  }
  index = lo;
  return found;
}

void TUnicodeStringList::Sort() {
  if (sorted_ || count_ <= 1) {
    return;
  }
  Changing();
  QuickSort(0, count_ - 1);
  Changed();
}

void TUnicodeStringList::QuickSort(int left, int right) {
  auto text = [this](int k) -> const std::string& {
    return items_[static_cast<std::size_t>(k)].text;
  };
  int i = 0;
  do {
    i = left;
    int j = right;
    const std::string pivot = text((left + right) / 2);
    do {
      while (CompareTextIgnoreCase(text(i), pivot) < 0) {
        ++i;
      }
      while (CompareTextIgnoreCase(text(j), pivot) > 0) {
        --j;
      }
      if (i <= j) {
        std::swap(items_[static_cast<std::size_t>(i)], items_[static_cast<std::size_t>(j)]);
        ++i;
        --j;
      }
    } while (i <= j);
    if (left < j) {
      QuickSort(left, j);
    }
    left = i;
  } while (i < right);
}

void TUnicodeStringList::Grow() {
  int delta = 4;
  if (capacity_ > 64) {
    delta = capacity_ / 4;
  } else if (capacity_ > 8) {
    delta = 16;
  }
  SetCapacity(capacity_ + delta);
}

void TUnicodeStringList::SetCapacity(int capacity) {
  if (capacity < count_) {
    Error(kCapacityError, capacity);
  }
  items_.resize(static_cast<std::size_t>(capacity));
  if (capacity < capacity_) {
    items_.shrink_to_fit();
  }
  capacity_ = capacity;
}

void TUnicodeStringList::SetUpdateState(bool updating) {
  if (updating) {
    Changing();
  } else {
    Changed();
  }
}

void TUnicodeStringList::Changing() {
  if (UpdateCount() == 0 && OnChanging) {
    OnChanging(*this);
  }
}

void TUnicodeStringList::Changed() {
  if (UpdateCount() == 0 && OnChange) {
    OnChange(*this);
  }
}

}  // namespace dravik
