/*
 * Builds the fields of a pair and handles what surrounds reading and saving: caption, backup
 * names, the question before changes are lost, and the display text. The constructor ties each
 * editable field to handlers that do nothing until Loaded is true. PrepareFileName and
 * PickBackupNames advance the same counter and suffix, the first for one name, the second until
 * both files have a free backup name.
 */
#include "vehicle/FilePair.h"

#include <cstdio>

#include "platform/Ascii.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "vehicle/Errors.h"

namespace dravik {
namespace {

bool ExtensionAllowed(std::string_view name) {
  return IsVehicleFileName(name) || EndsWithIgnoringAsciiCase(name, ".sd");
}

std::string NumberedSuffix(std::int32_t counter) {
  // The longest result, ten digits between "." and ".bak", takes 16 bytes with its final NUL.
  char buf[32];
  std::snprintf(buf, sizeof buf, ".%u.bak", static_cast<unsigned>(counter));
  return buf;
}

std::string ListTextUtf8(const TUnicodeStrings& list) {
  return list.Unicode() ? list.Text() : AnsiToUtf8(list.Text());
}

}  // namespace

std::string LengthWarningText() {
  std::string text;
  for (const char* line : kLengthWarningLines) {
    // The text is empty only before the first line, so blanks go between lines and none leads.
    if (!text.empty()) {
      text += ' ';
    }
    text += line;
  }
  return text;
}

const char* const kFileRule =
    "\r\n****----****----****----****----****----****----****----****\r\n";

std::string BackupSuffixOf(std::int32_t counter) {
  return counter == 0 ? ".bak" : NumberedSuffix(counter);
}

bool IsVehicleFileName(std::string_view name) {
  return EndsWithIgnoringAsciiCase(name, ".eng") || EndsWithIgnoringAsciiCase(name, ".wag");
}

namespace {
// Expands to one FieldModel for each position, in FieldId order, which Field() relies on when it
// indexes the array.
template <std::size_t... I>
std::array<FieldModel, kFieldCount> MakeFields(std::index_sequence<I...>) {
  return {FieldModel(FieldName(FieldAt(static_cast<int>(I))))...};
}
}  // namespace

FilePair::FilePair(Prompts& prompts)
    : prompts_(prompts), fields_(MakeFields(std::make_index_sequence<kFieldCount>{})) {
  for (int i = 0; i < kFieldCount; ++i) {
    FieldModel& f = fields_[i];
    f.SetMinValue(-kFieldLimit);
    f.SetMaxValue(kFieldLimit);
    switch (FieldSide(FieldAt(i))) {
      case Side::Car:
        // The handlers capture this, so the pair must stay at its address; the deleted copy
        // operations ensure that.
        f.OnChange = [this](FieldModel& field) { FloatChangeCar(field); };
        f.OnExit = [this](FieldModel& field) { FloatExit(field); };
        break;
      case Side::Box:
        f.OnChange = [this](FieldModel& field) { FloatChangeBox(field); };
        f.OnExit = [this](FieldModel& field) { FloatExit(field); };
        break;
      case Side::Derived:
        f.SetReadOnly(true);
        break;
    }
  }
}

void FilePair::SetCaption(const std::string& caption) {
  if (caption_ == caption) {
    return;
  }
  caption_ = caption;
  if (OnCaptionChanged) {
    OnCaptionChanged(caption_);
  }
}

void FilePair::ClearField(FieldModel& field) {
  field.SetValue(0);
  field.SetColor(Colour::Window);
  field.SetFontColor(Colour::WindowText);
}

void FilePair::ClearFields() {
  // While this is false the change handlers return at once, so zeroing the fields below marks
  // neither file as changed.
  Loaded = false;
  SetCaption("Dravik");
  for (const char axis : {'X', 'Y', 'Z'}) {
    const int a = axis - 'X';
    for (FieldId base : {FieldId::BoxSizeX, FieldId::BoxLowerX, FieldId::BoxUpperX,
                         FieldId::CarSizeX, FieldId::ITX, FieldId::COGX}) {
      ClearField(Field(AxisOf(base, a)));
    }
  }
}

void FilePair::PrepareFileName(std::string& path) {
  std::string folder;
  // A WorkFolder already set wins over the folder in the path.
  if (!WorkFolder.empty()) {
    folder = WorkFolder;
  } else {
    folder = FolderPart(path);
    if (folder.empty()) {
      folder = GetCurrentFolder();
      // The empty test comes first because back() needs a character.
      if (folder.empty() || !IsFolderSeparator(folder.back())) {
        folder += FolderSeparator();
      }
    }
    WorkFolder = folder;
  }
  const std::string name = NamePart(path);
  if (!ExtensionAllowed(NamePart(name))) {
    Fail("Can only open .eng and .wag files.");
  }
  // Starting at 0 with ".bak" and ".1.bak" taken, this stops at counter 2 and ".2.bak".
  while (FileExists(folder + name + BackupSuffix)) {
    ++BackupCounter;
    BackupSuffix = NumberedSuffix(BackupCounter);
  }
  path = folder + name;
}

void FilePair::PickBackupNames() {
  for (;;) {
    const std::string car = CarFileName + BackupSuffix;
    const std::string box = ShapeFileName + BackupSuffix;
    // One suffix must be free for both: if only the shape's ".bak" exists, both files move on to
    // ".1.bak".
    if (!FileExists(car) && !FileExists(box)) {
      CarBackupName = car;
      ShapeBackupName = box;
      return;
    }
    ++BackupCounter;
    BackupSuffix = NumberedSuffix(BackupCounter);
  }
}

bool FilePair::MayDiscardChanges() {
  if (!CarChanged && !BoxChanged) {
    return true;
  }
  return prompts_.AskYesNo(kDiscardQuestion);
}

void FilePair::EditUndo() {
  if (prompts_.AskYesNo(kDiscardQuestion)) {
    OpenFiles();
  }
}

void FilePair::CancelButtonClick() {
  EditUndo();
}

std::string FilePair::DisplayText() const {
  if (!Loaded) {
    return {};
  }
  std::string text;
  text += ShapeFileName;
  text += kFileRule;
  // The lists hold lines as read or last written, so unsaved field edits do not show here.
  text += ListTextUtf8(BoxLines);
  text += kFileRule;
  text += CarFileName;
  text += kFileRule;
  text += ListTextUtf8(CarLines);
  text += kFileRule;
  return text;
}

}  // namespace dravik
