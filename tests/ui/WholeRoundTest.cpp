// One whole round on a copy of the sample vehicle, as a user works: open, edit, a bad
// text, Fix, Save, both files and their backups on disk, Undo all. And a real error box
// raised by a keystroke.

#include <memory>

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "platform/Locale.h"
#include "support/DecimalSeparator.h"
#include "ui/Appearance.h"
#include "ui/DravikMain.h"
#include "ui/FloatEdit.h"
#include "ui/UiTestSupport.h"

namespace dravik {

using test::OnModal;

class WholeRoundTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { SetUpApplication(); }
  void init() { separator.emplace('.'); }
  void cleanup() { separator.reset(); }

  void openEditFixSaveAndUndoAll() {
    auto f = test::SampleCopy();
    const std::string carBefore = test::ReadFile(f->car);
    const std::string boxBefore = test::ReadFile(f->box);
    test::ScriptedPrompts prompts;
    TMainForm form(prompts);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto field = [&](const char* name) { return form.findChild<TFloatEdit*>(name); };
    auto click = [&](const char* name) {
      QTest::mouseClick(form.findChild<QWidget*>(name), Qt::LeftButton);
    };

    // Open through the real dialog.
    auto dialog = OnModal([&](QWidget* w) {
      qobject_cast<QFileDialog*>(w)->selectFile(QString::fromStdString(f->car));
      static_cast<QDialog*>(w)->accept();
    });
    click("SpeedButtonOpen");
    QCOMPARE(dialog->count, 1);
    QCOMPARE(form.windowTitle(), QStringLiteral("Dravik - Dravik_Sample.eng"));
    QCOMPARE(field("ITX")->text(), QStringLiteral("3.3"));
    QVERIFY(form.findChild<QWidget*>("FixCarSizeButton")->isEnabled());

    // Raise the box above the car: out of range.
    QTest::mouseClick(field("BoxUpperY"), Qt::LeftButton, {}, QPoint(5, 5));
    field("BoxUpperY")->selectAll();
    QTest::keyClicks(field("BoxUpperY"), "4.5");
    QCOMPARE(field("BoxUpperY")->Model().GetMark(), Mark::OutOfRange);
    QCOMPARE(field("BoxSizeY")->text(), QStringLiteral("4.3"));
    QVERIFY(form.findChild<QWidget*>("OKButton")->isEnabled());

    // A second point is no number: the error, then Backspace mends it.
    QTest::mouseClick(field("ITY"), Qt::LeftButton, {}, QPoint(5, 5));
    field("ITY")->selectAll();
    QTest::keyClicks(field("ITY"), "4.1.");
    QTRY_COMPARE(prompts.errors,
                 std::vector<std::string>({"'4.1.' is not a valid floating point value."}));
    QCOMPARE(field("ITY")->Model().GetMark(), Mark::NotANumber);
    QTest::keyClick(field("ITY"), Qt::Key_Backspace);
    QCOMPARE(field("ITY")->text(), QStringLiteral("4.1"));
    QCOMPARE(field("ITY")->Model().GetMark(), Mark::Normal);

    // Fix: the tensor to the car's width, the box to the car's height.
    click("FixCarSizeButton");
    QCOMPARE(field("ITX")->text(), QStringLiteral("3.1"));
    QCOMPARE(field("BoxUpperY")->text(), QStringLiteral("4.2"));
    QVERIFY(!form.findChild<QWidget*>("FixCarSizeButton")->isEnabled());

    // Save: both sides changed, nothing out of range, so no question.
    click("SpeedButtonSave");
    QVERIFY(prompts.questions.empty());
    QCOMPARE(prompts.errors.size(), std::size_t(1));
    QVERIFY(!form.findChild<QWidget*>("OKButton")->isEnabled());
    QCOMPARE(test::ReadFile(f->dir.Path("Dravik_Sample.eng.bak")), carBefore);
    QCOMPARE(test::ReadFile(f->dir.Path("Dravik_Sample.sd.bak")), boxBefore);
    const QString car = test::FileText(f->car);
    const QString box = test::FileText(f->box);
    QVERIFY(test::ReadFile(f->car).rfind("\xFF\xFE", 0) == 0);
    QVERIFY(car.contains("\tInertiaTensor ( Box (3.1m 4.1m 18.5m) )\r\n"));
    QVERIFY(car.contains("\t# The tensor was copied from a wider car and is out of range.\r\n"));
    QVERIFY(car.contains("\tCentreOfGravity ( 0m 1.8m 0m )\r\n"));
    QVERIFY(box.contains("\tESD_Bounding_Box ( -1.5 0.2 -9.2 1.5 4.2 9.2 )\r\n"));

    // The display shows what was written.
    QString shown;
    auto display = OnModal([&](QWidget* w) {
      shown = w->findChild<QPlainTextEdit*>("RichEdit")->toPlainText();
      w->close();
    });
    click("SpeedButtonDisplay");
    QCOMPARE(display->count, 1);
    QVERIFY(shown.contains("\tESD_Bounding_Box ( -1.5 0.2 -9.2 1.5 4.2 9.2 )\n"));

    // Undo all drops a new edit and reads the saved files again.
    const std::string carSaved = test::ReadFile(f->car);
    field("CarSizeX")->selectAll();
    QTest::keyClicks(field("CarSizeX"), "5");
    prompts.answers = {true};
    form.findChild<QAction*>("EditUndoItem")->trigger();
    QCOMPARE(
        prompts.questions,
        std::vector<std::string>({"The data has changed!\r\nPress Yes to discard all changes."}));
    QCOMPARE(field("CarSizeX")->text(), QStringLiteral("3.1"));
    QCOMPARE(field("ITX")->text(), QStringLiteral("3.1"));
    QCOMPARE(field("BoxUpperY")->text(), QStringLiteral("4.2"));
    QVERIFY(!form.findChild<QWidget*>("OKButton")->isEnabled());
    QCOMPARE(test::ReadFile(f->car), carSaved);
    // The next save would keep the saved state under the next backup number.
    QCOMPARE(form.Pair().CarBackupName, f->dir.Path("Dravik_Sample.eng.1.bak"));
  }

