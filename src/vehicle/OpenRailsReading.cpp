/*
 * Reads a vehicle the way Open Rails would and records what it takes, with findings where that may
 * surprise. ReadOpenRails picks the override or the vehicle itself, and a Reading object loads
 * that text and drives an StfReader over it. The reader calls back into the same object for texts
 * and includes, and leaves the place and wording of the latest item in members that the record
 * methods must use before the next item. StopLoading ends the items early, but the closing step
 * still derives lengths, looks for the shape and compares override with vehicle.
 */
#include "vehicle/OpenRailsReading.h"

#include <cmath>
#include <deque>
#include <map>
#include <utility>

#include "platform/Ascii.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "vehicle/OpenRailsFindings.h"
#include "vehicle/OpenRailsStf.h"

namespace dravik {
namespace {

using openrails::ParseLength;
using openrails::StfHost;
using openrails::StfLength;
using openrails::StfReader;
using openrails::StfText;
using openrails::StopLoading;
using K = OpenRailsFindingKind;
using R = OpenRailsRecord;

// Dravik's own bounds on following includes; Open Rails has none and fails instead.
constexpr std::size_t kMaxIncludeDepth = 100;
// Repeats of one file count too, so a few files that include each other many times over still come
// to an end.
constexpr int kMaxIncludes = 1000;
// Compared with the file's size before it is read; the megabyte figure below is its wording in the
// finding, so the two change together.
constexpr std::int64_t kMaxIncludeBytes = 8 * 1024 * 1024;
constexpr int kMaxIncludeMegabytes = 8;

// Indexed by OpenRailsRecord, like the paths below. Both lists must keep the order of the enum,
// since ReadRecords turns an index straight into a record.
constexpr std::string_view kRecordNames[kOpenRailsRecordCount] = {
    "Size",
    "InertiaTensor",
    "CentreOfGravity",
    "WagonShape",
    "ORTSLengthCouplerFace",
    "ORTSLengthCarBody",
    "ORTSLengthBogieCentre",
    "ORTSLengthAirHose",
    "ORTSHorizontalLengthAirHose",
};
// Where Open Rails looks each record up: the block path and the name, lower case.
constexpr std::string_view kRecordPaths[kOpenRailsRecordCount] = {
    "wagon(size",
    "wagon(inertiatensor",
    "wagon(centreofgravity",
    "wagon(wagonshape",
    "wagon(ortslengthcouplerface",
    "wagon(ortslengthcarbody",
    "wagon(ortslengthbogiecentre",
    "wagon(ortslengthairhose",
    "wagon(ortshorizontallengthairhose",
};
constexpr std::string_view kInertiaBoxPath = "wagon(inertiatensor(box(";

// What the reading needs of each block: at the top and in Wagon and its InertiaTensor, the
// block names, and in Wagon the records; in InertiaTensor's box, every value.
openrails::StfNeed RecordNeed(std::string_view path) {
  if (path == kInertiaBoxPath) {
    return openrails::StfNeed::Every;
  }
  return path.empty() || path == "wagon(" || path == "wagon(inertiatensor("
             ? openrails::StfNeed::Some
             : openrails::StfNeed::Nothing;
}

// The 6 cuts "wagon(" off a record path, so "wagon(size" is compared as "size"; a record path with
// another prefix would break this.
bool WantsRecord(std::string_view path, std::string_view item) {
  if (path != "wagon(") {
    return false;
  }
  for (const std::string_view record : kRecordPaths) {
    if (EqualsIgnoringAsciiCase(item, record.substr(6))) {
      return true;
    }
  }
  return false;
}

// SkipPlainItems goes by these two functions. A new record in Wagon is covered by its entry in the
// paths, but one in another block needs both functions changed.
constexpr openrails::StfNeeds kRecordNeeds{RecordNeed, WantsRecord};

bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}

// A path cut into its root ("/", "C:\", "\\") and its names, "." and ".." worked out
// on the text, as Windows does.
struct SplitPath {
  std::string root;
  std::vector<std::string> names;

  std::string Joined() const {
    std::string path = root;
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (i > 0) {
        path += FolderSeparator();
      }
      path += names[i];
    }
    return path;
  }
  std::string Folder() const {
    std::string path = Joined();
    if (path.empty() || !IsSeparator(path.back())) {
      path += FolderSeparator();
    }
    return path;
  }
  void Add(std::string_view name) {
    if (name.empty() || name == ".") {
      return;
    }
    // At the root there is nothing to remove, so a path never climbs above it: "/a/../../b"
    // becomes "/b".
    if (name == "..") {
      if (!names.empty()) {
        names.pop_back();
      }
      return;
    }
    names.emplace_back(name);
  }
};

// Cuts at either slash on every platform. Empty names are kept, as from "a//b" or a closing slash,
// and SplitPath::Add drops them.
std::vector<std::string_view> Names(std::string_view path) {
  std::vector<std::string_view> names;
  std::size_t i = 0;
  while (i <= path.size()) {
    std::size_t j = i;
    while (j < path.size() && !IsSeparator(path[j])) {
      ++j;
    }
    names.push_back(path.substr(i, j - i));
    i = j + 1;
  }
  return names;
}

