#pragma once

#include <QDialog>

namespace dravik {

// The length warning shown whenever the car length field is entered.
class TWarnLength : public QDialog {
  Q_OBJECT

 public:
  explicit TWarnLength(QWidget* parent = nullptr);

 protected:
  // The window has no cancel button: Escape does not close it.
  void keyPressEvent(QKeyEvent* event) override;
};

// Shows the length warning modally; returns when it is closed.
void ShowLengthWarning(QWidget* parent);

}  // namespace dravik
