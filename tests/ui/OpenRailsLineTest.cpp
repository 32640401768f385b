// The Open Rails line under the panels and the menu item that opens the file Open Rails
// takes the records from.
#include <memory>
#include <optional>
#include <string>

#include <QAction>
#include <QLabel>
#include <QTest>

#include "platform/Locale.h"
#include "support/DecimalSeparator.h"
#include "support/TempFolder.h"
#include "ui/Appearance.h"
#include "ui/DravikMain.h"
#include "ui/FloatEdit.h"
#include "ui/UiTestSupport.h"

namespace dravik {

using test::ScriptedPrompts;
using test::TempFolder;

namespace {

// Drives the main window over small vehicles written to a temporary folder and checks the label
// and the menu item about Open Rails. A main window is shown before each test and closed after it.
// The tests write an .eng and .sd pair, open it through the drop handler and compare what the
// window then shows. One vehicle stands alone; the other has a second version in an OpenRails
// subfolder, which the menu item must open.
constexpr const char* kHeader = "SIMISA@@@@@@@@@@JINX0D0t______\r\n\r\n";
constexpr const char* kBox =
    "SIMISA@@@@@@@@@@JINX0D0t______\r\n\r\nshape ( Loco.s\r\n\tESD_Bounding_Box ( -1.5 0.2 -9 "
    "1.5 4.2 9 )\r\n)\r\n";

std::string Car(const std::string& size) {
  return std::string(kHeader) + "Wagon ( Loco\r\n\tWagonShape ( Loco.s )\r\n\t" + size +
         "\r\n\tInertiaTensor ( Box ( 3m 4m 18m ) )\r\n\tCentreOfGravity ( 0m 1.6m 0m )\r\n)\r\n";
}

}  // namespace

class OpenRailsLineTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { SetUpApplication(); }

  void init() {
    separator.emplace('.');
    QVERIFY(test::ShowMainWindow(prompts, form));
    line = form->findChild<QLabel*>(QStringLiteral("OpenRailsLine"));
    item = form->findChild<QAction*>(QStringLiteral("FileOpenRailsItem"));
    QVERIFY(line != nullptr);
    QVERIFY(item != nullptr);
  }

  void cleanup() {
    const std::string unexpected = test::CloseMainWindow(prompts, form);
    separator.reset();
    // Checked last, because a failing QVERIFY2 returns at once and would skip the reset of the
    // separator.
    QVERIFY2(unexpected.empty(), unexpected.c_str());
  }

  void hiddenForAVehicleOpenRailsReadsAsItStands() {
    const std::string car = dir.Write("plain/Loco.eng", Car("Size ( 3.2m 4.5m 18.4m )"));
    dir.Write("plain/Loco.sd", kBox);
    form->OpenDroppedFile(car);
    QVERIFY(form->Pair().Loaded);
    QVERIFY(!line->isVisible());
    QVERIFY(!item->isEnabled());
    // The client area and the picture of the car below it, no line between them.
    QCOMPARE(form->centralWidget()->size(), QSize(504, 645));
  }

  void showsWhereOpenRailsTakesTheRecordsAndOpensTheOverride() {
    const std::string car = dir.Write("over/Loco.eng", Car("Size ( 3.2m 4.5m 18.4m )"));
    dir.Write("over/Loco.sd", kBox);
    // The override is a whole vehicle of its own: Dravik can open it.
    const std::string over = dir.Write("over/OpenRails/Loco.eng", Car("Size ( 3.2m 4.5m 19m )"));
    dir.Write("over/OpenRails/Loco.sd", kBox);
    form->OpenDroppedFile(test::NativePath(car));
    QVERIFY(line->isVisible());
    const QString text = line->text();
    QVERIFY2(text.startsWith(QStringLiteral("Open Rails reads OpenRails/Loco.eng: Size from "
                                            "OpenRails/Loco.eng line 5")),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("which does not include Loco.eng")), qPrintable(text));
    // 645 is the height with the label hidden, as the test above pins it; more means the label got
    // room of its own.
    QVERIFY(form->centralWidget()->height() > 645);
    QVERIFY(item->isEnabled());

    item->trigger();
    QCOMPARE(form->Pair().CarFileName, test::NativePath(over));
    // The base file gives a length of 18.4 and the override 19, so this value shows which file was
    // loaded.
    QCOMPARE(form->Field(FieldId::CarSizeZ)->text(), QStringLiteral("19"));
    // Open Rails reads the override as it stands: the line goes.
    QVERIFY(!line->isVisible());
    QVERIFY(!item->isEnabled());
    QVERIFY(prompts->errors.empty());
  }

 private:
  // Shared by the tests of this object, so each writes under its own subfolder.
  TempFolder dir;
  std::optional<test::DecimalSeparatorScope> separator;
  std::unique_ptr<ScriptedPrompts> prompts;
  std::unique_ptr<TMainForm> form;
  // Owned by the window, so valid only while form lives; init looks both up again.
  QLabel* line = nullptr;
  QAction* item = nullptr;
};

}  // namespace dravik

QTEST_MAIN(dravik::OpenRailsLineTest)
#include "OpenRailsLineTest.moc"