// Works on the text alone, so the file need not exist. With /ts/car as the current folder,
// "../x.inc" becomes the root "/" with the names ts and x.inc.
SplitPath Absolute(const std::string& path) {
  SplitPath split;
  std::string_view rest = path;
#if defined(_WIN32)
  const bool drive = path.size() >= 2 && path[1] == ':';
  if (drive && path.size() >= 3 && IsSeparator(path[2])) {
    split.root = path.substr(0, 2) + "\\";
    rest.remove_prefix(3);
  } else if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    split.root = "\\\\";
    rest.remove_prefix(2);
  } else {
    split = Absolute(GetCurrentFolder() + "\\");
  }
#else
  if (!path.empty() && path[0] == '/') {
    split.root = "/";
    rest.remove_prefix(1);
  } else {
    split = Absolute(GetCurrentFolder() + "/");
  }
#endif
  for (const std::string_view name : Names(rest)) {
    split.Add(name);
  }
  return split;
}

// The next name of a path, in any case when the exact one is not there, as Windows
// finds it.
void AddIgnoringCase(SplitPath& path, std::string_view name) {
  if (name.empty() || name == "." || name == "..") {
    path.Add(name);
    return;
  }
  const std::string found = FindFolderIgnoringCase(path.Folder(), name);
  // Without a match the name stays as written, and a later look-up of the whole path finds it
  // missing.
  if (found.empty()) {
    path.Add(name);
  } else {
    path.Add(NamePart(found));
  }
}

// Compares name by name, so /ts2/a is not taken to be inside /ts. A folder counts as inside
// itself, and upper and lower case differ.
bool Inside(const SplitPath& path, const SplitPath& folder) {
  if (path.root != folder.root || path.names.size() < folder.names.size()) {
    return false;
  }
  for (std::size_t i = 0; i < folder.names.size(); ++i) {
    if (path.names[i] != folder.names[i]) {
      return false;
    }
  }
  return true;
}

// The text Open Rails reads from a file's bytes: UTF-16 (either order) and UTF-8 by their
// byte-order marks, anything else as it stands; line 1 is passed over.
StfText MakeText(std::string path, std::string bytes) {
  StfText text;
  text.path = std::move(path);
  const auto starts = [&](std::string_view mark) {
    return std::string_view(bytes).substr(0, mark.size()) == mark;
  };
  if (starts("\xFE\xFF")) {
    // Swapping each pair turns big-endian text, mark included, into little-endian, so the next
    // test finds FF FE and one decoder serves both: FE FF 00 53 becomes FF FE 53 00. An odd last
    // byte stays in place.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
      std::swap(bytes[i], bytes[i + 1]);
    }
  }
  if (starts("\xFF\xFE")) {
    // Decoded as the line list decodes it, without making the lines: line breaks stay.
    AppendUtf16LeAsWtf8(std::string_view(bytes).substr(2), text.text);
  } else if (starts("\xEF\xBB\xBF")) {
    text.text = bytes.substr(3);
  } else {
    text.text = std::move(bytes);
  }
  const std::string& t = text.text;
  std::size_t end = 0;
  while (end < t.size() && t[end] != '\r' && t[end] != '\n') {
    ++end;
  }
  text.start = end;
  if (end < t.size()) {
    text.start = end + ((t[end] == '\r' && end + 1 < t.size() && t[end + 1] == '\n') ? 2 : 1);
    text.startLine = 2;
  }
  return text;
}

// Line 1 holds an include as a word of its own.
bool LineOneIncludes(const StfText& text) {
  const std::string_view line = std::string_view(text.text).substr(0, text.start);
  constexpr std::string_view kWord = "include";
  for (std::size_t i = 0; i + kWord.size() <= line.size(); ++i) {
    // "include(" counts as the word, "included" does not. The unsigned cast keeps bytes from 128
    // up from passing as blanks where char is signed.
    const auto boundary = [&](std::size_t at) {
      if (at >= line.size()) {
        return true;
      }
      const char c = line[at];
      return static_cast<unsigned char>(c) <= ' ' || c == '(' || c == ')' || c == '"';
    };
    if ((i == 0 || boundary(i - 1)) && boundary(i + kWord.size()) &&
        EqualsIgnoringAsciiCase(line.substr(i, kWord.size()), kWord)) {
      return true;
    }
  }
  return false;
}

// Serves one reading: LoadFirst, then Run. It writes straight into the caller's result and borrows
// the folder entries and the vehicle's bytes, so all of them must outlive it.
class Reading : public StfHost {
 public:
  // `entries`: the vehicle's folder as listed, when it could be.
  Reading(OpenRailsReading& result, const std::vector<FolderEntry>* entries,
          const OpenRailsOptions& options)
      : result_(result),
        entries_(entries),
        passOver_(options.passOverBlocks),
        vehicleBytes_(options.vehicleBytes) {
    // For /ts/car/a.wag the vehicle's folder is /ts/car and the trainset folder /ts, which is as
    // far up as includes may reach.
    vehicleSplit_ = Absolute(result.vehicle);
    vehicleFolder_ = vehicleSplit_;
    if (!vehicleFolder_.names.empty()) {
      vehicleFolder_.names.pop_back();
    }
    trainset_ = vehicleFolder_;
    if (!trainset_.names.empty()) {
      trainset_.names.pop_back();
    }
    const PathStatus status = LookUpPath(result.vehicle);
    vehicleKey_ = status.kind == PathKind::File ? std::optional<FileKey>(status.key) : std::nullopt;
  }

