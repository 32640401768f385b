// The help in the program's own viewer, where the desktop has no program for text
// files: every line shows whole within the window, at any scale (the test runs again
// with QT_SCALE_FACTOR=2).

#include <memory>

#include <QApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolButton>

#include "platform/Locale.h"
#include "ui/Appearance.h"
#include "ui/DravikMain.h"
#include "ui/UiTestSupport.h"

namespace dravik {

using test::OnModal;
using test::ScriptedPrompts;

class HelpWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { SetUpApplication(); }

  void theHelpShowsEveryLineWholeAndAllOfItsText() {
    const std::string help = test::ReadFile(std::string(DRAVIK_EXAMPLES) + "/../docs/Dravik.txt");
    QVERIFY(!help.empty());
    test::TempFolder dir;
    dir.Write("Dravik.txt", help);
    ScriptedPrompts prompts;
    TMainForm form(prompts);
    form.Pair().ProgramFolder = dir.Folder() + "/";
    form.OpenUrl = [](const QUrl&) { return false; };
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QRect window;
    int scrollRange = -1;
    int widest = 0;
    int viewport = 0;
    QString text;
    auto watch = OnModal([&](QWidget* w) {
      QVERIFY(QTest::qWaitForWindowExposed(w));
      window = w->frameGeometry();
      auto* edit = w->findChild<QPlainTextEdit*>(QStringLiteral("RichEdit"));
      text = edit->toPlainText();
      scrollRange = edit->horizontalScrollBar()->maximum();
      viewport = edit->viewport()->width();
      // The widest laid-out line of the text.
      for (QTextBlock b = edit->document()->begin(); b.isValid(); b = b.next()) {
        const QTextLayout* layout = b.layout();
        for (int i = 0; layout != nullptr && i < layout->lineCount(); ++i) {
          widest = std::max(widest, static_cast<int>(layout->lineAt(i).naturalTextWidth()));
        }
      }
      w->close();
    });
    QTest::mouseClick(form.findChild<QToolButton*>(QStringLiteral("SpeedButtonHelp")),
                      Qt::LeftButton);
    QCOMPARE(watch->count, 1);
    QCOMPARE(text, QString::fromUtf8(help.data()).replace(QStringLiteral("\r\n"), "\n"));
    QCOMPARE(scrollRange, 0);
    // And the window itself no wider than the screen.
    QVERIFY2(window.width() <= form.screen()->availableGeometry().width(),
             qPrintable(QStringLiteral("%1 wide on a screen %2 wide")
                            .arg(window.width())
                            .arg(form.screen()->availableGeometry().width())));
    QVERIFY2(widest <= viewport,
             qPrintable(QStringLiteral("a line %1 wide in %2").arg(widest).arg(viewport)));
  }
};

}  // namespace dravik

QTEST_MAIN(dravik::HelpWindowTest)
#include "HelpWindowTest.moc"
