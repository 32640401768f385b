/*
 * Builds and runs a small modal dialog of five text lines and an OK button. The words come from
 * kLengthWarningLines and the positions from kLines, joined by index in the constructor.
 * ShowLengthWarning creates the dialog on the stack and runs it.
 */
#include "ui/WarnSizeZ.h"

#include <iterator>

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "ui/Appearance.h"
#include "vehicle/FilePair.h"

namespace dravik {
namespace {

// Where each of the warning's lines stands.
struct Line {
  const char* name;
  int top;
  int width;
};

constexpr Line kLines[] = {
    {"Label1", 8, 318},  {"Label2", 28, 335}, {"Label3", 48, 312},
    {"Label4", 68, 316}, {"Label5", 88, 334},
};
// The constructor indexes both tables with one counter, so a line added to only one of them must
// stop the build.
static_assert(std::size(kLines) == std::size(kLengthWarningLines));

}  // namespace

TWarnLength::TWarnLength(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("WarnLength"));
  setWindowTitle(QStringLiteral("Length Warning"));
  setFont(SansFont(13));
  // The client area inside a 385 x 191 Windows frame.
  resize(377, 164);

  auto* panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("Panel1"));
  panel->setGeometry(8, 8, 361, 117);
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);

  const QFontMetrics metrics(font());
  for (std::size_t i = 0; i < std::size(kLines); ++i) {
    const Line& line = kLines[i];
    auto* label = new QLabel(QString::fromLatin1(kLengthWarningLines[i]), panel);
    label->setObjectName(QString::fromLatin1(line.name));
    label->setTextFormat(Qt::PlainText);
    // A label as wide as its text, at least as wide as laid out.
    const int width = std::max(line.width, metrics.horizontalAdvance(label->text()) + 2);
    // The layout's widths are minimums: a text 340 pixels wide in the 335 slot gets 342, so a
    // wider font does not cut it off.
    label->setGeometry(12, line.top, width, 16);
  }

  auto* ok =
      new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("BitBtn1"));
  ok->setGeometry(144, 132, 75, 25);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void TWarnLength::keyPressEvent(QKeyEvent* event) {
  // QDialog would reject on a plain Escape, so the key is consumed here; other keys, such as Enter
  // for the default button, still reach the base class.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void ShowLengthWarning(QWidget* parent) {
  TWarnLength warning(parent);
  warning.exec();
}

}  // namespace dravik
