#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Files.h"
#include "text/UnicodeStrings.h"
#include "vehicle/Commands.h"
#include "vehicle/FieldModel.h"
#include "vehicle/Fields.h"
#include "vehicle/Prompts.h"
#include "vehicle/Records.h"

namespace dravik {

// What the core remembers of a file when it read it (or last wrote it), to see later
// whether another program changed it meanwhile; nullopt when unknown.
using FileStamp = std::optional<FileIdentity>;

// One opened engine/wagon file and its shape descriptor: the line lists, flags, line
// indices, names and the eighteen fields, with every operation the window's handlers
// run. Free of any window library; it reaches the user through Prompts.
//
// What it reads and writes is in two tables: the records (Records.h: keyword, file,
// fields, the text a save writes) and the range rules (RangeRules.h: which field is
// compared with what, and the words that explain a mark).
class FilePair {
 public:
  explicit FilePair(Prompts& prompts);
  FilePair(const FilePair&) = delete;
  FilePair& operator=(const FilePair&) = delete;

  // --- state ---
  // The engine/wagon file's lines as read (or last written), comments and all.
  TUnicodeStringList CarLines;
  // The shape descriptor's lines as read (or last written).
  TUnicodeStringList BoxLines;
  // The engine/wagon file's bytes as the pair was read from them (a save leaves them as
  // they were), for a reading that takes the file as it stands, as Open Rails' does;
  // nullopt when it could not be read.
  std::optional<std::string> CarFileBytes;
  // A field of the shape descriptor changed since the pair was read or saved.
  bool BoxChanged = false;
  // A field of the engine/wagon file changed since the pair was read or saved.
  bool CarChanged = false;
  // The line of CarLines that holds Size; -1 when the file has none.
  int SizeLine = -1;
  // The line of CarLines that holds InertiaTensor; -1 when the file has none.
  int InertiaLine = -1;
  // The line of BoxLines that holds ESD_Bounding_Box; -1 when the file has none.
  int BoundingBoxLine = -1;
  // The line of CarLines that holds CentreOfGravity; -1 when the file has none.
  int GravityLine = -1;
  // A pair is read and the fields hold its values; while false the handlers do nothing.
  bool Loaded = false;

  // The number of the backup suffix in use (0 for ".bak", n for ".n.bak").
  std::int32_t BackupCounter = 0;
  // The engine/wagon file, a full path once opened.
  std::string CarFileName;
  // The shape descriptor, found through WagonShape, in WorkFolder.
  std::string ShapeFileName;
  // The engine/wagon file's folder, ending with a separator.
  std::string WorkFolder;
  // Where each file's version as opened goes when it is first rewritten.
  std::string CarBackupName;
  std::string ShapeBackupName;
  // The suffix of both backup names: ".bak", ".1.bak", ...
  std::string BackupSuffix = ".bak";
  // The message of the last field whose text is not a number.
  std::string LastFieldError;
  // The program's own folder, where the help file is.
  std::string ProgramFolder;

  // Which of the window's commands are enabled.
  CommandFlags Commands;

  // A record the last save added to a file that lacked it, and its line there.
  struct AddedRecord {
    RecordId record;
    int line;
  };
  // The records the last save added; cleared by the next open or save.
  std::vector<AddedRecord> AddedRecords;

  // Whether a field of the record changed since the pair was read or its file saved: a
  // save adds a record the file lacks only then.
  bool RecordEdited(RecordId id) const { return edited_[static_cast<std::size_t>(id)]; }

  FieldModel& Field(FieldId id) { return fields_[FieldIndex(id)]; }
  const FieldModel& Field(FieldId id) const { return fields_[FieldIndex(id)]; }

  // The line index member of a record: SizeLine, InertiaLine, GravityLine or
  // BoundingBoxLine.
  int& LineOf(RecordId id);
  int LineOf(RecordId id) const { return const_cast<FilePair*>(this)->LineOf(id); }
  // The line list of the file that holds a record.
  TUnicodeStringList& LinesOf(RecordFile file) {
    return file == RecordFile::Car ? CarLines : BoxLines;
  }

