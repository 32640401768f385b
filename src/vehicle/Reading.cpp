#include <string>
#include <string_view>
#include <vector>

#include "platform/Errors.h"
#include "platform/Files.h"
#include "vehicle/Errors.h"
#include "vehicle/FilePair.h"
#include "vehicle/RecordSearch.h"
#include "vehicle/Numbers.h"
#include "vehicle/SplitTokens.h"

namespace dravik {
namespace {

// The list index error of a line list, raised when WagonShape has no name after it.
[[noreturn]] void ListIndexError(int index) {
  throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
}

// A shape name written in one pair of quotes, as MSTS and Open Rails accept it, is the
// name inside them.
std::string_view Unquoted(std::string_view name) {
  if (name.size() >= 2 && (name.front() == '"' || name.front() == '\'') &&
      name.back() == name.front()) {
    return name.substr(1, name.size() - 2);
  }
  return name;
}

}  // namespace

void FilePair::OpenFiles() {
  ClearFields();
  BoxChanged = false;
  CarChanged = false;
  for (Command c :
       {Command::CancelButton, Command::SpeedButtonUndo, Command::SpeedButtonSave,
        Command::EditUndoItem, Command::FileSaveItem, Command::OKButton, Command::FixCarSizeButton,
        Command::SpeedButtonDisplay, Command::EditDisplayfilesItem}) {
    Commands.Set(c, false);
  }
  SizeLine = -1;
  InertiaLine = -1;
  BoundingBoxLine = -1;
  GravityLine = -1;
  WorkFolder.clear();
  BackupSuffix = ".bak";
  BackupCounter = 0;
  CarStamp.reset();
  ShapeStamp.reset();
  edited_.fill(false);
  AddedRecords.clear();
  PrepareFileName(CarFileName);
  CarLines.Clear();
  BoxLines.Clear();
  SetCaption("Dravik - " + NamePart(CarFileName));
  ReadValues();
}

void FilePair::Open(const std::string& path) {
  CarFileName = path;
  OpenFiles();
}

namespace {

// The file's name, for a cause: the folder is the one the user opened.
std::string Named(const std::string& path) {
  return std::string(NamePart(path));
}

// Why a file could not be loaded, after its name.
std::string LoadCause(const std::string& path, const FileError& error) {
  return Named(path) + ": " + (error.Reason().empty() ? "cannot be read" : error.Reason());
}

}  // namespace

void FilePair::ReadValues() {
  Loaded = false;
  std::string cause;  // what went wrong, in words, once it is known
  try {
    // Each file is read once: the lists keep the text as loaded, for saving and display,
    // and the searches run on a masked copy. So the line indices found always name lines
    // of the very version of the file that the lists hold. The stamp comes first: a change
    // made while loading then shows at save time.
    CarStamp = StatFile(CarFileName);
    CarFileBytes.reset();
    try {
      std::string bytes = ReadWholeFile(CarFileName);
      CarLines.LoadFromBytes(bytes);
      CarFileBytes = std::move(bytes);
    } catch (const FileError& e) {
      cause = LoadCause(CarFileName, e);
      throw;
    }
    const MaskedLines car(CarLines);

    std::vector<std::string_view> after;
    const int shapeLine = FindRecord(car, kShapeKeyword, kShapeSet, 1, after);
    if (shapeLine < 0) {
      cause = "no WagonShape record";
      Fail("Shapefile name not found.");
    }
    if (after.empty()) {
      cause = "line " + std::to_string(shapeLine + 1) + ": the WagonShape record names no shape";
      ListIndexError(1);
    }
    const std::string named(Unquoted(after[0]));
    // Only the name part counts: the descriptor is always looked for in WorkFolder.
    ShapeFileName = NamePart(named);
    ShapeFileName += 'd';
    PrepareFileName(ShapeFileName);
    {
      // Names written in the files often differ in case from the names on disk; an 8-bit
      // file names the shape in its code page, the disk mostly in UTF-8.
      const std::string name = NamePart(ShapeFileName);
      const auto real = CarLines.Unicode() ? FindFileIgnoringCase(WorkFolder, name)
                                           : FindFileByAnsiName(WorkFolder, name);
      if (!real) {
        cause = Named(ShapeFileName) + ": no such file (WagonShape names " + named + ")";
        Fail("Shapefile file not found.");
      }
      ShapeFileName = WorkFolder + *real;
    }

    ShapeStamp = StatFile(ShapeFileName);
    try {
      BoxLines.LoadFromFile(ShapeFileName);
    } catch (const FileError& e) {
      cause = LoadCause(ShapeFileName, e);
      throw;
    }
    const MaskedLines box(BoxLines);
    PickBackupNames();

    for (const RecordSpec& record : kRecords) {
      const bool inCar = record.file == RecordFile::Car;
      const int found = FindRecord(inCar ? car : box, record.keyword, kRecordSet,
                                   record.skip + record.fieldCount, after);
      if (found >= 0) {
        LineOf(record.id) = found;
        // Where the record stands, for a cause: made only when one is needed.
        const auto where = [&] {
          return (inCar ? std::string() : Named(ShapeFileName) + " ") + "line " +
                 std::to_string(found + 1) + ": the " + std::string(record.keyword) + " record";
        };
        if (after.size() < record.needed) {
          const std::size_t values = after.size() > record.skip ? after.size() - record.skip : 0;
          cause = where() + " has " + std::to_string(values) +
                  (values == 1 ? " value, " : " values, ") +
                  std::to_string(record.needed - record.skip) + " expected";
          Fail(record.shortError);
        }
        for (std::size_t k = 0; k < record.fieldCount; ++k) {
          const std::string_view value = after[record.skip + k];
          Extended number = 0;
          try {
            number = FileTextToNumber(value);
          } catch (const ConversionError&) {
            cause = where() + "'s value \"" + std::string(value) + "\" is not a number";
            throw;
          }
          Field(RecordField(record, k)).SetValue(number);
        }
      }
      // The fields of a record that a file may lack are usable only when it has it.
      if (record.optional) {
        for (std::size_t k = 0; k < record.fieldCount; ++k) {
          Field(RecordField(record, k)).SetEnabled(found >= 0);
        }
      }
    }

    RecheckRanges();

    Loaded = true;
    Commands.SetDisplayCommands(true);
  } catch (const ConversionError&) {
    ClearFields();
    throw ReadError(
        "Invalid numbers in size or bounding box.\r\n"
        "Feet and inches must be manually converted to meters.",
        cause);
  } catch (...) {
    ClearFields();
    throw ReadError("File Error. File is not a valid MSTS file.", cause);
  }
}

}  // namespace dravik
