// The window's real message boxes: the "Confirm" question and the error box.

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "ui/Appearance.h"
#include "ui/QtPrompts.h"
#include "ui/UiTestSupport.h"

namespace dravik {

using test::FocusIn;
using test::OnModal;

namespace {

// Opens the real message boxes of QtPrompts and checks what a user would see and what each answer
// returns. The calls block while their box is open, so each of these tests first sets up a watcher
// with OnModal, whose callback inspects the box and closes it from inside. What the callback saw
// is copied into a plain record that outlives the box, and is compared once the call has returned.
// Text wrapping is checked directly, with no box at all.
struct BoxSeen {
  QString title;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString text;
  QString informative;
  QStringList buttonsLeftToRight;
  QString defaultButton;
  QString escapeButton;
};

// Returns an empty record when the widget is no message box, so a wrong window shows up as failed
// comparisons in the test and not as a crash.
BoxSeen Look(QWidget* w) {
  auto* box = qobject_cast<QMessageBox*>(w);
  BoxSeen seen;
  if (box == nullptr) {
    return seen;
  }
  seen.title = box->windowTitle();
  seen.icon = box->icon();
  seen.text = box->text();
  seen.informative = box->informativeText();
  QList<QAbstractButton*> buttons = box->buttons();
  // QMessageBox::buttons() promises no screen order, so the buttons are sorted by their x
  // position. This needs a box that is already laid out.
  std::sort(buttons.begin(), buttons.end(),
            [](QAbstractButton* a, QAbstractButton* b) { return a->x() < b->x(); });
  for (QAbstractButton* button : buttons) {
    seen.buttonsLeftToRight << button->text();
  }
  // Either button can be missing; an empty string then stands for none.
  seen.defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
  seen.escapeButton = box->escapeButton() ? box->escapeButton()->text() : QString();
  return seen;
}

// The text must match in full, with the ampersand of the access key: "&Yes", not "Yes". Gives null
// when no button matches. The cast is not checked, so w has to be a message box.
QAbstractButton* ButtonNamed(QWidget* w, const QString& text) {
  for (QAbstractButton* button : qobject_cast<QMessageBox*>(w)->buttons()) {
    if (button->text() == text) {
      return button;
    }
  }
  return nullptr;
}

}  // namespace

class QtPromptsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { SetUpApplication(); }

  void confirmShowsQuestionWithYesDefaultNoAndCancelAsEscape() {
    QtPrompts prompts;
    BoxSeen seen;
    auto watch = OnModal([&](QWidget* w) {
      QVERIFY(QTest::qWaitForWindowExposed(w));
      seen = Look(w);
      // Escape has to end the box as Cancel does, which makes AskYesNo return false.
      QTest::keyClick(w, Qt::Key_Escape);
    });
    test::BeepLog beeps;
    QVERIFY(!prompts.AskYesNo("The data has changed!\r\nPress Yes to discard all changes."));
    QCOMPARE(watch->count, 1);
    QCOMPARE(beeps.kinds, std::vector<BeepKind>({BeepKind::Question}));
    QCOMPARE(seen.title, QStringLiteral("Confirm"));
    QCOMPARE(seen.icon, QMessageBox::Question);
    QCOMPARE(seen.text, QStringLiteral("The data has changed!\nPress Yes to discard all changes."));
    QCOMPARE(seen.buttonsLeftToRight, QStringList({"&Yes", "&No", "Cancel"}));
    QCOMPARE(seen.defaultButton, QStringLiteral("&Yes"));
    QCOMPARE(seen.escapeButton, QStringLiteral("Cancel"));
  }

