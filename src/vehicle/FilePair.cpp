#include "vehicle/FilePair.h"

#include <cstdio>

#include "platform/CodePage.h"
#include "platform/Files.h"
#include "vehicle/Errors.h"

namespace dravik {
namespace {

constexpr const char* kFieldNames[kFieldCount] = {
    "CarSizeX",  "CarSizeY",  "CarSizeZ",  "ITX",       "ITY",       "ITZ",
    "COGX",      "COGY",      "COGZ",      "BoxLowerX", "BoxLowerY", "BoxLowerZ",
    "BoxUpperX", "BoxUpperY", "BoxUpperZ", "BoxSizeX",  "BoxSizeY",  "BoxSizeZ"};

constexpr Extended kFieldBound = 65535;

bool ExtensionAllowed(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) {
    return false;
  }
  std::string ext = name.substr(dot);
  for (char& c : ext) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return ext == ".eng" || ext == ".wag" || ext == ".sd";
}

std::string NumberedSuffix(std::int32_t counter) {
  char buf[32];
  std::snprintf(buf, sizeof buf, ".%u.bak", static_cast<unsigned>(counter));
  return buf;
}

std::string ListTextUtf8(const TUnicodeStrings& list) {
  return list.Unicode() ? list.Text() : AnsiToUtf8(list.Text());
}

}  // namespace

const char* const kFileRule =
    "\r\n****----****----****----****----****----****----****----****\r\n";

std::string BackupSuffixOf(std::int32_t counter) {
  return counter == 0 ? ".bak" : NumberedSuffix(counter);
}

const char* FieldName(FieldId id) {
  return kFieldNames[static_cast<int>(id)];
}

std::optional<FieldId> FieldByName(std::string_view name) {
  for (int i = 0; i < kFieldCount; ++i) {
    if (name == kFieldNames[i]) {
      return static_cast<FieldId>(i);
    }
  }
  return std::nullopt;
}

Side FieldSide(FieldId id) {
  const int i = static_cast<int>(id);
  if (i <= static_cast<int>(FieldId::COGZ)) {
    return Side::Car;
  }
  if (i <= static_cast<int>(FieldId::BoxUpperZ)) {
    return Side::Box;
  }
  return Side::Derived;
}

namespace {
template <std::size_t... I>
std::array<FieldModel, kFieldCount> MakeFields(std::index_sequence<I...>) {
  return {FieldModel(kFieldNames[I])...};
}
}  // namespace

FilePair::FilePair(Prompts& prompts)
    : prompts_(prompts), fields_(MakeFields(std::make_index_sequence<kFieldCount>{})) {
  for (int i = 0; i < kFieldCount; ++i) {
    FieldModel& f = fields_[i];
    f.SetMinValue(-kFieldBound);
    f.SetMaxValue(kFieldBound);
    switch (FieldSide(static_cast<FieldId>(i))) {
      case Side::Car:
        f.OnChange = [this](FieldModel& field) { FloatChangeCar(field); };
        break;
      case Side::Box:
        f.OnChange = [this](FieldModel& field) { FloatChangeBox(field); };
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
  Loaded = false;
  SetCaption("Dravik");
  for (const char axis : {'X', 'Y', 'Z'}) {
    const int a = axis - 'X';
    for (FieldId base : {FieldId::BoxSizeX, FieldId::BoxLowerX, FieldId::BoxUpperX,
                         FieldId::CarSizeX, FieldId::ITX, FieldId::COGX}) {
      ClearField(Field(static_cast<FieldId>(static_cast<int>(base) + a)));
    }
  }
}

void FilePair::PrepareFileName(std::string& path) {
  std::string folder;
  if (!WorkFolder.empty()) {
    folder = WorkFolder;
  } else {
    folder = FolderPart(path);
    if (folder.empty()) {
      folder = GetCurrentFolder();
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
  text += ListTextUtf8(BoxLines);
  text += kFileRule;
  text += CarFileName;
  text += kFileRule;
  text += ListTextUtf8(CarLines);
  text += kFileRule;
  return text;
}

}  // namespace dravik
