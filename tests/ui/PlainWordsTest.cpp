// The window's plain words: the findings as the marked fields' tool tips and in the
// status bar, what a save wrote, and the standard keys beside the menus.

#include <memory>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QToolTip>

#include "platform/Locale.h"
#include "support/DecimalSeparator.h"
#include "ui/Appearance.h"
#include "ui/DravikMain.h"
#include "ui/FloatEdit.h"
#include "ui/UiTestSupport.h"
#include "vehicle/Findings.h"

namespace dravik {

using test::CloseModal;
using test::OnModal;
using test::ScriptedPrompts;

namespace {

constexpr const char* kDiscard = "The data has changed!\r\nPress Yes to discard all changes.";
constexpr const char* kSampleFinding =
    "InertiaTensor X (ITX) 3.3 is greater than Size X (CarSizeX) 3.1";

}  // namespace

class PlainWordsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { SetUpApplication(); }

  void init() {
    separator.emplace('.');
    QVERIFY(test::ShowMainWindow(prompts, form));
    sample = test::SampleCopy();
  }

  void cleanup() {
    const std::string unexpected = test::CloseMainWindow(prompts, form);
    sample.reset();
    separator.reset();
    QVERIFY2(unexpected.empty(), unexpected.c_str());
  }

  // --- tool tips ---

  void aFieldOutOfRangeShowsItsFindingAsItsToolTip() {
    Open(sample->car);
    QCOMPARE(ToolTipOf(Field("ITX")), QString::fromLatin1(kSampleFinding));
    QCOMPARE(ToolTipOf(Field("ITY")), QString());
    QCOMPARE(ToolTipOf(Field("CarSizeX")), QString());
    // Fixed, the tip goes with the mark.
    Type("ITX", "3");
    QTRY_COMPARE(ToolTipOf(Field("ITX")), QString());
    // A box corner moved up past the car's height marks the derived size and the corner.
    Type("BoxUpperY", "4.5");
    QTRY_VERIFY(!ToolTipOf(Field("BoxUpperY")).isEmpty());
    QCOMPARE(ToolTipOf(Field("BoxUpperY")), FindingOf(FieldId::BoxUpperY));
    QVERIFY(ToolTipOf(Field("BoxUpperY")).contains("4.5 is greater than"));
    QCOMPARE(ToolTipOf(Field("BoxSizeY")), FindingOf(FieldId::BoxSizeY));
    QVERIFY(ToolTipOf(Field("BoxSizeY")).contains("(BoxUpperY 4.5 minus BoxLowerY 0.2)"));
    // Back in range, the box size fields show their group's hint again.
    Type("BoxUpperY", "4.1");
    QTRY_COMPARE(ToolTipOf(Field("BoxSizeY")),
                 QStringLiteral("Adjust Lower/Upper to change Box Size."));
    QCOMPARE(ToolTipOf(Field("BoxUpperY")), QString());
  }

  void aFieldThatIsNoNumberSaysSoInItsToolTip() {
    Open(sample->car);
    Type("ITY", "1.2.3");
    QTRY_VERIFY(ToolTipOf(Field("ITY")).endsWith("(ITY) 1.2.3 is not a number"));
    QCOMPARE(ToolTipOf(Field("ITY")), FindingOf(FieldId::ITY));
    QTRY_VERIFY(!prompts->errors.empty());  // the error box as before
    QCOMPARE(ToolTipOf(Field("ITX")), QString::fromLatin1(kSampleFinding));
  }

  // --- the status bar ---

  void theStatusBarUnderThePanelsShowsTheFindingsOfThePair() {
    QLabel* status = StatusText();
    QVERIFY(status != nullptr);
    const QRect bar = form->statusBar()->geometry();
    QVERIFY(bar.top() >= form->centralWidget()->geometry().bottom());
    QVERIFY(bar.width() >= form->centralWidget()->width());
    QCOMPARE(status->text(), QString());  // nothing open

    Open(sample->car);
    QCOMPARE(Unwrapped(status->text()), QString::fromLatin1(kSampleFinding));
    QVERIFY(status->isVisible());

    // Every finding, one a line, as ListFindings gives them.
    Type("BoxLowerY", "-1");
    QStringList expected;
    for (const Finding& f : ListFindings(form->Pair())) {
      expected << QString::fromStdString(f.text);
    }
    QCOMPARE(expected.size(), 3);  // the box size follows its lower corner
    QTRY_COMPARE(Unwrapped(status->text()), expected.join('\n'));
    // A long finding is broken, its further lines indented.
    QVERIFY(status->text().contains("\n  "));
    const QFontMetrics metrics(status->font());
    for (const QString& line : status->text().split('\n')) {
      QVERIFY2(metrics.horizontalAdvance(line) <= status->contentsRect().width(), qPrintable(line));
    }
    // The window keeps its width; a long finding is broken into lines.
    QCOMPARE(form->centralWidget()->width(), 504);
    QVERIFY(status->width() <= form->width());

    Type("ITX", "3");
    Type("BoxLowerY", "0.2");
    QTRY_COMPARE(status->text(), QString());
  }

