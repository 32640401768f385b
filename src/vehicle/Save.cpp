#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Files.h"
#include "vehicle/Errors.h"
#include "vehicle/FilePair.h"
#include "vehicle/MaskComments.h"
#include "vehicle/Numbers.h"
#include "vehicle/RecordLine.h"
#include "vehicle/RecordSearch.h"
#include "vehicle/SplitTokens.h"

namespace dravik {
namespace {

constexpr const char* kOutOfRangeQuestion =
    "Data contains out of range values!\r\nPress Yes to save.";

// One record to be written: which, the line reading found it on (-1 when the file lacks
// it), its new text.
struct PendingRecord {
  RecordId id;
  std::string_view keyword;
  int line = -1;
  std::string text;
};

// The new text of the lines of one file, by index, with the map of each rewrite.
struct LineUpdate {
  int index = -1;
  RewrittenLine line;
};
using LineUpdates = std::vector<LineUpdate>;

// A record that the file lacks, written as a new line of its own at `index`, its line in
// the file as written. Inserted in ascending order, each lands at its index.
struct LineInsertion {
  RecordId record;
  int index = -1;
  std::string text;
};

// What a save writes into one file, and the records' lines afterwards.
struct FilePlan {
  LineUpdates updates;
  std::vector<LineInsertion> insertions;
  std::array<int, kRecordCount> lines{};
};

// Why a file cannot be saved, before either file is touched.
[[noreturn]] void CannotSave(const std::string& fileName, int lineIndex,
                             const std::string& reason) {
  Fail("Cannot save " + fileName + ": line " + std::to_string(lineIndex + 1) + reason);
}

// The rewrites of the record lines of one file, worked out on the masked text, as reading
// found them, so that a ")" in a comment does not count. Records on the same line are
// rewritten together, each in its own place.
LineUpdates PlanLines(const TUnicodeStrings& list, const std::string& masked,
                      const std::string& fileName, const std::vector<PendingRecord>& records) {
  const int count = list.Count();
  for (const PendingRecord& record : records) {
    if (record.line < 0 || record.line >= count) {
      CannotSave(fileName, record.line, " is no longer there");
    }
  }
  LineUpdates updates;
  std::size_t offset = 0;
  for (int i = 0; i < count; ++i) {
    const std::string& line = list.Strings(i);
    std::vector<RecordText> onLine;
    for (const PendingRecord& record : records) {
      if (record.line == i) {
        onLine.push_back({record.keyword, record.text});
      }
    }
    if (!onLine.empty()) {
      const std::string_view maskedLine = std::string_view(masked).substr(offset, line.size());
      try {
        updates.push_back({i, RewriteRecordLine(line, maskedLine, onLine)});
      } catch (const RecordLineError& e) {
        CannotSave(fileName, i, std::string(": ") + e.what());
      }
    }
    offset += line.size() + 2;  // CR LF
  }
  return updates;
}

// Refuses updates after which the file would not read as intended: everything but the
// records' own text must read as before, and their new text must be read. A block keyword
// or "_" inside a record's old text can open a block that reaches past the record:
// rewriting the record would bring what that block hid into the file. A record whose "("
// opens a block begun before it is read from what follows the block: its new values
// would stand hidden in the block.
void VerifyLines(const TUnicodeStrings& list, const std::string& masked,
                 const std::string& fileName, const LineUpdates& updates) {
  const int count = list.Count();
  std::string text;
  text.reserve(masked.size());
  for (int i = 0, u = 0; i < count; ++i) {
    const bool updated = u < static_cast<int>(updates.size()) && updates[u].index == i;
    text += updated ? updates[u++].line.text : list.Strings(i);
    text += "\r\n";
  }
  MaskComments(text);
  std::size_t oldOffset = 0;
  std::size_t newOffset = 0;
  int cause = -1;  // the last rewritten line so far: what changed the reading comes from it
  for (int i = 0, u = 0; i < count; ++i) {
    const std::size_t oldLength = list.Strings(i).size();
    const bool updated = u < static_cast<int>(updates.size()) && updates[u].index == i;
    const std::size_t newLength = updated ? updates[u].line.text.size() : oldLength;
    bool same = true;
    if (updated) {
      cause = i;
      const RewrittenLine& rewrite = updates[u].line;
      for (const KeptPart& part : rewrite.kept) {
        same = same && masked.compare(oldOffset + part.oldBegin, part.length, text,
                                      newOffset + part.newBegin, part.length) == 0;
      }
      for (const WrittenPart& part : rewrite.written) {
        if (std::string_view(text).substr(newOffset + part.begin, part.length) !=
            std::string_view(rewrite.text).substr(part.begin, part.length)) {
          CannotSave(fileName, i, ": the record stands in a block that hides its values");
        }
      }
      ++u;
    } else {
      same = masked.compare(oldOffset, oldLength, text, newOffset, newLength) == 0;
    }
    if (!same) {
      CannotSave(fileName, cause, ": the record's text opens a block that reaches past it");
    }
    oldOffset += oldLength + 2;
    newOffset += newLength + 2;
  }
}

// Computes the new record lines of one file without touching the list.
LineUpdates PrepareLines(const TUnicodeStrings& list, const std::string& fileName,
                         const std::vector<PendingRecord>& records) {
  // Masking keeps every line's length and line break.
  std::string masked = list.Text();
  MaskComments(masked);
  LineUpdates updates = PlanLines(list, masked, fileName, records);
  if (!updates.empty()) {
    VerifyLines(list, masked, fileName, updates);
  }
  return updates;
}

// Follows the "(" depth of masked text, character by character: a quotation (which
// reading takes whole, parentheses included) does not count and ends with its line.
class DepthScan {
 public:
  explicit DepthScan(int depth = 0) : depth_(depth) {}
  void Take(char c) {
    if (quote_ != 0) {
      quote_ = c == quote_ ? 0 : quote_;
    } else if (c == '"' || c == '\'') {
      quote_ = c;
    } else if (c == '(') {
      ++depth_;
    } else if (c == ')') {
      --depth_;
    }
  }
  void EndLine() { quote_ = 0; }
  int Depth() const { return depth_; }