  // Loads the file Open Rails opens first; FileError when it cannot be read.
  void LoadFirst(const std::string& path) {
    if (!result_.overridden && vehicleKey_) {
      AddText(path, VehicleBytes(path), *vehicleKey_);
      return;
    }
    // The first text gets index 0, where Run starts the reader. A failure here goes to the caller
    // of ReadOpenRails, while one in an include becomes a finding.
    AddText(path, ReadWholeFile(path), LookUpPath(path).key);
  }

  void Run() {
    StfReader top(*this, 0, true);
    // OpenInclude asks this reader for the chain of open files. The reader is local to Run, so the
    // pointer is cleared before Run ends.
    top_ = &top;
    try {
      ReadRecords(top);
      if (top.IncludeHasText() && lastInclude_.line > 0) {
        Add(K::IncludeAtEnd, lastInclude_,
            {Shown(lastInclude_.file), Line(lastInclude_.line), lastIncludeWritten_});
      }
    } catch (const StopLoading&) {
      // What was read before the stop is kept, so Finish has to cope with records that are missing
      // or partly filled.
      result_.loads = false;
    }
    top_ = nullptr;
    Finish();
  }

  const StfText& Text(int file) const override { return texts_[static_cast<std::size_t>(file)]; }

  // Gives the index of the included text, or -1 when Dravik does not follow it. Where Open Rails
  // itself would fail, Stop throws and the whole reading ends.
  int OpenInclude(int fromFile, const std::string& name, std::string_view written, bool escaped,
                  int line) override {
    const std::string from = Text(fromFile).path;
    const std::string shown = Shown(from);
    const OpenRailsPlace place{from, line};
    const std::string writtenText(written);
    lastInclude_ = {from, line};
    lastIncludeWritten_ = writtenText;
    // The views point at locals, at lineTexts_ and at temporaries of the calling statement, so the
    // list must be used up within that statement.
    const auto args = [&](std::initializer_list<std::string_view> more) {
      std::vector<std::string_view> all{shown, Line(line), writtenText};
      all.insert(all.end(), more.begin(), more.end());
      return all;
    };
    if (escaped) {
      Add(K::IncludeBackslash, place, args({name}));
    }
    if (name.size() >= 2 && name[1] == ':') {
      Stop(K::IncludeDrive, place, args({}));
    }
    // Has to come before the look at name[0] below.
    if (name.empty()) {
      Stop(K::IncludeFolder, place, args({}));
    }
    // Only a warning, as the leading slash gives an empty name that is dropped: "/x/a.inc"
    // included from /ts/car becomes /ts/car/x/a.inc.
    if (IsSeparator(name[0])) {
      Add(K::IncludeAbsolute, place, args({}));
    }
    if (++includes_ > kMaxIncludes) {
      Add(K::IncludeTooMany, place, args({std::to_string(kMaxIncludes)}));
      return -1;
    }
    const std::vector<int> chain = top_ != nullptr ? top_->FileChain() : std::vector<int>{};
    if (chain.size() > kMaxIncludeDepth) {
      Add(K::IncludeTooDeep, place, args({std::to_string(kMaxIncludeDepth)}));
      return -1;
    }
    // An include starts from the folder of the file that names it, which for a nested one need not
    // be the vehicle's.
    SplitPath target = Absolute(from);
    if (!target.names.empty()) {
      target.names.pop_back();
    }
    for (const std::string_view part : Names(name)) {
      AddIgnoringCase(target, part);
    }
    const std::string path = target.Joined();
    // Tested once ".." is worked out. From /ts/car, "../common/a.inc" gives /ts/common/a.inc and
    // passes; "../../a.inc" gives /a.inc and does not.
    if (!Inside(target, trainset_)) {
      Add(K::IncludeOutside, place, args({}));
      return -1;
    }
    const PathStatus status = LookUpPath(path);
    switch (status.kind) {
      case PathKind::File:
        break;
      // Stop throws, so none of these cases runs on into the next.
      case PathKind::Missing:
        Stop(K::IncludeMissing, place, args({Shown(path)}));
      case PathKind::Folder:
        Stop(K::IncludeFolder, place, args({}));
      default:
        Stop(K::IncludeUnreadable, place,
             args({status.reason.empty() ? std::string_view("not a file")
                                         : std::string_view(status.reason)}));
    }
    // Must come before the look-up in byKey_: an open file is known there too, and handing out its
    // index again would send the reader round without end.
    for (const int open : chain) {
      if (keys_[static_cast<std::size_t>(open)] == status.key) {
        Stop(K::IncludeLoops, place, args({Shown(Text(open).path)}));
      }
    }
    if (const auto known = byKey_.find(status.key); known != byKey_.end()) {
      return known->second;
    }
    // When an override includes the vehicle, the caller's bytes are used here as well; the size
    // bound does not apply to them.
    if (vehicleKey_ && status.key == *vehicleKey_ && vehicleBytes_ != nullptr) {
      return AddText(path, *vehicleBytes_, status.key);
    }
    const std::optional<FileIdentity> identity = StatFile(path);
    if (identity && identity->size > kMaxIncludeBytes) {
      // 1024 * 102.4 bytes is a tenth of a megabyte, so 8912896 bytes round to 85 and give 8.5. A
      // file barely over the bound is shown as 8.
      const std::string megabytes =
          FormatMetres(std::round(static_cast<double>(identity->size) / (1024.0 * 102.4)) / 10);
      Add(K::IncludeTooLarge, place, args({megabytes, std::to_string(kMaxIncludeMegabytes)}));
      return -1;
    }
    std::string bytes;
    try {
      bytes = ReadWholeFile(path);
    } catch (const FileError& error) {
      Stop(K::IncludeUnreadable, place, args({error.what()}));
    }
    return AddText(path, std::move(bytes), status.key);
  }

