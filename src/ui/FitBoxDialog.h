#pragma once

#include <array>

#include <QDialog>

#include "shape/ShapeExtent.h"
#include "vehicle/ShapeFit.h"

class QDoubleSpinBox;
class QLabel;

namespace dravik {

// Asks for the allowances of "Fit box to shape" (at each end in Z, at the bottom) and
// shows the old box and the new one as they change.
class FitBoxDialog : public QDialog {
  Q_OBJECT

 public:
  FitBoxDialog(const ShapeExtent& extent, const std::array<QString, 6>& oldBox,
               const FitOptions& options, QWidget* parent = nullptr);

  FitOptions Options() const;
  // The new box as shown: lower X Y Z, upper X Y Z.
  QString NewBoxText() const;

 private:
  void ShowNewBox();

  ShapeExtent extent_;
  QDoubleSpinBox* insetZ_;
  QDoubleSpinBox* insetBottom_;
  QLabel* newBox_;
};

}  // namespace dravik
