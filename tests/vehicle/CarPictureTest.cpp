// The picture of the car: the records and the shape to one scale in a side and a top
// view, out-of-range records in red, and the same primitives as SVG.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/Locale.h"
#include "support/ScriptedPrompts.h"
#include "support/TempFolder.h"
#include "support/TryOpen.h"
#include "vehicle/CarPicture.h"
#include "vehicle/FilePair.h"
#include "vehicle/ShapeFit.h"

namespace dravik {
namespace {

class CarPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDecimalSeparatorOverride('.');
    for (const char* name : {"Dravik_Sample.eng", "Dravik_Sample.sd", "Dravik_Sample.s"}) {
      std::ifstream in(std::string(DRAVIK_EXAMPLES) + "/sample/" + name, std::ios::binary);
      dir.Write(name, std::string(std::istreambuf_iterator<char>(in), {}));
    }
    ASSERT_EQ(test::TryOpen(pair, dir.Path("Dravik_Sample.eng")), "");
    extent = ReadShapeFileExtent(ShapePathOf(pair), {}, &triangles);
  }
  void TearDown() override { SetDecimalSeparatorOverride(std::nullopt); }

  static std::vector<const PictureItem*> Role(const CarPicture& p, const std::string& role,
                                              const std::string& view) {
    std::vector<const PictureItem*> found;
    for (const PictureItem& item : p.items) {
      if (item.role == role && item.view == view) {
        found.push_back(&item);
      }
    }
    return found;
  }

  test::TempFolder dir;
  test::ScriptedPrompts prompts;
  FilePair pair{prompts};
  ShapeExtent extent;
  ShapeTriangles triangles;
};

TEST_F(CarPictureTest, BothViewsShareOneScaleAndPutTheBoxWhereItsNumbersSay) {
  const CarPicture p = DrawCar(pair, &extent, &triangles, 800, 420);
  EXPECT_DOUBLE_EQ(p.side.scale, p.top.scale);
  EXPECT_LT(p.side.top + p.side.height, p.top.top);  // the top view is below the side view
  // The box ( -1.5 0.2 -9.2 1.5 4.1 9.2 ): in the side view Z across, Y up.
  const auto sideBox = Role(p, "box", "side");
  ASSERT_EQ(sideBox.size(), 1U);
  EXPECT_DOUBLE_EQ(sideBox[0]->x1, p.side.X(-9.2));
  EXPECT_DOUBLE_EQ(sideBox[0]->x2, p.side.X(9.2));
  EXPECT_DOUBLE_EQ(sideBox[0]->y1, p.side.Y(4.1));
  EXPECT_DOUBLE_EQ(sideBox[0]->y2, p.side.Y(0.2));
  EXPECT_NEAR(sideBox[0]->x2 - sideBox[0]->x1, 18.4 * p.side.scale, 1e-9);
  // In the top view Z across, X up.
  const auto topBox = Role(p, "box", "top");
  ASSERT_EQ(topBox.size(), 1U);
  EXPECT_DOUBLE_EQ(topBox[0]->y1, p.top.Y(1.5));
  EXPECT_DOUBLE_EQ(topBox[0]->y2, p.top.Y(-1.5));
  // The Size envelope, centred on Z = 0 and standing on the rail.
  const auto size = Role(p, "size", "side");
  ASSERT_EQ(size.size(), 1U);
  EXPECT_DOUBLE_EQ(size[0]->x1, p.side.X(-9.25));
  EXPECT_DOUBLE_EQ(size[0]->y2, p.side.Y(0));
  EXPECT_DOUBLE_EQ(size[0]->y1, p.side.Y(4.2));
  // The rail at Y = 0; the centre of gravity ( 0 1.8 0 ) as a cross.
  const auto rail = Role(p, "rail", "side");
  ASSERT_EQ(rail.size(), 1U);
  EXPECT_DOUBLE_EQ(rail[0]->y1, p.side.Y(0));
  const auto cross = Role(p, "gravity", "side");
  ASSERT_EQ(cross.size(), 2U);
  EXPECT_DOUBLE_EQ((cross[0]->x1 + cross[0]->x2) / 2, p.side.X(0));
  EXPECT_DOUBLE_EQ(cross[0]->y1, p.side.Y(1.8));
  // Everything fits in the picture.
  for (const PictureItem& item : p.items) {
    EXPECT_GE(std::min(item.x1, item.x2), 0) << item.role;
    EXPECT_LE(std::max(item.x1, item.x2), p.width) << item.role;
    EXPECT_LE(std::max(item.y1, item.y2), p.height) << item.role;
  }
}

