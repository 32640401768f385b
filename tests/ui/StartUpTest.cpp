// The program start with the real message boxes: a file named on the command line that
// cannot be opened gets the error box, centred on the screen like every other box.

#include <memory>

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTest>

#include "platform/Locale.h"
#include "support/DecimalSeparator.h"
#include "ui/Appearance.h"
#include "ui/DravikMain.h"
#include "ui/UiTestSupport.h"

namespace dravik {

using test::OnModal;
using test::RecordingQtPrompts;

class StartUpTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { SetUpApplication(); }
  void init() { separator.emplace('.'); }
  void cleanup() { separator.reset(); }

  void anErrorAtStartUpIsShownCentredOnTheScreen_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("error");
    QTest::newRow("missing file") << "/no/such/folder/Loco.eng"
                                  << "File Error. File is not a valid MSTS file.";
    QTest::newRow("folder") << "/"
                            << "Can only open .eng and .wag files.";
  }

  void anErrorAtStartUpIsShownCentredOnTheScreen() {
    QFETCH(QString, path);
    QFETCH(QString, error);
    // As main() starts the program; the window is where it stands before a window
    // manager has placed it: the screen's top-left corner.
    RecordingQtPrompts prompts;
    TMainForm window(prompts);
    prompts.SetParent(&window);
    window.move(0, 0);
    window.show();
    QRect box;
    QString text;
    auto watch = OnModal([&](QWidget* w) {
      QVERIFY(QTest::qWaitForWindowExposed(w));
      box = w->frameGeometry();
      text = qobject_cast<QMessageBox*>(w)->text();
      w->close();
    });
    window.OpenStartFile(path.toStdString());
    QTRY_COMPARE(watch->count, 1);
    QVERIFY2(text.startsWith(error), qPrintable(text));
    const QPoint centre = window.screen()->availableGeometry().center();
    QVERIFY2((box.center() - centre).manhattanLength() <= 2,
             qPrintable(QStringLiteral("box at %1,%2 %3x%4, screen centre %5,%6")
                            .arg(box.x())
                            .arg(box.y())
                            .arg(box.width())
                            .arg(box.height())
                            .arg(centre.x())
                            .arg(centre.y())));
  }

  void theQuestionIsCentredOnTheScreenToo() {
    RecordingQtPrompts prompts;
    QRect box;
    auto watch = OnModal([&](QWidget* w) {
      QVERIFY(QTest::qWaitForWindowExposed(w));
      box = w->frameGeometry();
      w->close();
    });
    QVERIFY(!prompts.AskYesNo("The data has changed!\r\nPress Yes to discard all changes."));
    QCOMPARE(watch->count, 1);
    const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    QVERIFY((box.center() - centre).manhattanLength() <= 2);
  }

 private:
  std::optional<test::DecimalSeparatorScope> separator;
};

}  // namespace dravik

QTEST_MAIN(dravik::StartUpTest)
#include "StartUpTest.moc"
