// The program start: title, icon and style, the main window and the event loop.

#include <string>

#include <QApplication>
#include <QDir>
#include <QStringList>

#include "platform/Beep.h"
#include "ui/Appearance.h"
#include "ui/DravikMain.h"
#include "ui/QtPrompts.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  dravik::SetUpApplication();
  // Every beep of the program sounds the system's sound for its kind where there are
  // such sounds (Windows), else the bell.
  dravik::SetBeepHook([](dravik::BeepKind kind) {
    if (!dravik::SystemMessageBeep(kind)) {
      QApplication::beep();
    }
  });

  dravik::QtPrompts prompts;
  dravik::TMainForm window(prompts);
  prompts.SetParent(&window);
  window.show();
  // Without a window manager (Xvfb) a window does not become active by itself.
  window.activateWindow();
  // Only the first argument counts; QApplication has already removed its own options.
#if defined(Q_OS_WIN)
  // argv holds the ANSI code page; Qt's arguments come from the wide command line. The
  // core takes UTF-8 paths with backslashes.
  const QStringList args = QCoreApplication::arguments();
  if (args.size() > 1) {
    window.OpenStartFile(QDir::toNativeSeparators(args.at(1)).toUtf8().toStdString());
  }
#else
  // It is taken as the system gave it, since a path is bytes.
  if (argc > 1) {
    window.OpenStartFile(argv[1]);
  }
#endif
  return QApplication::exec();
}
