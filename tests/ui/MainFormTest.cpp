// The main window: layout, commands and their enabled states, the handlers, the
// questions that guard changes, the length warning, program start, drops and help.

#include <memory>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMap>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include "platform/Locale.h"
#include "support/DecimalSeparator.h"
#include "ui/Appearance.h"
#include "ui/DisplayResults.h"
#include "ui/DravikMain.h"
#include "ui/FloatEdit.h"
#include "ui/UiTestSupport.h"

namespace dravik {

using test::BeepLog;
using test::CloseModal;
using test::OnModal;
using test::ScriptedPrompts;

namespace {

// Compared with the recorded questions character for character, so the "\r\n" between the
// sentences has to match as well.
constexpr const char* kDiscard = "The data has changed!\r\nPress Yes to discard all changes.";
constexpr const char* kOutOfRange = "Data contains out of range values!\r\nPress Yes to save.";

// The buttons and menu items that are expected to be enabled together, exactly when there is
// something to save or undo. ExpectCommands checks them against its first argument, so a new
// control that follows the same state belongs in this list.
const char* const kSaveControls[] = {"OKButton",        "CancelButton", "SpeedButtonSave",
                                     "SpeedButtonUndo", "FileSaveItem", "EditUndoItem"};
const char* const kDisplayControls[] = {"SpeedButtonDisplay", "EditDisplayfilesItem"};
// Controls that no state of the form may disable. COGX, COGY and COGZ are left out because they
// follow the car's CentreOfGravity record, and FixCarSizeButton because ExpectCommands checks it
// by itself.
const char* const kAlwaysEnabled[] = {"SpeedButtonOpen",
                                      "OpenButton",
                                      "FileOpenItem",
                                      "SpeedButtonExit",
                                      "ExitButton",
                                      "FileExitItem",
                                      "SpeedButtonInfo",
                                      "HelpAboutItem",
                                      "SpeedButtonHelp",
                                      "HelpContentsItem",
                                      "ProgramIcon",
                                      "CarSizeX",
                                      "CarSizeY",
                                      "CarSizeZ",
                                      "ITX",
                                      "ITY",
                                      "ITZ",
                                      "BoxLowerX",
                                      "BoxLowerY",
                                      "BoxLowerZ",
                                      "BoxUpperX",
                                      "BoxUpperY",
                                      "BoxUpperZ",
                                      "BoxSizeX",
                                      "BoxSizeY",
                                      "BoxSizeZ"};

// A car without a CentreOfGravity record, all in range.
constexpr const char* kNoGravityCar =
    "\tSize ( 3m 4m 20m )\r\n\tInertiaTensor ( Box ( 3m 4m 20m ) )\r\n";
// Spans 3 in width, from -1.5 to 1.5, and 18 in length, from -9 to 9. Opened together with
// kNoGravityCar it leaves the Fix button disabled.
constexpr const char* kInRangeBox = "\tESD_Bounding_Box ( -1.5 0.2 -9 1.5 4 9 )\r\n";

}  // namespace

// Drives a real TMainForm through clicks, keys and events, with ScriptedPrompts standing in for
// the message boxes: a test puts its yes or no into prompts->answers beforehand and afterwards
// reads what was asked or reported through Questions() and Errors(). Each test gets a new window
// from init() and works on files in temporary folders. Modal windows are handled by a watch that
// must be set up before the action that opens them.
class MainFormTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this once, before the first test; init() and cleanup() run around every single
  // one.
  void initTestCase() { SetUpApplication(); }

  // The decimal separator is fixed before the window is built, so that texts such as "3.1" are
  // read and shown the same way whatever the locale of the machine.
  void init() {
    separator.emplace('.');
    QVERIFY(test::ShowMainWindow(prompts, form));
  }

  // The verdict comes last because a failing QVERIFY2 returns at once: the window is closed and
  // the separator given back before a leftover reported by CloseMainWindow can fail the test.
  void cleanup() {
    const std::string unexpected = test::CloseMainWindow(prompts, form);
    separator.reset();
    QVERIFY2(unexpected.empty(), unexpected.c_str());
  }

  // --- layout ---

  void windowIsFixedWithItsClientAreaAndNoMaximizeBox() {
    // This title holds only until the first open. After a failed one it is "Dravik", after a good
    // one "Dravik - " and the file name.
    QCOMPARE(form->windowTitle(), QStringLiteral("MSTS Dravik"));
    // The panels' client area as it was, the picture of the car below it.
    QCOMPARE(form->findChild<QWidget*>(QStringLiteral("Client"))->size(), QSize(504, 345));
    // As wide as the panels' area and 645 - 345 = 300 pixels higher, which is the room for the
    // picture.
    QCOMPARE(form->centralWidget()->size(), QSize(504, 645));
    // Equal minimum and maximum sizes are what makes the window fixed.
    QCOMPARE(form->minimumSize(), form->maximumSize());
    QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    QCOMPARE(form->font().pixelSize(), 11);
    QVERIFY(form->font().bold());
    const struct {
      const char* name;
      QRect geometry;
    } controls[] = {
        {"SpeedBar", {0, 0, 504, 33}},
        {"BoxPanel", {8, 40, 393, 149}},
        {"CarPanel", {8, 196, 393, 141}},
        {"BoundingBox", {176, 4, 209, 105}},
        {"COG", {280, 4, 105, 97}},
        {"BoxUpperY", {112, 52, 89, 22}},
        {"CarSizeZ", {8, 67, 89, 22}},
        {"SpeedButtonHelp", {152, 4, 25, 25}},
        {"FixCarSizeButton", {408, 148, 89, 29}},
        {"ExitButton", {408, 308, 89, 29}},
        {"Panel1", {429, 68, 49, 49}},
        {"ProgramIcon", {8, 8, 32, 32}},
    };
    // geometry() is relative to the parent widget, so the positions of controls inside a panel or
    // group count from that panel's corner, not from the window's.
    for (const auto& c : controls) {
      auto* widget = form->findChild<QWidget*>(QString::fromLatin1(c.name));
      QVERIFY2(widget != nullptr, c.name);
      QCOMPARE(widget->geometry(), c.geometry);
    }
  }

