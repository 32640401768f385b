#include "ui/UiTestSupport.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <QApplication>
#include <QList>
#include <QTimer>

namespace dravik::test {

bool TestPrompts::AskYesNo(const std::string& message) {
  questions.push_back(message);
  if (answers.empty()) {
    unexpected.push_back(message);
    return false;
  }
  const bool answer = answers.front();
  answers.pop_front();
  return answer;
}

void TestPrompts::ShowError(const std::string& message) {
  errors.push_back(message);
}

bool RecordingQtPrompts::AskYesNo(const std::string& message) {
  questions.push_back(message);
  return QtPrompts::AskYesNo(message);
}

void RecordingQtPrompts::ShowError(const std::string& message) {
  errors.push_back(message);
  QtPrompts::ShowError(message);
}

BeepLog::BeepLog() {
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

std::shared_ptr<ModalSeen> OnModal(std::function<void(QWidget*)> action, int times) {
  auto seen = std::make_shared<ModalSeen>();
  auto* timer = new QTimer(qApp);
  auto handled = std::make_shared<QList<QPointer<QWidget>>>();
  auto ticks = std::make_shared<int>(0);
  const QPointer<QWidget> before = QApplication::activeWindow();
  QObject::connect(timer, &QTimer::timeout, timer, [=] {
    // A safety net only: a test whose window never opens fails on its own checks.
    if (++*ticks > 6000) {
      timer->deleteLater();
      timer->stop();
      return;
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) {
      return;
    }
    for (const QPointer<QWidget>& done : *handled) {
      if (done == modal) {
        return;
      }
    }
    handled->append(modal);
    ++seen->count;
    seen->titles << modal->windowTitle();
    seen->classes << QString::fromLatin1(modal->metaObject()->className());
    if (seen->count >= times) {
      timer->stop();
      timer->deleteLater();
    }
    // The window the box belonged to becomes active again, as a window manager makes
    // it; the offscreen platform leaves no window active.
    QPointer<QWidget> back =
        modal->parentWidget() != nullptr ? modal->parentWidget()->window() : before.data();
    action(modal);
    if (back != nullptr) {
      QTimer::singleShot(0, back, [back] {
        if (back != nullptr && QApplication::activeModalWidget() == nullptr) {
          back->activateWindow();
        }
      });
    }
  });
  timer->start(10);
  return seen;
}

std::shared_ptr<ModalSeen> CloseModal(int times) {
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
  f->car =
      f->dir.Write("a.eng", "SIMISA@@@@@@@@@@JINX0D0t______\r\n\r\nWagon ( a\r\n" +
                                std::string("\tWagonShape ( a.s )\r\n") + carRecords + ")\r\n");
  f->box = f->dir.Write(
      "a.sd", "SIMISA@@@@@@@@@@JINX0t1t______\r\n\r\nshape ( a.s\r\n" + boxRecord + ")\r\n");
  return f;
}

std::string ReadFile(const std::string& path) {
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
