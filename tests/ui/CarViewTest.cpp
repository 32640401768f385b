// The picture of the car below the panels, painted from the core's primitives: where the
// box's corners and the centre of gravity land in pixels, that it redraws as values are
// typed, that its SVG is SVG with the same primitives, and Fit box to shape from the
// button through its dialog.

#include <memory>

#include <QAction>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QXmlStreamReader>

#include "platform/Locale.h"
#include "ui/Appearance.h"
#include "ui/CarView.h"
#include "ui/DravikMain.h"
#include "ui/FitBoxDialog.h"
#include "ui/FloatEdit.h"
#include "ui/UiTestSupport.h"
#include "vehicle/CarPicture.h"

namespace dravik {

namespace {

// Made from three components the colour is fully opaque, so it can be compared exactly with a
// pixel of the grabbed image.
QColor ToQColor(PictureColour c) {
  return QColor(c.r, c.g, c.b);
}

// Whether a pixel within one of (x, y) has the colour.
bool ColourNear(const QImage& image, double x, double y, PictureColour colour) {
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const int px = static_cast<int>(x) + dx;
      const int py = static_cast<int>(y) + dy;
      if (image.rect().contains(px, py) && image.pixelColor(px, py) == ToQColor(colour)) {
        return true;
      }
    }
  }
  return false;
}

// Gives the first item with this role in this view, or null if there is none. The pointer goes
// into p.items, so p must outlive it and stay unchanged.
const PictureItem* Find(const CarPicture& p, const char* role, const char* view) {
  for (const PictureItem& item : p.items) {
    if (item.role == role && item.view == view) {
      return &item;
    }
  }
  return nullptr;
}

}  // namespace

