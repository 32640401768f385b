// A whole open of a vehicle made from the input, then a save of one changed value on each
// side, in a folder of its own that nothing may leave.
//
// The input: the shape descriptor's file name on the first line (letters, digits, ".",
// "-" and "_"; any other byte becomes "_"; "Loco.sd" when empty), then the engine file's
// bytes, then kSplit, then the shape descriptor's bytes. Without kSplit there is no shape
// descriptor file.
//
// What must hold: the open either reads the pair or ends in exactly one of its two
// messages with every field at "0"; it writes nothing. A save either writes each changed
// side, keeping the file as it was under its backup name and every line but the record
// lines byte for byte, and the pair reads back with the saved values; or it fails with a
// message naming the file and leaves both files as they were and the change savable. No
// call of the process's file functions names a path outside the folder meanwhile.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "FuzzCheck.h"
#include "RunFolder.h"
#include "PathWatch.h"
#include "platform/Errors.h"
#include "platform/Locale.h"
#include "text/UnicodeStrings.h"
#include "vehicle/Errors.h"
#include "vehicle/FilePair.h"
#include "vehicle/Prompts.h"

namespace {

namespace fs = std::filesystem;
using dravik::FieldId;
using dravik::FilePair;
using dravik::fuzz::PathWatch;

constexpr std::string_view kSplit = "\n=DRAVIK-SD=\n";
constexpr std::string_view kCarName = "Loco.eng";
constexpr std::size_t kMaxNameLength = 100;

constexpr const char* kNotValid = "File Error. File is not a valid MSTS file.";
constexpr const char* kInvalidNumbers =
    "Invalid numbers in size or bounding box.\r\nFeet and inches must be manually converted to "
    "meters.";
constexpr const char* kOutOfRange = "Data contains out of range values!\r\nPress Yes to save.";

// Answers Yes to the out-of-range question; no other question may come.
class YesPrompts : public dravik::Prompts {
 public:
  bool Ask(const std::string& message) override {
    FUZZ_CHECK(message == kOutOfRange);
    return true;
  }
  void ShowError(const std::string&) override {}
};

struct Input {
  std::string shapeName;
  std::string_view car;
  std::string_view shape;
  bool hasShape = false;
};

Input Parse(std::string_view bytes) {
  Input in;
  const std::size_t lineEnd = bytes.find('\n');
  const std::string_view name = bytes.substr(0, lineEnd);
  for (const char c : name.substr(0, kMaxNameLength)) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '-' || c == '_';
    in.shapeName += plain ? c : '_';
  }
  if (in.shapeName.find_first_not_of('.') == std::string::npos) {
    in.shapeName = "Loco.sd";
  }
  const std::string_view rest =
      lineEnd == std::string_view::npos ? std::string_view() : bytes.substr(lineEnd + 1);
  const std::size_t split = rest.find(kSplit);
  in.car = rest.substr(0, split);
  if (split != std::string_view::npos) {
    in.shape = rest.substr(split + kSplit.size());
    in.hasShape = true;
  }
  return in;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) {
      return false;
    }
  }
  return true;
}

// One folder for the whole run, removed at exit. It outlives every static destructor, as
// the exit handler that removes it runs after them.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  FUZZ_CHECK(in.good());
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  FUZZ_CHECK(out.good());
}

// Every entry of the folder with the bytes of each file ("/" for a folder).
using Snapshot = std::map<std::string, std::string>;

Snapshot Take(const std::string& folder) {
  Snapshot s;
  for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    s[name] = e.is_regular_file() ? ReadFile(e.path().string()) : "/";
  }
  return s;
}

void ExpectCleared(const FilePair& pair) {
  for (int i = 0; i < dravik::kFieldCount; ++i) {
    FUZZ_CHECK(pair.Field(static_cast<FieldId>(i)).Text() == "0");
  }
  FUZZ_CHECK(pair.Caption() == "Dravik");
  FUZZ_CHECK(!pair.Loaded);
}