 private:
  // The vehicle's bytes: as the caller read them, else from the file.
  std::string VehicleBytes(const std::string& path) const {
    return vehicleBytes_ != nullptr ? *vehicleBytes_ : ReadWholeFile(path);
  }

  // Keeps texts_, keys_ and result_.files in step: one index means the same file in all three.
  // emplace leaves a known key alone, so the first text of a file stays the one found.
  int AddText(const std::string& path, std::string bytes, FileKey key) {
    texts_.push_back(MakeText(path, std::move(bytes)));
    keys_.push_back(key);
    const int index = static_cast<int>(texts_.size() - 1);
    byKey_.emplace(key, index);
    result_.files.push_back(path);
    if (LineOneIncludes(texts_.back())) {
      Add(K::IncludeOnLineOne, {path, 1}, {Shown(path)});
    }
    return index;
  }

  // A file's name as findings show it: from the vehicle's folder on when it is there.
  std::string Shown(const std::string& path) const {
    return OpenRailsShownName(path, result_.vehicle);
  }

  std::string_view Line(int line) {
    lineTexts_.push_back(std::to_string(line));
    return lineTexts_.back();
  }

  OpenRailsPlace PlaceOf(const openrails::StfPlace& at) const {
    if (at.file < 0) {
      return {};
    }
    return {Text(at.file).path, at.line};
  }

