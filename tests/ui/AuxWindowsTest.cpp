// The About box, the length warning and the file display: captions, texts, which keys
// close them, and what the display shows of both files.

#include <memory>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "platform/Locale.h"
#include "support/DecimalSeparator.h"
#include "support/Utf16.h"
#include "support/VehicleText.h"
#include "ui/About.h"
#include "ui/Appearance.h"
#include "ui/DisplayResults.h"
#include "ui/DravikMain.h"
#include "ui/UiTestSupport.h"
#include "ui/WarnSizeZ.h"

namespace dravik {

using test::FocusIn;
using test::OnModal;

namespace {

// The ways ClosesBy can try to dismiss a dialog. Escape and CloseBox are kept apart because a
// dialog may answer them differently: the length warning closes by its close box but stays open on
// Escape.
enum class Closer { Button, Enter, Escape, CloseBox };

// Shows the window modally and closes it the given way; returns whether it closed.
bool ClosesBy(QDialog& dialog, Closer closer, const char* button) {
  // The watch has to be set before exec(), which blocks until the dialog is closed. The callback
  // runs inside that modal loop and is what ends it.
  auto watch = OnModal([&](QWidget* w) {
    QWidget* focus = FocusIn(w);
    // QVERIFY returns from the function it stands in. Inside a lambda of its own it records the
    // failure and leaves just that lambda, so the closing below still runs and exec() can return.
    [&] { QVERIFY(focus != nullptr); }();  // the box is closed all the same
    if (focus == nullptr) {
      focus = w;
    }
    switch (closer) {
      case Closer::Button:
        // The button is found by its object name. The other ways of closing ignore the name, so
        // callers can pass it for all of them.
        QTest::mouseClick(w->findChild<QPushButton*>(button), Qt::LeftButton);
        break;
      case Closer::Enter:
        QTest::keyClick(focus, Qt::Key_Return);
        break;
      case Closer::Escape:
        QTest::keyClick(focus, Qt::Key_Escape);
        break;
      case Closer::CloseBox:
        w->close();
        break;
    }
    // Still open: close it so that the test goes on, and say so.
    if (w->isVisible()) {
      // The outcome leaves the callback as a dynamic property on the dialog. If it was never set,
      // property() gives an invalid variant, which toBool() reads as false, so a dialog that
      // closed by itself needs no mark.
      w->setProperty("stayedOpen", true);
      static_cast<QDialog*>(w)->done(QDialog::Rejected);
    }
  });
  dialog.exec();
  // True needs both that the callback ran exactly once and that the dialog did not have to be
  // forced shut.
  return watch->count == 1 && !dialog.property("stayedOpen").toBool();
}

// Checks the labels that have text in two ways: the text's preferred width must fit the label, and
// the label must lie within its parent. geometry() is in the parent's coordinates, hence the
// comparison with the parent's rect(). A failed check returns from this helper alone, so the
// calling test is marked as failed but runs on.
void ExpectTextsFit(QWidget& window) {
  for (QLabel* label : window.findChildren<QLabel*>()) {
    if (label->text().isEmpty()) {
      continue;
    }
    QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(label->text()));
    QVERIFY2(label->parentWidget()->rect().contains(label->geometry()), qPrintable(label->text()));
  }
}

}  // namespace

