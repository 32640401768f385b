#pragma once

#include <string>

#include <QPointer>
#include <QString>
#include <QWidget>

#include "vehicle/Prompts.h"

namespace dravik {

// The window's prompts: the "Confirm" question and the error box, as modal message
// boxes.
class QtPrompts : public Prompts {
 public:
  // The window that the error box is modal to; the question is centred on the screen.
  void SetParent(QWidget* parent) { parent_ = parent; }

  // "Confirm", question icon, "&Yes" (default), "&No", "Cancel" (Escape or the close
  // box); true only for Yes.
  bool Ask(const std::string& message) override;
  // Captioned with the application title, error icon, one OK button.
  void ShowError(const std::string& message) override;
  // The same box, with the cause as its informative text beneath the message.
  void ShowErrorWithCause(const std::string& message, const std::string& cause) override;

  // The message broken into lines no wider than the given number of pixels in the
  // font, at blanks where it can; CR LF, CR and LF each end a line.
  static QString WrapText(const QString& message, const QFont& font, int width);

 private:
  QPointer<QWidget> parent_;
  std::string cause_;  // for the box that ShowErrorWithCause shows
};

}  // namespace dravik
