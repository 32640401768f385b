#include "ui/FloatEdit.h"

#include <exception>
#include <optional>

#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPalette>

#include "platform/Beep.h"
#include "platform/Locale.h"

namespace dravik {
namespace {

constexpr char kBackspace = 8;
constexpr char kCarriageReturn = 13;
constexpr char kEscape = 27;
// Height of a horizontal window border in pixels.
constexpr int kBorderHeight = 1;

// The character a key press types, as the Windows keyboard layer forms it: Ctrl with a
// letter gives the control character of that letter; keys such as Delete, the arrows
// and the function keys give none.
std::optional<unsigned char> TypedChar(const QKeyEvent& event) {
  switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return kCarriageReturn;
    case Qt::Key_Backspace:
      return kBackspace;
    case Qt::Key_Escape:
      return kEscape;
    case Qt::Key_Delete:
      return std::nullopt;
    default:
      break;
  }
  if ((event.modifiers() & Qt::ControlModifier) && event.key() >= Qt::Key_A &&
      event.key() <= Qt::Key_Z) {
    return static_cast<unsigned char>(event.key() - Qt::Key_A + 1);
  }
  const QString text = event.text();
  if (text.isEmpty()) {
    return std::nullopt;
  }
  const char16_t c = text.at(0).unicode();
  if (c == 0x7F) {
    return std::nullopt;
  }
  // Anything beyond Latin-1 can be no character of a number: 0xFF stands for it.
  return static_cast<unsigned char>(c <= 0xFF ? c : 0xFF);
}

// True when the focus really moves to or from the field, not when it comes back after
// a modal box, a popup or the menu bar, or leaves for one.
bool IsEntryOrExit(Qt::FocusReason reason) {
  return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
         reason != Qt::MenuBarFocusReason;
}

QColor ToQColor(Colour colour, const QPalette& standard) {
  switch (colour) {
    case Colour::Window:
      return standard.color(QPalette::Active, QPalette::Base);
    case Colour::WindowText:
      return standard.color(QPalette::Active, QPalette::Text);
    case Colour::Red:
      return QColor(255, 0, 0);
    case Colour::Yellow:
      return QColor(255, 255, 0);
  }
  return {};
}

}  // namespace

TFloatEdit::TFloatEdit(QWidget* parent)
    : QLineEdit(parent), ownModel_(std::make_unique<FieldModel>()), model_(ownModel_.get()) {
  Init();
}

TFloatEdit::TFloatEdit(FieldModel& model, QWidget* parent) : QLineEdit(parent), model_(&model) {
  Init();
}

TFloatEdit::~TFloatEdit() {
  model_->OnViewUpdate = nullptr;
}

void TFloatEdit::Init() {
  setObjectName(QString::fromStdString(model_->Name()));
  // Text dragged onto the field would bypass the character filter; file drops belong
  // to the window.
  setAcceptDrops(false);
  setTextMargins(0, 0, 0, 0);
  model_->OnViewUpdate = [this](const FieldModel&) { ShowModel(); };
  // Every change of the text reaches the model, typed or set through setText; the
  // model's own writes come back through ShowModel, which this guard passes over.
  connect(this, &QLineEdit::textChanged, this, &TFloatEdit::UserEdited);
  ShowModel();
}

void TFloatEdit::SetValue(Extended v) {
  Guard([&] { model_->SetValue(v); });
}

bool TFloatEdit::AcceptsChar(char c) const {
  const auto code = static_cast<unsigned char>(c);
  bool accepted =
      c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == DecimalSeparator();
  if (!accepted) {
    accepted = code < 32 && c != kCarriageReturn;
  }
  if (accepted && !editorEnabled_ && (code >= 32 || c == kBackspace)) {
    accepted = false;
  }
  return accepted;
}

int TFloatEdit::MinimumHeight() const {
  const int fontHeight = QFontMetrics(font()).height();
  const int systemHeight =
      QFontMetrics(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).height();
  const int smaller = std::min(systemHeight, fontHeight);
  return fontHeight + smaller / 4 + 4 * kBorderHeight + 2;
}

void TFloatEdit::keyPressEvent(QKeyEvent* event) {
  if (const auto c = TypedChar(*event)) {
    if (!AcceptsChar(static_cast<char>(*c))) {
      event->accept();
      MessageBeep(BeepKind::Default);
      return;
    }
  }
  if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut)) {
    if (!MayChangeText()) {
      event->accept();
      return;
    }
  }
  QLineEdit::keyPressEvent(event);
  // Escape belongs to the field: it must not press the window's cancel button.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
  }
}

void TFloatEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  if (!IsEntryOrExit(event->reason())) {
    return;
  }
  const bool byLeftClick =
      event->reason() == Qt::MouseFocusReason && (QApplication::mouseButtons() & Qt::LeftButton);
  if (autoSelect_ && !byLeftClick) {
    selectAll();
  } else if (!autoSelect_) {
    deselect();
  }
  if (OnEnter) {
    Guard(OnEnter);
  }
}

void TFloatEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  if (!IsEntryOrExit(event->reason())) {
    return;
  }
  Guard([this] {
    if (OnExit) {
      OnExit();
    }
    model_->Leave();
  });
}

void TFloatEdit::resizeEvent(QResizeEvent* event) {
  QLineEdit::resizeEvent(event);
  const int minimum = MinimumHeight();
  if (height() < minimum) {
    resize(width(), minimum);
  }
}

void TFloatEdit::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // The standard menu names its entries only by their (translated) captions.
  for (QAction* action : menu->actions()) {
    if (action->text().startsWith(QLineEdit::tr("Cu&t"))) {
      action->setObjectName(QStringLiteral("edit-cut"));
    } else if (action->text().startsWith(QLineEdit::tr("&Paste"))) {
      action->setObjectName(QStringLiteral("edit-paste"));
    } else if (action->text().startsWith(QLineEdit::tr("&Copy"))) {
      action->setObjectName(QStringLiteral("edit-copy"));
    } else {
      continue;
    }
    if (action->objectName() != QLatin1String("edit-copy") && !MayChangeText()) {
      action->setEnabled(false);
    }
  }
  menu->popup(event->globalPos());
}

void TFloatEdit::mouseReleaseEvent(QMouseEvent* event) {
  // The middle button pastes the X11 selection.
  if (event->button() == Qt::MiddleButton && !MayChangeText()) {
    event->accept();
    return;
  }
  QLineEdit::mouseReleaseEvent(event);
}

void TFloatEdit::ShowModel() {
  // Showing can move the focus (a field being disabled hands it on), which can run a
  // handler that changes the model again: show once more instead of recursing.
  if (showing_) {
    showAgain_ = true;
    return;
  }
  showing_ = true;
  do {
    showAgain_ = false;
    const QString text = QString::fromStdString(model_->Text());
    if (QLineEdit::text() != text) {
      setText(text);
    }
    const QPalette standard = QApplication::palette(this);
    QPalette p = palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
      p.setColor(group, QPalette::Base, ToQColor(model_->Color(), standard));
      p.setColor(group, QPalette::Text, ToQColor(model_->FontColor(), standard));
    }
    setPalette(p);
    setReadOnly(model_->ReadOnly());
    setEnabled(model_->Enabled());
  } while (showAgain_);
  showing_ = false;
  emit modelShown();
}

void TFloatEdit::UserEdited(const QString& text) {
  if (showing_) {
    return;
  }
  Guard([&] { model_->SetText(text.toStdString()); });
}

void TFloatEdit::Guard(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& e) {
    emit handlerFailed(QString::fromStdString(e.what()));
  }
}

}  // namespace dravik