// Every line but the records' is as before; the lines `added` are new records.
bool SameLinesBut(const std::string& before, const std::string& after, const std::set<int>& records,
                  const std::set<int>& added) {
  dravik::TUnicodeStringList a;
  dravik::TUnicodeStringList b;
  a.LoadFromBytes(before);
  b.LoadFromBytes(after);
  for (auto it = added.rbegin(); it != added.rend(); ++it) {
    if (*it < 0 || *it >= b.Count()) {
      return false;
    }
    b.Delete(*it);
  }
  if (a.Unicode() != b.Unicode() || a.Count() != b.Count()) {
    return false;
  }
  // The records' lines in the file as written, taken to the lines left.
  std::set<int> kept;
  for (const int line : records) {
    if (added.count(line) == 0) {
      kept.insert(line - static_cast<int>(std::distance(added.begin(), added.lower_bound(line))));
    }
  }
  for (int i = 0; i < a.Count(); ++i) {
    if (kept.count(i) == 0 && a.Strings(i) != b.Strings(i)) {
      return false;
    }
  }
  return true;
}

// The written fields of each record found, with their texts.
std::map<FieldId, std::string> SavedTexts(const FilePair& pair) {
  std::map<FieldId, std::string> texts;
  auto add = [&](int line, FieldId first, int count) {
    if (line < 0) {
      return;
    }
    for (int k = 0; k < count; ++k) {
      const auto id = static_cast<FieldId>(static_cast<int>(first) + k);
      texts[id] = pair.Field(id).Text();
    }
  };
  add(pair.SizeLine, FieldId::CarSizeX, 3);
  add(pair.InertiaLine, FieldId::ITX, 3);
  add(pair.GravityLine, FieldId::COGX, 3);
  add(pair.BoundingBoxLine, FieldId::BoxLowerX, 6);
  return texts;
}

