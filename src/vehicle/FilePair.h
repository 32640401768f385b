#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Files.h"
#include "text/UnicodeStrings.h"
#include "vehicle/Commands.h"
#include "vehicle/FieldModel.h"
#include "vehicle/Prompts.h"

namespace dravik {

// The eighteen fields, in the order of their declaration.
enum class FieldId {
  CarSizeX,
  CarSizeY,
  CarSizeZ,
  ITX,
  ITY,
  ITZ,
  COGX,
  COGY,
  COGZ,
  BoxLowerX,
  BoxLowerY,
  BoxLowerZ,
  BoxUpperX,
  BoxUpperY,
  BoxUpperZ,
  BoxSizeX,
  BoxSizeY,
  BoxSizeZ,
};
inline constexpr int kFieldCount = 18;

// The field's name as the window's control carries it ("CarSizeX").
const char* FieldName(FieldId id);
// The field of that name; nullopt when there is none.
std::optional<FieldId> FieldByName(std::string_view name);

// Which side of the pair a field belongs to.
enum class Side { Car, Box, Derived };
Side FieldSide(FieldId id);

// What the core remembers of a file when it read it (or last wrote it), to see later
// whether another program changed it meanwhile; nullopt when unknown.
using FileStamp = std::optional<FileIdentity>;

// One opened engine/wagon file and its shape descriptor: the line lists, flags, line
// indices, names and the eighteen fields, with every operation the window's handlers
// run. Free of any window library; it reaches the user through Prompts.
class FilePair {
 public:
  explicit FilePair(Prompts& prompts);
  FilePair(const FilePair&) = delete;
  FilePair& operator=(const FilePair&) = delete;

  // --- state ---
  TUnicodeStringList CarLines;
  TUnicodeStringList BoxLines;
  bool BoxChanged = false;
  bool CarChanged = false;
  int SizeLine = -1;
  int InertiaLine = -1;
  int BoundingBoxLine = -1;
  int GravityLine = -1;
  bool Loaded = false;

  std::int32_t BackupCounter = 0;
  std::string CarFileName;
  std::string ShapeFileName;
  std::string WorkFolder;
  std::string CarBackupName;
  std::string ShapeBackupName;
  std::string BackupSuffix = ".bak";
  std::string LastFieldError;
  std::string ProgramFolder;

  CommandFlags Commands;

  FieldModel& Field(FieldId id) { return fields_[static_cast<int>(id)]; }
  const FieldModel& Field(FieldId id) const { return fields_[static_cast<int>(id)]; }

  // The window's caption: "MSTS Dravik" at start.
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  std::function<void(const std::string&)> OnCaptionChanged;

  Prompts& GetPrompts() { return prompts_; }

  // --- fields and names ---
  void ClearField(FieldModel& field);
  void ClearFields();
  // Makes the path a full path in the working folder, tests its extension and moves
  // BackupSuffix past existing backups. Fails with "Can only open .eng and .wag files.".
  void PrepareFileName(std::string& path);
  void PickBackupNames();

  // --- reading ---
  // Opens the pair whose engine/wagon file is CarFileName; raises the program's error.
  void OpenFiles();
  // Sets CarFileName to the path and opens its pair, as OpenFiles.
  void Open(const std::string& path);
  void ReadValues();

  // --- rules and Fix ---
  bool CheckRanges();
  bool CheckNumber(FieldModel& field);
  void FixPair(FieldModel& size, FieldModel& inertia);
  void FixCarSizeClick();

  // --- saving ---
  void FileSave();

  // --- the window's handlers ---
  void FloatChangeCar(FieldModel& field);
  void FloatChangeBox(FieldModel& field);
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
  Prompts& prompts_;
  std::array<FieldModel, kFieldCount> fields_;
  std::string caption_ = "MSTS Dravik";
};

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
