#include "ui/QtPrompts.h"

#include <utility>

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStringList>

#include "ui/Appearance.h"
#include "ui/QtText.h"

namespace dravik {
namespace {

// A message box centred on its screen, as every box of the program is. A box that
// belongs to a window is otherwise placed over it, and at start-up, before the window
// has been placed, that is the screen's top-left corner.
class CentredBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);  // gives the box its final size
    const QScreen* screen = parentWidget() != nullptr ? parentWidget()->screen() : nullptr;
    if (screen == nullptr) {
      screen = QGuiApplication::primaryScreen();
    }
    if (screen != nullptr) {
      // The window's frame counts: move() places the frame.
      QRect frame = frameGeometry();
      frame.moveCenter(screen->availableGeometry().center());
      move(frame.topLeft());
    }
  }
};

int HalfScreenWidth() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry().width() / 2 : 400;
}

}  // namespace

QString QtPrompts::WrapText(const QString& message, const QFont& font, int width) {
  const QFontMetrics metrics(font);
  QStringList out;
  for (const QString& line : WithLineFeeds(message).split(QLatin1Char('\n'))) {
    QString current;
    // Words keep the blanks in front of them, so that a line that fits stays as it was.
    static const QRegularExpression words(QStringLiteral("\\s*\\S+|\\s+$"));
    auto it = words.globalMatch(line);
    while (it.hasNext()) {
      const QString word = it.next().captured(0);
      const QString candidate = current + word;
      if (!current.isEmpty() && metrics.horizontalAdvance(candidate) > width) {
        out << current;
        current = word.trimmed();
      } else {
        current = candidate;
      }
    }
    out << current;
  }
  return out.join(QLatin1Char('\n'));
}

bool QtPrompts::Ask(const std::string& message) {
  CentredBox box;
  box.setWindowTitle(QStringLiteral("Confirm"));
  box.setIcon(QMessageBox::Question);
  box.setTextFormat(Qt::PlainText);
  box.setText(WrapText(QString::fromStdString(message), box.font(), HalfScreenWidth()));
  // One role for all three keeps them in this order whatever the desktop's button
  // layout; default and escape buttons are set by hand.
  QPushButton* yes = box.addButton(QStringLiteral("&Yes"), QMessageBox::ActionRole);
  QPushButton* no = box.addButton(QStringLiteral("&No"), QMessageBox::ActionRole);
  QPushButton* cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::ActionRole);
  yes->setObjectName(QStringLiteral("YesButton"));
  no->setObjectName(QStringLiteral("NoButton"));
  cancel->setObjectName(QStringLiteral("CancelButton"));
  box.setDefaultButton(yes);
  box.setEscapeButton(cancel);
  box.exec();
  return box.clickedButton() == yes;
}

void QtPrompts::ShowError(const std::string& message) {
  CentredBox box(parent_);
  box.setWindowTitle(QString::fromLatin1(kApplicationTitle));
  box.setIcon(QMessageBox::Critical);
  box.setTextFormat(Qt::PlainText);
  box.setText(WithLineFeeds(QString::fromStdString(message)));
  if (!cause_.empty()) {
    box.setInformativeText(WithLineFeeds(QString::fromStdString(std::exchange(cause_, {}))));
  }
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
}

void QtPrompts::ShowErrorWithCause(const std::string& message, const std::string& cause) {
  // Through ShowError, so that a front end watching the errors sees this one too.
  cause_ = cause;
  ShowError(message);
  cause_.clear();
}

}  // namespace dravik
