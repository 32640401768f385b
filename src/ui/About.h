#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace dravik {

// The About box: program name and version, the icon and the notices.
class TAboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutBox(QWidget* parent = nullptr);

 private:
  void FormCreate();

  QPushButton* okButton_ = nullptr;
  QLabel* programIcon_ = nullptr;
  QLabel* programName_ = nullptr;
  QLabel* copyright_ = nullptr;
  QLabel* copyright2_ = nullptr;
};

// Shows the About box modally; returns when it is closed.
void ShowAboutBox(QWidget* parent);

}  // namespace dravik
