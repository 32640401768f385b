#include "vehicle/FilePair.h"

namespace dravik {
namespace {

// CheckNumber marks a number above this with a red font; there is no lower test.
constexpr Extended kNumberLimit = 65535;

FieldId Axis(FieldId xField, int axis) {
  return static_cast<FieldId>(static_cast<int>(xField) + axis);
}

}  // namespace

bool FilePair::CheckRanges() {
  using F = FieldId;
  for (int a = 0; a < 3; ++a) {
    // Written through Value, so clamped; the rows below read the clamped text back.
    Field(Axis(F::BoxSizeX, a))
        .SetValue(Field(Axis(F::BoxUpperX, a)).Value() - Field(Axis(F::BoxLowerX, a)).Value());
  }

  const auto v = [this](F id) { return Field(id).Value(); };
  bool result = false;
  const auto row = [&](F id, bool skippable, bool outOfRange) {
    FieldModel& field = Field(id);
    // A text that is not a number keeps its mark; CheckNumber owns it.
    if (skippable && field.Color() == Colour::Red) {
      return;
    }
    field.SetColor(Colour::Window);
    field.SetFontColor(outOfRange ? Colour::Red : Colour::WindowText);
    if (outOfRange) {
      result = true;
    }
  };

  row(F::CarSizeX, true, v(F::CarSizeX) < 0);
  row(F::CarSizeY, true, v(F::CarSizeY) < 0);
  row(F::CarSizeZ, true, v(F::CarSizeZ) < 0);
  row(F::ITX, true, v(F::ITX) > v(F::CarSizeX) || v(F::ITX) < 0);
  row(F::ITY, true, v(F::ITY) > v(F::CarSizeY) || v(F::ITY) < 0);
  row(F::ITZ, true, v(F::ITZ) > v(F::CarSizeZ) || v(F::ITZ) < 0);
  row(F::BoxSizeX, false, v(F::BoxSizeX) > v(F::CarSizeX) || v(F::BoxSizeX) < 0);
  row(F::BoxSizeY, false, v(F::BoxSizeY) > v(F::CarSizeY) || v(F::BoxSizeY) < 0);
  row(F::BoxSizeZ, false, v(F::BoxSizeZ) > v(F::CarSizeZ) || v(F::BoxSizeZ) < 0);
  // Only the height compares a corner with the car; width and length do not.
  row(F::BoxUpperX, true, v(F::BoxUpperX) < v(F::BoxLowerX));
  row(F::BoxUpperY, true, v(F::BoxUpperY) > v(F::CarSizeY) || v(F::BoxUpperY) < v(F::BoxLowerY));
  row(F::BoxUpperZ, true, v(F::BoxUpperZ) < v(F::BoxLowerZ));
  row(F::BoxLowerX, true, v(F::BoxLowerX) > v(F::BoxUpperX));
  // The shape must stand above the rail: a lower corner of 0 is out of range too.
  row(F::BoxLowerY, true, v(F::BoxLowerY) <= 0 || v(F::BoxLowerY) > v(F::BoxUpperY));
  row(F::BoxLowerZ, true, v(F::BoxLowerZ) > v(F::BoxUpperZ));
  return result;
}

bool FilePair::CheckNumber(FieldModel& field) {
  if (!Loaded) {
    return false;
  }
  // An entry in progress is judged when the field is left.
  if (field.IsEntryInProgress()) {
    return false;
  }
  Extended number = 0;
  try {
    number = TextToNumber(field.Text());
  } catch (const ConversionError& error) {
    field.SetFontColor(Colour::Yellow);
    field.SetColor(Colour::Red);
    LastFieldError = error.what();
    return true;
  }
  if (number > kNumberLimit) {
    field.SetFontColor(Colour::Red);
    return false;
  }
  if (field.FontColor() != Colour::Red) {
    field.SetFontColor(Colour::WindowText);
  }
  field.SetColor(Colour::Window);
  return false;
}

void FilePair::FixPair(FieldModel& size, FieldModel& inertia) {
  if (size.Value() < 0) {
    size.SetValue(0);
  }
  // A negative inertia value is left for the user.
  if (inertia.Value() > size.Value()) {
    inertia.SetValue(size.Value());
  }
}

void FilePair::FixCarSizeClick() {
  using F = FieldId;
  FixPair(Field(F::CarSizeX), Field(F::ITX));
  FixPair(Field(F::CarSizeY), Field(F::ITY));
  FixPair(Field(F::CarSizeZ), Field(F::ITZ));
  // Compared with the height as the step above left it.
  if (Field(F::BoxUpperY).Value() > Field(F::CarSizeY).Value()) {
    Field(F::BoxUpperY).SetValue(Field(F::CarSizeY).Value());
  }
  if (Field(F::BoxLowerY).Value() < 0) {
    Field(F::BoxLowerY).SetValue(Field(F::BoxLowerY).Value() * -1);
  }
  Commands.Set(Command::FixCarSizeButton, CheckRanges());
}

}  // namespace dravik
