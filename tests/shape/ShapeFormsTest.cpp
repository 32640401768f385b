// The three forms of a shape file (text, binary, compressed) read to one extent, and the
// geometry that goes into it: the most detailed level, the primitives' points, the
// matrices from each point up to the root.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ShapeFixture.h"
#include "shape/ShapeExtent.h"
#include "support/PrintName.h"
#include "support/TempFolder.h"

namespace dravik {
namespace {

using test::BoxDesign;
using test::ShapeDesign;
using test::ShapeTree;
using test::Translation;

void ExpectBox(const ShapeExtent& e, ShapePoint lower, ShapePoint upper) {
  EXPECT_EQ(e.lower, lower) << e.lower.x << " " << e.lower.y << " " << e.lower.z;
  EXPECT_EQ(e.upper, upper) << e.upper.x << " " << e.upper.y << " " << e.upper.z;
}

struct FormCase {
  const char* name;
  std::string (*make)(const test::ShapeNode&);
  ShapeForm form;
};
using test::PrintTo;

class EveryForm : public testing::TestWithParam<FormCase> {};

TEST_P(EveryForm, ReadsTheBoxOfTheUsedPoints) {
  const std::string bytes = GetParam().make(ShapeTree(BoxDesign()));
  const ShapeExtent e = ReadShapeExtent(bytes);
  EXPECT_EQ(e.form, GetParam().form);
  // The point at 100 belongs to no primitive.
  ExpectBox(e, {-1.5, 0.25, -10}, {1.5, 4, 10});
  EXPECT_EQ(e.levelSelection, 200);
  EXPECT_EQ(e.lodControls, 1U);
  EXPECT_EQ(e.pointsUsed, 12U);
}

TEST_P(EveryForm, GivesTheSameBitsAsTheTextForm) {
  // Numbers that are not exact in binary: each form must round them the same way.
  ShapeDesign design = BoxDesign();
  design.points[0] = {"-1.43001", "0.1", "-9.87654321"};
  // Too small for 32 bits: zero, in text as in binary.
  design.points[1] = {"1.5", "1e-50", "-10"};
  design.matrices[0] = {"0.9999", "0.0141", "0", "-0.0141", "0.9999", "0",
                        "0",      "0",      "1", "0.3",     "0.7",    "1.1"};
  const ShapeExtent text = ReadShapeExtent(test::TextShape(ShapeTree(design)));
  const ShapeExtent other = ReadShapeExtent(GetParam().make(ShapeTree(design)));
  ExpectBox(other, text.lower, text.upper);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, EveryForm,
    testing::Values(
        FormCase{"Utf16Text", [](const test::ShapeNode& n) { return test::TextShape(n); },
                 ShapeForm::Text},
        FormCase{"EightBitText", [](const test::ShapeNode& n) { return test::TextShape(n, false); },
                 ShapeForm::Text},
        FormCase{"Binary", [](const test::ShapeNode& n) { return test::BinaryShape(n); },
                 ShapeForm::Binary},
        FormCase{"CompressedBinary",
                 [](const test::ShapeNode& n) { return test::CompressedShape(n); },
                 ShapeForm::CompressedBinary},
        FormCase{"CompressedText",
                 [](const test::ShapeNode& n) { return test::CompressedShape(n, false); },
                 ShapeForm::CompressedText}),
    [](const auto& info) { return std::string(info.param.name); });

// Matrix 1 turns a quarter about Y and moves by (2, 0, 0); its parent 2 moves by
// (0, 1, 3); 2's parent is the root 0, whose own translation (5, 5, 5) is ignored.
// By hand, the point (1, 2, 3) through matrix 1 (x' = x*AX + y*BX + z*CX + DX, ...):
//   x' = 1*0 + 2*0 + 3*1 + 2 = 5,  y' = 1*0 + 2*1 + 3*0 + 0 = 2,  z' = 1*-1 + 0 + 0 + 0 = -1
// then + (0, 1, 3) = (5, 3, 2). The point (0, 0, 0) on the root stays at (0, 0, 0).
ShapeDesign ChainDesign() {
  ShapeDesign design;
  design.points = {{"1", "2", "3"}, {"0", "0", "0"}};
  design.matrices = {Translation("5", "5", "5"),
                     {"0", "0", "-1", "0", "1", "0", "1", "0", "0", "2", "0", "0"},
                     Translation("0", "1", "3")};
  design.vtxStateMatrix = {1, 0};
  design.primStateVtxState = {0, 1};
  ShapeDesign::Level level;
  level.hierarchy = {-1, 2, 0};
  ShapeDesign::SubObject sub;
  sub.vertexPoints = {0, 1};
  sub.primitives = {{0, {0, 0, 0}}, {1, {1, 1, 1}}};
  level.subObjects = {sub};
  design.lodControls = {{level}};
  return design;
}

TEST(MatrixChain, MovesEachPointThroughItsMatricesToTheRoot) {
  for (const std::string& bytes :
       {test::TextShape(ShapeTree(ChainDesign())), test::BinaryShape(ShapeTree(ChainDesign()))}) {
    ExpectBox(ReadShapeExtent(bytes), {0, 0, 0}, {5, 3, 2});
  }
}

TEST(MatrixChain, KeepsTheTranslationOfMatrixZeroWhenItIsNotTheRoot) {
  ShapeDesign design = ChainDesign();
  // 0's parent is now 2, and 2 is the root: 0 keeps (5, 5, 5), 2's (0, 1, 3) is used.
  design.lodControls[0][0].hierarchy = {2, 2, -1};
  design.vtxStateMatrix = {0, 0};
  // (1, 2, 3) + (5, 5, 5) + (0, 1, 3) and (0, 0, 0) + the same.
  ExpectBox(ReadShapeExtent(test::TextShape(ShapeTree(design))), {5, 6, 8}, {6, 8, 11});
}

TEST(MatrixChain, IgnoresOnlyTheTranslationOfTheRootNotItsTurn) {
  ShapeDesign design = ChainDesign();
  // The root turns a half about Y: x and z change sign; its translation is still ignored.
  design.matrices[0] = {"-1", "0", "0", "0", "1", "0", "0", "0", "-1", "5", "5", "5"};
  ExpectBox(ReadShapeExtent(test::TextShape(ShapeTree(design))), {-5, 0, -2}, {0, 3, 0});
}

ShapeDesign::Level BoxLevel(std::string selection, std::string half) {
  ShapeDesign::Level level;
  level.selection = std::move(selection);
  level.hierarchy = {-1};
  ShapeDesign::SubObject sub;
  sub.vertexPoints = {half == "1" ? 0 : 1, half == "1" ? 2 : 3};
  sub.primitives = {{0, {0, 1, 0}}};
  level.subObjects = {sub};
  return level;
}

TEST(LevelChoice, TakesTheSmallestSelectionOfEachLodControlWhereverItStands) {
  ShapeDesign design;
  design.points = {{"-1", "0", "-1"}, {"-3", "0", "-3"}, {"1", "1", "1"}, {"3", "3", "3"}};
  design.matrices = {Translation("0", "0", "0")};
  design.vtxStateMatrix = {0};
  design.primStateVtxState = {0};
  // The level shown nearest (200) is the second; the far one (1000) is coarser and larger.
  design.lodControls = {{BoxLevel("1000", "3"), BoxLevel("200", "1"), BoxLevel("500", "3")}};
  const ShapeExtent one = ReadShapeExtent(test::TextShape(ShapeTree(design)));
  ExpectBox(one, {-1, 0, -1}, {1, 1, 1});
  EXPECT_EQ(one.levelSelection, 200);

  // A second lod_control adds its own most detailed level to the box.
  design.lodControls.push_back({BoxLevel("300", "3")});
  const ShapeExtent two = ReadShapeExtent(test::BinaryShape(ShapeTree(design)));
  ExpectBox(two, {-3, 0, -3}, {3, 3, 3});
  EXPECT_EQ(two.lodControls, 2U);
  EXPECT_EQ(two.levelSelection, 200);
}

TEST(ShapeFile, ReadsAFileOnDiskAndNamesAMissingOne) {
  test::TempFolder folder;
  const std::string path = folder.Write("Car.s", test::CompressedShape(ShapeTree(BoxDesign())));
  ExpectBox(ReadShapeFileExtent(path), {-1.5, 0.25, -10}, {1.5, 4, 10});
  try {
    ReadShapeFileExtent(folder.Path("Other.s"));
    FAIL() << "a missing file was read";
  } catch (const ShapeError& error) {
    EXPECT_EQ(std::string(error.what()),
              "the shape could not be read: there is no file " + folder.Path("Other.s"));
  }
}

}  // namespace
}  // namespace dravik

