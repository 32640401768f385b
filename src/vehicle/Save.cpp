#include <algorithm>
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
#include "vehicle/RecordLine.h"

namespace dravik {
namespace {

constexpr const char* kOutOfRangeQuestion =
    "Data contains out of range values!\r\nPress Yes to save.";

// One record to be written: its keyword, the line reading found it on, its new text.
struct PendingRecord {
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

// Writes the list with its new lines to the file. The list holds the new lines only once
// the file does, so after a failure it still matches the file on disk.
void WriteLines(TUnicodeStringList& list, const LineUpdates& updates, const std::string& fileName,
                const std::string& backupName) {
  std::vector<std::string> old;
  old.reserve(updates.size());
  try {
    for (const LineUpdate& update : updates) {
      old.push_back(list.Strings(update.index));
      list.Put(update.index, update.line.text);
    }
    ReplaceFileSafely(fileName, list.SaveToBytes(), backupName);
  } catch (...) {
    for (std::size_t k = 0; k < old.size(); ++k) {
      list.Put(updates[k].index, old[k]);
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

  // A field still being typed in ("", "-" or "+") stands for 0.
  auto text = [this](FieldId id) {
    const FieldModel& field = Field(id);
    return field.IsEntryInProgress() ? std::string("0") : field.Text();
  };

  // Both files' new lines are made first: a record that cannot be rewritten stops the
  // save before either file is touched. A side is written only when it changed, and only
  // the records its file holds.
  std::vector<PendingRecord> carRecords;
  std::vector<PendingRecord> boxRecords;
  for (const RecordSpec& record : kRecords) {
    const bool car = record.file == RecordFile::Car;
    if (!(car ? CarChanged : BoxChanged) || LineOf(record.id) == -1) {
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
    (car ? carRecords : boxRecords).push_back({record.keyword, LineOf(record.id), written});
  }
  LineUpdates carUpdates;
  if (CarChanged) {
    carUpdates = PrepareLines(CarLines, CarFileName, carRecords);
  }
  LineUpdates boxUpdates;
  if (BoxChanged) {
    boxUpdates = PrepareLines(BoxLines, ShapeFileName, boxRecords);
  }

  // A side's flag is cleared only once its file is written: after a failure the change
  // stays savable and the next save tries again.
  // A declined overwrite ends the save there, silently, as a declined question does.
  if (CarChanged) {
    const auto backup =
        BackupForWrite(prompts_, CarFileName, CarStamp, CarBackupName, BackupCounter);
    if (!backup) {
      return;
    }
    WriteLines(CarLines, carUpdates, CarFileName, *backup);
    CarChanged = false;
    CarStamp = StatFile(CarFileName);
  }
  if (BoxChanged) {
    const auto backup =
        BackupForWrite(prompts_, ShapeFileName, ShapeStamp, ShapeBackupName, BackupCounter);
    if (!backup) {
      return;
    }
    WriteLines(BoxLines, boxUpdates, ShapeFileName, *backup);
    BoxChanged = false;
    ShapeStamp = StatFile(ShapeFileName);
  }

  Commands.SetSaveCommands(false);
  RecheckRanges();
}

}  // namespace dravik
