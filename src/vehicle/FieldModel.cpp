#include "vehicle/FieldModel.h"

#include <utility>

namespace dravik {

FieldModel::FieldModel(std::string name) : name_(std::move(name)) {}

void FieldModel::SetText(const std::string& text) {
  if (text == text_) {
    return;
  }
  text_ = text;
  // The handler may throw (a text that is not a number); the new text stays and the
  // view must still show it.
  if (OnChange) {
    try {
      OnChange(*this);
    } catch (...) {
      NotifyView();
      throw;
    }
  }
  NotifyView();
}

Extended FieldModel::Value() const {
  if (IsEntryInProgress()) {
    return 0;
  }
  try {
    return TextToNumber(text_);
  } catch (const std::exception&) {
    return minValue_;
  }
}

void FieldModel::Leave() {
  if (OnExit) {
    OnExit(*this);
  }
  const Extended value = Value();
  if (Clamp(value) != value) {
    SetValue(value);
  }
}

Extended FieldModel::Clamp(Extended value) const {
  if (minValue_ == maxValue_) {
    return value;
  }
  if (value < minValue_) {
    return minValue_;
  }
  if (value > maxValue_) {
    return maxValue_;
  }
  return value;
}

void FieldModel::SetValue(Extended value) {
  SetText(NumberToText(Clamp(value)));
}

void FieldModel::SetColor(Colour c) {
  if (color_ == c) {
    return;
  }
  color_ = c;
  NotifyView();
}

void FieldModel::SetFontColor(Colour c) {
  if (fontColor_ == c) {
    return;
  }
  fontColor_ = c;
  NotifyView();
}

void FieldModel::SetEnabled(bool enabled) {
  if (enabled_ == enabled) {
    return;
  }
  enabled_ = enabled;
  NotifyView();
}

void FieldModel::SetReadOnly(bool readOnly) {
  if (readOnly_ == readOnly) {
    return;
  }
  readOnly_ = readOnly;
  NotifyView();
}

Mark FieldModel::GetMark() const {
  // The background alone tells a text that is not a number, whatever the font.
  if (color_ == Colour::Red) {
    return Mark::NotANumber;
  }
  if (fontColor_ == Colour::Red) {
    return Mark::OutOfRange;
  }
  return Mark::Normal;
}

bool FieldModel::IsEntryInProgress() const {
  return text_.empty() || text_ == "-" || text_ == "+";
}

void FieldModel::NotifyView() const {
  if (OnViewUpdate) {
    OnViewUpdate(*this);
  }
}

}  // namespace dravik
