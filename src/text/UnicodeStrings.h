#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace dravik {

// An error of the line list itself; "%d" in its message is filled with the index.
class EStringListError : public std::runtime_error {
 public:
  explicit EStringListError(const std::string& message) : std::runtime_error(message) {}
};

class TUnicodeStrings;
using TNotifyEvent = std::function<void(TUnicodeStrings&)>;

// What the program uses of the line lists: LoadFromFile, LoadFromBytes, Count, Strings,
// Text, Unicode, Put and SaveToBytes (a save replaces the record lines and writes the
// bytes through the platform's safe replace), and Clear. The rest (objects, sorting,
// Find, IndexOf, notifications, the wide text, SaveToFile) completes the general container
// and is covered by its own tests; nothing in the program depends on it.

// A list of 8-bit text lines loaded from, and saved to, a text file in UTF-16 LE with
// byte-order mark or in 8-bit text; `Unicode` remembers which form the last load found.
//
// Lines of a list loaded from UTF-16 hold UTF-8 (unpaired surrogates as three-byte
// sequences), so a load followed by a save gives back every code unit. Lines of an
// 8-bit list hold the file's bytes unchanged.
class TUnicodeStrings {
 public:
  virtual ~TUnicodeStrings() = default;

  // --- the abstract list ---
  virtual int Count() const = 0;
  virtual const std::string& Get(int index) const = 0;
  virtual void Put(int index, const std::string& s) = 0;
  virtual void* GetObject(int index) const = 0;
  virtual void PutObject(int index, void* object) = 0;
  virtual int Add(const std::string& s) = 0;
  virtual void Insert(int index, const std::string& s) = 0;
  virtual void Delete(int index) = 0;
  virtual void Exchange(int index1, int index2) = 0;
  virtual void Clear() = 0;
  virtual int IndexOf(const std::string& s) const = 0;

  // Line i; "List index out of bounds (%d)" outside 0 to Count - 1.
  const std::string& Strings(int index) const { return Get(index); }

  // The text: every line followed by CR LF.
  std::string Text() const;
  // Replaces all lines by those of the text; CR LF, LF and CR each end a line.
  void SetText(std::string_view text);

  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return updateCount_; }

  // --- load and save ---
  bool Unicode() const { return unicode_; }
  virtual void SetUnicode(bool value) { unicode_ = value; }

  // Replaces all lines by the bytes: UTF-16 when they begin FF FE, else 8-bit text.
  virtual void LoadFromBytes(std::string_view bytes);
  // The bytes a save writes.
  virtual std::string SaveToBytes() const;
  // "Cannot open file %s"; the list and its flag stay as they were on failure.
  void LoadFromFile(const std::string& fileName);
  // "Cannot create file %s"; "Stream write error".
  void SaveToFile(const std::string& fileName) const;

  // The whole text as UTF-16 code units, and its replacement from UTF-16.
  std::u16string GetWideText() const;
  void SetWideText(std::u16string_view text);

 protected:
  virtual void SetUpdateState(bool updating) = 0;

 private:
  bool unicode_ = false;
  int updateCount_ = 0;
};

enum class TDuplicates { Ignore = 0, Accept = 1, Error = 2 };

// The concrete line list: items with a count and a capacity, an optional sorted mode
// and change notifications.
class TUnicodeStringList : public TUnicodeStrings {
 public:
  TUnicodeStringList() = default;
  ~TUnicodeStringList() override;
  TUnicodeStringList(const TUnicodeStringList&) = delete;
  TUnicodeStringList& operator=(const TUnicodeStringList&) = delete;

  int Count() const override { return count_; }
  const std::string& Get(int index) const override;
  void Put(int index, const std::string& s) override;
  void* GetObject(int index) const override;
  void PutObject(int index, void* object) override;
  int Add(const std::string& s) override;
  void Insert(int index, const std::string& s) override;
  void Delete(int index) override;
  void Exchange(int index1, int index2) override;
  void Clear() override;
  int IndexOf(const std::string& s) const override;

  // Search of a sorted list by halving: found or not, and the index.
  virtual bool Find(const std::string& s, int& index) const;
  virtual void Sort();

  int Capacity() const { return capacity_; }
  void SetCapacity(int capacity);

  bool Sorted() const { return sorted_; }
  void SetSorted(bool sorted) { sorted_ = sorted; }
  TDuplicates Duplicates() const { return duplicates_; }
  void SetDuplicates(TDuplicates d) { duplicates_ = d; }

  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

 protected:
  void SetUpdateState(bool updating) override;
  virtual void Changed();
  virtual void Changing();

 private:
  struct Item {
    std::string text;
    void* object = nullptr;
  };

  void Grow();
  void InsertItem(int index, const std::string& s);
  void QuickSort(int left, int right);
  [[noreturn]] static void Error(const char* message, int value);

  std::vector<Item> items_;  // items_.size() == capacity_
  int count_ = 0;
  int capacity_ = 0;
  bool sorted_ = false;
  TDuplicates duplicates_ = TDuplicates::Ignore;
};

}  // namespace dravik
