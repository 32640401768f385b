#include "ui/UiTestSupport.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <QApplication>
#include <QList>
#include <QTest>
#include <QTimer>

namespace dravik::test {

bool TestPrompts::Ask(const std::string& message) {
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

void TestPrompts::ShowErrorWithCause(const std::string& message, const std::string& cause) {
  causes.push_back(cause);
  ShowError(message);
}

bool RecordingQtPrompts::Ask(const std::string& message) {
  questions.push_back(message);
  return QtPrompts::Ask(message);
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

ModalWatch::ModalWatch(std::function<void(QWidget*)> action, int times)
    : action_(std::move(action)),
      times_(times),
      before_(QApplication::activeWindow()),
      timer_(new QTimer(qApp)) {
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
  for (const QPointer<QWidget>& done : handled_) {
    if (done == modal) {
      return;
    }
  }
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

namespace dravik::test {

QString FileText(const std::string& path) {
  const std::string bytes = ReadFile(path);
  if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
    std::u16string units((bytes.size() - 2) / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
      units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 + 2 * i]) |
                                       (static_cast<unsigned char>(bytes[3 + 2 * i]) << 8));
    }
    return QString::fromStdU16String(units);
  }
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace dravik::test
