// The program start: title, icon and style, the main window and the event loop.

#include <string>

#include <QApplication>

#include "platform/Beep.h"
#include "ui/Appearance.h"
#include "ui/DravikMain.h"
#include "ui/QtPrompts.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  dravik::SetUpApplication();
  // Every beep of the program sounds the system's bell; the kinds differ only on
  // Windows.
  dravik::SetBeepHook([](dravik::BeepKind) { QApplication::beep(); });

  dravik::QtPrompts prompts;
  dravik::TMainForm window(prompts);
  prompts.SetParent(&window);
  window.show();
  // Without a window manager (Xvfb) a window does not become active by itself.
  window.activateWindow();
  // Only the first argument counts. It is taken as the system gave it, since a path
  // is bytes; QApplication has already removed its own options.
  if (argc > 1) {
    window.OpenStartFile(argv[1]);
  }
  return QApplication::exec();
}
