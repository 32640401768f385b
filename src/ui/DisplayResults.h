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
  QString Text() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QPlainTextEdit* richEdit_ = nullptr;
};

}  // namespace dravik