  void Add(K kind, const OpenRailsPlace& place, std::initializer_list<std::string_view> args) {
    result_.findings.push_back(MakeOpenRailsFinding(kind, place, args));
  }
  // An initializer_list cannot be built with a length known only at run time, so unused places are
  // passed as empty words. The longest row, FeetAndInches, needs seven.
  void Add(K kind, const OpenRailsPlace& place, const std::vector<std::string_view>& args) {
    // The table takes up to eight words.
    std::string_view a[8];
    for (std::size_t i = 0; i < args.size() && i < 8; ++i) {
      a[i] = args[i];
    }
    Add(kind, place, {a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]});
  }
  // Records the reason before throwing, so a result that does not load carries the finding that
  // explains it.
  [[noreturn]] void Stop(K kind, const OpenRailsPlace& place,
                         const std::vector<std::string_view>& args) {
    Add(kind, place, args);
    throw StopLoading{};
  }

  // A place where a finding starts with the file and the line.
  std::vector<std::string_view> At(const OpenRailsPlace& place, std::string_view record) {
    shownTexts_.push_back(Shown(place.file));
    return {shownTexts_.back(), Line(place.line), record};
  }
  void AddAt(K kind, const OpenRailsPlace& place, std::string_view record,
             std::initializer_list<std::string_view> more) {
    std::vector<std::string_view> args = At(place, record);
    args.insert(args.end(), more.begin(), more.end());
    Add(kind, place, args);
  }

  // Must follow directly on the item that names the record, because last changes with the next
  // item. A repeated record replaces the earlier values, while the occurrence lists keep every
  // place and file.
  OpenRailsRecordReading& Begin(R record) {
    OpenRailsRecordReading& r = result_.records[static_cast<std::size_t>(record)];
    r.found = true;
    r.place = PlaceOf(last);
    r.values.clear();
    r.text.clear();
    r.occurrences.push_back(r.place);
    occurrenceFiles_[static_cast<std::size_t>(record)].push_back(last.file);
    return r;
  }

  void ReadRecords(StfReader& top) {
    while (!top.Eof()) {
      // Most of a file is blocks no record stands in: passed over without making items.
      if (passOver_) {
        top.SkipPlainItems(kRecordNeeds);
      }
      if (top.Eof()) {
        break;
      }
      top.ReadItem();
      const std::string& path = top.BlockPath();
      // "wagon(" has 6 characters and every record stands directly in it, so a longer path cannot
      // hold one and skips the comparisons below.
      if (path.size() > 6) {
        if (path == kInertiaBoxPath) {
          TakeInertiaValue(top);
        }
        continue;
      }
      for (std::size_t i = 0; i < kOpenRailsRecordCount; ++i) {
        if (top.PathIs(kRecordPaths[i])) {
          ReadRecord(top, static_cast<R>(i));
          break;
        }
      }
    }
  }

  void ReadRecord(StfReader& top, R record) {
    switch (record) {
      case R::Size:
      case R::CentreOfGravity:
        ReadVector(top, record);
        break;
      case R::InertiaTensor:
        // Its values arrive later, one by one, through TakeInertiaValue.
        Begin(record);
        break;
      case R::WagonShape:
        ReadShape(top);
        break;
      default:
        ReadLengthBlock(top, record);
        break;
    }
  }

  // Open Rails does not read InertiaTensor; its box values are noted as they pass.
  void TakeInertiaValue(StfReader& top) {
    OpenRailsRecordReading& r = result_.records[static_cast<std::size_t>(R::InertiaTensor)];
    const StfLength length = ParseLength(top.PreviousItem());
    if (r.found && r.values.size() < 3 && length.number) {
      r.values.push_back({length.metres, std::string(lastWritten), length.unit, PlaceOf(last)});
    }
  }

  // MustMatch("("): one stray item is passed over with a warning, two stop the car.
  bool MustOpen(StfReader& top, std::string_view name, const OpenRailsPlace& place) {
    if (top.Eof()) {
      // The only false answer: at the end of the file nothing can open, and ReadVector then
      // reports 0 values.
      return false;
    }
    if (top.ReadItem() == "(") {
      return true;
    }
    // Copied now, since the next ReadItem overwrites the wording and the place.
    const std::string stray(lastWritten);
    const OpenRailsPlace strayPlace = PlaceOf(last);
    if (top.ReadItem() != "(") {
      std::vector<std::string_view> args = At(place, name);
      args.push_back(stray);
      Stop(K::NoOpenParenthesis, place, args);
    }
    AddAt(K::ItemBeforeParenthesis, strayPlace, name, {stray});
    return true;
  }

  // One ReadFloat with length units. `shortBlock` is set when the item is the block's
  // ")": Open Rails takes it as 0 and reads on beyond the block.
  OpenRailsValue ReadLength(StfReader& top, std::string_view name, bool& shortBlock) {
    const std::string item = top.ReadItem();
    OpenRailsValue value{0, std::string(lastWritten), {}, PlaceOf(last)};
    // The block has ended, but Open Rails goes on taking items, so this one is used up too,
    // without findings. In "Size ( 1m )" the second value is the ")" and the third is whatever
    // follows the block.
    if (shortBlock) {
      const StfLength length = ParseLength(item);
      value.metres = length.number ? length.metres : 0;
      return value;
    }
    if (item == ")") {
      shortBlock = true;
      value.written.clear();
      return value;
    }
    const StfLength length = ParseLength(item);
    value.unit = length.unit;
    if (length.stops) {
      std::vector<std::string_view> args = At(value.place, name);
      args.push_back(value.written);
      Stop(K::NumberStopsLoading, value.place, args);
    }
    if (length.empty) {
      // A unit without a number is the second half of a spaced length: in "3 m" the 3 was one
      // value and the m is the next, worth 0.
      if (!length.unit.empty() && length.knownUnit) {
        AddAt(K::UnitSpaced, value.place, name, {value.written});
      } else if (!item.empty()) {
        AddAt(K::NotANumber, value.place, name, {value.written});
      }
      return value;
    }
    if (!length.number) {
      AddAt(K::NotANumber, value.place, name, {value.written});
      return value;
    }
    value.metres = length.metres;
    if (!length.knownUnit) {
      AddAt(K::UnitUnknown, value.place, name, {value.written, FormatMetres(value.metres)});
    }
    return value;
  }

  // Stores three values whatever the block holds, unless the reading stops midway.
  void ReadVector(StfReader& top, R record) {
    const std::string_view name = kRecordNames[static_cast<std::size_t>(record)];
    OpenRailsRecordReading& r = Begin(record);
    const OpenRailsPlace place = r.place;
    const bool opened = MustOpen(top, name, place);
    bool shortBlock = false;
    // Counts the values before the block's ")". In "( 1m 2m )" the third read meets it at k = 2,
    // so got becomes 2, and wasShort keeps a later round from changing it.
    std::size_t got = 3;
    for (std::size_t k = 0; k < 3; ++k) {
      const bool wasShort = shortBlock;
      OpenRailsValue value = ReadLength(top, name, shortBlock);
      if (shortBlock && !wasShort) {
        got = k;
      }
      // "10ft 6in" looks like one length but fills two of the three values, 3.048 m and 0.1524 m.
      if (!r.values.empty() && !shortBlock && r.values.back().unit == "ft" && value.unit == "in") {
        const OpenRailsValue& feet = r.values.back();
        AddAt(K::FeetAndInches, feet.place, name,
              {feet.written, value.written, FormatMetres(feet.metres), FormatMetres(value.metres)});
      }
      if (value.place.line == 0) {
        value.place = place;
      }
      r.values.push_back(std::move(value));
    }
    // In a short block the ")" was used up as a value, so this runs on to the end of the block
    // around it. Otherwise it counts what is left over: 1 for "( 1m 2m 3m 4m )", reported as 4
    // values instead of 3.
    const int extra = top.SkipRestOfBlock();
    if (!opened || shortBlock) {
      AddAt(K::TooFewValues, place, name, {std::to_string(opened ? got : 0), "3"});
    } else if (extra > 0) {
      AddAt(K::TooManyValues, place, name, {std::to_string(3 + extra), "3"});
    }
  }

  // ReadFloatBlock: "(" and one length; anything else reads 0.
  void ReadLengthBlock(StfReader& top, R record) {
    const std::string_view name = kRecordNames[static_cast<std::size_t>(record)];
    OpenRailsRecordReading& r = Begin(record);
    const OpenRailsPlace place = r.place;
    if (top.Eof()) {
      r.values.push_back({0, {}, {}, place});
      AddAt(K::TooFewValues, place, name, {"0", "1"});
      return;
    }
    if (top.ReadItem() != "(") {
      const std::string found(lastWritten);
      r.values.push_back({0, {}, {}, place});
      AddAt(K::BlockNotFound, place, name, {found});
      return;
    }
    bool shortBlock = false;
    OpenRailsValue value = ReadLength(top, name, shortBlock);
    if (value.place.line == 0) {
      value.place = place;
    }
    r.values.push_back(std::move(value));
    const int extra = top.SkipRestOfBlock();
    if (shortBlock) {
      AddAt(K::TooFewValues, place, name, {"0", "1"});
    } else if (extra > 0) {
      AddAt(K::TooManyValues, place, name, {std::to_string(1 + extra), "1"});
    }
  }

  // ReadStringBlock(null): the name in the block, "" for an empty block, none without one.
  void ReadShape(StfReader& top) {
    OpenRailsRecordReading& r = Begin(R::WagonShape);
    const OpenRailsPlace place = r.place;
    // A later WagonShape replaces an earlier one, even when the later one has no block.
    shapeNamed_ = false;
    if (top.Eof()) {
      return;
    }
    if (top.ReadItem() != "(") {
      const std::string found(lastWritten);
      AddAt(K::BlockNotFound, place, "WagonShape", {found});
      return;
    }
    std::string name = top.ReadItem(false, true);
    if (name == ")") {
      // Named, but with empty text, which FindShape reports. The block is closed already, so there
      // is nothing left to skip.
      shapeNamed_ = true;
      return;
    }
    top.SkipRestOfBlock();
    r.text = std::move(name);
    shapeNamed_ = true;
  }

  // What Open Rails does after reading: the default lengths, the centre of gravity's
  // reset, the shape, and what an override hides.
  void Finish() {
    auto& records = result_.records;
    OpenRailsRecordReading& size = records[static_cast<std::size_t>(R::Size)];
    OpenRailsRecordReading& gravity = records[static_cast<std::size_t>(R::CentreOfGravity)];
    if (gravity.found && gravity.values.size() == 3) {
      OpenRailsValue& x = gravity.values[0];
      OpenRailsValue& z = gravity.values[2];
      if (x.metres != 0) {
        result_.findings.push_back(MakeOpenRailsFinding(
            K::GravityXUnused, x.place,
            {Shown(x.place.file), Line(x.place.line), FormatMetres(x.metres)}));
      }
      // Exactly 1 m either way is kept. The finding is made before the value becomes 0, so it
      // shows the length from the file.
      if (std::fabs(z.metres) > 1) {
        result_.findings.push_back(MakeOpenRailsFinding(
            K::GravityZReset, z.place,
            {Shown(z.place.file), Line(z.place.line), FormatMetres(z.metres)}));
        z.metres = 0;
      }
    }
    const OpenRailsRecordReading& inertia = records[static_cast<std::size_t>(R::InertiaTensor)];
    if (inertia.found) {
      result_.findings.push_back(MakeOpenRailsFinding(
          K::InertiaUnused, inertia.place, {Shown(inertia.place.file), Line(inertia.place.line)}));
    }
    DeriveLengths(size);
    FindShape();
    ReportOverride();
  }

  // A length of 0 or none takes its default: the coupler face from Size Z, the body
  // 0.8 m shorter, the bogie centres 4.3 m shorter (or 0.65 of Size Z when that is
  // below 0, as newer builds do).
  void DeriveLengths(const OpenRailsRecordReading& size) {
    if (!size.found || size.values.size() < 3) {
      return;
    }
    const OpenRailsValue& z = size.values[2];
    auto& records = result_.records;
    // Gives back the length in force: the one read when it is not 0, else the default, stored with
    // derived set and with the place of the value it came from.
    const auto derive = [&](R record, double metres, const OpenRailsPlace& from) {
      OpenRailsRecordReading& r = records[static_cast<std::size_t>(record)];
      if (r.found && !r.values.empty() && r.values[0].metres != 0) {
        return r.values[0];
      }
      r.derived = true;
      r.place = from;
      r.values.assign(1, {static_cast<float>(metres), {}, {}, from});
      return r.values[0];
    };
    // The coupler face comes first, because the other two start from it, read or derived. A Size Z
    // of 20 m alone gives 20, 19.2 and 15.7 m.
    const OpenRailsValue face = derive(R::LengthCouplerFace, z.metres, z.place);
    derive(R::LengthCarBody, static_cast<float>(face.metres) - 0.8f, face.place);
    double bogie = static_cast<float>(face.metres) - 4.3f;
    // For a Size Z of 4 m, 4 - 4.3 is below 0, so 4 * 0.65 gives 2.6 m. This uses Size Z even when
    // the file gives its own coupler face.
    if (bogie < 0) {
      bogie = static_cast<float>(z.metres) * 0.65f;
    }
    derive(R::LengthBogieCentre, bogie, face.place);
  }

  // WagonShape is found from the vehicle's own folder, never the override's.
  void FindShape() {
    const OpenRailsRecordReading& shape = result_.records[static_cast<std::size_t>(R::WagonShape)];
    if (!shape.found || !shapeNamed_) {
      return;
    }
    if (shape.text.empty()) {
      result_.findings.push_back(MakeOpenRailsFinding(
          K::ShapeEmpty, shape.place, {Shown(shape.place.file), Line(shape.place.line)}));
      return;
    }
    bool exists = false;
    if (IsPlainName(shape.text)) {
      // A name in the vehicle's own folder, found in its listing.
      const FolderEntry* entry = InFolder(shape.text);
      // Takes the spelling on disk where there is one. The path is kept even for a missing file,
      // so the finding can name it.
      result_.shape = FolderPart(result_.vehicle) + (entry ? entry->name : shape.text);
      exists = entry != nullptr && (entry->plainFile || FileExists(result_.shape));
    } else {
      SplitPath path = vehicleFolder_;
      for (const std::string_view part : Names(shape.text)) {
        AddIgnoringCase(path, part);
      }
      result_.shape = path.Joined();
      exists = FileExists(result_.shape);
    }
    if (!exists) {
      result_.findings.push_back(MakeOpenRailsFinding(
          K::ShapeMissing, shape.place,
          {Shown(shape.place.file), Line(shape.place.line), shape.text, Shown(result_.shape)}));
    }
  }

  // A name without folders, to be found in the vehicle's folder listing.
  bool IsPlainName(std::string_view name) const {
    return entries_ != nullptr && !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string_view::npos;
  }
  // The entry such a name finds: the exact name first, else any case; null for none.
  const FolderEntry* InFolder(std::string_view name) const {
    const FolderEntry* found = nullptr;
    // IsPlainName must have been true, since entries_ is not checked here. Among several spellings
    // the smallest wins, CAR.S before Car.s, so the order of the listing does not matter.
    for (const FolderEntry& entry : *entries_) {
      if (entry.name == name) {
        return &entry;
      }
      if (EqualsIgnoringAsciiCase(entry.name, name) &&
          (found == nullptr || entry.name < found->name)) {
        found = &entry;
      }
    }
    return found;
  }

  bool IsVehicle(int file) const {
    return file >= 0 && vehicleKey_ && keys_[static_cast<std::size_t>(file)] == *vehicleKey_;
  }

  void ReportOverride() {
    const std::string vehicleName = NamePart(result_.vehicle);
    if (result_.overridden) {
      result_.findings.push_back(MakeOpenRailsFinding(K::OverrideRead, {result_.file, 0},
                                                      {Shown(result_.file), vehicleName}));
      // The vehicle still counts when the override includes it, so every loaded text is compared
      // with it.
      bool vehicleRead = false;
      for (std::size_t i = 0; i < keys_.size(); ++i) {
        vehicleRead = vehicleRead || IsVehicle(static_cast<int>(i));
      }
      if (!vehicleRead) {
        result_.findings.push_back(MakeOpenRailsFinding(K::OriginalNotRead, {result_.file, 0},
                                                        {Shown(result_.file), vehicleName}));
      }
    }
    // The last occurrence is in force. If it stands elsewhere and an earlier one stands in the
    // vehicle, the vehicle's own has no effect. This can happen without an override, when an
    // include after the vehicle's Size brings another Size.
    for (const R record : {R::Size, R::CentreOfGravity, R::WagonShape}) {
      const auto index = static_cast<std::size_t>(record);
      const OpenRailsRecordReading& r = result_.records[index];
      const std::vector<int>& files = occurrenceFiles_[index];
      if (!r.found || files.empty() || IsVehicle(files.back())) {
        continue;
      }
      bool inVehicle = false;
      for (const int file : files) {
        inVehicle = inVehicle || IsVehicle(file);
      }
      if (inVehicle) {
        result_.findings.push_back(MakeOpenRailsFinding(
            K::OverrideReplaces, r.place,
            {kRecordNames[index], Shown(r.place.file), Line(r.place.line), vehicleName}));
      }
    }
  }

  OpenRailsReading& result_;
  const std::vector<FolderEntry>* entries_;
  bool passOver_;
  const std::string* vehicleBytes_;
  // A deque, because includes add texts while references to earlier ones are in use; push_back
  // leaves those valid, where a vector could move them.
  std::deque<StfText> texts_;
  std::vector<FileKey> keys_;
  std::map<FileKey, int> byKey_;
  std::optional<FileKey> vehicleKey_;
  SplitPath vehicleSplit_;
  SplitPath vehicleFolder_;
  SplitPath trainset_;
  StfReader* top_ = nullptr;
  int includes_ = 0;
  OpenRailsPlace lastInclude_;
  std::string lastIncludeWritten_;
  bool shapeNamed_ = false;
  std::array<std::vector<int>, kOpenRailsRecordCount> occurrenceFiles_;
  // Words the findings point into while they are built.
  std::deque<std::string> lineTexts_;
  // A short string usually keeps its characters inside the object, so a container that moved its
  // elements would leave the views dangling.
  std::deque<std::string> shownTexts_;
};

}  // namespace

