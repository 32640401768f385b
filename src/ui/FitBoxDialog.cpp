/*
 * Recomputes a fitted bounding box whenever one of two spin boxes changes. The spin boxes hold the
 * current allowances: Options() reads them back, and ShowNewBox() passes them with the stored
 * extent to FittedBox and fills the label that NewBoxText() returns. The dialog only shows
 * numbers, so applying the box is left to the code that opens it.
 */
#include "ui/FitBoxDialog.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "vehicle/Numbers.h"

namespace dravik {

namespace {

// This form of arg() fills all six places in one pass, so a percent sign inside a value is not
// taken for a place marker.
QString BoxText(const std::array<QString, 6>& values) {
  return QStringLiteral("( %1 %2 %3 %4 %5 %6 )")
      .arg(values[0], values[1], values[2], values[3], values[4], values[5]);
}

// Range and decimals come before the value, because the spin box clamps and rounds what it is
// given: 12 becomes 10, and 0.0504 becomes 0.050. Under the default two decimals, 0.125 would lose
// its last digit.
QDoubleSpinBox* Metres(QWidget* parent, const char* name, double value) {
  auto* box = new QDoubleSpinBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setRange(0, 10);
  box->setDecimals(3);
  box->setSingleStep(0.05);
  box->setSuffix(QStringLiteral(" m"));
  box->setValue(value);
  return box;
}

}  // namespace

FitBoxDialog::FitBoxDialog(const ShapeExtent& extent, const std::array<QString, 6>& oldBox,
                           const FitOptions& options, QWidget* parent)
    : QDialog(parent), extent_(extent) {
  setObjectName(QStringLiteral("FitBoxDialog"));
  setWindowTitle(QStringLiteral("Fit box to shape"));
  auto* form = new QFormLayout;
  insetZ_ = Metres(this, "InsetZ", options.insetZ);
  insetBottom_ = Metres(this, "InsetBottom", options.insetBottom);
  form->addRow(QStringLiteral("Allowance at each end (Z):"), insetZ_);
  form->addRow(QStringLiteral("Allowance at the bottom (Y):"), insetBottom_);
  auto* old = new QLabel(BoxText(oldBox), this);
  old->setObjectName(QStringLiteral("OldBox"));
  form->addRow(QStringLiteral("ESD_Bounding_Box now:"), old);
  newBox_ = new QLabel(this);
  newBox_->setObjectName(QStringLiteral("NewBox"));
  form->addRow(QStringLiteral("ESD_Bounding_Box fitted:"), newBox_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->setObjectName(QStringLiteral("FitBoxButtons"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);

  connect(insetZ_, &QDoubleSpinBox::valueChanged, this, &FitBoxDialog::ShowNewBox);
  connect(insetBottom_, &QDoubleSpinBox::valueChanged, this, &FitBoxDialog::ShowNewBox);
  // The starting values were set before the signals were connected, so the first fitted box needs
  // this direct call.
  ShowNewBox();
}

FitOptions FitBoxDialog::Options() const {
  return {insetZ_->value(), insetBottom_->value()};
}

QString FitBoxDialog::NewBoxText() const {
  return newBox_->text();
}

void FitBoxDialog::ShowNewBox() {
  const std::array<double, 6> box = FittedBox(extent_, Options());
  std::array<QString, 6> texts;
  for (std::size_t i = 0; i < 6; ++i) {
    texts[i] = QString::fromStdString(NumberToText(static_cast<Extended>(box[i])));
  }
  newBox_->setText(BoxText(texts));
}

}  // namespace dravik
