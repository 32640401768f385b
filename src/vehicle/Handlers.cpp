#include "vehicle/FilePair.h"

#include "vehicle/Errors.h"

namespace dravik {

void FilePair::FloatChangeCar(FieldModel& field) {
  // Values written while a pair is read raise no checks.
  if (!Loaded) {
    return;
  }
  CarChanged = true;
  MarkEdited(field);
  Commands.SetSaveCommands(true);
  if (CheckNumber(field)) {
    Fail(LastFieldError);
  }
  RecheckRanges();
}

void FilePair::FloatChangeBox(FieldModel& field) {
  if (!Loaded) {
    return;
  }
  BoxChanged = true;
  MarkEdited(field);
  Commands.SetSaveCommands(true);
  if (CheckNumber(field)) {
    Fail(LastFieldError);
  }
  RecheckRanges();
}

void FilePair::MarkEdited(const FieldModel& field) {
  const auto index = static_cast<int>(&field - fields_.data());
  if (index >= 0 && index < kFieldCount) {
    edited_[static_cast<std::size_t>(RecordOf(FieldAt(index)).id)] = true;
  }
}

void FilePair::FloatExit(FieldModel& field) {
  if (!Loaded) {
    return;
  }
  // Leaving an entry in progress makes it a number; the change runs the change handler.
  if (field.IsEntryInProgress()) {
    field.SetText("0");
  }
  if (CheckNumber(field)) {
    Fail(LastFieldError);
  }
  RecheckRanges();
}

}  // namespace dravik