// Builds the windows afresh in each test and inspects their children by object name, so renaming a
// child in the window breaks these tests. The modal tests go through ClosesBy or a watch of their
// own, set before the blocking call.
class AuxWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { SetUpApplication(); }
  void init() { separator.emplace('.'); }
  void cleanup() { separator.reset(); }

  void aboutBoxNamesTheProgramAndItsVersion() {
    TAboutBox box;
    QCOMPARE(box.windowTitle(), QStringLiteral("About Dravik"));
    QCOMPARE(box.findChild<QLabel*>("ProgramName")->text(), QStringLiteral("Dravik V1.2"));
    QCOMPARE(box.findChild<QLabel*>("Label1")->text(), QStringLiteral("MSTS Dravik"));
    QVERIFY(!box.findChild<QLabel*>("Copyright")->text().isEmpty());
    QVERIFY(!box.findChild<QLabel*>("Copyright2")->text().isEmpty());
    QVERIFY(!box.findChild<QLabel*>("ProgramIcon")->pixmap().isNull());
    QCOMPARE(box.size(), QSize(302, 168));
    // Equal minimum and maximum sizes are what make the box impossible to resize.
    QCOMPARE(box.minimumSize(), box.maximumSize());
    QVERIFY(!(box.windowFlags() & Qt::WindowMaximizeButtonHint));
    ExpectTextsFit(box);
  }

  void aboutBoxClosesByOkEnterAndEscape() {
    // A new box for each way of closing: the stayedOpen mark would remain on a reused one and
    // spoil the next round.
    for (const Closer closer : {Closer::Button, Closer::Enter, Closer::Escape}) {
      TAboutBox box;
      QVERIFY(ClosesBy(box, closer, "OKButton"));
    }
  }

  void lengthWarningKeepsItsFixedLines() {
    TWarnLength warning;
    QCOMPARE(warning.windowTitle(), QStringLiteral("Length Warning"));
    QStringList lines;
    for (const char* name : {"Label1", "Label2", "Label3", "Label4", "Label5"}) {
      lines << warning.findChild<QLabel*>(name)->text();
    }
    // The names are walked in order, so this compares both the wording of the lines and which
    // label holds which line.
    QCOMPARE(lines, QStringList({"Do not change the length of the car unless you",
                                 "know what you are doing.  This value will change",
                                 "how closely the cars are coupled.  It does not",
                                 "include the length of the couplers and must be",
                                 "greater than or equal to the bounding box length."}));
    QCOMPARE(warning.font().pixelSize(), 13);
    ExpectTextsFit(warning);
  }

  void lengthWarningClosesByOkEnterAndCloseBoxButNotEscape() {
    for (const Closer closer : {Closer::Button, Closer::Enter, Closer::CloseBox}) {
      TWarnLength warning;
      QVERIFY(ClosesBy(warning, closer, "BitBtn1"));
    }
    TWarnLength warning;
    // False is the wanted answer here: Escape leaves the warning visible, ClosesBy marks it and
    // then ends it with done() so that the test can finish.
    QVERIFY(!ClosesBy(warning, Closer::Escape, "BitBtn1"));
  }

  void fileDisplayIsReadOnlyFixedPitchUnwrappedWithBothScrollBars() {
    TIMReport report;
    QCOMPARE(report.windowTitle(), QStringLiteral("Dravik"));
    auto* text = report.findChild<QPlainTextEdit*>("RichEdit");
    QVERIFY(text->isReadOnly());
    QCOMPARE(text->lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(text->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(text->frameShape(), QFrame::NoFrame);
    QVERIFY(QFontInfo(text->font()).fixedPitch());
    QCOMPARE(text->font().pixelSize(), 13);
    QVERIFY(!text->font().bold());
    QCOMPARE(report.findChild<QLabel*>("Label1")->text(),
             QStringLiteral("This is read only text."));
    ExpectTextsFit(report);
    // CR LF, LF and CR all end lines; a long line stays one line.
    const QString longLine(500, QLatin1Char('x'));
    // Three line ends make four lines. Were CR LF taken as two ends, there would be an extra empty
    // line and five blocks.
    report.SetText("a\r\nb\nc\r" + longLine);
    QCOMPARE(report.Text(), "a\nb\nc\n" + longLine);
    // blockCount() counts lines ended in the text, not rows on the screen, so it would stay 4 even
    // with wrapping on. That is why the wrap mode is checked separately above.
    QCOMPARE(text->document()->blockCount(), 4);
  }

  void fileDisplayTextFollowsTheWidthWhileLabelAndButtonStay() {
    TIMReport report;
    report.show();
    QVERIFY(QTest::qWaitForWindowExposed(&report));
    auto* text = report.findChild<QPlainTextEdit*>("RichEdit");
    auto* label = report.findChild<QLabel*>("Label1");
    auto* button = report.findChild<QPushButton*>("BitBtn1");
    // The positions are taken once the window is exposed, so that they are the settled ones to
    // compare with after the resize.
    const QRect labelAt = label->geometry();
    const QRect buttonAt = button->geometry();
    report.resize(900, 600);
    // The resize may take effect some events later, so this polls rather than comparing once. The
    // text takes the full new width of 900, while its height is 337 of the window's 600, which
    // leaves the label and button where they were.
    QTRY_COMPARE(text->geometry(), QRect(0, 0, 900, 337));
    QCOMPARE(label->geometry(), labelAt);
    QCOMPARE(button->geometry(), buttonAt);
  }

  void fileDisplayClosesByCloseEnterAndEscape() {
    for (const Closer closer : {Closer::Button, Closer::Enter, Closer::Escape}) {
      TIMReport report;
      report.SetText("line one\r\nline two\r\n");
      QVERIFY(ClosesBy(report, closer, "BitBtn1"));
    }
  }

  void fileDisplayShowsBothFilesDecoded() {
    // The engine file in Windows-1252 (e acute is E9), the shape descriptor in UTF-16
    // with characters beyond Latin-1.
    test::TempFolder dir;
    // The file name is written in UTF-8, as fromStdString expects, while the content has the
    // single byte E9. A hex escape swallows all hex digits that follow it, so the blank after \xE9
    // matters: a letter from a to f there would become part of the escape.
    const std::string car =
        dir.Write("caf\xC3\xA9.eng", test::CarFile("\t# Caf\xE9 car\r\n\tSize ( 3m 4m 20m )\r\n"));
    // The descriptor's name has to match the car's WagonShape ( a.s ), since the test opens just
    // the car and expects a.sd to be shown with it. The last character of the comment line,
    // U+1F682, needs a surrogate pair in UTF-16, so it also tests that pairs are joined.
    dir.Write("a.sd",
              test::Utf16File("shape ( a.s\r\n\t# \xCE\xA9 \xE2\x82\xAC \xF0\x9F\x9A\x82\r\n"
                              "\tESD_Bounding_Box ( -1 0.5 -9 1 3 9 )\r\n)\r\n"));
    test::ScriptedPrompts prompts;
    TMainForm form(prompts);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Supplies the path that FileOpen opens.
    form.ChooseFile = [&] { return QString::fromStdString(car); };
    form.FileOpen();
    QVERIFY(prompts.errors.empty());
    QString shown;
    auto watch = OnModal([&](QWidget* w) {
      shown = w->findChild<QPlainTextEdit*>("RichEdit")->toPlainText();
      w->close();
    });
    // Blocks until the callback closes the display, so shown is filled by the time this returns.
    form.DisplayFiles();
    QCOMPARE(watch->count, 1);
    // Seven groups of eight characters and a last four: 60 in all.
    const QString rule = QStringLiteral("****----").repeated(7) + QStringLiteral("****");
    // The descriptor comes first although the car is the file opened. Each part is a path, a rule
    // and the file's text, and one more rule ends the display. The empty entry before a rule comes
    // from the line end that closes the file's text, and the last one from the line end after the
    // final rule, since split() keeps empty parts.
    const QStringList expected = {
        QString::fromStdString(dir.Path("a.sd")),
        rule,
        "shape ( a.s",
        QStringLiteral("\t# \u03A9 \u20AC \U0001F682"),
        "\tESD_Bounding_Box ( -1 0.5 -9 1 3 9 )",
        ")",
        "",
        rule,
        QString::fromStdString(car),
        rule,
        "SIMISA@@@@@@@@@@JINX0D0t______",
        "",
        "Wagon ( a",
        "\tWagonShape ( a.s )",
        QStringLiteral("\t# Caf\u00E9 car"),
        "\tSize ( 3m 4m 20m )",
        ")",
        "",
        rule,
        "",
    };
    QCOMPARE(shown.split('\n'), expected);
  }

 private:
  // Optional so that the scope can begin in init() and end in cleanup(), giving each test its own.
  std::optional<test::DecimalSeparatorScope> separator;
};

}  // namespace dravik

QTEST_MAIN(dravik::AuxWindowsTest)
#include "AuxWindowsTest.moc"
