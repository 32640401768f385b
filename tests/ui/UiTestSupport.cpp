/*
 * Drives the program's real windows for the UI tests and builds the vehicle files they open. A
 * modal box keeps its caller waiting in an event loop of its own, so a test first makes a
 * ModalWatch and then triggers the box; the watch's timer fires inside that loop and runs the
 * test's action on the window. The file helpers write into the temporary folder that a Fixture
 * owns and read whole files back. The main window is made and dropped together with the prompts it
 * asks through.
 */
#include "ui/UiTestSupport.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <QApplication>
#include <QList>
#include <QTest>
#include <QTimer>

#include "support/Utf16.h"
#include "support/VehicleText.h"

namespace dravik::test {

// A question with no answer left stays in ScriptedPrompts::unexpected, which each
// test's cleanup checks.
void ReportUnexpectedQuestion(const std::string&) {}

bool RecordingQtPrompts::Ask(const std::string& message) {
  // Recorded before the box opens, so an action that runs while the box is up already finds the
  // message here.
  questions.push_back(message);
  return QtPrompts::Ask(message);
}

void RecordingQtPrompts::ShowError(const std::string& message) {
  errors.push_back(message);
  QtPrompts::ShowError(message);
}

BeepLog::BeepLog() {
  // The hook captures this log, so the destructor must put the previous one back. Nested logs have
  // to end in reverse order, and the outer one hears nothing meanwhile.
  previous_ = SetBeepHook([this](BeepKind kind) { kinds.push_back(kind); });
}

BeepLog::~BeepLog() {
  SetBeepHook(previous_);
}

int BeepLog::Count(BeepKind kind) const {
  int n = 0;
  for (BeepKind k : kinds) {
    n += k == kind ? 1 : 0;
  }
  return n;
}

ModalWatch::ModalWatch(std::function<void(QWidget*)> action, int times)
    : action_(std::move(action)),
      times_(times),
      before_(QApplication::activeWindow()),
      timer_(new QTimer(qApp)) {
  // The timer is also the context of the connection: deleting it in the destructor ends the ticks,
  // so none reaches a destroyed watch.
  QObject::connect(timer_, &QTimer::timeout, timer_, [this] { Tick(); });
  timer_->start(10);
}

ModalWatch::~ModalWatch() {
  delete timer_;
}

void ModalWatch::Tick() {
  QWidget* modal = QApplication::activeModalWidget();
  if (count >= times_ || modal == nullptr || !modal->isVisible()) {
    return;
  }
  // A QPointer turns null when its window is deleted, so a new window at the same address is not
  // taken for a handled one. A dialog object shown a second time is skipped.
  for (const QPointer<QWidget>& done : handled_) {
    if (done == modal) {
      return;
    }
  }
  // All notes are taken before the action, which may close and delete the window.
  handled_.append(modal);
  ++count;
  titles << modal->windowTitle();
  classes << QString::fromLatin1(modal->metaObject()->className());
  // The window the box belonged to becomes active again, as a window manager makes it;
  // the offscreen platform leaves no window active.
  QPointer<QWidget> back =
      modal->parentWidget() != nullptr ? modal->parentWidget()->window() : before_.data();
  action_(modal);
  if (back != nullptr) {
    // Delayed until control is back in an event loop, and skipped if another modal window is up by
    // then.
    QTimer::singleShot(0, back, [back] {
      if (back != nullptr && QApplication::activeModalWidget() == nullptr) {
        back->activateWindow();
      }
    });
  }
}

QWidget* FocusIn(QWidget* window) {
  const auto inside = [window]() -> QWidget* {
    QWidget* focused = QApplication::focusWidget();
    return focused != nullptr && focused->window() == window ? focused : nullptr;
  };
  if (!QTest::qWaitForWindowActive(window)) {
    return nullptr;
  }
  if (!QTest::qWaitFor([&] { return inside() != nullptr; }, 5000)) {
    return nullptr;
  }
  return inside();
}

std::unique_ptr<ModalWatch> OnModal(std::function<void(QWidget*)> action, int times) {
  return std::make_unique<ModalWatch>(std::move(action), times);
}

std::unique_ptr<ModalWatch> CloseModal(int times) {
  return OnModal([](QWidget* w) { w->close(); }, times);
}

namespace {

std::string ExampleFile(const std::string& name) {
  return ReadFile(std::string(DRAVIK_EXAMPLES) + "/sample/" + name);
}

}  // namespace

std::unique_ptr<Fixture> SampleCopy() {
  auto f = std::make_unique<Fixture>();
  f->car = f->dir.Write("Dravik_Sample.eng", ExampleFile("Dravik_Sample.eng"));
  f->box = f->dir.Write("Dravik_Sample.sd", ExampleFile("Dravik_Sample.sd"));
  return f;
}

std::unique_ptr<Fixture> MakePair(const std::string& carRecords, const std::string& boxRecord) {
  auto f = std::make_unique<Fixture>();
  f->car = f->dir.Write("a.eng", CarFile(carRecords));
  f->box = f->dir.Write("a.sd", BoxFile(boxRecord));
  return f;
}

std::string ReadFile(const std::string& path) {
  // Binary mode keeps line ends and the byte-order mark, so tests can compare files byte for byte.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return {};
  }
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool ModalOpen() {
  return QApplication::activeModalWidget() != nullptr;
}

}  // namespace dravik::test

namespace dravik::test {

QString FileText(const std::string& path) {
  const std::string bytes = ReadFile(path);
  if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
    return QString::fromStdU16String(UnitsOfUtf16File(bytes));
  }
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

bool ShowMainWindow(std::unique_ptr<ScriptedPrompts>& prompts, std::unique_ptr<TMainForm>& form) {
  // The form keeps using these prompts, so they are made first. Both pointers should be empty on
  // entry: replacing old prompts would destroy them under a living form.
  prompts = std::make_unique<ScriptedPrompts>();
  form = std::make_unique<TMainForm>(*prompts);
  form->show();
  return QTest::qWaitForWindowActive(form.get());
}

std::string CloseMainWindow(std::unique_ptr<ScriptedPrompts>& prompts,
                            std::unique_ptr<TMainForm>& form) {
  const std::string unexpected =
      prompts->unexpected.empty() ? std::string() : prompts->unexpected.front();
  // Nothing is left to ask when the window goes.
  form->Pair().CarChanged = false;
  form->Pair().BoxChanged = false;
  // The form goes before the prompts it uses; the question to return was copied out above.
  form.reset();
  prompts.reset();
  return unexpected;
}

}  // namespace dravik::test
