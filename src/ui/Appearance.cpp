#include "ui/Appearance.h"

#include <QApplication>
#include <QPainter>
#include <QPen>
#include <QPolygonF>

namespace dravik {

void SetUpApplication() {
  QApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
  QApplication::setWindowIcon(ProgramIcon());
#if defined(Q_OS_WIN)
  // The look of the system's own controls.
  QApplication::setStyle(QStringLiteral("windowsvista"));
#else
  QApplication::setStyle(QStringLiteral("Windows"));
#endif
}

QFont SansFont(int pixelSize, bool bold) {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  return font;
}

QFont MonoFont(int pixelSize) {
  QFont font(QStringLiteral("Liberation Mono"));
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  font.setPixelSize(pixelSize);
  // Set, not inherited: the windows around it are bold.
  font.setBold(false);
  return font;
}

QPixmap ProgramPixmap(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::black);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // The same box as dravik.svg, on a 32-unit grid: front face, back face and the four
  // edges between them.
  painter.scale(size / 32.0, size / 32.0);
  QPen pen(QColor(255, 0, 0));
  pen.setWidthF(size >= 32 ? 1.5 : 2.0);
  pen.setJoinStyle(Qt::MiterJoin);
  painter.setPen(pen);
  const QPointF front[4] = {{4, 11}, {21, 11}, {21, 28}, {4, 28}};
  const QPointF back[4] = {{11, 4}, {28, 4}, {28, 21}, {11, 21}};
  painter.drawPolygon(front, 4);
  painter.drawPolygon(back, 4);
  for (int i = 0; i < 4; ++i) {
    painter.drawLine(front[i], back[i]);
  }
  return pixmap;
}

QIcon ProgramIcon() {
  QIcon icon;
  for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
    icon.addPixmap(ProgramPixmap(size));
  }
  return icon;
}

}  // namespace dravik
