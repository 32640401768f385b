#pragma once

#include <functional>
#include <string>

#include "vehicle/Numbers.h"

namespace dravik {

// The colours a field can carry; their pairs are the marks of the range rules.
enum class Colour { Window, WindowText, Red, Yellow };

// What a field's colours say about its value.
enum class Mark { Normal, OutOfRange, NotANumber };

// One numeric field: its text, bounds, colours and flags, and a change notification.
// The text is the only store of the value; Value is computed from it.
class FieldModel {
 public:
  explicit FieldModel(std::string name = {});
  FieldModel(const FieldModel&) = delete;
  FieldModel& operator=(const FieldModel&) = delete;

  const std::string& Name() const { return name_; }

  const std::string& Text() const { return text_; }
  // Replaces the text; fires OnChange (then the view) only when it differs.
  void SetText(const std::string& text);

  // 0 for "", "-" and "+"; MinValue when the text is not a number; never clamped.
  Extended Value() const;
  // Clamps to [MinValue, MaxValue] unless the two are equal, then writes the text.
  void SetValue(Extended value);
  // The value clamped as SetValue would clamp it.
  Extended Clamp(Extended value) const;

  Extended MinValue() const { return minValue_; }
  Extended MaxValue() const { return maxValue_; }
  void SetMinValue(Extended v) { minValue_ = v; }
  void SetMaxValue(Extended v) { maxValue_ = v; }

  Colour Color() const { return color_; }
  Colour FontColor() const { return fontColor_; }
  void SetColor(Colour c);
  void SetFontColor(Colour c);

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly);

  // Normal, out of range (red text) or not a number (red background).
  Mark GetMark() const;

  // An entry in progress: "", "-" or "+".
  bool IsEntryInProgress() const;

  // Leaving the field, as the focus leaves its control or a typed text is complete: runs
  // the exit handler, then brings a value outside the bounds onto the nearer bound. When
  // the handler throws, the value stays as it is.
  void Leave();

  // The change handler: runs after every actual change of the text. It may throw; the
  // new text stays.
  std::function<void(FieldModel&)> OnChange;

  // The exit handler, run by Leave. It may throw.
  std::function<void(FieldModel&)> OnExit;

  // The view that shows this field: told after any change of text, colours or flags.
  std::function<void(const FieldModel&)> OnViewUpdate;

 private:
  void NotifyView() const;

  std::string name_;
  std::string text_ = "0";
  Extended minValue_ = 0;
  Extended maxValue_ = 0;
  Colour color_ = Colour::Window;
  Colour fontColor_ = Colour::WindowText;
  bool enabled_ = true;
  bool readOnly_ = false;
};

}  // namespace dravik
