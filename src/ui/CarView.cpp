/*
 * Keeps the last reading of a pair's shape file and paints the car from it together with the
 * pair's current records. Refresh compares load state, path and file stamp with those of the last
 * call and rereads only on a difference. Painting reads no file: paintEvent asks Picture for a
 * fresh list of items each time, so edited records show after a plain update().
 */
#include "ui/CarView.h"

#include <QPainter>
#include <QPen>

#include "vehicle/ShapeFit.h"

namespace dravik {

namespace {

QColor ToQColor(PictureColour c) {
  return QColor(c.r, c.g, c.b);
}

}  // namespace

CarView::CarView(const FilePair& pair, QWidget* parent) : QWidget(parent), pair_(pair) {
  setObjectName(QStringLiteral("CarView"));
  // Qt does not clear the background under this attribute, so paintEvent has to fill the whole
  // rectangle itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void CarView::Refresh() {
  const std::string path = pair_.Loaded ? ShapePathOf(pair_) : std::string();
  const auto stamp = path.empty() ? std::nullopt : StatFile(path);
  // A failed read is remembered too: it is tried again only when one of these three changes.
  if (pair_.Loaded != loaded_ || path != path_ || stamp != stamp_) {
    loaded_ = pair_.Loaded;
    path_ = path;
    stamp_ = stamp;
    // Cleared before the read, so that after a ShapeError Extent() gives null and Picture()
    // ignores whatever extent_ and triangles_ hold.
    read_ = false;
    triangles_.triangles.clear();
    if (!pair_.Loaded) {
      status_.clear();
    } else if (!stamp) {
      status_ = QStringLiteral("No shape file %1").arg(QString::fromStdString(NamePart(path)));
    } else {
      try {
        extent_ = ReadShapeFileExtent(path, {}, &triangles_);
        read_ = true;
        status_ = QStringLiteral("Shape %1 (%2, level %3; animated parts at rest)")
                      .arg(QString::fromStdString(NamePart(path)),
                           QString::fromStdString(std::string(ShapeFormName(extent_.form))))
                      .arg(extent_.levelSelection);
      } catch (const ShapeError& e) {
        status_ = QString::fromStdString(e.what());
      }
    }
    // Emitted after the status and read_ are set, because slots may query them at once.
    emit shapeChanged(read_);
  }
  update();
}

CarPicture CarView::Picture() const {
  return DrawCar(pair_, read_ ? &extent_ : nullptr, read_ ? &triangles_ : nullptr, width(),
                 height());
}

QString CarView::Comparison() const {
  if (!read_ || !pair_.Loaded) {
    return {};
  }
  const ShapeComparison c = CompareWithExtent(pair_, path_, extent_, thresholds_);
  QStringList lines;
  for (const FaceGap& gap : c.faces) {
    lines << QString::fromStdString(gap.text);
  }
  for (const ShapeFinding& f : c.findings) {
    lines << QStringLiteral("Warning: ") + QString::fromStdString(f.text);
  }
  return lines.join(QLatin1Char('\n'));
}

void CarView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  const CarPicture picture = Picture();
  for (const PictureItem& item : picture.items) {
    QPen pen(ToQColor(item.stroke));
    pen.setWidthF(item.lineWidth);
    painter.setPen(item.stroked ? pen : QPen(Qt::NoPen));
    painter.setBrush(item.filled ? QBrush(ToQColor(item.fill)) : QBrush(Qt::NoBrush));
    switch (item.kind) {
      case PictureItem::Kind::Rect:
        painter.drawRect(QRectF(QPointF(item.x1, item.y1), QPointF(item.x2, item.y2)));
        break;
      case PictureItem::Kind::Line:
        painter.drawLine(QPointF(item.x1, item.y1), QPointF(item.x2, item.y2));
        break;
      case PictureItem::Kind::Text:
        // Text is drawn with the pen, so it needs one even when the item is not stroked; y1 is the
        // baseline.
        painter.setPen(ToQColor(item.stroke));
        painter.drawText(QPointF(item.x1, item.y1), QString::fromStdString(item.text));
        break;
    }
  }
}

}  // namespace dravik
