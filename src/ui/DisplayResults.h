#pragma once

#include <QDialog>

class QPlainTextEdit;
class QLabel;
class QPushButton;

namespace dravik {

// The read-only text display: both files of the pair, or the help text.
class TIMReport : public QDialog {
  Q_OBJECT

 public:
  explicit TIMReport(QWidget* parent = nullptr);

  // Shows the text as plain text, split into lines at CR LF, CR and LF.
  void SetText(const QString& text);
  // Breaks lines longer than the window is wide at blanks, for prose such as the help;
  // the files' lines are shown unbroken.
  void WrapLines();
  QString Text() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QPlainTextEdit* richEdit_ = nullptr;
};

}  // namespace dravik