  // Compares the width each caption asks for with the width it was given, so a longer text or a
  // wider font fails here instead of being cut off on screen.
  void everyCaptionIsWhollyVisible() {
    int labels = 0;
    for (QLabel* label : form->findChildren<QLabel*>()) {
      if (label->text().isEmpty()) {
        continue;
      }
      // Counted so that the loop cannot pass by finding too few labels; adding or removing a label
      // with text means changing the 21 below.
      ++labels;
      const QString what = label->objectName() + ": " + label->text();
      QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(what));
      QVERIFY2(label->parentWidget()->rect().contains(label->geometry()), qPrintable(what));
    }
    QCOMPARE(labels, 21);
    for (QGroupBox* group : form->findChildren<QGroupBox*>()) {
      const int title = group->fontMetrics().horizontalAdvance(group->title());
      // The title needs 12 pixels beyond its own text width to fit within the group.
      QVERIFY2(title + 12 <= group->width(), qPrintable(group->title()));
    }
    for (QPushButton* button : form->findChildren<QPushButton*>()) {
      QVERIFY2(button->sizeHint().width() <= button->width(), qPrintable(button->text()));
    }
  }

  void menusCarryAccessLettersAndTheStandardKeys() {
    // Only the items listed here may have a shortcut: for any other name keys.value() returns an
    // empty QKeySequence, and the comparison below then demands that the item has none.
    const QMap<QString, QKeySequence> keys = {
        {"FileOpenItem", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"FileSaveItem", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"EditUndoItem", QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {"HelpContentsItem", QKeySequence(Qt::Key_F1)},
    };
    QStringList seen;
    // Flattens the menu bar into "name=text" entries in display order, with "-" for a separator,
    // so one comparison covers names, wording, access letters and order.
    for (QAction* top : form->menuBar()->actions()) {
      seen << top->menu()->objectName() + "=" + top->text();
      for (QAction* item : top->menu()->actions()) {
        QCOMPARE(item->shortcut(), keys.value(item->objectName()));
        seen << item->objectName() + "=" + (item->isSeparator() ? "-" : item->text());
      }
    }
    QCOMPARE(seen, QStringList({"FileMenu=&File", "FileOpenItem=&Open...", "FileSaveItem=&Save",
                                "FileRestoreItem=&Restore backup...",
                                "FileOpenRailsItem=Open the O&pen Rails file", "N1=-",
                                "FileExitItem=E&xit", "EditMenu=&Edit", "EditUndoItem=&Undo",
                                "N2=-", "EditDisplayfilesItem=&Display files",
                                "EditFitBoxItem=&Fit box to shape", "HelpMenu=&Help",
                                "HelpContentsItem=&Contents", "N3=-", "HelpAboutItem=&About..."}));
  }

  void toolBarButtonsTakeNoFocusAndShowShortHints() {
    const QStringList names = {"SpeedButtonOpen", "SpeedButtonSave",    "SpeedButtonUndo",
                               "SpeedButtonInfo", "SpeedButtonDisplay", "SpeedButtonHelp",
                               "SpeedButtonExit"};
    const QStringList tips = {
        "Open", "Save", "Undo ALL the changes", "About", "Display files", "Help Contents", "Exit"};
    // names and tips are matched by index, so both lists must keep the same order.
    for (int i = 0; i < names.size(); ++i) {
      auto* button = form->findChild<QToolButton*>(names[i]);
      QVERIFY(button != nullptr);
      QCOMPARE(button->focusPolicy(), Qt::NoFocus);
      QVERIFY(!button->icon().isNull());
      QCOMPARE(button->toolTip(), tips[i]);
    }
  }

  void disabledGroupFieldsShowTheirGroupsHint() {
    // A car without a CentreOfGravity record is needed here, since that is what disables the COG
    // fields.
    auto f = test::MakePair(kNoGravityCar, kInRangeBox);
    Open(f->car);
    QVERIFY(!Field("COGY")->isEnabled());
    QCOMPARE(ToolTipOf(Field("COGY")), QStringLiteral("COG disabled if no entry is found."));
    QCOMPARE(ToolTipOf(Field("BoxSizeX")),
             QStringLiteral("Adjust Lower/Upper to change Box Size."));
    QCOMPARE(ToolTipOf(form->findChild<QWidget*>("FixCarSizeButton")),
             QStringLiteral("Press Fix to adjust to suggested values."));
  }

  // --- the enabled-state table ---

  void enabledStatesAtStart() {
    // Display files is enabled although nothing has been opened yet; only a failed open disables
    // it, as the next test shows.
    ExpectCommands(false, false, true);
    for (const char* name : {"COGX", "COGY", "COGZ"}) {
      QVERIFY(Field(name)->isEnabled());
    }
    for (TFloatEdit* field : form->findChildren<TFloatEdit*>()) {
      QCOMPARE(field->text(), QStringLiteral("0"));
    }
  }

  void enabledStatesAfterAFailedOpen() {
    test::TempFolder dir;
    const std::string bad = dir.Write("notes.txt", "hello");
    // The extension is accepted, so the failure comes from the content: the text has no WagonShape
    // record. The user sees the general message, while the precise cause is recorded separately in
    // prompts->causes.
    Open(dir.Write("x.eng", "no shape here"));
    QCOMPARE(Errors(), QStringList({"File Error. File is not a valid MSTS file."}));
    QCOMPARE(prompts->causes, std::vector<std::string>({"no WagonShape record"}));
    ExpectCommands(false, false, false);
    QCOMPARE(form->windowTitle(), QStringLiteral("Dravik"));
    for (TFloatEdit* field : form->findChildren<TFloatEdit*>()) {
      QCOMPARE(field->text(), QStringLiteral("0"));
    }
    // Display files does nothing then.
    BeepLog beeps;
    // The watch is there to prove an absence: its count must still be 0 after the click, and no
    // beep may have sounded.
    auto seen = CloseModal();
    Click("SpeedButtonDisplay");
    QCOMPARE(seen->count, 0);
    QCOMPARE(beeps.Total(), 0);
  }

  // Follows one pair through its states. The sample has ITX 3.3 against a car width of 3.1, so Fix
  // is enabled on loading; typing 3.1 brings the value in range, which disables Fix and enables
  // Save; saving then disables both.
  void enabledStatesLoadedUnchangedChangedAndSaved() {
    auto f = test::SampleCopy();
    Open(f->car);
    QVERIFY(Errors().isEmpty());
    // The sample's inertia tensor is wider than the car.
    ExpectCommands(false, true, true);
    QCOMPARE(Field("ITX")->Model().GetMark(), Mark::OutOfRange);

    Type("ITX", "3.1");
    ExpectCommands(true, false, true);

    // No answer is scripted because no question is due: with ITX at 3.1 nothing is out of range
    // any more.
    Click("SpeedButtonSave");
    QVERIFY(Errors().isEmpty());
    ExpectCommands(false, false, true);
    QVERIFY(!form->Pair().CarChanged);
  }

  // The second open has to bring the fields back, so a disabled state left over from the first car
  // would show. Neither open asks a question, as nothing was edited in between.
  void gravityFieldsFollowTheRecord() {
    auto without = test::MakePair(kNoGravityCar, kInRangeBox);
    Open(without->car);
    for (const char* name : {"COGX", "COGY", "COGZ"}) {
      QVERIFY(!Field(name)->isEnabled());
      QCOMPARE(Field(name)->text(), QStringLiteral("0"));
    }
    ExpectCommands(false, false, true);
    auto with = test::SampleCopy();
    Open(with->car);
    for (const char* name : {"COGX", "COGY", "COGZ"}) {
      QVERIFY(Field(name)->isEnabled());
    }
    QCOMPARE(Field("COGY")->text(), QStringLiteral("1.8"));
  }

  // --- editing ---

  void typingBeforeAnyPairRunsNoChecks() {
    // The same text raises errors once a pair is loaded, as
    // aTextThatIsNoNumberRaisesOnLeavingAndOnSave shows; before that it is plain text without any
    // check.
    Type("ITX", "1.2.3");
    QCOMPARE(Field("ITX")->text(), QStringLiteral("1.2.3"));
    // Errors can arrive from the event loop, so it gets a turn before their absence is checked.
    QCoreApplication::processEvents();
    QVERIFY(Errors().isEmpty());
    ExpectCommands(false, false, true);
    QCOMPARE(Field("ITX")->Model().GetMark(), Mark::Normal);
    // Leaving an empty field leaves it empty.
    Field("ITY")->setFocus(Qt::TabFocusReason);
    // With a pair loaded, leaving an empty field writes "0" instead; see
    // clearingAFieldAndLeavingItWritesZero.
    Field("ITY")->clear();
    QTest::keyClick(Field("ITY"), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Field("ITZ"));
    QCOMPARE(Field("ITY")->text(), QString());
  }

  // Typing 0 after 4.2 gives 4.20, the same number, yet it counts as a change, and the file
  // receives the text as typed. Only the changed file is written and backed up: the .sd keeps its
  // bytes and gets no .bak.
  void oneDigitEnablesSaveAndOnlyTheCarFileIsWritten() {
    auto f = test::SampleCopy();
    Open(f->car);
    const std::string boxBefore = test::ReadFile(f->box);
    Field("ITY")->setCursorPosition(Field("ITY")->text().size());
    QTest::keyClick(Field("ITY"), Qt::Key_0);
    QCOMPARE(Field("ITY")->text(), QStringLiteral("4.20"));
    ExpectCommands(true, true, true);
    // Saving asks here because ITX still has the sample's 3.3, wider than the car. The answer has
    // to be in place before the click.
    prompts->answers = {true};
    Click("OKButton");
    QCOMPARE(Questions(), QStringList({kOutOfRange}));
    QVERIFY(test::FileText(f->car).contains("InertiaTensor ( Box (3.3m 4.20m 18.5m) )"));
    QVERIFY(f->dir.Exists("Dravik_Sample.eng.bak"));
    QCOMPARE(test::ReadFile(f->box), boxBefore);
    QVERIFY(!f->dir.Exists("Dravik_Sample.sd.bak"));
  }

  void aSignAfterADigitShowsTheConversionErrorAndKeepsTheText() {
    auto f = test::SampleCopy();
    Open(f->car);
    // An empty field is allowed while typing: clearing it raises nothing. The "1" is fine too, and
    // only the "-" after it brings the error.
    Field("ITZ")->clear();
    QCoreApplication::processEvents();
    QVERIFY(Errors().isEmpty());
    QTest::keyClicks(Field("ITZ"), "1-");
    QTRY_COMPARE(Errors(), QStringList({"'1-' is not a valid floating point value."}));
    QCOMPARE(Field("ITZ")->text(), QStringLiteral("1-"));
    QCOMPARE(Field("ITZ")->Model().GetMark(), Mark::NotANumber);
    QCOMPARE(Field("ITZ")->palette().color(QPalette::Active, QPalette::Base), QColor(255, 0, 0));
    // Save stays enabled although the text is no number; the refusal comes when saving is tried.
    // Fix is enabled too, since ITX is still out of range.
    ExpectCommands(true, true, true);
  }

  void aTextThatIsNoNumberRaisesOnLeavingAndOnSave() {
    auto f = test::SampleCopy();
    Open(f->car);
    const std::string carBefore = test::ReadFile(f->car);
    Field("ITY")->setFocus(Qt::TabFocusReason);
    Type("ITY", "1.2.3");
    // Each key runs the check, so the texts "1", "1." and "1.2" pass and the two after them fail.
    // QTRY_COMPARE lets the event loop run until both errors have arrived.
    QTRY_COMPARE(Errors().size(), 2);  // at "1.2." and at "1.2.3"
    QTest::keyClick(Field("ITY"), Qt::Key_Tab);
    QTRY_COMPARE(Errors().size(), 3);
    QCOMPARE(Errors().back(), QStringLiteral("'1.2.3' is not a valid floating point value."));
    QCOMPARE(Field("ITY")->text(), QStringLiteral("1.2.3"));
    // The save is refused before anything is touched: the car file keeps its content and no backup
    // appears. The message is the field's own error with a line put in front.
    Click("FileSaveItem");
    QCOMPARE(Errors().back(),
             QStringLiteral(
                 "Cannot save invalid data.\r\n'1.2.3' is not a valid floating point value."));
    QCOMPARE(test::ReadFile(f->car), carBefore);
    QVERIFY(!f->dir.Exists("Dravik_Sample.eng.bak"));
    ExpectCommands(true, true, true);
  }

  void clearingAFieldAndLeavingItWritesZero() {
    auto f = test::SampleCopy();
    Open(f->car);
    Field("CarSizeY")->setFocus(Qt::TabFocusReason);
    Field("CarSizeY")->clear();
    QVERIFY(!Errors().size());
    auto warning = CloseModal();  // Tab enters the car length next
    // The length warning opens and is closed again inside this key press, which is why its count
    // can be read directly afterwards and why the watch had to be set up first.
    QTest::keyClick(Field("CarSizeY"), Qt::Key_Tab);
    QCOMPARE(warning->count, 1);
    QCOMPARE(Field("CarSizeY")->text(), QStringLiteral("0"));
    QVERIFY(form->Pair().CarChanged);
    ExpectCommands(true, true, true);
  }

  // Values written by the program must have the same effect as typed ones: Fix puts the car's
  // width of 3.1 into ITX, which marks the car as changed, enables Save and disables Fix again.
  void programWritesRunTheChangeHandlers() {
    auto f = test::SampleCopy();
    Open(f->car);
    QVERIFY(!form->Pair().CarChanged);
    Click("FixCarSizeButton");
    QCOMPARE(Field("ITX")->text(), QStringLiteral("3.1"));
    QVERIFY(form->Pair().CarChanged);
    ExpectCommands(true, false, true);
    // The field's own clamping when it is left.
    Field("COGY")->setFocus(Qt::TabFocusReason);
    Field("COGY")->clear();
    // While 70000 is being typed it only turns red; the value is cut to 65535 when the field is
    // left, without an error.
    QTest::keyClicks(Field("COGY"), "70000");
    QCOMPARE(Field("COGY")->Model().FontColor(), Colour::Red);
    QTest::keyClick(Field("COGY"), Qt::Key_Tab);
    QCOMPARE(Field("COGY")->text(), QStringLiteral("65535"));
    QVERIFY(Errors().isEmpty());
  }

  void enterInAFieldBeepsAndEscapeDoesNothing() {
    auto f = test::SampleCopy();
    Open(f->car);
    Type("ITX", "3.1");
    // Started after the typing, so that only Enter and Escape are counted.
    BeepLog beeps;
    Field("ITX")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Field("ITX"), Qt::Key_Return);
    QTest::keyClick(Field("ITX"), Qt::Key_Escape);
    QCOMPARE(beeps.Count(BeepKind::Default), 1);
    QCOMPARE(beeps.Total(), 1);
    QVERIFY(form->Pair().CarChanged);
    // Cancel is enabled at this point, so an Escape that reached it from the field would have
    // asked about discarding the change.
    QVERIFY(Questions().isEmpty());
  }

  void enterPressesTheFocusedButtonAndEscapeTheCancelButton() {
    auto f = test::SampleCopy();
    Open(f->car);
    Type("ITX", "3.1");
    auto* ok = form->findChild<QPushButton*>("OKButton");
    ok->setFocus(Qt::TabFocusReason);
    // The No keeps the change, so that the Return that follows still has something to save. That
    // save asks nothing, since 3.1 is in range, and leaves the .bak file checked at the end.
    prompts->answers = {false};
    QTest::keyClick(ok, Qt::Key_Escape);
    QCOMPARE(Questions(), QStringList({kDiscard}));
    QTest::keyClick(ok, Qt::Key_Return);
    QVERIFY(!form->Pair().CarChanged);
    QVERIFY(f->dir.Exists("Dravik_Sample.eng.bak"));
  }

  // --- the length warning ---

  void enteringTheCarLengthWarnsEveryTimeButNotOnItsReturn() {
    BeepLog beeps;
    // The watch takes three windows, one for each entry below: by Tab, by Tab again after going
    // back, and by mouse.
    auto warnings = OnModal([](QWidget* w) { w->close(); }, 3);
    Field("CarSizeY")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Field("CarSizeY"), Qt::Key_Tab);
    QCOMPARE(warnings->count, 1);
    QCOMPARE(warnings->classes.front(), QStringLiteral("dravik::TWarnLength"));
    QCOMPARE(beeps.Count(BeepKind::Warning), 1);
    // The focus comes back to the field when the warning closes: no second warning.
    QCOMPARE(test::FocusIn(form.get()), Field("CarSizeZ"));
    QCoreApplication::processEvents();
    QCOMPARE(warnings->count, 1);

    // Going back to CarSizeY and forward again is a fresh entry, so the warning has to appear a
    // second time.
    QTest::keyClick(Field("CarSizeZ"), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), Field("CarSizeY"));
    QTest::keyClick(Field("CarSizeY"), Qt::Key_Tab);
    QCOMPARE(warnings->count, 2);

    // By mouse as well, before anything can be typed.
    QVERIFY(test::FocusIn(form.get()) != nullptr);
    // The focus is moved away first, so that the click is an entry into the field and not a click
    // inside it.
    Field("ITX")->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(Field("CarSizeZ"), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(warnings->count, 3);
    QCOMPARE(beeps.Count(BeepKind::Warning), 3);
    QCOMPARE(Field("CarSizeZ")->text(), QStringLiteral("0"));
  }

  // --- tab order ---

  void tabVisitsTheFieldsThenTheButtonsSkippingDisabledOnes() {
    // TabCycle starts on CarSizeX without recording it and records it on return, so the expected
    // lists begin with the second field and end with CarSizeX.
    const QStringList fields = {"CarSizeX",  "CarSizeY",  "CarSizeZ",  "ITX",       "ITY",
                                "ITZ",       "COGX",      "COGY",      "COGZ",      "BoxLowerX",
                                "BoxLowerY", "BoxLowerZ", "BoxUpperX", "BoxUpperY", "BoxUpperZ",
                                "BoxSizeX",  "BoxSizeY",  "BoxSizeZ"};
    // At start Save, Cancel and Fix are disabled.
    QCOMPARE(TabCycle(), fields.mid(1) + QStringList({"OpenButton", "ExitButton", "CarSizeX"}));

    auto f = test::SampleCopy();
    Open(f->car);
    // 3.5 is a change and also wider than the car's 3.1, which enables Save, Cancel and Fix
    // together and so brings all three buttons into the cycle.
    Type("ITX", "3.5");
    QCOMPARE(TabCycle(),
             fields.mid(1) + QStringList({"OKButton", "CancelButton", "OpenButton", "ExitButton",
                                          "FixCarSizeButton", "CarSizeX"}));
  }

  // --- open, undo, cancel, close ---

  void openWithUnsavedChangesAsksFirst() {
    auto f = test::SampleCopy();
    Open(f->car);
    Type("ITX", "3.1");
    int dialogs = 0;
    // Counts the calls, which shows that the question comes before the dialog: after a No the
    // dialog must not open at all. The empty string it returns stands for a cancelled dialog.
    form->ChooseFile = [&] {
      ++dialogs;
      return QString();
    };
    prompts->answers = {false};
    Click("SpeedButtonOpen");
    QCOMPARE(dialogs, 0);
    QCOMPARE(Field("ITX")->text(), QStringLiteral("3.1"));
    // Yes, then the dialog cancelled: the changes stay.
    prompts->answers = {true};
    ClickMenu("FileOpenItem");
    QCOMPARE(dialogs, 1);
    QCOMPARE(Questions(), QStringList({kDiscard, kDiscard}));
    QCOMPARE(Field("ITX")->text(), QStringLiteral("3.1"));
    ExpectCommands(true, false, true);
  }

  void theOpenDialogOffersTheThreeFilters() {
    auto f = test::SampleCopy();
    QStringList filters;
    QString selected;
    // ChooseFile is left as the form set it, so the real QFileDialog opens. The lambda runs while
    // the click is still waiting for the dialog, so the findings are stored and compared
    // afterwards.
    auto seen = OnModal([&](QWidget* w) {
      auto* dialog = qobject_cast<QFileDialog*>(w);
      QVERIFY(dialog != nullptr);
      filters = dialog->nameFilters();
      selected = dialog->selectedNameFilter();
      dialog->selectFile(QString::fromStdString(f->car));
      // accept() is protected in QFileDialog but public in QDialog. The cast makes the call
      // possible, and being virtual it still runs the file dialog's version.
      static_cast<QDialog*>(dialog)->accept();
    });
    Click("OpenButton");
    QCOMPARE(seen->count, 1);
    QCOMPARE(filters, QStringList({"TrainSim Files (*.eng *.wag)", "TrainSim Engine (*.eng)",
                                   "TrainSim Wagon (*.wag)"}));
    QCOMPARE(selected, filters.front());
    QVERIFY(form->Pair().Loaded);
    QCOMPARE(form->windowTitle(), QStringLiteral("Dravik - Dravik_Sample.eng"));
    // Cancelling the dialog changes nothing.
    auto cancelled = OnModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    Click("OpenButton");
    QCOMPARE(cancelled->count, 1);
    QVERIFY(form->Pair().Loaded);
  }

  void undoAllAndCancelAskThenReadTheFilesAgain() {
    auto f = test::SampleCopy();
    Open(f->car);
    // Each command is tried with No, which keeps the typed 9, and then with Yes, which brings back
    // 3.1 from the file. Three commands with two questions each give the 6 below. Fix is enabled
    // afterwards because the file's ITX is out of range again.
    for (const char* command : {"SpeedButtonUndo", "EditUndoItem", "CancelButton"}) {
      Type("CarSizeX", "9");
      prompts->answers = {false};
      Click(command);
      QCOMPARE(Field("CarSizeX")->text(), QStringLiteral("9"));
      prompts->answers = {true};
      Click(command);
      QCOMPARE(Field("CarSizeX")->text(), QStringLiteral("3.1"));
      ExpectCommands(false, true, true);
    }
    QCOMPARE(Questions().size(), 6);
  }

  void closingAsksOnlyWithUnsavedChanges() {
    auto f = test::SampleCopy();
    Open(f->car);
    Type("ITX", "3.1");
    // The empty name stands for closing the window directly. All four ways are answered No, so the
    // window has to stay visible and four questions are recorded.
    for (const char* command : {"ExitButton", "SpeedButtonExit", "FileExitItem", ""}) {
      prompts->answers = {false};
      if (command[0] == '\0') {
        form->close();  // the title bar's close box
      } else {
        Click(command);
      }
      QVERIFY(form->isVisible());
    }
    QCOMPARE(Questions().size(), 4);
    prompts->answers = {true};
    Click("ExitButton");
    QVERIFY(!form->isVisible());

    // Without changes, no question.
    form->show();
    // Closing did not drop the change, so this open asks once more: four refusals, the confirmed
    // exit and this one make 6. The freshly read pair is unchanged, and the last exit adds none.
    prompts->answers = {true};
    Open(f->car);
    QCOMPARE(Questions().size(), 6);
    Click("ExitButton");
    QVERIFY(!form->isVisible());
    QCOMPARE(Questions().size(), 6);
  }

  // --- program start and drops ---

  void startArgumentThatNamesNoFileOrAFolderShowsTheErrorBox() {
    // As the Open command shows it for the same path.
    test::TempFolder dir;
    // Writing a file below it makes Loco.eng a folder, so its name has an accepted extension but
    // there is no file to read.
    dir.Write("Loco.eng/inner.txt", "");
    const struct {
      std::string path;
      const char* error;
    } cases[] = {
        {"/no/such/folder/loco.eng", "File Error. File is not a valid MSTS file."},
        {dir.Path("Loco.eng"), "File Error. File is not a valid MSTS file."},
        {dir.Folder(), "Can only open .eng and .wag files."},
    };
    for (const auto& c : cases) {
      prompts->errors.clear();
      form->OpenStartFile(c.path);
      QTRY_COMPARE(Errors().size(), 1);
      QVERIFY2(Errors().front().startsWith(QString::fromLatin1(c.error)),
               qPrintable(Errors().front()));
      QCOMPARE(form->windowTitle(), QStringLiteral("Dravik"));
      QVERIFY(!form->Pair().Loaded);
      // The whole message is kept and compared with the one from the Open command, while the table
      // gives only its beginning.
      const QString fromStart = Errors().front();
      prompts->errors.clear();
      Open(c.path);
      QCOMPARE(Errors(), QStringList({fromStart}));
    }
  }

  void startArgumentWithTheWrongExtensionIsShownOnceTheLoopRuns() {
    test::TempFolder dir;
    form->OpenStartFile(dir.Write("readme.txt", "text"));
    // Raised while the window was being set up; shown from the event loop.
    QVERIFY(Errors().isEmpty());
    QTRY_COMPARE(Errors(), QStringList({"Can only open .eng and .wag files."}));
    QCOMPARE(form->windowTitle(), QStringLiteral("Dravik"));
  }

  void startArgumentOpensThePair() {
    auto f = test::SampleCopy();
    // Unlike the error box, the opened pair is there as soon as the call returns, so nothing is
    // polled here.
    form->OpenStartFile(f->car);
    QVERIFY(form->Pair().Loaded);
    QCOMPARE(Field("CarSizeZ")->text(), QStringLiteral("18.5"));
  }

  void aDroppedFileOpensAfterTheQuestion() {
    auto first = test::MakePair(kNoGravityCar, kInRangeBox);
    Open(first->car);
    Type("CarSizeX", "2");
    auto f = test::SampleCopy();
    prompts->answers = {false};
    Drop(f->car);
    // The question may come only after the drop event has returned, so it is waited for. After the
    // No the title still names the first car.
    QTRY_COMPARE(Questions().size(), 1);
    QCOMPARE(form->windowTitle(), QStringLiteral("Dravik - a.eng"));
    prompts->answers = {true};
    Drop(f->car);
    QTRY_COMPARE(form->windowTitle(), QStringLiteral("Dravik - Dravik_Sample.eng"));
    QVERIFY(form->Pair().Loaded);
    QCOMPARE(Questions().size(), 2);
  }

  // --- display, help, about ---

  void displayFilesShowsBothFilesWithAnInformationBeep() {
    auto f = test::SampleCopy();
    Open(f->car);
    // The display reads the files on disk, so the size line expected below still has 3.1m.
    Type("CarSizeX", "2.5");  // unsaved: not shown
    BeepLog beeps;
    QString text;
    QString focused;
    auto seen = OnModal([&](QWidget* w) {
      QWidget* focus = test::FocusIn(w);
      QVERIFY(focus != nullptr);
      text = w->findChild<QPlainTextEdit*>("RichEdit")->toPlainText();
      focused = focus->objectName();
      w->close();
    });
    ClickMenu("EditDisplayfilesItem");
    QCOMPARE(seen->count, 1);
    QCOMPARE(seen->titles.front(), QStringLiteral("Dravik"));
    QCOMPARE(beeps.Count(BeepKind::Information), 1);
    QCOMPARE(focused, QStringLiteral("RichEdit"));
    const QStringList lines = text.split('\n');
    // The box file comes first, headed by its path; the car file's path follows further down.
    QCOMPARE(lines.front(), QString::fromStdString(f->box));
    QVERIFY(lines.contains("\tESD_Bounding_Box ( -1.5 0.2 -9.2 1.5 4.1 9.2 )"));
    QVERIFY(lines.contains("\t# The tensor was copied from a wider car and is out of range."));
    QVERIFY(lines.contains("\tSize ( 3.1m 4.2m 18.5m )"));
    QVERIFY(lines.contains(QString::fromStdString(f->car)));
  }

  // Three stages in one folder: no help file, only the .hlp, then the .txt as well. Only the last
  // may reach OpenUrl, and it must do so once, with the text file's URL.
  void helpOpensTheTextThroughTheDesktopAndPassesOverTheHlp() {
    test::TempFolder dir;
    form->Pair().ProgramFolder = dir.Folder() + "/";
    QList<QUrl> opened;
    form->OpenUrl = [&](const QUrl& url) {
      opened << url;
      return true;
    };
    auto none = CloseModal();
    Click("SpeedButtonHelp");  // neither file: nothing
    dir.Write("Dravik.hlp", "winhelp");
    ClickMenu("HelpContentsItem");  // no viewer for it here: nothing
    QVERIFY(opened.isEmpty());
    QCOMPARE(none->count, 0);
    dir.Write("Dravik.txt", "Help text.\r\nSecond line.\r\n");
    Click("SpeedButtonHelp");
    QCOMPARE(opened,
             QList<QUrl>({QUrl::fromLocalFile(QString::fromStdString(dir.Path("Dravik.txt")))}));
  }

  void helpFallsBackToTheReadOnlyViewer() {
    test::TempFolder dir;
    form->Pair().ProgramFolder = dir.Folder() + "/";
    dir.Write("Dravik.txt", "Help text.\r\nSecond line.\r\n");
    // Returning false says that the desktop could not open the file, which is what brings up the
    // program's own viewer.
    form->OpenUrl = [](const QUrl&) { return false; };
    QString text;
    bool readOnly = false;
    auto seen = OnModal([&](QWidget* w) {
      auto* edit = w->findChild<QPlainTextEdit*>("RichEdit");
      text = edit->toPlainText();
      readOnly = edit->isReadOnly();
      w->close();
    });
    Click("SpeedButtonHelp");
    QCOMPARE(seen->count, 1);
    QVERIFY(readOnly);
    // QPlainTextEdit returns its text with "\n" line ends, so the "\r\n" of the file does not
    // appear here.
    QCOMPARE(text, QStringLiteral("Help text.\nSecond line.\n"));
  }

  void aboutOpensFromItsThreeControls() {
    auto seen = CloseModal(3);
    Click("SpeedButtonInfo");
    ClickMenu("HelpAboutItem");
    // The icon is clicked by position because it is a plain widget and neither a button nor a menu
    // item.
    QTest::mouseClick(form->findChild<QWidget*>("ProgramIcon"), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(seen->count, 3);
    QCOMPARE(seen->titles, QStringList({"About Dravik", "About Dravik", "About Dravik"}));
  }

 private:
  // From here on come helpers, kept out of the private slots because Qt Test would run those as
  // tests. The name must be the object name of an existing field, since callers use the pointer
  // directly.
  TFloatEdit* Field(const char* name) const {
    return form->findChild<TFloatEdit*>(QString::fromLatin1(name));
  }

  // Holds every error since the window was made or the list was last cleared, so later checks in a
  // test count the earlier ones too. A new list is built on each call, which lets QTRY_COMPARE see
  // errors that arrive while it waits.
  QStringList Errors() const {
    QStringList list;
    for (const std::string& e : prompts->errors) {
      list << QString::fromStdString(e);
    }
    return list;
  }

  QStringList Questions() const {
    QStringList list;
    for (const std::string& q : prompts->questions) {
      list << QString::fromStdString(q);
    }
    return list;
  }

  // Reads the "enabled" property by name because the lists mix widgets and actions, which share
  // only QObject as a base. An unknown name is logged and counts as disabled.
  bool Enabled(const char* name) const {
    QObject* control = form->findChild<QObject*>(QString::fromLatin1(name));
    if (control == nullptr) {
      qWarning("no control %s", name);
      return false;
    }
    return control->property("enabled").toBool();
  }

  // Checks the whole table of command states at once: save for the save and undo controls, fix for
  // the Fix button, display for the two display controls. The message of a failure is the name of
  // the control. A failing check returns from this helper, not from the test that called it.
  void ExpectCommands(bool save, bool fix, bool display) const {
    for (const char* name : kSaveControls) {
      QVERIFY2(Enabled(name) == save, name);
    }
    QVERIFY2(Enabled("FixCarSizeButton") == fix, "FixCarSizeButton");
    for (const char* name : kDisplayControls) {
      QVERIFY2(Enabled(name) == display, name);
    }
    for (const char* name : kAlwaysEnabled) {
      QVERIFY2(Enabled(name), name);
    }
  }

  // Opens the file through the Open command.
  void Open(const std::string& path) {
    // The path is captured by value because the function stays installed in the form after this
    // call, until something replaces it.
    form->ChooseFile = [path] { return QString::fromStdString(path); };
    Click("OpenButton");
  }

  // Replaces a field's text by typing, without entering it.
  void Type(const char* name, const QString& text) {
    // With the old text selected, the first key replaces it. The change handler then runs for
    // every key, so intermediate texts are checked too. The final comparison shows that the field
    // accepted every character.
    TFloatEdit* field = Field(name);
    field->selectAll();
    QTest::keyClicks(field, text);
    QCOMPARE(field->text(), text);
  }

  // A click on a button, or the choice of a menu item.
  void Click(const char* name) {
    // Actions are looked up first, as menu items are not widgets and cannot take a mouse click.
    if (auto* action = form->findChild<QAction*>(QString::fromLatin1(name))) {
      action->trigger();
      return;
    }
    QWidget* widget = form->findChild<QWidget*>(QString::fromLatin1(name));
    QVERIFY2(widget != nullptr, name);
    QTest::mouseClick(widget, Qt::LeftButton);
  }

  // Stricter than Click: the item has to exist and be enabled, so a test cannot go on with a
  // command the user could not choose.
  void ClickMenu(const char* name) {
    auto* action = form->findChild<QAction*>(QString::fromLatin1(name));
    QVERIFY2(action != nullptr && action->isEnabled(), name);
    action->trigger();
  }

  // Sends the two events of a drag in their natural order, and both must be accepted. The mime
  // data lives on the stack, which is enough because sendEvent returns only after the event was
  // handled.
  void Drop(const std::string& path) {
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    const QPoint at(250, 150);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &drop);
    QVERIFY(drop.isAccepted());
  }

  // Sends the tool tip event itself instead of waiting for the mouse to rest, which also works for
  // disabled fields. The result is empty when no tip appears.
  QString ToolTipOf(QWidget* widget) {
    const QPoint at(3, 3);
    QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &help);
    const QString text = QToolTip::isVisible() ? QToolTip::text() : QString();
    QToolTip::hideText();
    return text;
  }

  // Presses Tab from CarSizeX until the focus is back there; closes the length warning.
  QStringList TabCycle() {
    auto warnings = OnModal([](QWidget* w) { w->close(); }, 1);
    Field("CarSizeX")->setFocus(Qt::TabFocusReason);
    QStringList visited;
    // The limit ends the loop if the focus never returns to CarSizeX; the longest cycle expected
    // above takes 23 steps.
    for (int i = 0; i < 40; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QWidget* focus = test::FocusIn(form.get());
      // QVERIFY contains a plain return, which does not compile in a function that returns a
      // value, so it gets a lambda of its own. That return leaves only the lambda, hence the
      // separate check for null below.
      [&] { QVERIFY(focus != nullptr); }();
      if (focus == nullptr) {
        break;
      }
      visited << focus->objectName();
      if (visited.back() == QLatin1String("CarSizeX")) {
        break;
      }
    }
    // CarSizeZ is entered once in a full cycle, so exactly one length warning is due.
    [&] { QCOMPARE(warnings->count, 1); }();
    return visited;
  }

  // An optional, so that init() can start the scope and cleanup() end it. Members are destroyed in
  // reverse order: the window goes before the prompts it was built with, and the separator last.
  std::optional<test::DecimalSeparatorScope> separator;
  std::unique_ptr<ScriptedPrompts> prompts;
  std::unique_ptr<TMainForm> form;
};

}  // namespace dravik

// Defines the main() that creates the application and runs the private slots. The .moc file has to
// be included below because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(dravik::MainFormTest)
#include "MainFormTest.moc"
