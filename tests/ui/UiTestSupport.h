#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QString>
#include <QWidget>

#include "platform/Beep.h"
#include "support/ScriptedPrompts.h"
#include "support/TempFolder.h"
#include "ui/DravikMain.h"
#include "ui/QtPrompts.h"
#include "vehicle/FilePair.h"
#include "vehicle/Prompts.h"

namespace dravik::test {

// The real message boxes, with every call recorded.
class RecordingQtPrompts : public QtPrompts {
 public:
  bool Ask(const std::string& message) override;
  void ShowError(const std::string& message) override;

  std::vector<std::string> questions;
  std::vector<std::string> errors;
};

// Counts the beeps of each kind while it lives.
class BeepLog {
 public:
  BeepLog();
  ~BeepLog();
  BeepLog(const BeepLog&) = delete;
  BeepLog& operator=(const BeepLog&) = delete;

  int Count(BeepKind kind) const;
  int Total() const { return static_cast<int>(kinds.size()); }
  void Clear() { kinds.clear(); }

  std::vector<BeepKind> kinds;

 private:
  BeepHook previous_;
};

// Watches for modal windows from a timer while it lives: runs `action` on each of the
// next `times` modal windows as it opens (each window once). The action must close the
// window. The watch ends when it goes out of scope, so no test sees another's windows.
class ModalWatch {
 public:
  ModalWatch(std::function<void(QWidget*)> action, int times);
  ~ModalWatch();
  ModalWatch(const ModalWatch&) = delete;
  ModalWatch& operator=(const ModalWatch&) = delete;

  int count = 0;
  QStringList titles;
  QStringList classes;

 private:
  void Tick();

  std::function<void(QWidget*)> action_;
  int times_;
  int ticks_ = 0;
  QPointer<QWidget> before_;
  QList<QPointer<QWidget>> handled_;
  QTimer* timer_;
};

std::unique_ptr<ModalWatch> OnModal(std::function<void(QWidget*)> action, int times = 1);

// Waits until `window` is active and the keyboard focus has arrived in it: the focus moves
// a moment after the window becomes active, in an event of its own. Returns the focused
// widget, or nullptr when it has not arrived within five seconds.
QWidget* FocusIn(QWidget* window);

// Closes the next modal windows with close() (the title bar's close box).
std::unique_ptr<ModalWatch> CloseModal(int times = 1);

// The open pair's files in a fresh folder.
struct Fixture {
  TempFolder dir;
  std::string car;  // full path of the engine/wagon file
  std::string box;  // full path of the shape descriptor
};

// A copy of the sample vehicle (Dravik_Sample.eng and .sd).
std::unique_ptr<Fixture> SampleCopy();

// An 8-bit pair a.eng and a.sd with the given records in the car file (after the
// WagonShape record) and the given bounding box line in the shape descriptor.
std::unique_ptr<Fixture> MakePair(const std::string& carRecords, const std::string& boxRecord);

// Reads a whole file; "" when it cannot be read.
std::string ReadFile(const std::string& path);

// True while a modal window is open.
bool ModalOpen();

}  // namespace dravik::test

namespace dravik::test {

// The text of a file: UTF-16 files (with byte-order mark) decoded, 8-bit files read as
// Latin-1.
QString FileText(const std::string& path);

// Shows a new main window on new scripted prompts; true once the window is active.
bool ShowMainWindow(std::unique_ptr<ScriptedPrompts>& prompts, std::unique_ptr<TMainForm>& form);

// Closes the window with nothing left to ask and drops both; the first question nobody
// expected, or "".
std::string CloseMainWindow(std::unique_ptr<ScriptedPrompts>& prompts,
                            std::unique_ptr<TMainForm>& form);

}  // namespace dravik::test