TEST_F(CarPictureTest, TheSilhouetteCoversTheShapeAndNothingBeyondIt) {
  const CarPicture p = DrawCar(pair, &extent, &triangles, 800, 420);
  const auto cells = Role(p, "silhouette", "side");
  ASSERT_FALSE(cells.empty());
  double left = p.width;
  double right = 0;
  double high = p.height;
  double low = 0;
  for (const PictureItem* c : cells) {
    left = std::min(left, c->x1);
    right = std::max(right, c->x2);
    high = std::min(high, c->y1);
    low = std::max(low, c->y2);
  }
  // Within a cell (2 pixels) of the extent's ends.
  EXPECT_NEAR(left, p.side.X(extent.lower.z), 2.5);
  EXPECT_NEAR(right, p.side.X(extent.upper.z), 2.5);
  EXPECT_NEAR(high, p.side.Y(extent.upper.y), 2.5);
  EXPECT_NEAR(low, p.side.Y(extent.lower.y), 2.5);
  // The body's middle is filled: some cell covers the point (0, 2) in the side view.
  const double x = p.side.X(0);
  const double y = p.side.Y(2);
  EXPECT_TRUE(std::any_of(cells.begin(), cells.end(), [&](const PictureItem* c) {
    return c->x1 <= x && x <= c->x2 && c->y1 <= y && y <= c->y2;
  }));
  EXPECT_FALSE(Role(p, "silhouette", "top").empty());
}

TEST_F(CarPictureTest, ARecordOutOfRangeIsRedAndTheOthersKeepTheirColours) {
  // The sample's InertiaTensor is wider than the car.
  const CarPicture p = DrawCar(pair, &extent, &triangles, 800, 420);
  EXPECT_TRUE(Role(p, "inertia", "side")[0]->outOfRange);
  EXPECT_EQ(Role(p, "inertia", "top")[0]->stroke, kOutOfRangeColour);
  EXPECT_EQ(Role(p, "box", "side")[0]->stroke, kBoxColour);
  EXPECT_EQ(Role(p, "size", "side")[0]->stroke, kSizeColour);

  // A box typed below the rail turns red, as its field does.
  pair.Field(FieldId::BoxLowerY).SetText("0");
  pair.Field(FieldId::BoxLowerY).Leave();
  const CarPicture typed = DrawCar(pair, &extent, &triangles, 800, 420);
  EXPECT_EQ(Role(typed, "box", "side")[0]->stroke, kOutOfRangeColour);
  EXPECT_DOUBLE_EQ(Role(typed, "box", "side")[0]->y2, typed.side.Y(0));
}

TEST_F(CarPictureTest, WithoutAShapeOrAPairThePictureHoldsWhatThereIs) {
  const CarPicture records = DrawCar(pair, nullptr, nullptr, 800, 420);
  EXPECT_TRUE(Role(records, "silhouette", "side").empty());
  EXPECT_EQ(Role(records, "box", "side").size(), 1U);

  FilePair none(prompts);
  const CarPicture empty = DrawCar(none, nullptr, nullptr, 400, 200);
  EXPECT_EQ(Role(empty, "rail", "side").size(), 1U);
  EXPECT_TRUE(Role(empty, "box", "side").empty());
}

TEST_F(CarPictureTest, TheSvgHoldsOneElementForEachPrimitive) {
  const CarPicture p = DrawCar(pair, &extent, &triangles, 800, 420);
  const std::string svg = CarPictureSvg(p);
  EXPECT_EQ(svg.rfind("<?xml", 0), 0U);
  auto count = [&](const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = svg.find(what); at != std::string::npos; at = svg.find(what, at + 1)) {
      ++n;
    }
    return n;
  };
  const auto items = static_cast<std::size_t>(std::count_if(
      p.items.begin(), p.items.end(), [](const PictureItem& i) { return i.role != "label"; }));
  EXPECT_EQ(count("<rect ") + count("<line ") - 1, items);  // less the background
  EXPECT_EQ(count("class=\"box\""), 2U);
  EXPECT_EQ(count("class=\"inertia out-of-range\""), 2U);
}

}  // namespace
}  // namespace dravik