std::string_view OpenRailsRecordName(OpenRailsRecord record) {
  return kRecordNames[static_cast<std::size_t>(record)];
}

std::size_t OpenRailsReading::CountFindings(OpenRailsSeverity severity) const {
  std::size_t count = 0;
  for (const OpenRailsFinding& finding : findings) {
    count += finding.severity == severity ? 1 : 0;
  }
  return count;
}

std::string OpenRailsShownName(const std::string& path, const std::string& vehicle) {
  const std::string folder = FolderPart(vehicle);
  std::string shown;
  // Tries the plain text first: from ts/car/a.wag, the path ts/car/OpenRails/a.wag is shown as
  // OpenRails/a.wag. Otherwise both paths are made absolute, and one outside the folder comes back
  // unchanged.
  if (!folder.empty() && path.size() > folder.size() &&
      path.compare(0, folder.size(), folder) == 0) {
    shown = path.substr(folder.size());
  } else {
    SplitPath vehicleFolder = Absolute(vehicle);
    if (!vehicleFolder.names.empty()) {
      vehicleFolder.names.pop_back();
    }
    const SplitPath split = Absolute(path);
    if (!Inside(split, vehicleFolder)) {
      return path;
    }
    for (std::size_t i = vehicleFolder.names.size(); i < split.names.size(); ++i) {
      shown += (shown.empty() ? "" : "/") + split.names[i];
    }
  }
  for (char& c : shown) {
    c = IsSeparator(c) ? '/' : c;
  }
  return shown;
}

