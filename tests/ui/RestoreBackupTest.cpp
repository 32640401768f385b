// The window's Restore backup item: where it sits, what it asks, and the pair it puts back.

#include <memory>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "platform/Locale.h"
#include "support/DecimalSeparator.h"
#include "ui/Appearance.h"
#include "ui/DravikMain.h"
#include "ui/FloatEdit.h"
#include "ui/UiTestSupport.h"

namespace dravik {

using test::ScriptedPrompts;

namespace {

// Tests putting back a backup through the File menu, on a copy of the sample vehicle. The usual
// path is to open the copy, type a new value, save so that a .bak appears, and trigger the item;
// then the questions asked, the files on disk and the fields are compared. Answers are scripted
// before the step that asks for them, and the questions are recorded for comparison. The window is
// shown anew before each test and closed after it.
constexpr const char* kRestoreQuestion =
    "Put back Dravik_Sample.eng from Dravik_Sample.eng.bak (the present version is kept as "
    "Dravik_Sample.eng.1.bak).\r\nPress Yes to restore.";
constexpr const char* kDiscard = "The data has changed!\r\nPress Yes to discard all changes.";

}  // namespace

class RestoreBackupTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { SetUpApplication(); }

  void init() {
    separator.emplace('.');
    QVERIFY(test::ShowMainWindow(prompts, form));
  }

  void cleanup() {
    const std::string unexpected = test::CloseMainWindow(prompts, form);
    separator.reset();
    QVERIFY2(unexpected.empty(), unexpected.c_str());
  }

  void theItemFollowsSaveInTheFileMenuAndNeedsAnOpenPair() {
    QMenu* file = form->menuBar()->findChild<QMenu*>(QStringLiteral("FileMenu"));
    QVERIFY(file != nullptr);
    QStringList names;
    for (QAction* action : file->actions()) {
      names << action->objectName();
    }
    // Pins the whole menu in order, so an item added, moved or renamed has to be entered here too.
    QCOMPARE(names, QStringList({"FileOpenItem", "FileSaveItem", "FileRestoreItem",
                                 "FileOpenRailsItem", "N1", "FileExitItem"}));
    QAction* restore = Item();
    QCOMPARE(restore->text(), QStringLiteral("&Restore backup..."));
    QVERIFY(!ShownEnabled());
    auto f = test::SampleCopy();
    Open(f->car);
    QVERIFY(ShownEnabled());
  }

  void restorePutsBackTheLastSaveAndShowsThePairAgain() {
    auto f = test::SampleCopy();
    // Read before the save, as this is the content the backup must hold and the restore must bring
    // back.
    const std::string opened = test::ReadFile(f->car);
    Open(f->car);
    Type("ITX", "3.1");
    Click("SpeedButtonSave");
    QVERIFY(prompts->errors.empty());
    const std::string saved = test::ReadFile(f->car);
    QVERIFY(saved != opened);

    // One answer is enough: the save left nothing unsaved, so the discard question is not asked.
    prompts->answers = {true};
    Item()->trigger();
    QCOMPARE(prompts->questions, std::vector<std::string>({kRestoreQuestion}));
    QVERIFY(prompts->errors.empty());
    QCOMPARE(test::ReadFile(f->car), opened);
    // The save moved the opened version to .eng.bak. The restore puts that back and keeps the
    // saved version under the next name, .eng.1.bak, so neither is lost.
    QCOMPARE(test::ReadFile(f->car + ".1.bak"), saved);
    QCOMPARE(Field("ITX")->text(), QStringLiteral("3.3"));
    // The sample's 3.3 is above its car width of 3.1, so the mark returns with the old value.
    QCOMPARE(Field("ITX")->Model().GetMark(), Mark::OutOfRange);
    QVERIFY(!form->Pair().CarChanged);
  }

  void unsavedChangesAreAskedAboutFirstAndNoKeepsEverything() {
    auto f = test::SampleCopy();
    Open(f->car);
    Type("ITX", "3.1");
    Click("SpeedButtonSave");
    const std::string saved = test::ReadFile(f->car);
    Type("ITX", "3.2");
    QVERIFY(form->Pair().CarChanged);

    // A No to the discard question ends the matter: the restore question is not reached, and no
    // .1.bak is written.
    prompts->answers = {false};
    Item()->trigger();
    QCOMPARE(prompts->questions, std::vector<std::string>({kDiscard}));
    QCOMPARE(Field("ITX")->text(), QStringLiteral("3.2"));
    QCOMPARE(test::ReadFile(f->car), saved);
    QVERIFY(!f->dir.Exists("Dravik_Sample.eng.1.bak"));

    // Yes to both: the changes go and the backup comes back.
    prompts->questions.clear();
    // Answers in the order of the questions: first discard, then restore.
    prompts->answers = {true, true};
    Item()->trigger();
    QCOMPARE(prompts->questions, std::vector<std::string>({kDiscard, kRestoreQuestion}));
    // Three values are in play: 3.2 typed, 3.1 saved and 3.3 in the backup. Only the restore gives
    // 3.3; merely dropping the changes would give 3.1.
    QCOMPARE(Field("ITX")->text(), QStringLiteral("3.3"));
  }

  void aPairWithoutABackupIsToldSoAndNothingChanges() {
    auto f = test::SampleCopy();
    const std::string before = test::ReadFile(f->car);
    Open(f->car);
    // The copy was never saved here, so it has no .bak, and the item reports this as an error
    // without asking anything.
    Item()->trigger();
    QCOMPARE(
        prompts->errors,
        std::vector<std::string>({"There is no backup of Dravik_Sample.eng or Dravik_Sample.sd."}));
    QVERIFY(prompts->questions.empty());
    QCOMPARE(test::ReadFile(f->car), before);
  }

 private:
  QAction* Item() const { return form->findChild<QAction*>(QStringLiteral("FileRestoreItem")); }

  // Whether the item is enabled as the File menu shows it.
  bool ShownEnabled() {
    QMenu* file = form->menuBar()->findChild<QMenu*>(QStringLiteral("FileMenu"));
    // The state is read while the menu is open, so that whatever is updated as the menu shows has
    // taken effect. popup() returns at once, where exec() would wait for a choice.
    file->popup(form->mapToGlobal(QPoint(10, 10)));
    const bool enabled = Item()->isEnabled();
    file->hide();
    return enabled;
  }

  TFloatEdit* Field(const char* name) const {
    return form->findChild<TFloatEdit*>(QString::fromLatin1(name));
  }

  void Open(const std::string& path) {
    // Replaces the file dialog. The path is captured by value because the function stays in the
    // window after Open returns.
    form->ChooseFile = [path] { return QString::fromStdString(path); };
    Click("OpenButton");
  }

  void Type(const char* name, const QString& text) {
    TFloatEdit* field = Field(name);
    // With all the text selected, the first key replaces the old value instead of adding to it.
    field->selectAll();
    QTest::keyClicks(field, text);
    QCOMPARE(field->text(), text);
  }

  void Click(const char* name) {
    QWidget* widget = form->findChild<QWidget*>(QString::fromLatin1(name));
    QVERIFY2(widget != nullptr, name);
    QTest::mouseClick(widget, Qt::LeftButton);
  }

  std::optional<test::DecimalSeparatorScope> separator;
  std::unique_ptr<ScriptedPrompts> prompts;
  // Declared last, so it is destroyed before the prompts and the separator scope.
  std::unique_ptr<TMainForm> form;
};

}  // namespace dravik

QTEST_MAIN(dravik::RestoreBackupTest)
#include "RestoreBackupTest.moc"