  void errorBoxFromAKeystrokeKeepsTheTextAndTheFocus() {
    auto f = test::SampleCopy();
    test::RecordingQtPrompts prompts;
    TMainForm form(prompts);
    prompts.SetParent(&form);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.OpenStartFile(f->car);
    auto* ity = form.findChild<TFloatEdit*>("ITY");
    ity->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(ity, "4.2");

    QString boxText;
    auto box = OnModal([&](QWidget* w) {
      auto* message = qobject_cast<QMessageBox*>(w);
      QVERIFY(message != nullptr);
      boxText = message->text();
      QTest::mouseClick(message->buttons().front(), Qt::LeftButton);
    });
    QTest::keyClick(ity, Qt::Key_Period);
    QCOMPARE(ity->text(), QStringLiteral("4.2."));
    QTRY_COMPARE(box->count, 1);
    QCOMPARE(boxText, QStringLiteral("'4.2.' is not a valid floating point value."));
    // The focus comes back to the field: that is no exit and raises nothing more.
    QCOMPARE(test::FocusIn(&form), ity);
    QCoreApplication::processEvents();
    QCOMPARE(prompts.errors.size(), std::size_t(1));
    QCOMPARE(ity->text(), QStringLiteral("4.2."));
    QTest::keyClick(ity, Qt::Key_Backspace);
    QCOMPARE(ity->text(), QStringLiteral("4.2"));
    QCOMPARE(ity->Model().GetMark(), Mark::Normal);
    QCoreApplication::processEvents();
    QCOMPARE(prompts.errors.size(), std::size_t(1));
    form.Pair().CarChanged = false;
  }

 private:
  std::optional<test::DecimalSeparatorScope> separator;
};

}  // namespace dravik

QTEST_MAIN(dravik::WholeRoundTest)
#include "WholeRoundTest.moc"