  // Some value was out of range at the last range check: Fix is enabled, and a save asks
  // before it writes.
  bool OutOfRangeAtLastCheck() const { return Commands.Enabled(Command::FixCarSizeButton); }

  // The window's caption: "MSTS Dravik" at start.
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  std::function<void(const std::string&)> OnCaptionChanged;

  Prompts& GetPrompts() { return prompts_; }

  // --- fields and names (FilePair.cpp) ---
  void ClearField(FieldModel& field);
  void ClearFields();
  // Makes the path a full path in the working folder, tests its extension and moves
  // BackupSuffix past existing backups. Fails with "Can only open .eng and .wag files.".
  void PrepareFileName(std::string& path);
  void PickBackupNames();

  // --- reading (Reading.cpp) ---
  // Opens the pair whose engine/wagon file is CarFileName; raises the program's error.
  void OpenFiles();
  // Sets CarFileName to the path and opens its pair, as OpenFiles.
  void Open(const std::string& path);
  void ReadValues();

  // --- rules and Fix (Ranges.cpp, over the rules of RangeRules.h) ---
  bool CheckRanges();
  // Runs CheckRanges and keeps its result: Fix is enabled exactly when something is out
  // of range (OutOfRangeAtLastCheck).
  void RecheckRanges() { Commands.Set(Command::FixCarSizeButton, CheckRanges()); }
  bool CheckNumber(FieldModel& field);
  void FixPair(FieldModel& size, FieldModel& inertia);
  void FixCarSizeClick();

  // --- saving (Save.cpp, over the records of Records.h) ---
  void FileSave();

  // --- the window's handlers (Handlers.cpp) ---
  void FloatChangeCar(FieldModel& field);
  void FloatChangeBox(FieldModel& field);
  // Leaving a field: an entry in progress becomes 0, the number is checked and the
  // ranges run. Each editable field runs it from FieldModel::Leave.
  void FloatExit(FieldModel& field);
  // Undo all and Cancel: ask, then open the same pair again.
  void EditUndo();
  void CancelButtonClick();
  // The question before a loss of changes (open, close): true when there are no changes
  // or the user agreed to drop them.
  bool MayDiscardChanges();
  // The text Display files shows (UTF-8); empty when no pair is loaded.
  std::string DisplayText() const;

  // The stamps taken when the pair was read (or last saved).
  FileStamp CarStamp;
  FileStamp ShapeStamp;

 private:
  // Notes that the field's record was edited.
  void MarkEdited(const FieldModel& field);

  Prompts& prompts_;
  std::array<FieldModel, kFieldCount> fields_;
  std::array<bool, kRecordCount> edited_{};
  std::string caption_ = "MSTS Dravik";
};

inline int& FilePair::LineOf(RecordId id) {
  switch (id) {
    case RecordId::Size:
      return SizeLine;
    case RecordId::InertiaTensor:
      return InertiaLine;
    case RecordId::CentreOfGravity:
      return GravityLine;
    case RecordId::BoundingBox:
      break;
  }
  return BoundingBoxLine;
}

// Whether the name ends in ".eng" or ".wag", in any case: an engine or wagon file.
bool IsVehicleFileName(std::string_view name);

// The length warning shown whenever the car length is entered: one paragraph in the
// window's five lines, with two blanks after each full stop.
inline constexpr const char* kLengthWarningLines[] = {
    "Do not change the length of the car unless you",
    "know what you are doing.  This value will change",
    "how closely the cars are coupled.  It does not",
    "include the length of the couplers and must be",
    "greater than or equal to the bounding box length.",
};

// The length warning's lines joined into one paragraph.
std::string LengthWarningText();

// The suffix of the backup with this number: ".bak" for 0, ".1.bak", ".2.bak", ... after.
// One suffix serves both files of a save, so numbers a save used for one file are passed
// over for the other.
std::string BackupSuffixOf(std::int32_t counter);

// The question that guards every loss of changes.
inline constexpr const char* kDiscardQuestion =
    "The data has changed!\r\nPress Yes to discard all changes.";

// The rule between the files of the display: CR LF, "****----" seven times, "****", CR LF.
extern const char* const kFileRule;

}  // namespace dravik