// Starts each test with a form that has opened a fresh copy of the sample car together with its
// shape file. Tests read the picture's primitives for the scale and positions, then look for the
// colours in a grab of the widget, so they hold for whatever scale the picture chooses.
class CarViewTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { SetUpApplication(); }
  void init() {
    SetDecimalSeparatorOverride('.');
    f = test::SampleCopy();
    // The copy comes without the shape file, so it is added here, before the car is opened. The
    // last test opens a copy that skips this step and gets the "No shape file" status.
    f->dir.Write("Dravik_Sample.s",
                 test::ReadFile(std::string(DRAVIK_EXAMPLES) + "/sample/Dravik_Sample.s"));
    form = std::make_unique<TMainForm>(prompts);
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    form->OpenDroppedFile(f->car);
    QCOMPARE(form->windowTitle(), QStringLiteral("Dravik - Dravik_Sample.eng"));
  }
  void cleanup() {
    // The form goes before the copy whose files it has open, and the separator override is lifted
    // last.
    form.reset();
    f.reset();
    SetDecimalSeparatorOverride(std::nullopt);
  }

  void theBoxCornersAndTheCrossLandWhereTheirNumbersSay() {
    CarView* view = form->Picture();
    QVERIFY(view->Extent() != nullptr);
    QCOMPARE(form->findChild<QLabel*>("ShapeStatus")->toolTip(),
             QStringLiteral("Shape Dravik_Sample.s (text, level 300; animated parts at rest)\n"
                            "left: box 0.02 m inside the shape\n"
                            "right: box 0.02 m inside the shape\n"
                            "bottom: box 0.20 m inside the shape\n"
                            "top: box 0.02 m inside the shape\n"
                            "rear: box 0.25 m inside the shape\n"
                            "front: box 0.25 m inside the shape"));
    const QImage image = view->grab().toImage();
    const CarPicture p = view->Picture();
    // Equal widths show that one unit of the picture is one pixel of the grab. The lookups below
    // rely on this when they use X() and Y() as pixel positions.
    QCOMPARE(image.width(), static_cast<int>(p.width));
    // The box ( -1.5 0.2 -9.2 1.5 4.1 9.2 ): its corners in the side view and in the top.
    for (const auto& [z, up, v] : {std::tuple{-9.2, 4.1, &p.side}, std::tuple{9.2, 0.2, &p.side},
                                   std::tuple{-9.2, -1.5, &p.top}, std::tuple{9.2, 1.5, &p.top}}) {
      QVERIFY2(ColourNear(image, v->X(z), v->Y(up), kBoxColour),
               qPrintable(QStringLiteral("box corner %1 %2 in the %3 view")
                              .arg(z)
                              .arg(up)
                              .arg(QString::fromStdString(v->name))));
    }
    // The corners are 18.4 m apart to scale.
    QVERIFY(qAbs(p.side.X(9.2) - p.side.X(-9.2) - 18.4 * p.side.scale) < 1e-9);
    // The centre of gravity ( 0 1.8 0 ): the cross's middle.
    QVERIFY(ColourNear(image, p.side.X(0), p.side.Y(1.8), kGravityColour));
    QVERIFY(ColourNear(image, p.top.X(0), p.top.Y(0), kGravityColour));
    // The rail, the tensor (out of range: red), the silhouette inside the body, and white
    // above the roof.
    QVERIFY(ColourNear(image, p.side.X(-12), p.side.Y(0), kRailColour) ||
            ColourNear(image, p.side.left + 2, p.side.Y(0), kRailColour));
    const PictureItem* inertia = Find(p, "inertia", "side");
    QVERIFY(inertia != nullptr);
    // Looks on the item's horizontal edge at y1, away from the middle where the cross is drawn.
    QVERIFY(ColourNear(image, p.side.X(-5), inertia->y1, kOutOfRangeColour));
    QVERIFY(ColourNear(image, p.side.X(3), p.side.Y(3), kSilhouetteColour));
    // The status puts the box's top, 4.1, at 0.02 m inside the shape, so the roof is at 4.12 and a
    // height of 4.6 is clear of it.
    QCOMPARE(image.pixelColor(static_cast<int>(p.side.X(3)), static_cast<int>(p.side.Y(4.6))),
             QColor(Qt::white));
  }

  void itRedrawsAsValuesAreTyped() {
    TFloatEdit* upper = form->findChild<TFloatEdit*>("BoxUpperZ");
    QTest::mouseClick(upper, Qt::LeftButton, {}, QPoint(5, 5));
    // Selecting everything makes the typed 7 replace the old 9.2 instead of being inserted into
    // it.
    upper->selectAll();
    QTest::keyClicks(upper, "7");
    QCOMPARE(upper->text(), QStringLiteral("7"));
    CarView* view = form->Picture();
    // Taken after the typing, so that the positions belong to the same state as the image grabbed
    // next.
    const CarPicture p = view->Picture();
    const QImage image = view->grab().toImage();
    // A height of 2 lies between the box's 0.2 and 4.1, so this looks at the middle of the front
    // edge. The next line makes sure the edge has gone from its old place.
    QVERIFY(ColourNear(image, p.side.X(7), p.side.Y(2), kBoxColour));
    QVERIFY(!ColourNear(image, p.side.X(9.2), p.side.Y(2), kBoxColour));
    // The line above says how the box now lies, with the warning it earns.
    const QString tip = form->findChild<QLabel*>("ShapeStatus")->toolTip();
    // The box was 0.25 m inside at 9.2, so the shape's front is at 9.45, and 9.45 - 7 = 2.45.
    QVERIFY2(tip.contains(QStringLiteral("\nfront: box 2.45 m inside the shape\n")),
             qPrintable(tip));
    QVERIFY2(tip.contains(QStringLiteral(
                 "\nWarning: front: box 2.45 m inside the shape, more than the 0.60 m allowed")),
             qPrintable(tip));

    // Below the rail is out of range: the box turns red.
    TFloatEdit* lower = form->findChild<TFloatEdit*>("BoxLowerY");
    QTest::mouseClick(lower, Qt::LeftButton, {}, QPoint(5, 5));
    lower->selectAll();
    QTest::keyClicks(lower, "0");
    const QImage red = view->grab().toImage();
    // Uses the positions taken before this edit, so it also relies on the scale staying the same
    // when the lower height changes.
    QVERIFY(ColourNear(red, p.side.X(7), p.side.Y(2), kOutOfRangeColour));
  }

  void theSvgIsSvgAndHoldsTheSamePrimitives() {
    const CarPicture p = form->Picture()->Picture();
    QXmlStreamReader xml(QString::fromStdString(CarPictureSvg(p)));
    int shapes = 0;
    int boxes = 0;
    QString root;
    while (!xml.atEnd()) {
      if (xml.readNext() != QXmlStreamReader::StartElement) {
        continue;
      }
      // The first element started is the root. Its name is kept, and the namespace and width are
      // checked just this once.
      if (root.isEmpty()) {
        root = xml.name().toString();
        QCOMPARE(xml.namespaceUri().toString(), QStringLiteral("http://www.w3.org/2000/svg"));
        QCOMPARE(xml.attributes().value("width").toDouble(), p.width);
      }
      const QString cls = xml.attributes().value("class").toString();
      // The background is a rect as well but has no item in the picture, so it is left out to keep
      // the count comparable with p.items.
      if ((xml.name() == u"rect" || xml.name() == u"line") && cls != u"background") {
        ++shapes;
      }
      if (cls == u"box") {
        ++boxes;
        if (xml.attributes().value("data-view") == u"side") {
          // The SVG holds coordinates to two decimals, so the expected value is rounded the same
          // way: 12.3456 would become 12.35.
          QCOMPARE(xml.attributes().value("x").toDouble(), std::round(p.side.X(-9.2) * 100) / 100);
        }
      }
    }
    // atEnd() also turns true on a parse error, so the loop can stop early. This check tells a
    // malformed document from one read to its end.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(root, QStringLiteral("svg"));
    int items = 0;
    for (const PictureItem& item : p.items) {
      // Text items are not drawn as a rect or line, so they count as 0.
      items += item.kind == PictureItem::Kind::Text ? 0 : 1;
    }
    QCOMPARE(shapes, items);
    // One box for the side view and one for the top view.
    QCOMPARE(boxes, 2);
  }

  void fitBoxToShapeAsksForTheAllowancesAndSetsTheBox() {
    auto* button = form->findChild<QPushButton*>("FitBoxButton");
    QVERIFY(button->isEnabled());
    QVERIFY(form->findChild<QAction*>("EditFitBoxItem")->isEnabled());
    QString shown;
    QString old;
    auto dialog = test::OnModal([&](QWidget* w) {
      auto* fit = qobject_cast<FitBoxDialog*>(w);
      QVERIFY(fit != nullptr);
      old = fit->findChild<QLabel*>("OldBox")->text();
      fit->findChild<QDoubleSpinBox*>("InsetZ")->setValue(0.4);
      fit->findChild<QDoubleSpinBox*>("InsetBottom")->setValue(0.2);
      // Read after both allowances are set and before accept(), so it shows what the dialog is
      // about to apply.
      shown = fit->NewBoxText();
      fit->accept();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(dialog->count, 1);
    QCOMPARE(old, QStringLiteral("( -1.5 0.2 -9.2 1.5 4.1 9.2 )"));
    // The shape reaches from -9.45 to 9.45, and 0.4 off each end gives 9.05. Its bottom is at 0,
    // so 0.2 puts the box back at 0.2. The sides and top lie on the shape itself, at 1.52 and
    // 4.12.
    QCOMPARE(shown, QStringLiteral("( -1.52 0.2 -9.05 1.52 4.12 9.05 )"));
    auto text = [&](const char* name) { return form->findChild<TFloatEdit*>(name)->text(); };
    QCOMPARE(text("BoxLowerX"), QStringLiteral("-1.52"));
    QCOMPARE(text("BoxLowerZ"), QStringLiteral("-9.05"));
    QCOMPARE(text("BoxUpperY"), QStringLiteral("4.12"));
    // Fitting changes the bounding box alone: the car's own length stays 18.5 although the box is
    // now 18.1 long, and CarChanged stays false below.
    QCOMPARE(text("CarSizeZ"), QStringLiteral("18.5"));
    QVERIFY(form->Pair().BoxChanged);
    QVERIFY(!form->Pair().CarChanged);
    QVERIFY(form->findChild<QWidget*>("OKButton")->isEnabled());

    // Asked again, the dialog starts from the allowances last used; Cancel changes nothing.
    double offered = -1;
    auto again = test::OnModal([&](QWidget* w) {
      offered = w->findChild<QDoubleSpinBox*>("InsetZ")->value();
      qobject_cast<QDialog*>(w)->reject();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(again->count, 1);
    // The value was set in the first dialog, which is gone by now, so the form must have kept it
    // when that dialog was accepted.
    QCOMPARE(offered, 0.4);
    QCOMPARE(text("BoxLowerZ"), QStringLiteral("-9.05"));
  }

  void anUnreadableShapeSaysWhyAndTheButtonIsOff() {
    // Replaces the shape with one whose point has two values. The car has to be opened again for
    // the form to read it.
    f->dir.Write("Dravik_Sample.s",
                 "SIMISA@@@@@@@@@@JINX0s1t______\r\nshape ( points ( 1 point ( 1 2 ) ) )");
    form->Pair().BoxChanged = false;
    form->OpenDroppedFile(f->car);
    auto* status = form->findChild<QLabel*>("ShapeStatus");
    QCOMPARE(status->toolTip(),
             QStringLiteral("the shape could not be read: point has fewer values than it should"));
    // The full reason is in the tool tip. The label's own text just has to fit the width it has.
    QVERIFY(status->fontMetrics().horizontalAdvance(status->text()) <= status->width());
    QVERIFY(!form->findChild<QPushButton*>("FitBoxButton")->isEnabled());
  }

  void withoutAShapeFileTheButtonIsOffAndThePictureShowsTheRecords() {
    // A second copy in a folder of its own, without the shape that init() adds to the first.
    auto g = test::SampleCopy();
    form->Pair().BoxChanged = false;
    form->OpenDroppedFile(g->car);
    QCOMPARE(form->findChild<QLabel*>("ShapeStatus")->text(),
             QStringLiteral("No shape file Dravik_Sample.s"));
    QCOMPARE(form->findChild<QLabel*>("ShapeStatus")->toolTip(),
             QStringLiteral("No shape file Dravik_Sample.s"));
    QVERIFY(!form->findChild<QPushButton*>("FitBoxButton")->isEnabled());
    QVERIFY(!form->findChild<QAction*>("EditFitBoxItem")->isEnabled());
    const CarPicture p = form->Picture()->Picture();
    // The silhouette is drawn from the shape, so it is missing, while the box comes from the
    // descriptor's record and is still there.
    QVERIFY(Find(p, "silhouette", "side") == nullptr);
    QVERIFY(Find(p, "box", "side") != nullptr);
  }

 private:
  // Declared before the form, which is built with it, so that it is destroyed after the form.
  test::ScriptedPrompts prompts;
  std::unique_ptr<test::Fixture> f;
  std::unique_ptr<TMainForm> form;
};

}  // namespace dravik

QTEST_MAIN(dravik::CarViewTest)
#include "CarViewTest.moc"