  void aFailedOpenEmptiesTheStatusBar() {
    Open(sample->car);
    QCOMPARE(Unwrapped(StatusText()->text()), QString::fromLatin1(kSampleFinding));
    test::TempFolder dir;
    Open(dir.Write("x.eng", "no shape here"));
    QCOMPARE(prompts->errors.size(), std::size_t{1});
    QCOMPARE(StatusText()->text(), QString());
    QCOMPARE(ToolTipOf(Field("ITX")), QString());
  }

  void afterASaveTheStatusBarSaysWhatWasWrittenAndWhereTheOldVersionWent() {
    Open(sample->car);
    Type("ITX", "3.1");
    Click("SpeedButtonSave");
    QVERIFY(prompts->errors.empty());
    QCOMPARE(Unwrapped(StatusText()->text()),
             QStringLiteral("Saved Dravik_Sample.eng; the old version is Dravik_Sample.eng.bak"));

    // Both files, and a value saved out of range: its finding follows.
    Type("CarSizeY", "4.3");
    QTRY_COMPARE(StatusText()->text(), QString());  // changed again: the note goes
    Type("BoxUpperY", "4.6");
    prompts->answers = {true};
    Click("FileSaveItem");
    QCOMPARE(Unwrapped(StatusText()->text()),
             QStringLiteral("Saved Dravik_Sample.eng; the old version is Dravik_Sample.eng.bak\n"
                            "Saved Dravik_Sample.sd; the old version is Dravik_Sample.sd.bak\n") +
                 Findings());
    QCOMPARE(Findings().count('\n'), 1);  // the box size and its upper corner
    QVERIFY(sample->dir.Exists("Dravik_Sample.sd.bak"));

    // Reading the pair again drops the note.
    prompts->answers = {true};
    Type("ITZ", "18");
    Click("SpeedButtonUndo");
    QCOMPARE(Unwrapped(StatusText()->text()), Findings());
    QVERIFY(!Findings().isEmpty());
  }

  void aRecordTheSaveAddedIsNotedInTheStatusBarButMarksNoField() {
    auto f = test::MakePair("\tSize ( 3m 4m 20m )\r\n",
                            "\tESD_Bounding_Box ( -1.5 0.2 -9 1.5 4 9 )\r\n");
    Open(f->car);
    QCOMPARE(StatusText()->text(), QString());
    Type("ITX", "2");
    Type("ITY", "3");
    Type("ITZ", "18");
    Click("OKButton");
    QVERIFY(prompts->errors.empty());
    QCOMPARE(Unwrapped(StatusText()->text()),
             QStringLiteral("Saved a.eng; the old version is a.eng.bak\n"
                            "InertiaTensor added on line 6"));
    QVERIFY(test::FileText(f->car).contains("InertiaTensor ( Box (2m 3m 18m) )"));
    QCOMPARE(ToolTipOf(Field("ITX")), QString());
  }

  // --- the standard keys ---