// The folder must end in a separator, as the name is put right behind it. The exact spelling wins,
// then the smallest match; the answer is empty when nothing matches or the folder cannot be
// listed. Matches are not tested for being folders, so callers check that themselves.
std::string FindFolderIgnoringCase(const std::string& folder, std::string_view name) {
  const std::string exact = folder + std::string(name);
  if (PathExists(exact)) {
    return exact;
  }
  std::vector<FolderEntry> entries;
  std::string reason;
  if (!ListFolder(folder, entries, reason)) {
    return {};
  }
  std::string best;
  for (const FolderEntry& entry : entries) {
    if (EqualsIgnoringAsciiCase(entry.name, name) && (best.empty() || entry.name < best)) {
      best = entry.name;
    }
  }
  return best.empty() ? std::string() : folder + best;
}

std::optional<std::string> FindOpenRailsOverride(const std::string& vehicle) {
  const std::string folder = FindFolderIgnoringCase(FolderPart(vehicle), "OpenRails");
  if (folder.empty() || LookUpPath(folder).kind != PathKind::Folder) {
    return std::nullopt;
  }
  const std::string inside = folder + FolderSeparator();
  const std::optional<std::string> name = FindFileIgnoringCase(inside, NamePart(vehicle));
  if (!name) {
    return std::nullopt;
  }
  return inside + *name;
}

