// The window in a real German locale: the sample's numbers, written with ".", show with
// the locale's ",", a "," typed into a field goes into the file as ".".

#include <memory>

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include "platform/Locale.h"
#include "support/CommaLocale.h"
#include "support/DecimalSeparator.h"
#include "ui/Appearance.h"
#include "ui/DravikMain.h"
#include "ui/FloatEdit.h"
#include "ui/UiTestSupport.h"

namespace dravik {

using test::ScriptedPrompts;

// Takes one number the whole way round: from the file's point to the comma in the field, through
// typing and saving, and back to a point in the file.
class CommaLocaleWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { SetUpApplication(); }

  void theSampleOpensAndSavesInACommaLocale() {
    test::CommaLocale locale;
    // The test needs a comma locale installed on the system, so it is skipped with the reason
    // where there is none.
    if (!locale.Available()) {
      QSKIP(locale.Reason().c_str());
    }
    // An empty override leaves the separator to the locale, and the next line proves that the
    // comma really comes from there.
    const test::DecimalSeparatorScope separator(std::nullopt);
    QCOMPARE(DecimalSeparator(), ',');
    auto sample = test::SampleCopy();
    ScriptedPrompts prompts;
    TMainForm form(prompts);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.ChooseFile = [&] { return QString::fromStdString(sample->car); };
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("OpenButton")), Qt::LeftButton);
    QVERIFY(prompts.errors.empty());
    auto* itx = form.findChild<TFloatEdit*>(QStringLiteral("ITX"));
    QCOMPARE(itx->text(), QStringLiteral("3,3"));
    QCOMPARE(form.findChild<TFloatEdit*>(QStringLiteral("BoxLowerZ"))->text(),
             QStringLiteral("-9,2"));

    // Typed with the locale's comma.
    itx->setFocus(Qt::TabFocusReason);
    itx->selectAll();
    QTest::keyClicks(itx, "3,05");
    QCOMPARE(itx->text(), QStringLiteral("3,05"));
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("OKButton")), Qt::LeftButton);
    QVERIFY(prompts.errors.empty());
    // Just the first value was typed over; the other two must come back as they were, and the
    // comma must not reach the file.
    QVERIFY(test::FileText(sample->car).contains("InertiaTensor ( Box (3.05m 4.2m 18.5m) )"));
    QVERIFY(!test::FileText(sample->car).contains("3,05"));
    // Clears the change mark, so that the form is destroyed with nothing pending.
    form.Pair().CarChanged = false;
  }
};

}  // namespace dravik

QTEST_MAIN(dravik::CommaLocaleWindowTest)
#include "CommaLocaleWindowTest.moc"