 private:
  int depth_;
  char quote_ = 0;
};

// The "(" depth at the start of every line and at the end of the last, over masked lines.
std::vector<int> LineDepths(const std::vector<std::string_view>& lines) {
  std::vector<int> depths;
  depths.reserve(lines.size() + 1);
  DepthScan scan;
  for (const std::string_view line : lines) {
    depths.push_back(scan.Depth());
    for (const char c : line) {
      scan.Take(c);
    }
    scan.EndLine();
  }
  depths.push_back(scan.Depth());
  return depths;
}

// The "(" depth just before the column of the line.
int DepthAt(const std::vector<std::string_view>& lines, const std::vector<int>& depths, int line,
            std::size_t column) {
  DepthScan scan(depths[static_cast<std::size_t>(line)]);
  const std::string_view text = lines[static_cast<std::size_t>(line)];
  for (std::size_t p = 0; p < column && p < text.size(); ++p) {
    scan.Take(text[p]);
  }
  return scan.Depth();
}

// The line after which a record can stand as a line of its own, following the record or
// block opening whose keyword stands at `place`: after the line on which that record
// closes, or, for a block (`opensBlock`), right after the line that opens it. The new line
// must stand in the block that holds the keyword (or, for a block, in the block itself):
// -1 when it would not.
int LineAfter(const MaskedLines& masked, KeywordPlace place, bool opensBlock) {
  const std::vector<std::string_view>& lines = masked.Lines();
  const std::vector<int> depths = LineDepths(lines);
  const int outer = DepthAt(lines, depths, place.line, place.column);
  const auto endOf = [&](int line) { return depths[static_cast<std::size_t>(line) + 1]; };
  if (opensBlock) {
    return endOf(place.line) == outer + 1 ? place.line : -1;
  }
  if (outer < 1) {
    return -1;  // outside every block
  }
  // From the keyword on, the record's "(" opens and its ")" brings the depth back.
  DepthScan scan(outer);
  for (int line = place.line; line < static_cast<int>(lines.size()); ++line) {
    const std::string_view text = lines[static_cast<std::size_t>(line)];
    for (std::size_t p = line == place.line ? place.column : 0; p < text.size(); ++p) {
      const int before = scan.Depth();
      scan.Take(text[p]);
      if (scan.Depth() == outer && before == outer + 1) {
        return endOf(line) == outer ? line : -1;
      }
    }
    scan.EndLine();
  }
  return -1;
}

// The blanks in front of a line's first other character.
std::string Indentation(std::string_view line) {
  const std::size_t first = line.find_first_not_of(" \t");
  return std::string(line.substr(0, first == std::string_view::npos ? line.size() : first));
}

// Where the keyword of the record stands on the line; nullopt when it is not there.
std::optional<KeywordPlace> KeywordOnLine(const MaskedLines& masked, int line,
                                          std::string_view keyword) {
  const std::string_view text = masked.Lines()[static_cast<std::size_t>(line)];
  std::size_t pos = 0;
  Token token;
  while (NextToken(text, pos, kRecordSet, token)) {
    if (KeywordMatches(token.text, keyword)) {
      return KeywordPlace{line, token.start};
    }
  }
  return std::nullopt;
}

// The lines of the list after the updates.
std::vector<std::string> UpdatedLines(const TUnicodeStrings& list, const LineUpdates& updates) {
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(list.Count()) + kRecordCount);
  for (int i = 0, u = 0; i < list.Count(); ++i) {
    const bool updated = u < static_cast<int>(updates.size()) && updates[u].index == i;
    lines.push_back(updated ? updates[u++].line.text : list.Strings(i));
  }
  return lines;
}

// Plans the lines of the records that the file lacks: each goes after the record that
// comes before it in the table's order and stands in the file (or is added), else after
// WagonShape; a bounding box after ESD_Detail_Level, else first in the shape block. A new
// line is indented as the line it follows (in a block's first line, as the block's next
// line, or a tab deeper). `lineOf` holds the records' lines and takes those of the added
// ones. Fails, naming the record, when there is no such place or the new line would not
// be read as the record.
std::vector<LineInsertion> PlanInsertions(const TUnicodeStrings& list, const LineUpdates& updates,
                                          const std::string& fileName,
                                          const std::vector<PendingRecord>& missing,
                                          std::array<int, kRecordCount>& lineOf) {
  std::vector<LineInsertion> insertions;
  if (missing.empty()) {
    return insertions;
  }
  std::vector<std::string> lines = UpdatedLines(list, updates);
  const MaskedLines before(lines);
  std::vector<bool> added(lines.size(), false);

  for (const PendingRecord& pending : missing) {
    const RecordSpec& record = Record(pending.id);
    const auto noPlace = [&] {
      Fail("Cannot save " + fileName + ": there is no place for the " +
           std::string(record.keyword) + " record");
    };
    const MaskedLines masked(lines);
    std::vector<std::string_view> after;
    std::optional<KeywordPlace> place;
    bool opensBlock = false;
    if (record.file == RecordFile::Car) {
      for (int k = static_cast<int>(pending.id) - 1; k >= 0 && !place; --k) {
        const RecordSpec& other = kRecords[static_cast<std::size_t>(k)];
        const int line = lineOf[static_cast<std::size_t>(k)];
        if (other.file == record.file && line >= 0) {
          place = KeywordOnLine(masked, line, other.keyword);
        }
      }
      if (!place) {
        const KeywordPlace shape = FindKeyword(masked, kShapeKeyword, kShapeSet, 0, after);
        if (shape.line >= 0) {
          place = shape;
        }
      }
    } else {
      for (const auto& [keyword, block] :
           {std::pair<std::string_view, bool>{"ESD_Detail_Level", false}, {"shape", true}}) {
        const KeywordPlace found = FindKeyword(masked, keyword, kRecordSet, 0, after);
        if (!place && found.line >= 0) {
          place = found;
          opensBlock = block;
        }
      }
    }
    if (!place) {
      noPlace();
    }
    const int anchor = LineAfter(masked, *place, opensBlock);
    if (anchor < 0) {
      noPlace();
    }
    const std::size_t next = static_cast<std::size_t>(anchor) + 1;
    std::string indent = Indentation(lines[static_cast<std::size_t>(anchor)]);
    if (opensBlock) {
      const std::string_view nextLine = next < lines.size() ? masked.Lines()[next] : "";
      const std::size_t first = nextLine.find_first_not_of(" \t");
      indent = first != std::string_view::npos && nextLine[first] != ')' ? Indentation(lines[next])
                                                                         : indent + "\t";
    }
    const int index = static_cast<int>(next);
    lines.insert(lines.begin() + index, indent + pending.text);
    added.insert(added.begin() + index, true);
    for (int& line : lineOf) {
      line += line >= index ? 1 : 0;
    }
    for (LineInsertion& earlier : insertions) {
      earlier.index += earlier.index >= index ? 1 : 0;
    }
    lineOf[static_cast<std::size_t>(pending.id)] = index;
    insertions.push_back({pending.id, index, lines[static_cast<std::size_t>(index)]});
  }

  // Every old line must read as before and every new line as it stands: a new line that
  // a comment or a skipped block swallows would not be read.
  const MaskedLines now(lines);
  for (std::size_t i = 0, old = 0; i < lines.size(); ++i) {
    const bool same =
        added[i] ? now.Lines()[i] == lines[i] : now.Lines()[i] == before.Lines()[old++];
    if (!same) {
      Fail("Cannot save " + fileName + ": there is no place for the " +
           std::string(Record(missing.back().id).keyword) + " record");
    }
  }
  // The list takes the lines in the order of their final places.
  std::sort(insertions.begin(), insertions.end(),
            [](const LineInsertion& a, const LineInsertion& b) { return a.index < b.index; });
  return insertions;
}

// Writes the list with its new lines to the file. The list holds the new lines only once
// the file does, so after a failure it still matches the file on disk.
void WriteLines(TUnicodeStringList& list, const FilePlan& plan, const std::string& fileName,
                const std::string& backupName) {
  std::vector<std::string> old;
  old.reserve(plan.updates.size());
  std::size_t inserted = 0;
  try {
    for (const LineUpdate& update : plan.updates) {
      old.push_back(list.Strings(update.index));
      list.Put(update.index, update.line.text);
    }
    for (const LineInsertion& insertion : plan.insertions) {
      list.Insert(insertion.index, insertion.text);
      ++inserted;
    }
    ReplaceFileSafely(fileName, list.SaveToBytes(), backupName);
  } catch (...) {
    while (inserted > 0) {
      list.Delete(plan.insertions[--inserted].index);
    }
    for (std::size_t k = 0; k < old.size(); ++k) {
      list.Put(plan.updates[k].index, old[k]);
    }
    throw;
  }
}

// The backup name to write the file with, or nullopt when the user declined to overwrite
// a file that another program changed (or removed) since it was opened or last saved.
// The other program's version is kept as the backup: under the name chosen at open when
// that is free, else under the next free numbered name, as the one at open holds the
// file as it was opened.
std::optional<std::string> BackupForWrite(Prompts& prompts, const std::string& fileName,
                                          const FileStamp& stamp, const std::string& backupName,
                                          std::int32_t backupCounter) {
  if (!stamp) {
    return backupName;
  }
  const FileStamp now = StatFile(fileName);
  if (now == stamp) {
    return backupName;
  }
  if (!now) {
    if (PathExists(fileName)) {
      return backupName;  // no longer a file: the write fails with its own message
    }
    if (!prompts.AskYesNo(fileName + " was removed by another program since it was opened.\r\n"
                                     "Press Yes to write it again.")) {
      return std::nullopt;
    }
    return backupName;
  }
  if (!prompts.AskYesNo(fileName + " was changed by another program since it was opened.\r\n"
                                   "Press Yes to overwrite it; its present content is kept as "
                                   "the backup.")) {
    return std::nullopt;
  }
  if (!PathExists(backupName)) {
    return backupName;
  }
  for (std::uint32_t n = static_cast<std::uint32_t>(backupCounter) + 1;; ++n) {
    std::string name = fileName + "." + std::to_string(n) + ".bak";
    if (!PathExists(name)) {
      return name;
    }
  }
}

}  // namespace

