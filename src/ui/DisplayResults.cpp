#include "ui/DisplayResults.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>

#include "ui/Appearance.h"
#include "ui/QtText.h"

namespace dravik {
namespace {
constexpr int kTextHeight = 337;
}  // namespace

TIMReport::TIMReport(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("IMReport"));
  setWindowTitle(QString::fromLatin1(kApplicationTitle));
  setFont(SansFont(11));
  // The client area inside a 630 x 400 Windows frame.
  resize(622, 373);

  richEdit_ = new QPlainTextEdit(this);
  richEdit_->setObjectName(QStringLiteral("RichEdit"));
  richEdit_->setFont(MonoFont(13));
  richEdit_->setFrameShape(QFrame::NoFrame);
  richEdit_->setReadOnly(true);
  richEdit_->setLineWrapMode(QPlainTextEdit::NoWrap);
  richEdit_->setWordWrapMode(QTextOption::NoWrap);
  richEdit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  richEdit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  richEdit_->setGeometry(0, 0, 622, kTextHeight);
  // A tab stop every half inch, as in the Windows rich edit control.
  richEdit_->setTabStopDistance(48);

  auto* label = new QLabel(QStringLiteral("This is read only text."), this);
  label->setObjectName(QStringLiteral("Label1"));
  label->setGeometry(64, 348, std::max(123, label->sizeHint().width()), 13);

  auto* close = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton),
                                QStringLiteral("&Close"), this);
  close->setObjectName(QStringLiteral("BitBtn1"));
  close->setGeometry(256, 344, 81, 25);
  close->setDefault(true);
  // Escape rejects the dialog, which closes it as the button does.
  connect(close, &QPushButton::clicked, this, &QDialog::accept);

  richEdit_->setFocus();
}

void TIMReport::SetText(const QString& text) {
  richEdit_->setPlainText(WithLineFeeds(text));
}

void TIMReport::WrapLines() {
  richEdit_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  richEdit_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  richEdit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

QString TIMReport::Text() const {
  return richEdit_->toPlainText();
}

void TIMReport::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // The text follows the window's width; its height, the label and the button stay.
  richEdit_->setGeometry(0, 0, width(), kTextHeight);
}

}  // namespace dravik