  void ctrlOOpensAndCtrlSSavesFromAField() {
    int dialogs = 0;
    form->ChooseFile = [&] {
      ++dialogs;
      return QString::fromStdString(sample->car);
    };
    QWidget* focus = test::FocusIn(form.get());
    QVERIFY(focus != nullptr);
    QTest::keyClick(focus, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(dialogs, 1);
    QVERIFY(form->Pair().Loaded);

    // Nothing changed: Save is disabled, and so is its key.
    Field("ITX")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Field("ITX"), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!sample->dir.Exists("Dravik_Sample.eng.bak"));
    Type("ITX", "3.1");
    QTest::keyClick(Field("ITX"), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(sample->dir.Exists("Dravik_Sample.eng.bak"));
    QVERIFY(!form->Pair().CarChanged);
    QVERIFY(prompts->errors.empty());
  }

  void ctrlZInAFieldIsUndoAll() {
    Open(sample->car);
    Field("ITX")->setFocus(Qt::TabFocusReason);
    Type("ITX", "3.1");
    prompts->answers = {false};
    QTest::keyClick(Field("ITX"), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(prompts->questions, std::vector<std::string>({kDiscard}));
    QCOMPARE(Field("ITX")->text(), QStringLiteral("3.1"));
    prompts->answers = {true};
    QTest::keyClick(Field("ITX"), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(prompts->questions.size(), std::size_t{2});
    QCOMPARE(Field("ITX")->text(), QStringLiteral("3.3"));
    QVERIFY(!form->Pair().CarChanged);
  }

  void ctrlZIsTheFieldsOwnUndoWhileUndoAllIsDisabled() {
    // Before any pair is loaded nothing counts as changed.
    Field("ITX")->setFocus(Qt::TabFocusReason);
    Type("ITX", "12");
    QTest::keyClick(Field("ITX"), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Field("ITX")->text(), QStringLiteral("0"));
    QVERIFY(prompts->questions.empty());
  }

  void f1ShowsTheHelp() {
    test::TempFolder dir;
    dir.Write("Dravik.txt", "Help.\r\n");
    form->Pair().ProgramFolder = dir.Folder() + "/";
    int opened = 0;
    form->OpenUrl = [&](const QUrl&) {
      ++opened;
      return true;
    };
    Field("CarSizeX")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Field("CarSizeX"), Qt::Key_F1);
    QCOMPARE(opened, 1);
  }

  void theAltKeysDoWhatTheyDid() {
    int dialogs = 0;
    form->ChooseFile = [&] {
      ++dialogs;
      return QString::fromStdString(sample->car);
    };
    Field("ITX")->setFocus(Qt::TabFocusReason);
    // An access letter clicks its button a moment later, as a click shows itself.
    QTest::keyClick(Field("ITX"), Qt::Key_O, Qt::AltModifier);  // "&Open"
    QTRY_COMPARE(dialogs, 1);
    Type("ITX", "3.1");
    QTest::keyClick(Field("ITX"), Qt::Key_S, Qt::AltModifier);  // "&Save"
    QTRY_VERIFY(sample->dir.Exists("Dravik_Sample.eng.bak"));
    Type("ITX", "3");
    prompts->answers = {false};
    QTest::keyClick(Field("ITX"), Qt::Key_C, Qt::AltModifier);  // "&Cancel"
    QTRY_COMPARE(prompts->questions, std::vector<std::string>({kDiscard}));
  }

 private:
  TFloatEdit* Field(const char* name) const {
    return form->findChild<TFloatEdit*>(QString::fromLatin1(name));
  }

  QLabel* StatusText() const { return form->findChild<QLabel*>(QStringLiteral("StatusText")); }

  // The status bar's text with its broken lines joined again.
  static QString Unwrapped(QString text) { return text.replace(QStringLiteral("\n  "), " "); }

  // The pair's findings as dravik-cli words them, one a line.
  QString Findings() const {
    QStringList lines;
    for (const Finding& f : ListFindings(form->Pair())) {
      lines << QString::fromStdString(f.text);
    }
    return lines.join('\n');
  }

  // The finding of one field.
  QString FindingOf(FieldId id) const {
    for (const Finding& f : ListFindings(form->Pair())) {
      if (f.field == id && !f.note) {
        return QString::fromStdString(f.text);
      }
    }
    return {};
  }

  void Open(const std::string& path) {
    form->ChooseFile = [path] { return QString::fromStdString(path); };
    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("OpenButton")), Qt::LeftButton);
  }

  void Type(const char* name, const QString& text) {
    TFloatEdit* field = Field(name);
    // Entering the car length shows its warning.
    auto warning = CloseModal();
    field->selectAll();
    QTest::keyClicks(field, text);
    QCOMPARE(field->text(), text);
  }

  void Click(const char* name) {
    if (auto* action = form->findChild<QAction*>(QString::fromLatin1(name))) {
      action->trigger();
      return;
    }
    QTest::mouseClick(form->findChild<QWidget*>(QString::fromLatin1(name)), Qt::LeftButton);
  }

  // The tip the widget shows, its own or its group's; "" for none.
  QString ToolTipOf(QWidget* widget) {
    // A tip fades out for a moment after it was hidden.
    static_cast<void>(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
    const QPoint at(3, 3);
    QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &help);
    const QString text = QToolTip::isVisible() ? QToolTip::text() : QString();
    QToolTip::hideText();
    return text;
  }

  std::optional<test::DecimalSeparatorScope> separator;
  std::unique_ptr<ScriptedPrompts> prompts;
  std::unique_ptr<TMainForm> form;
  std::unique_ptr<test::Fixture> sample;
};

}  // namespace dravik

QTEST_MAIN(dravik::PlainWordsTest)
#include "PlainWordsTest.moc"