namespace dravik {
namespace {

TEST(ShapeTriangles, AreThoseOfTheLevelTakenMovedThroughTheirMatrices) {
  ShapeDesign design = ChainDesign();
  // A coarser level with one more triangle is not taken.
  ShapeDesign::Level far = design.lodControls[0][0];
  far.selection = "900";
  far.subObjects[0].primitives.push_back({1, {1, 1, 1}});
  design.lodControls[0].push_back(far);
  ShapeTriangles triangles;
  ReadShapeExtent(test::BinaryShape(ShapeTree(design)), {}, &triangles);
  ASSERT_EQ(triangles.triangles.size(), 2U);
  EXPECT_EQ(triangles.triangles[0], (std::array<float, 9>{5, 3, 2, 5, 3, 2, 5, 3, 2}));
  EXPECT_EQ(triangles.triangles[1], (std::array<float, 9>{}));

  // A limit keeps the first ones; a shape that cannot be read leaves none.
  triangles.max = 1;
  ReadShapeExtent(test::TextShape(ShapeTree(design)), {}, &triangles);
  EXPECT_EQ(triangles.triangles.size(), 1U);
  design.points[0][0] = "nan";
  EXPECT_THROW(ReadShapeExtent(test::TextShape(ShapeTree(design)), {}, &triangles), ShapeError);
  EXPECT_TRUE(triangles.triangles.empty());
}

}  // namespace
}  // namespace dravik

namespace dravik {
namespace {

TEST(TextForm, PassesOverCommentBlocksAmongTheBlocks) {
  std::string text = test::TextShape(ShapeTree(BoxDesign()), false);
  for (const char* comment : {"comment ( points ( 1 point ( 99 99 99 ) ) )", "Skip ( ( ) )",
                              "#note ( matrix ( ) )", "( an unnamed one )"}) {
    std::string with = text;
    with.insert(with.find("point ( 1.5 0.25 -10 )"), std::string(comment) + " ");
    const ShapeExtent e = ReadShapeExtent(with);
    EXPECT_EQ(e.lower, (ShapePoint{-1.5, 0.25, -10})) << comment;
    EXPECT_EQ(e.upper, (ShapePoint{1.5, 4, 10})) << comment;
  }
}

}  // namespace
}  // namespace dravik
