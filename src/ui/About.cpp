#include "ui/About.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "ui/Appearance.h"

namespace dravik {
namespace {

// The parent owns the label and deletes it, so a caller may drop the pointer. Plain text keeps Qt
// from reading markup into the string.
QLabel* CentredLabel(QWidget* parent, const char* name, const QString& text, QRect geometry) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  label->setGeometry(geometry);
  return label;
}

}  // namespace

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("AboutBox"));
  setFixedSize(302, 168);
  setFont(SansFont(11));
  QPalette p = palette();
  p.setColor(QPalette::WindowText, Qt::black);
  setPalette(p);

  okButton_ = new QPushButton(QStringLiteral("OK"), this);
  okButton_->setObjectName(QStringLiteral("OKButton"));
  // Centred by numbers: 113 + 75 / 2 is about 151, half the width of 302, so another width needs
  // another x.
  okButton_->setGeometry(113, 135, 75, 25);
  okButton_->setDefault(true);
  connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);

  auto* panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("Panel1"));
  panel->setGeometry(8, 12, 285, 112);
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel->setLineWidth(2);

  programIcon_ = new QLabel(panel);
  programIcon_->setObjectName(QStringLiteral("ProgramIcon"));
  programIcon_->setGeometry(8, 12, 32, 32);

  programName_ =
      CentredLabel(panel, "ProgramName", QStringLiteral("Program Name"), QRect(44, 22, 197, 13));
  CentredLabel(panel, "Label1", QStringLiteral("MSTS Dravik"), QRect(40, 40, 201, 13));
  copyright_ = CentredLabel(panel, "Copyright", QString(), QRect(8, 72, 269, 13));
  copyright2_ = CentredLabel(panel, "Copyright2", QString(), QRect(8, 89, 269, 13));

  // Must come after the labels are made: it writes through their pointers, which are null until
  // then.
  FormCreate();
}

void TAboutBox::FormCreate() {
  const QString title = QString::fromLatin1(kApplicationTitle);
  setWindowTitle(QStringLiteral("About %1").arg(title));
  QIcon icon = QApplication::windowIcon();
  // With no application icon set the label would stay blank, so the drawn one is used.
  if (icon.isNull()) {
    icon = ProgramIcon();
  }
  programIcon_->setPixmap(icon.pixmap(32, 32));
  programName_->setText(title + QStringLiteral(" V1.2"));
  copyright_->setText(QStringLiteral("Copyright \u00A9 2026 The Dravik authors"));
  copyright2_->setText(QStringLiteral("Portions \u00A9 The Qt Company Ltd."));
}

void ShowAboutBox(QWidget* parent) {
  TAboutBox box(parent);
  box.exec();
}

}  // namespace dravik
