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
#include "vehicle/Numbers.h"
#include "vehicle/RecordLine.h"

namespace dravik {
namespace {

// The fields a save writes, in the order their numbers are checked.
constexpr FieldId kWrittenFields[] = {
    FieldId::CarSizeX,  FieldId::CarSizeY,  FieldId::CarSizeZ,  FieldId::ITX,
    FieldId::ITY,       FieldId::ITZ,       FieldId::BoxLowerX, FieldId::BoxLowerY,
    FieldId::BoxLowerZ, FieldId::BoxUpperX, FieldId::BoxUpperY, FieldId::BoxUpperZ,
    FieldId::COGX,      FieldId::COGY,      FieldId::COGZ,
};

constexpr const char* kOutOfRangeQuestion =
    "Data contains out of range values!\r\nPress Yes to save.";

// One record to be written: its keyword, the line reading found it on, its new text.
struct PendingRecord {
  std::string_view keyword;
  int line = -1;
  std::string text;
};

// The new text of the lines of one file, by index.
using LineUpdates = std::vector<std::pair<int, std::string>>;

// A stretch of an old line that a rewrite keeps, and where it stands in the new line.
struct KeptPart {
  std::size_t oldBegin = 0;
  std::size_t length = 0;
  std::size_t newBegin = 0;
};

// Where a rewritten line kept the old text, and where its records' new texts stand.
struct LineRewrite {
  std::vector<KeptPart> kept;
  std::vector<std::pair<std::size_t, std::size_t>> written;  // begin and length in the new line
};

// Maps the rewrite of `line` into `newLine`. A line that became a tab and its one record
// kept nothing but blanks.
LineRewrite MapRewrite(std::string_view line, std::string_view maskedLine,
                       const std::vector<RecordText>& onLine, std::string_view newLine) {
  std::vector<std::pair<RecordSpan, std::size_t>> spans;  // each with its new text's length
  for (const RecordText& record : onLine) {
    const RecordSpan span = FindRecordSpan(maskedLine, record.keyword);
    spans.emplace_back(span, ReplacementText(maskedLine, span, record).size());
  }
  std::sort(spans.begin(), spans.end(),
            [](const auto& a, const auto& b) { return a.first.begin < b.first.begin; });
  LineRewrite map;
  std::size_t oldPos = 0;
  std::size_t newPos = 0;
  for (const auto& [span, newLength] : spans) {
    map.kept.push_back({oldPos, span.begin - oldPos, newPos});
    newPos += span.begin - oldPos;
    map.written.emplace_back(newPos, newLength);
    newPos += newLength;
    oldPos = span.end;
  }
  map.kept.push_back({oldPos, line.size() - oldPos, newPos});
  for (const KeptPart& part : map.kept) {
    if (part.newBegin + part.length > newLine.size() ||
        newLine.substr(part.newBegin, part.length) != line.substr(part.oldBegin, part.length)) {
      return {{}, {{1, newLine.size() - 1}}};  // a tab, then the record
    }
  }
  return map;
}

// Computes the new record lines of one file without touching the list. Records on the
// same line are rewritten together, each in its own place.
LineUpdates PrepareLines(const TUnicodeStrings& list, const std::string& fileName,
                         const std::vector<PendingRecord>& records) {
  // The records' places are found in the masked text, as reading found them, so that a
  // ")" in a comment does not count. Masking keeps every line's length and line break.
  std::string masked = list.Text();
  MaskComments(masked);

  const int count = list.Count();
  for (const PendingRecord& record : records) {
    if (record.line < 0 || record.line >= count) {
      Fail("Cannot save " + fileName + ": line " + std::to_string(record.line + 1) +
           " is no longer there");
    }
  }

  LineUpdates updates;
  std::vector<LineRewrite> maps;  // of each update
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
        updates.emplace_back(i, RewriteRecordLine(line, maskedLine, onLine));
        maps.push_back(MapRewrite(line, maskedLine, onLine, updates.back().second));
      } catch (const RecordLineError& e) {
        Fail("Cannot save " + fileName + ": line " + std::to_string(i + 1) + ": " + e.what());
      }
    }
    offset += line.size() + 2;  // CR LF
  }
  if (updates.empty()) {
    return updates;
  }

  // Everything but the records' own text must read as before, and their new text must be
  // read. A block keyword or "_" inside a record's old text can open a block that reaches
  // past the record: rewriting the record would bring what that block hid into the file.
  // A record whose "(" opens a block begun before it is read from what follows the block:
  // its new values would stand hidden in the block.
  std::string text;
  text.reserve(masked.size());
  for (int i = 0, u = 0; i < count; ++i) {
    const bool updated = u < static_cast<int>(updates.size()) && updates[u].first == i;
    text += updated ? updates[u++].second : list.Strings(i);
    text += "\r\n";
  }
  MaskComments(text);
  std::size_t oldOffset = 0;
  std::size_t newOffset = 0;
  int cause = -1;  // the last rewritten line so far: what changed the reading comes from it
  for (int i = 0, u = 0; i < count; ++i) {
    const std::size_t oldLength = list.Strings(i).size();
    const bool updated = u < static_cast<int>(updates.size()) && updates[u].first == i;
    const std::size_t newLength = updated ? updates[u].second.size() : oldLength;
    bool same = true;
    if (updated) {
      cause = i;
      for (const KeptPart& part : maps[u].kept) {
        same = same && masked.compare(oldOffset + part.oldBegin, part.length, text,
                                      newOffset + part.newBegin, part.length) == 0;
      }
      for (const auto& [begin, length] : maps[u].written) {
        if (std::string_view(text).substr(newOffset + begin, length) !=
            std::string_view(updates[u].second).substr(begin, length)) {
          Fail("Cannot save " + fileName + ": line " + std::to_string(i + 1) +
               ": the record stands in a block that hides its values");
        }
      }
      ++u;
    } else {
      same = masked.compare(oldOffset, oldLength, text, newOffset, newLength) == 0;
    }
    if (!same) {
      Fail("Cannot save " + fileName + ": line " + std::to_string(cause + 1) +
           ": the record's text opens a block that reaches past it");
    }
    oldOffset += oldLength + 2;
    newOffset += newLength + 2;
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
    for (const auto& [index, text] : updates) {
      old.push_back(list.Strings(index));
      list.Put(index, text);
    }
    ReplaceFileSafely(fileName, list.SaveToBytes(), backupName);
  } catch (...) {
    for (std::size_t k = 0; k < old.size(); ++k) {
      list.Put(updates[k].first, old[k]);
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
  for (const FieldId id : kWrittenFields) {
    if (CheckNumber(Field(id))) {
      Fail("Cannot save invalid data.\r\n" + LastFieldError);
    }
  }

  // The button's state stands for the last range check; the rules are not run again.
  if (Commands.Enabled(Command::FixCarSizeButton) && !prompts_.AskYesNo(kOutOfRangeQuestion)) {
    return;
  }

  // A field still being typed in ("", "-" or "+") stands for 0. The files take "." for
  // the decimal separator, whatever the fields show.
  auto text = [this](FieldId id) {
    const FieldModel& field = Field(id);
    return field.IsEntryInProgress() ? std::string("0") : FieldTextToFileText(field.Text());
  };

  // Both files' new lines are made first: a record that cannot be rewritten stops the
  // save before either file is touched.
  LineUpdates carUpdates;
  if (CarChanged) {
    std::vector<PendingRecord> records;
    if (SizeLine != -1) {
      records.push_back({"Size", SizeLine,
                         "Size ( " + text(FieldId::CarSizeX) + "m " + text(FieldId::CarSizeY) +
                             "m " + text(FieldId::CarSizeZ) + "m )"});
    }
    if (InertiaLine != -1) {
      records.push_back({"InertiaTensor", InertiaLine,
                         "InertiaTensor ( Box (" + text(FieldId::ITX) + "m " + text(FieldId::ITY) +
                             "m " + text(FieldId::ITZ) + "m) )"});
    }
    if (GravityLine != -1) {
      records.push_back({"CentreOfGravity", GravityLine,
                         "CentreOfGravity ( " + text(FieldId::COGX) + "m " + text(FieldId::COGY) +
                             "m " + text(FieldId::COGZ) + "m )"});
    }
    carUpdates = PrepareLines(CarLines, CarFileName, records);
  }
  LineUpdates boxUpdates;
  if (BoxChanged) {
    std::vector<PendingRecord> records;
    if (BoundingBoxLine != -1) {
      records.push_back({"ESD_Bounding_Box", BoundingBoxLine,
                         "ESD_Bounding_Box ( " + text(FieldId::BoxLowerX) + " " +
                             text(FieldId::BoxLowerY) + " " + text(FieldId::BoxLowerZ) + " " +
                             text(FieldId::BoxUpperX) + " " + text(FieldId::BoxUpperY) + " " +
                             text(FieldId::BoxUpperZ) + " )"});
    }
    boxUpdates = PrepareLines(BoxLines, ShapeFileName, records);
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
  Commands.Set(Command::FixCarSizeButton, CheckRanges());
}

}  // namespace dravik
