#include "vehicle/FilePair.h"
#include "vehicle/RangeRules.h"

namespace dravik {

bool FilePair::CheckRanges() {
  for (int a = 0; a < 3; ++a) {
    // Written through Value, so clamped; the rules below read the clamped text back.
    Field(AxisOf(FieldId::BoxSizeX, a))
        .SetValue(Field(AxisOf(FieldId::BoxUpperX, a)).Value() -
                  Field(AxisOf(FieldId::BoxLowerX, a)).Value());
  }

  const auto valueOf = [this](FieldId id) { return Field(id).Value(); };
  bool result = false;
  for (const RangeRule& rule : kRangeRules) {
    FieldModel& field = Field(rule.field);
    // A text that is not a number keeps its mark; CheckNumber owns it.
    if (rule.keepsNotANumber && field.Color() == Colour::Red) {
      continue;
    }
    const bool outOfRange = Broken(rule, valueOf);
    field.SetColor(Colour::Window);
    field.SetFontColor(outOfRange ? Colour::Red : Colour::WindowText);
    result = result || outOfRange;
  }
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
  // CheckNumber marks a number above the limit with a red font; there is no lower test.
  if (number > kFieldLimit) {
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
  RecheckRanges();
}

}  // namespace dravik