  // Column "how" is either one of the words "enter" and "close", handled on their own, or the
  // exact text of the button to click.
  void confirmIsTrueOnlyForYes_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("answer");
    QTest::newRow("Yes clicked") << "&Yes" << true;
    QTest::newRow("Enter") << "enter" << true;
    QTest::newRow("No clicked") << "&No" << false;
    QTest::newRow("Cancel clicked") << "Cancel" << false;
    QTest::newRow("close box") << "close" << false;
  }

  void confirmIsTrueOnlyForYes() {
    QFETCH(QString, how);
    QFETCH(bool, answer);
    QtPrompts prompts;
    auto watch = OnModal([&](QWidget* w) {
      QWidget* focus = FocusIn(w);
      // QVERIFY returns from the function it stands in. Inside its own small lambda it records the
      // failure but lets the callback go on to close the box; otherwise AskYesNo would keep
      // waiting.
      [&] { QVERIFY(focus != nullptr); }();  // the box is closed all the same
      if (focus == nullptr) {
        focus = w;
      }
      if (how == "enter") {
        // No button is named here, so a true answer shows that Return reaches Yes as the default.
        QTest::keyClick(focus, Qt::Key_Return);
      } else if (how == "close") {
        w->close();
      } else {
        QTest::mouseClick(ButtonNamed(w, how), Qt::LeftButton);
      }
    });
    QCOMPARE(prompts.AskYesNo("Question?"), answer);
    QCOMPARE(watch->count, 1);
  }

  void confirmWrapsLongMessagesAtHalfTheScreen() {
    const QString word = QStringLiteral("discard ");
    // 200 words of 7 letters with single spaces between them make 1599 characters, enough to need
    // several lines at half the screen's width.
    const QString message = word.repeated(200).trimmed();
    QFont font = QApplication::font("QMessageBox");
    const int half = QGuiApplication::primaryScreen()->availableGeometry().width() / 2;
    const QString wrapped = QtPrompts::WrapText(message, font, half);
    const QStringList lines = wrapped.split('\n');
    QVERIFY(lines.size() > 1);
    const QFontMetrics metrics(font);
    for (const QString& line : lines) {
      QVERIFY(metrics.horizontalAdvance(line) <= half);
    }
    // Each break takes the place of exactly one space, so joining the lines with spaces must give
    // the message back with no word lost or split.
    QCOMPARE(lines.join(' '), message);
    // Short lines and their breaks stay as they are.
    QCOMPARE(QtPrompts::WrapText("One.\r\nTwo  words.", font, half),
             QStringLiteral("One.\nTwo  words."));
  }

  void errorBoxIsCaptionedWithTheTitleAndHasOneOkButton() {
    // Declared before prompts, which keeps a pointer to it, so it is destroyed after prompts.
    QWidget owner;
    owner.show();
    QVERIFY(QTest::qWaitForWindowActive(&owner));
    QtPrompts prompts;
    prompts.SetParent(&owner);
    BoxSeen seen;
    QWidget* parent = nullptr;
    auto watch = OnModal([&](QWidget* w) {
      seen = Look(w);
      // Read while the box is open, since the box may be gone once ShowError returns.
      parent = w->parentWidget();
      QTest::mouseClick(qobject_cast<QMessageBox*>(w)->buttons().front(), Qt::LeftButton);
    });
    prompts.ShowError(
        ErrorBoxText("Cannot save invalid data.\r\n'1.2.3' is not a valid floating point value"));
    QCOMPARE(watch->count, 1);
    QCOMPARE(parent, &owner);
    QCOMPARE(seen.title, QStringLiteral("Dravik"));
    QCOMPARE(seen.icon, QMessageBox::Critical);
    // The text passed in has no final full stop, yet one is expected here: ErrorBoxText adds it. A
    // message given straight to ShowError, as in the next test, is shown without one.
    QCOMPARE(
        seen.text,
        QStringLiteral("Cannot save invalid data.\n'1.2.3' is not a valid floating point value."));
    QCOMPARE(seen.buttonsLeftToRight, QStringList({"OK"}));
  }

  void errorBoxShowsMarkupAsText() {
    QtPrompts prompts;
    BoxSeen seen;
    auto watch = OnModal([&](QWidget* w) {
      seen = Look(w);
      w->close();
    });
    prompts.ShowError("Cannot open file /tmp/<b>x</b>.eng");
    QCOMPARE(watch->count, 1);
    QCOMPARE(seen.text, QStringLiteral("Cannot open file /tmp/<b>x</b>.eng"));
  }

  void aReadErrorShowsItsCauseBeneathTheMessage() {
    QtPrompts prompts;
    BoxSeen seen;
    // One watcher serves both boxes of this test, hence the 2 at its end; its count goes from 1 to
    // 2.
    auto watch = OnModal(
        [&](QWidget* w) {
          seen = Look(w);
          w->close();
        },
        2);
    prompts.ShowErrorWithCause("File Error. File is not a valid MSTS file.",
                               "Loco.sd: no such file (WagonShape names Loco.s)");
    QCOMPARE(watch->count, 1);
    QCOMPARE(seen.text, QStringLiteral("File Error. File is not a valid MSTS file."));
    QCOMPARE(seen.informative, QStringLiteral("Loco.sd: no such file (WagonShape names Loco.s)"));
    QCOMPARE(seen.icon, QMessageBox::Critical);

    // The next plain error has no cause left over.
    prompts.ShowError("Cannot save invalid data.");
    QCOMPARE(watch->count, 2);
    QCOMPARE(seen.informative, QString());
  }
};

}  // namespace dravik

QTEST_MAIN(dravik::QtPromptsTest)
#include "QtPromptsTest.moc"
