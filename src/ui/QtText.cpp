#include "ui/QtText.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

namespace dravik {

// Paths are the file system's bytes; QFile knows how they map to text. On Windows the
// core takes UTF-8 and hands it to the wide-character calls (QFile would give the ANSI
// code page, which loses names outside it), with the system's backslashes.
std::string ToPath(const QString& path) {
#if defined(Q_OS_WIN)
  return QDir::toNativeSeparators(path).toUtf8().toStdString();
#else
  return QFile::encodeName(path).toStdString();
#endif
}

QString FromPath(const std::string& path) {
#if defined(Q_OS_WIN)
  return QString::fromUtf8(QByteArray::fromStdString(path));
#else
  return QFile::decodeName(QByteArray::fromStdString(path));
#endif
}

QString WithLineFeeds(const QString& text) {
  QString result = text;
  result.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return result;
}

}  // namespace dravik
