#pragma once

#include <functional>
#include <memory>

#include <QLineEdit>

#include "vehicle/FieldModel.h"

namespace dravik {

// The one-line numeric entry field. It shows one FieldModel and forwards the user's
// edits to it; the model holds text, bounds, colours and flags, so every rule runs in
// the core and the widget only follows. Typed characters pass AcceptsChar first.
class TFloatEdit : public QLineEdit {
  Q_OBJECT

 public:
  // A field with a model of its own: text "0", both bounds 0.
  explicit TFloatEdit(QWidget* parent = nullptr);
  // A field bound to a model that outlives it.
  explicit TFloatEdit(FieldModel& model, QWidget* parent = nullptr);
  ~TFloatEdit() override;

  FieldModel& Model() { return *model_; }
  const FieldModel& Model() const { return *model_; }

  Extended MinValue() const { return model_->MinValue(); }
  void SetMinValue(Extended v) { model_->SetMinValue(v); }
  Extended MaxValue() const { return model_->MaxValue(); }
  void SetMaxValue(Extended v) { model_->SetMaxValue(v); }
  Extended Value() const { return model_->Value(); }
  void SetValue(Extended v);

  // While false, typing, paste and cut cannot change the text.
  bool EditorEnabled() const { return editorEnabled_; }
  void SetEditorEnabled(bool enabled) { editorEnabled_ = enabled; }

  // Select the whole text when the field is entered other than by a mouse click.
  bool AutoSelect() const { return autoSelect_; }
  void SetAutoSelect(bool autoSelect) { autoSelect_ = autoSelect; }

  // Whether a typed character may enter the field: the characters of a number, the
  // locale's decimal separator and control characters other than carriage return;
  // with EditorEnabled false only control characters other than backspace.
  virtual bool AcceptsChar(char c) const;

  // The lowest height the font allows: F + min(S, F) / 4 + 4 * B + 2, with F the
  // font's height, S the system font's and B the width of a window border.
  int MinimumHeight() const;

  // Run when the field is entered (after the auto-selection) and when it is left
  // (before the clamping). Returning from a modal box or a menu is neither.
  std::function<void()> OnEnter;
  std::function<void()> OnExit;

 signals:
  // A handler run by this field (change, enter, exit) raised an error.
  void handlerFailed(const QString& message);
  // The field has shown a change of its model's text, colours or flags.
  void modelShown();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void Init();
  // Paste and cut may change the text.
  bool MayChangeText() const { return editorEnabled_ && !isReadOnly(); }
  // Shows the model's text, colours and flags.
  void ShowModel();
  void UserEdited(const QString& text);
  void Guard(const std::function<void()>& action);

  std::unique_ptr<FieldModel> ownModel_;
  FieldModel* model_ = nullptr;
  bool editorEnabled_ = true;
  bool autoSelect_ = true;
  bool showing_ = false;
  bool showAgain_ = false;
};

}  // namespace dravik
