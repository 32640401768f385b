// The numeric field on its own: the character filter, paste and cut, selection on
// entry, clamping when left, the minimum height and the binding to its model.

#include <memory>

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QVBoxLayout>

#include "platform/Locale.h"
#include "support/DecimalSeparator.h"
#include "ui/Appearance.h"
#include "ui/FloatEdit.h"
#include "ui/UiTestSupport.h"

namespace dravik {

using test::BeepLog;

// Puts two fields into one shown window, so that focus can really move between them, and counts
// the changes that the first one's model reports. Tests set their starting text first and then
// zero the counter, because setting up can count as a change too.
class FloatEditTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { SetUpApplication(); }

  void init() {
    separator.emplace('.');
    host = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(host.get());
    // The host owns both fields, so they are held as plain pointers that are valid from here until
    // cleanup() resets the host.
    edit = new TFloatEdit(host.get());
    other = new TFloatEdit(host.get());
    layout->addWidget(edit);
    layout->addWidget(other);
    changes = 0;
    edit->Model().OnChange = [this](FieldModel&) { ++changes; };
    host->show();
    QVERIFY(QTest::qWaitForWindowActive(host.get()));
    // Gives the first field the focus, so that keys and focus changes in the tests start from
    // there.
    edit->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), edit);
  }

  void cleanup() {
    // The fields go first, while the separator they were made with is still in force.
    host.reset();
    separator.reset();
  }

  void newFieldShowsZeroWithBoundsZero() {
    TFloatEdit fresh;
    QCOMPARE(fresh.text(), QStringLiteral("0"));
    // Both bounds at 0 mean no limits rather than a range of just 0: the "bounds equal" row
    // further down shows 123 left alone.
    QCOMPARE(fresh.MinValue(), Extended(0));
    QCOMPARE(fresh.MaxValue(), Extended(0));
    QVERIFY(fresh.EditorEnabled());
    QVERIFY(fresh.AutoSelect());
  }

  void refusedKeysBeepAndLeaveTheText_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<char>("separator");
    QTest::newRow("letter") << int(Qt::Key_A) << "a" << '.';
    QTest::newRow("letter e") << int(Qt::Key_E) << "e" << '.';
    QTest::newRow("blank") << int(Qt::Key_Space) << " " << '.';
    QTest::newRow("comma with a point locale") << int(Qt::Key_Comma) << "," << '.';
    // Has no usable key code, so this row passes or fails by the event's text alone.
    QTest::newRow("non-Latin letter") << int(Qt::Key_unknown) << QStringLiteral("\u03A9") << '.';
    QTest::newRow("return") << int(Qt::Key_Return) << "\r" << '.';
    QTest::newRow("keypad enter") << int(Qt::Key_Enter) << "\r" << '.';
    QTest::newRow("semicolon with a comma locale") << int(Qt::Key_Semicolon) << ";" << ',';
  }

  void refusedKeysBeepAndLeaveTheText() {
    QFETCH(int, key);
    QFETCH(QString, text);
    // Declares a local that hides the member of the same name, so the override is set through the
    // function and not through the scope made in init().
    QFETCH(char, separator);
    SetDecimalSeparatorOverride(separator);
    edit->setText(QStringLiteral("12"));
    edit->setCursorPosition(2);
    changes = 0;
    BeepLog beeps;
    // The event is built by hand so that key and text can be given separately, which the rows for
    // the non-Latin letter and for Enter need.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(edit, &press);
    QCOMPARE(edit->text(), QStringLiteral("12"));
    QCOMPARE(changes, 0);
    QCOMPARE(beeps.Count(BeepKind::Default), 1);
    // Together with the line above: one default beep, and no beep of another kind.
    QCOMPARE(beeps.Total(), 1);
  }

  // The filter looks at single characters and not at the number they form, so repeated signs and
  // points are let through. Whether the text is a number matters later, when the field is left.
  void numberCharactersEnterAnywhereAndAnyNumberOfTimes() {
    edit->clear();
    changes = 0;
    BeepLog beeps;
    QTest::keyClicks(edit, "+-..0123456789-+");
    QCOMPARE(edit->text(), QStringLiteral("+-..0123456789-+"));
    QCOMPARE(QString::fromStdString(edit->Model().Text()), edit->text());
    QCOMPARE(beeps.Total(), 0);
    // 16 characters typed, one change for each.
    QCOMPARE(changes, 16);
  }

  void commaLocaleAcceptsCommaAndPoint() {
    SetDecimalSeparatorOverride(',');
    edit->clear();
    BeepLog beeps;
    QTest::keyClicks(edit, "2,5.");
    QCOMPARE(edit->text(), QStringLiteral("2,5."));
    QCOMPARE(beeps.Total(), 0);
  }

  void editorDisabledRefusesDigitsAndBackspaceButNotOtherControls() {
    edit->setText(QStringLiteral("12"));
    edit->setCursorPosition(2);
    edit->SetEditorEnabled(false);
    BeepLog beeps;
    QTest::keyClick(edit, Qt::Key_5);
    // Backspace is refused along with the digits because it would change the text, hence two
    // beeps.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(edit->text(), QStringLiteral("12"));
    QCOMPARE(beeps.Count(BeepKind::Default), 2);
    // Copy (Ctrl+C) and keys that type nothing pass without a sound.
    beeps.Clear();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("12"));
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClick(edit, Qt::Key_Escape);
    QCOMPARE(beeps.Total(), 0);
    // Home worked although editing is off: the cursor was at the end after selectAll() and is now
    // at 0.
    QCOMPARE(edit->cursorPosition(), 0);
  }

  void backspaceWorksWhileEditorEnabled() {
    edit->setText(QStringLiteral("12"));
    edit->setCursorPosition(2);
    BeepLog beeps;
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(edit->text(), QStringLiteral("1"));
    QCOMPARE(beeps.Total(), 0);
  }

  void pasteAndCutAreRefusedSilentlyWhenTheTextMayNotChange_data() {
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("editorEnabled");
    // Each row uses one of the two locks with the other left off, so that either must be enough by
    // itself.
    QTest::newRow("read-only") << true << true;
    QTest::newRow("editor disabled") << false << false;
  }

  void pasteAndCutAreRefusedSilentlyWhenTheTextMayNotChange() {
    QFETCH(bool, readOnly);
    QFETCH(bool, editorEnabled);
    edit->setText(QStringLiteral("12"));
    edit->Model().SetReadOnly(readOnly);
    edit->SetEditorEnabled(editorEnabled);
    // Differs from the field's text, so a cut that went through would show in the clipboard and a
    // paste in the field.
    QApplication::clipboard()->setText(QStringLiteral("abc"));
    changes = 0;
    BeepLog beeps;
    edit->selectAll();
    // Paste and cut are each tried by both of their shortcuts: Ctrl+V and Shift+Insert, Ctrl+X and
    // Shift+Delete.
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
    QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete, Qt::ShiftModifier);
    QCOMPARE(edit->text(), QStringLiteral("12"));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("abc"));
    QCOMPARE(changes, 0);
    QCOMPARE(beeps.Total(), 0);
  }

  // Pasting goes round the filter on typed characters: letters arrive in the field and in its
  // model without a beep. Code that reads the model must therefore expect text that is not a
  // number.
  void pasteBringsAnyCharactersIntoAnEditableField() {
    edit->setText(QStringLiteral("12"));
    edit->selectAll();
    QApplication::clipboard()->setText(QStringLiteral("abc"));
    BeepLog beeps;
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit->text(), QStringLiteral("abc"));
    QCOMPARE(edit->Model().Text(), std::string("abc"));
    QCOMPARE(beeps.Total(), 0);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(edit->text(), QString());
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("abc"));
  }

  void contextMenuOffersNoPasteOrCutWhenEditorDisabled() {
    edit->SetEditorEnabled(false);
    QApplication::clipboard()->setText(QStringLiteral("abc"));
    edit->selectAll();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            edit->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(edit, &event);
    QMenu* menu = nullptr;
    // The menu does not block the caller and may appear a little later, so this polls for the open
    // popup.
    QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr);
    int checked = 0;
    for (QAction* action : menu->actions()) {
      // The actions are told apart by object name, since their captions depend on the language.
      if (action->objectName() == QLatin1String("edit-paste") ||
          action->objectName() == QLatin1String("edit-cut")) {
        QVERIFY(!action->isEnabled());
        ++checked;
      }
      if (action->objectName() == QLatin1String("edit-copy")) {
        QVERIFY(action->isEnabled());
      }
    }
    // Without this count the loop would pass even if neither action were found.
    QCOMPARE(checked, 2);
    menu->close();
  }

  void tabEntrySelectsAllAndMouseEntryDoesNot() {
    other->setText(QStringLiteral("123.5"));
    QTest::keyClick(edit, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), other);
    QCOMPARE(other->selectedText(), QStringLiteral("123.5"));

    // Focus goes back to the first field, so that the click below is a true entry into the other
    // one.
    edit->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(other, Qt::LeftButton, Qt::NoModifier, QPoint(4, other->height() / 2));
    QCOMPARE(QApplication::focusWidget(), other);
    QVERIFY(!other->hasSelectedText());
  }

  // Fixes the order around a focus change: OnExit still sees the typed 70000 and the clamp to
  // 65535 comes after it, while OnEnter already finds the new field's text selected.
  void enterRunsAfterSelectionAndExitBeforeClamping() {
    edit->SetMinValue(-65535);
    edit->SetMaxValue(65535);
    QString selectedAtEnter;
    QString textAtExit;
    int enters = 0;
    other->OnEnter = [&] {
      ++enters;
      selectedAtEnter = other->selectedText();
    };
    edit->OnExit = [&] { textAtExit = edit->text(); };
    edit->setText(QStringLiteral("70000"));
    changes = 0;
    QTest::keyClick(edit, Qt::Key_Tab);
    QCOMPARE(enters, 1);
    // The other field was never written to, so it holds the 0 a new field starts with.
    QCOMPARE(selectedAtEnter, QStringLiteral("0"));
    QCOMPARE(textAtExit, QStringLiteral("70000"));
    QCOMPARE(edit->text(), QStringLiteral("65535"));
    // Clamping rewrites the text once, and that counts as one change.
    QCOMPARE(changes, 1);
  }

  void leavingClampsOnlyNumbersOutsideBounds_data() {
    QTest::addColumn<double>("bound");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("above") << 65535.0 << "100000"
                           << "65535";
    QTest::newRow("below") << 65535.0 << "-100000"
                           << "-65535";
    QTest::newRow("inside") << 65535.0 << "12.5"
                            << "12.5";
    // Passes the character filter but is not a number, so there is nothing to compare with the
    // bounds and the text stays.
    QTest::newRow("not a number") << 65535.0 << "1.2.3"
                                  << "1.2.3";
    // The bounds become -0 and 0, which are equal, so no limits apply.
    QTest::newRow("bounds equal") << 0.0 << "123"
                                  << "123";
  }

  void leavingClampsOnlyNumbersOutsideBounds() {
    QFETCH(double, bound);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    edit->SetMinValue(-bound);
    edit->SetMaxValue(bound);
    edit->clear();
    QTest::keyClicks(edit, typed);
    // The typing above has already counted changes, so from here on just a clamp can add one.
    changes = 0;
    other->setFocus(Qt::TabFocusReason);
    QCOMPARE(edit->text(), shown);
    // A row whose text stays the same must report no change; a clamped one reports exactly one.
    QCOMPARE(changes, shown == typed ? 0 : 1);
  }

  void focusComingBackFromAModalBoxIsNoEntryOrExit() {
    int enters = 0;
    int exits = 0;
    edit->OnEnter = [&] { ++enters; };
    edit->OnExit = [&] { ++exits; };
    edit->setText(QStringLiteral("42"));
    edit->setCursorPosition(1);
    // Set up before the message box, whose call blocks until something closes it.
    auto seen = test::CloseModal();
    QMessageBox::information(host.get(), QStringLiteral("t"), QStringLiteral("box"));
    QCOMPARE(seen->count, 1);
    QCOMPARE(test::FocusIn(host.get()), edit);
    QCOMPARE(enters, 0);
    QCOMPARE(exits, 0);
    // Tab entry would have selected everything. No selection and the cursor still at 1 show that
    // the returning focus was not treated as an entry.
    QVERIFY(!edit->hasSelectedText());
    QCOMPARE(edit->cursorPosition(), 1);
  }

  void heightNeverBelowTheFontsMinimum() {
    edit->setFont(SansFont(11));
    const int fontHeight = QFontMetrics(edit->font()).height();
    QVERIFY(edit->MinimumHeight() > fontHeight);
    // The window's fields are 22 high in its 11-pixel font.
    QVERIFY(edit->MinimumHeight() <= 22);
    edit->setFont(SansFont(24));
    QVERIFY(edit->MinimumHeight() > QFontMetrics(edit->font()).height());
    // A height of 10 is raised to the minimum, while 80 below is above it and is taken as it is.
    edit->resize(edit->width(), 10);
    QCOMPARE(edit->height(), edit->MinimumHeight());
    edit->resize(edit->width(), 80);
    QCOMPARE(edit->height(), 80);
  }

  void programWritesFollowTheModelWithoutEcho() {
    edit->SetMinValue(-65535);
    edit->SetMaxValue(65535);
    changes = 0;
    edit->SetValue(100000);
    QCOMPARE(edit->text(), QStringLiteral("65535"));
    QCOMPARE(changes, 1);
    // The field already holds 65535 after the clamp, so writing the same value again reports no
    // change.
    edit->SetValue(65535);
    QCOMPARE(changes, 1);
    edit->Model().SetColor(Colour::Red);
    edit->Model().SetFontColor(Colour::Yellow);
    QCOMPARE(edit->palette().color(QPalette::Active, QPalette::Base), QColor(255, 0, 0));
    QCOMPARE(edit->palette().color(QPalette::Active, QPalette::Text), QColor(255, 255, 0));
    edit->Model().SetEnabled(false);
    QVERIFY(!edit->isEnabled());
    edit->Model().SetEnabled(true);
    edit->Model().SetReadOnly(true);
    QVERIFY(edit->isReadOnly());
  }

  void failingChangeHandlerKeepsTheKeystrokeAndReportsOnce() {
    edit->Model().OnChange = [this](FieldModel& m) {
      // Counted before the throw, so that failing calls are included.
      ++changes;
      if (m.Text().find('x') != std::string::npos) {
        throw std::runtime_error("bad text");
      }
    };
    QStringList failures;
    // The handler's exception reaches the test as this signal, with its message. It must not
    // travel up through Qt's event delivery, which does not support exceptions.
    connect(edit, &TFloatEdit::handlerFailed, this,
            [&](const QString& message) { failures << message; });
    edit->clear();
    changes = 0;
    // Pasted and not typed, because the filter would refuse the x.
    QApplication::clipboard()->setText(QStringLiteral("1x"));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_5);
    QCOMPARE(edit->text(), QStringLiteral("1x5"));
    QCOMPARE(edit->Model().Text(), std::string("1x5"));
    // The paste gives 1x and the 5 gives 1x5. Both texts contain the x, so the handler runs and
    // fails twice, with one report each time.
    QCOMPARE(changes, 2);
    QCOMPARE(failures, QStringList({"bad text", "bad text"}));
  }

 private:
  // Declared before the host, so that it outlives the host's fields even if cleanup() has not run.
  std::optional<test::DecimalSeparatorScope> separator;
  std::unique_ptr<QWidget> host;
  TFloatEdit* edit = nullptr;
  TFloatEdit* other = nullptr;
  int changes = 0;
};

}  // namespace dravik

QTEST_MAIN(dravik::FloatEditTest)
#include "FloatEditTest.moc"