void CheckSave(FilePair& pair, const std::string& folder, const Snapshot& before,
               const std::string& carBytes, const std::string& shapeBytes) {
  const std::string carPath = pair.CarFileName;
  const std::string shapePath = pair.ShapeFileName;
  const std::string carBackup = pair.CarBackupName;
  const std::string shapeBackup = pair.ShapeBackupName;
  FUZZ_CHECK(dravik::NamePart(carBackup) != dravik::NamePart(shapeBackup));

  std::string error;
  bool carChanged = false;
  bool boxChanged = false;
  {
    PathWatch watch(folder);
    pair.Field(FieldId::CarSizeX).SetText("3.1");
    pair.Field(FieldId::BoxUpperY).SetText("4.3");
    carChanged = pair.CarChanged;
    boxChanged = pair.BoxChanged;
    try {
      pair.FileSave();
    } catch (const dravik::ProgramError& e) {
      error = e.what();
    } catch (const dravik::FileError& e) {
      error = e.what();
    }
  }

  if (!error.empty()) {
    // Nothing is written when a record cannot be rewritten, and the change stays.
    FUZZ_CHECK(error.find(carPath) != std::string::npos ||
               error.find(shapePath) != std::string::npos);
    FUZZ_CHECK(Take(folder) == before);
    FUZZ_CHECK(pair.CarChanged == carChanged);
    FUZZ_CHECK(pair.BoxChanged == boxChanged);
    FUZZ_CHECK(pair.Commands.SaveCommandsEnabled());
    return;
  }

  FUZZ_CHECK(!pair.CarChanged && !pair.BoxChanged);
  std::set<int> carAdded;
  std::set<int> boxAdded;
  for (const FilePair::AddedRecord& added : pair.AddedRecords) {
    const bool car = dravik::Record(added.record).file == dravik::RecordFile::Car;
    (car ? carAdded : boxAdded).insert(added.line);
    FUZZ_CHECK(pair.LineOf(added.record) == added.line);
  }
  Snapshot expected = before;
  if (carChanged) {
    const std::string written = ReadFile(carPath);
    FUZZ_CHECK(SameLinesBut(carBytes, written, {pair.SizeLine, pair.InertiaLine, pair.GravityLine},
                            carAdded));
    expected[dravik::NamePart(carPath)] = written;
    expected[dravik::NamePart(carBackup)] = carBytes;
    dravik::TUnicodeStringList list;
    list.LoadFromBytes(written);
    FUZZ_CHECK(pair.CarLines.Text() == list.Text());
  }
  if (boxChanged) {
    const std::string written = ReadFile(shapePath);
    FUZZ_CHECK(SameLinesBut(shapeBytes, written, {pair.BoundingBoxLine}, boxAdded));
    expected[dravik::NamePart(shapePath)] = written;
    expected[dravik::NamePart(shapeBackup)] = shapeBytes;
  }
  FUZZ_CHECK(Take(folder) == expected);  // the backups, and no file left behind

  // The pair reads back with what was saved.
  YesPrompts prompts;
  FilePair again(prompts);
  again.CarFileName = carPath;
  {
    PathWatch watch(folder);
    try {
      again.OpenFiles();
    } catch (const dravik::ProgramError& e) {
      std::fprintf(stderr, "the saved pair does not read: %s\n", e.what());
    }
  }
  FUZZ_CHECK(again.Loaded);
  FUZZ_CHECK(again.SizeLine == pair.SizeLine && again.InertiaLine == pair.InertiaLine &&
             again.GravityLine == pair.GravityLine &&
             again.BoundingBoxLine == pair.BoundingBoxLine);
  FUZZ_CHECK(SavedTexts(again) == SavedTexts(pair));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  dravik::SetDecimalSeparatorOverride('.');
  // libFuzzer's reports go under -artifact_prefix (the current folder without it).
  for (int i = 1; i < *argc; ++i) {
    const std::string_view arg = (*argv)[i];
    constexpr std::string_view kFlag = "-artifact_prefix=";
    if (arg.substr(0, kFlag.size()) == kFlag) {
      PathWatch::AllowFindingsUnder(std::string(arg.substr(kFlag.size())));
    }
  }
  // The watch must see the calls it guards, or it guards nothing.
  const std::string& folder = dravik::fuzz::RunFolder();
  WriteFile(folder + "/probe", "x");
  {
    PathWatch watch(folder);
    (void)dravik::FileExists(folder + "/probe");
    (void)dravik::ReadWholeFile(folder + "/probe");
    if (watch.Calls() < 2) {
      std::fprintf(stderr, "the path watch does not see the core's file calls\n");
      std::abort();
    }
  }
  fs::remove(folder + "/probe");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Input in = Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string& folder = dravik::fuzz::RunFolder();
  for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
    fs::remove_all(e.path());
  }
  const std::string carBytes(in.car);
  WriteFile(folder + "/" + std::string(kCarName), carBytes);
  if (in.hasShape && !SameNameIgnoringCase(in.shapeName, kCarName)) {
    WriteFile(folder + "/" + in.shapeName, in.shape);
  }
  const Snapshot before = Take(folder);

  YesPrompts prompts;
  FilePair pair(prompts);
  pair.CarFileName = folder + "/" + std::string(kCarName);
  std::string error;
  {
    PathWatch watch(folder);
    try {
      pair.OpenFiles();
    } catch (const dravik::ProgramError& e) {
      error = e.what();
    }
  }
  FUZZ_CHECK(Take(folder) == before);  // a read writes nothing

  if (!error.empty()) {
    FUZZ_CHECK(error == kNotValid || error == kInvalidNumbers);
    ExpectCleared(pair);
    return 0;
  }

  FUZZ_CHECK(pair.Loaded);
  FUZZ_CHECK(dravik::FolderPart(pair.ShapeFileName) == folder + "/");
  const std::string shapeBytes = before.at(dravik::NamePart(pair.ShapeFileName));
  {
    // The lists hold the files as they are, unmasked.
    dravik::TUnicodeStringList car;
    dravik::TUnicodeStringList box;
    car.LoadFromBytes(carBytes);
    box.LoadFromBytes(shapeBytes);
    FUZZ_CHECK(pair.CarLines.Text() == car.Text() && pair.CarLines.Unicode() == car.Unicode());
    FUZZ_CHECK(pair.BoxLines.Text() == box.Text() && pair.BoxLines.Unicode() == box.Unicode());
  }
  for (const int line : {pair.SizeLine, pair.InertiaLine, pair.GravityLine}) {
    FUZZ_CHECK(line >= -1 && line < pair.CarLines.Count());
  }
  FUZZ_CHECK(pair.BoundingBoxLine >= -1 && pair.BoundingBoxLine < pair.BoxLines.Count());
  for (int i = 0; i < dravik::kFieldCount; ++i) {
    const auto id = static_cast<FieldId>(i);
    if (dravik::FieldSide(id) != dravik::Side::Derived) {
      const auto v = pair.Field(id).Value();
      FUZZ_CHECK(v >= -65535 && v <= 65535);
    }
  }

  CheckSave(pair, folder, before, carBytes, shapeBytes);
  return 0;
}
