#pragma once

#include <optional>
#include <string>

#include <QWidget>

#include "platform/Files.h"
#include "shape/ShapeExtent.h"
#include "vehicle/CarPicture.h"
#include "vehicle/FilePair.h"
#include "vehicle/ShapeFit.h"

namespace dravik {

// The picture of the car below the window's panels: the core's drawing primitives
// (CarPicture) painted with QPainter, so that it shows what `dravik-cli show --svg`
// writes. It reads the pair's shape file when the pair or the file changes.
class CarView : public QWidget {
  Q_OBJECT

 public:
  explicit CarView(const FilePair& pair, QWidget* parent = nullptr);

  // The shape as last read; null when there is none or it cannot be read.
  const ShapeExtent* Extent() const { return read_ ? &extent_ : nullptr; }
  // A line on the shape: its file, form and level, or why there is none.
  const QString& Status() const { return status_; }
  // The picture at the view's size.
  CarPicture Picture() const;
  // The records against the shape as they stand: each face and each warning, one a line;
  // empty when there is no shape.
  QString Comparison() const;

  // Reads the shape again when the pair's shape file or its stamp changed, then repaints.
  void Refresh();

 signals:
  // The shape was read again: readable or not.
  void shapeChanged(bool readable);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const FilePair& pair_;
  std::string path_;
  ShapeThresholds thresholds_;
  std::optional<FileIdentity> stamp_;
  bool loaded_ = false;
  bool read_ = false;
  ShapeExtent extent_;
  ShapeTriangles triangles_;
  QString status_;
};

}  // namespace dravik