void FilePair::FileSave() {
  for (const RecordId id : kSaveCheckOrder) {
    const RecordSpec& record = Record(id);
    for (std::size_t k = 0; k < record.fieldCount; ++k) {
      if (CheckNumber(Field(RecordField(record, k)))) {
        Fail("Cannot save invalid data.\r\n" + LastFieldError);
      }
    }
  }

  // The state of the last range check stands; the rules are not run again.
  if (OutOfRangeAtLastCheck() && !prompts_.AskYesNo(kOutOfRangeQuestion)) {
    return;
  }

  // A field still being typed in ("", "-" or "+") stands for 0. The files take "." for
  // the decimal separator, whatever the fields show.
  auto text = [this](FieldId id) {
    const FieldModel& field = Field(id);
    return field.IsEntryInProgress() ? std::string("0") : FieldTextToFileText(field.Text());
  };

  // Both files' new lines are made first: a record that cannot be written stops the
  // save before either file is touched. A side is written only when it changed: the
  // records its file holds are rewritten in place, and a record it lacks is added when
  // its fields were changed.
  const auto plan = [&](RecordFile file) {
    std::vector<PendingRecord> present;
    std::vector<PendingRecord> missing;
    FilePlan result;
    for (const RecordSpec& record : kRecords) {
      result.lines[static_cast<std::size_t>(record.id)] = LineOf(record.id);
      if (record.file != file || (LineOf(record.id) == -1 && !RecordEdited(record.id))) {
        continue;
      }
      std::string written(record.opening);
      for (std::size_t k = 0; k < record.fieldCount; ++k) {
        if (k > 0) {
          written += ' ';
        }
        written += text(RecordField(record, k));
        written += record.unit;
      }
      written += record.closing;
      (LineOf(record.id) == -1 ? missing : present)
          .push_back({record.id, record.keyword, LineOf(record.id), std::move(written)});
    }
    TUnicodeStringList& list = LinesOf(file);
    const std::string& fileName = file == RecordFile::Car ? CarFileName : ShapeFileName;
    result.updates = PrepareLines(list, fileName, present);
    result.insertions = PlanInsertions(list, result.updates, fileName, missing, result.lines);
    return result;
  };
  FilePlan carPlan;
  if (CarChanged) {
    carPlan = plan(RecordFile::Car);
  }
  FilePlan boxPlan;
  if (BoxChanged) {
    boxPlan = plan(RecordFile::Shape);
  }
  AddedRecords.clear();
  // After a write, the records' lines are those of the file as written.
  const auto written = [this](const FilePlan& done, RecordFile file) {
    for (const RecordSpec& record : kRecords) {
      if (record.file == file) {
        LineOf(record.id) = done.lines[static_cast<std::size_t>(record.id)];
        edited_[static_cast<std::size_t>(record.id)] = false;
      }
    }
    for (const LineInsertion& insertion : done.insertions) {
      AddedRecords.push_back({insertion.record, insertion.index});
    }
  };

  // A side's flag is cleared only once its file is written: after a failure the change
  // stays savable and the next save tries again.
  // A declined overwrite ends the save there, silently, as a declined question does.
  if (CarChanged) {
    const auto backup =
        BackupForWrite(prompts_, CarFileName, CarStamp, CarBackupName, BackupCounter);
    if (!backup) {
      return;
    }
    WriteLines(CarLines, carPlan, CarFileName, *backup);
    written(carPlan, RecordFile::Car);
    CarChanged = false;
    CarStamp = StatFile(CarFileName);
  }
  if (BoxChanged) {
    const auto backup =
        BackupForWrite(prompts_, ShapeFileName, ShapeStamp, ShapeBackupName, BackupCounter);
    if (!backup) {
      return;
    }
    WriteLines(BoxLines, boxPlan, ShapeFileName, *backup);
    written(boxPlan, RecordFile::Shape);
    BoxChanged = false;
    ShapeStamp = StatFile(ShapeFileName);
  }

  Commands.SetSaveCommands(false);
  RecheckRanges();
}

}  // namespace dravik
