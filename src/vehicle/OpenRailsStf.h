#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Open Rails' item reader for its structured text files, as the simulator's own reader
// behaves: items end at blanks (every character up to the space), "(" and ")"; a
// backslash escapes the next character, inside quotes and out, except as an item's first
// character; an item starting with "#" or "_" skips itself and the next item or block;
// Comment and Skip skip the next item or block; include reads another file in place;
// every file loses its line 1.
namespace dravik::openrails {

// Returned in place of an item when a skipped comment is the last thing in a block.
inline constexpr std::string_view kCommentSentinel = "#\xC2\xB6";

// Thrown where Open Rails gives up loading the car; the finding is already recorded.
struct StopLoading {};

// One file as the reader sees it.
struct StfText {
  std::string path;
  // The characters, UTF-16 files turned into UTF-8. A std::string: the reader's scans
  // stop at the NUL after its end.
  std::string text;
  // Where reading starts: after line 1.
  std::size_t start = 0;
  int startLine = 1;
};

// Where the last item the reader built stands.
struct StfPlace {
  int file = -1;
  int line = 0;
};

// What the reading around the reader needs of a block's items, by the block's path.
enum class StfNeed {
  // No item, nor any item of the blocks inside; their names are not kept either.
  Nothing,
  // The items `wants` picks; the others are passed over, block names kept.
  Some,
  // Every item.
  Every,
};
struct StfNeeds {
  StfNeed (*need)(std::string_view path);
  // Under StfNeed::Some: true for an item the reading must be given.
  bool (*wants)(std::string_view path, std::string_view item);
};

// What the reader needs from the reading around it.
class StfHost {
 public:
  virtual ~StfHost() = default;
  // The file an include names, as the index of its text, or -1 when it is not followed.
  // Throws StopLoading where Open Rails would stop. `written` is the name as the file
  // spells it; `escaped` tells that a lone backslash changed it.
  virtual int OpenInclude(int fromFile, const std::string& name, std::string_view written,
                          bool escaped, int line) = 0;
  virtual const StfText& Text(int file) const = 0;

  // The last item built, its text as written and whether a lone backslash was in it.
  StfPlace last;
  std::string_view lastWritten;
  bool lastEscaped = false;
};

// One file's reader; an include gets a reader of its own, as in Open Rails.
class StfReader {
 public:
  // `top`: the reader the wagon's records are looked up in; it keeps the block path.
  StfReader(StfHost& host, int file, bool top);
  ~StfReader();
  StfReader(const StfReader&) = delete;
  StfReader& operator=(const StfReader&) = delete;

  // The next item; includes are followed. `skipMode` (inside a skipped block) returns
  // "" for every item but "(" and ")" and follows no include; `stringMode` takes "#",
  // "_", include, Comment and Skip as plain items.
  std::string ReadItem(bool skipMode = false, bool stringMode = false);
  // True at the end of this file's own text (not of an include it reads from).
  bool Eof() const { return pos_ >= text_.size(); }
  // Passes over the rest of the block the reader is in, nested blocks included.
  // Returns how many of the items passed over read as numbers at the block's level.
  int SkipRestOfBlock();

  // On the top reader: passes over the items `needs` does not ask for, in its own text
  // or in the include being read, exactly as ReadItem would take them; in blocks whose
  // items are not needed, comments, quoted and escaped items too. Stops before an item
  // that is needed or that ReadItem must take (an include, a quoted item where names
  // count, a comment it cannot pass over the same way), and at the end of the text.
  void SkipPlainItems(const StfNeeds& needs);

  // The block path with the last item, lower case: "wagon(size"; top reader only.
  bool PathIs(std::string_view path) const;
  // The block path without the last item: "wagon(".
  const std::string& BlockPath() const { return blockPath_; }
  const std::string& PreviousItem() const { return previousItem_; }
  // True while an include is being read (at any depth below this reader).
  bool InInclude() const { return include_ != nullptr; }
  // True when an include is open whose own text is not at its end.
  bool IncludeHasText() const;
  // The files of this reader and of the includes it reads from, outermost first.
  std::vector<int> FileChain() const;

 private:
  int Peek() const;
  int Read();
  int Line();
  int PeekPastWhitespace();
  std::string Update(std::string item);
  std::string ReadOwnItem(bool skipMode, bool stringMode);
  std::string ReadInclude(bool skipMode, bool stringMode);
  std::string SkipComment(bool skipMode, bool stringMode);

  StfHost& host_;
  int file_;
  bool top_;
  std::string_view text_;
  std::size_t pos_;
  // The line at countedTo_.
  int line_;
  std::size_t countedTo_;
  std::unique_ptr<StfReader> include_;
  // The last item, blanks around it cut; the top reader's only.
  std::string previousItem_;
  // The text of an item passed over, when ReadItem might act on it.
  std::string scratch_;
  // The top reader's block path: each open block's name followed by "(", lower case.
  std::string blockPath_;
  std::vector<std::size_t> pathLengths_;
};

// A length item as Open Rails reads it: the number in front, then a unit.
struct StfLength {
  // Open Rails would fail on the item and stop loading the car (a lone "e" at its end).
  bool stops = false;
  // The number part is empty: the item reads as 0 without a word.
  bool empty = false;
  // The number part reads as a number.
  bool number = false;
  // The unit is one of Open Rails' length units ("" counts as metres).
  bool knownUnit = true;
  std::string unit;  // lower case, without a "#..." comment behind it
  double metres = 0;
};
StfLength ParseLength(std::string_view item);

// Lower case of ASCII letters.
std::string LowerAscii(std::string_view text);

}  // namespace dravik::openrails