// Goes from an override back to its vehicle, with three answers: nullopt when the file is not in
// an OpenRails folder, an empty text when no vehicle of that name stands above, else the path.
// /ts/car/OpenRails/a.wag leads to /ts/car/a.wag.
std::optional<std::string> OverriddenVehicle(const std::string& path) {
  std::string folder = FolderPart(path);
  if (folder.empty()) {
    folder = GetCurrentFolder() + FolderSeparator();
  }
  folder.pop_back();
  if (!EqualsIgnoringAsciiCase(NamePart(folder), "OpenRails")) {
    return std::nullopt;
  }
  const std::string above = FolderPart(folder);
  const std::optional<std::string> name = FindFileIgnoringCase(above, NamePart(path));
  return name ? above + *name : std::string();
}

OpenRailsReading ReadOpenRails(const std::string& vehicle, const OpenRailsOptions& options) {
  OpenRailsReading result;
  result.vehicle = vehicle;
  // The vehicle's folder is listed once: for the OpenRails folder and for the shape.
  std::vector<FolderEntry> listedEntries;
  std::string reason;
  const std::string folder = FolderPart(vehicle);
  const bool listed = options.folderEntries != nullptr || ListFolder(folder, listedEntries, reason);
  const std::vector<FolderEntry>& entries =
      options.folderEntries != nullptr ? *options.folderEntries : listedEntries;
  std::optional<std::string> override;
  if (options.override) {
    // An option left unset means a search, an empty text rules an override out, and any other text
    // is taken as the override's path.
    override = options.override->empty() ? std::nullopt : options.override;
  } else if (listed) {
    std::string best;
    for (const FolderEntry& entry : entries) {
      // The exact name OpenRails beats other spellings, and among those the smallest wins. The
      // disk look-up stands last, so it is made only for an entry that would be taken.
      if (!entry.plainFile && EqualsIgnoringAsciiCase(entry.name, "OpenRails") &&
          (best.empty() || entry.name == "OpenRails" ||
           (best != "OpenRails" && entry.name < best)) &&
          LookUpPath(folder + entry.name).kind == PathKind::Folder) {
        best = entry.name;
      }
    }
    if (!best.empty()) {
      const std::string inside = folder + best + FolderSeparator();
      if (const std::optional<std::string> name = FindFileIgnoringCase(inside, NamePart(vehicle))) {
        override = inside + *name;
      }
    }
  } else {
    override = FindOpenRailsOverride(vehicle);
  }
  result.overridden = override.has_value();
  result.file = override.value_or(vehicle);
  // Without a listing the null pointer sends the shape search to the disk. LoadFirst must come
  // before Run, which starts on the text it loads.
  Reading reading(result, listed ? &entries : nullptr, options);
  reading.LoadFirst(result.file);
  reading.Run();
  return result;
}

}  // namespace dravik
