// Shapes that cannot be read: each gives "the shape could not be read: <cause>", and
// nothing a file holds makes reading crash, hang or take memory beyond its limits.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "ShapeFixture.h"
#include "shape/ShapeExtent.h"
#include "support/PrintName.h"

namespace dravik {
namespace {

using test::BoxDesign;
using test::ShapeDesign;
using test::ShapeTree;

// Reads the bytes and gives back the cause inside the ShapeError, or "(read)" when nothing is
// thrown, so a shape that wrongly reads shows up as a mismatch with the expected cause. An
// exception of another type is not caught here and fails the test that called.
std::string CauseOf(const std::string& bytes, const ShapeLimits& limits = {}) {
  try {
    ReadShapeExtent(bytes, limits);
  } catch (const ShapeError& error) {
    // A search backwards from position 0 can match only at the very start, so this checks that the
    // full message begins with the prefix; the cases then need to list the cause alone.
    EXPECT_EQ(std::string(error.what()).rfind("the shape could not be read: ", 0), 0U);
    return error.Cause();
  }
  return "(read)";
}

// One way to spoil an otherwise readable design. The name becomes part of the test's name, so it
// must be unique in the suite and hold only letters and digits.
struct DesignCase {
  const char* name;
  // Runs on a fresh BoxDesign for each case, so no case sees another's change.
  std::function<void(ShapeDesign&)> change;
  const char* cause;
};
using test::PrintTo;

class BrokenStructure : public testing::TestWithParam<DesignCase> {};

// The fault is put into the design before any bytes exist, and one tree feeds all three writers.
// Equal causes therefore show that the check does not depend on how the shape was stored.
TEST_P(BrokenStructure, GivesItsCauseInEveryForm) {
  ShapeDesign design = BoxDesign();
  GetParam().change(design);
  const test::ShapeNode tree = ShapeTree(design);
  EXPECT_EQ(CauseOf(test::TextShape(tree)), GetParam().cause);
  EXPECT_EQ(CauseOf(test::BinaryShape(tree)), GetParam().cause);
  EXPECT_EQ(CauseOf(test::CompressedShape(tree)), GetParam().cause);
}

// A reference into the design, so edits through it stay. It needs at least one lod_control, level
// and sub-object, which BoxDesign gives; a case that clears those lists must not call it
// afterwards.
ShapeDesign::SubObject& Sub(ShapeDesign& s) {
  return s.lodControls[0][0].subObjects[0];
}

// The numbers in the causes follow from BoxDesign: 8 vertices, 9 points, and one each of matrix,
// vtx_state and prim_state. Indices count from 0, so vertex 8 of 8 and point 9 of 9 are the first
// ones past the end. Changing BoxDesign means changing these texts too.
INSTANTIATE_TEST_SUITE_P(
    Shapes, BrokenStructure,
    testing::Values(
        DesignCase{"VertexOutOfRange", [](ShapeDesign& s) { Sub(s).primitives[0].indices[4] = 8; },
                   "a primitive uses vertex 8 of 8"},
        DesignCase{"NegativeVertex", [](ShapeDesign& s) { Sub(s).primitives[0].indices[0] = -1; },
                   "a primitive uses vertex -1 of 8"},
        DesignCase{"PointOutOfRange", [](ShapeDesign& s) { Sub(s).vertexPoints[2] = 9; },
                   "a vertex uses point 9 of 9"},
        DesignCase{"PrimStateOutOfRange",
                   [](ShapeDesign& s) { Sub(s).primitives[0].primState = 1; },
                   "a primitive names prim_state 1 of 1"},
        DesignCase{"VtxStateOutOfRange", [](ShapeDesign& s) { s.primStateVtxState[0] = 3; },
                   "a prim_state names vtx_state 3 of 1"},
        DesignCase{"MatrixBeyondTheHierarchy", [](ShapeDesign& s) { s.vtxStateMatrix[0] = 1; },
                   "a vtx_state names matrix 1, but the level's hierarchy has 1 entries"},
        DesignCase{"ParentNotThere", [](ShapeDesign& s) { s.lodControls[0][0].hierarchy = {4}; },
                   "the hierarchy leads to matrix 4, which is not there (1 matrices)"},
        DesignCase{"OwnParent", [](ShapeDesign& s) { s.lodControls[0][0].hierarchy = {0}; },
                   "matrix 0 is its own parent in the hierarchy"},
        DesignCase{"Loop",
                   [](ShapeDesign& s) {
                     // The second matrix must exist, or parent 1 would be reported as not there.
                     // With it, matrix 0 hangs from 1 and matrix 1 from 0, so following parents
                     // never reaches a root.
                     s.matrices.push_back(test::Translation("0", "0", "0"));
                     s.lodControls[0][0].hierarchy = {1, 0};
                   },
                   "the hierarchy has a loop through matrix 0"},
        DesignCase{"NanPoint", [](ShapeDesign& s) { s.points[3][1] = "nan"; },
                   "a point is not a finite number"},
        DesignCase{"InfiniteMatrix", [](ShapeDesign& s) { s.matrices[0][4] = "inf"; },
                   "a matrix is not a finite number"},
        DesignCase{"Overflow",
                   [](ShapeDesign& s) {
                     // Both numbers are finite 32-bit floats, so neither is refused by itself.
                     // Only their product, about 9e76, lies beyond the largest float of about
                     // 3.4e38.
                     s.points[0] = {"3e38", "0", "0"};
                     s.matrices[0][0] = "3e38";
                   },
                   "its geometry reaches beyond the numbers a shape holds"},
        DesignCase{"EmptyLevel", [](ShapeDesign& s) { Sub(s).primitives.clear(); },
                   "its most detailed level has no geometry"},
        DesignCase{"EmptyMostDetailedLevel",
                   [](ShapeDesign& s) {
                     // A copy, so the first level keeps its geometry. The expected cause can then
                     // come only from the added empty level being taken as the most detailed one.
                     ShapeDesign::Level near = s.lodControls[0][0];
                     near.selection = "100";
                     near.subObjects.clear();
                     s.lodControls[0].push_back(near);
                   },
                   "its most detailed level has no geometry"},
        DesignCase{"NoLodControl", [](ShapeDesign& s) { s.lodControls.clear(); },
                   "it has no lod_control"},
        DesignCase{"NoDistanceLevel", [](ShapeDesign& s) { s.lodControls[0].clear(); },
                   "a lod_control has no distance_level"}),
    [](const auto& info) { return std::string(info.param.name); });

// A whole file as bytes, for faults that a design cannot express. The bytes are made when the test
// runs, not when the cases are registered.
struct BytesCase {
  const char* name;
  std::function<std::string()> make;
  const char* cause;
};

// The cases run as Shapes/BrokenFile; the plain tests further down share the name BrokenFile but
// take no parameter.
class BrokenFile : public testing::TestWithParam<BytesCase> {};

TEST_P(BrokenFile, GivesItsCause) {
  EXPECT_EQ(CauseOf(GetParam().make()), GetParam().cause);
}

// What goes inside a compressed file: the 16-byte sub-header and the blocks, without the file's
// first header. It is 1443 bytes long: 16, then 8 for the header of the shape block, then its 1419
// bytes of content.
std::string Inner() {
  return std::string(test::kBinarySubHeader) + test::BinaryBlocksOf(ShapeTree(BoxDesign()));
}

// The binary shape with the 32-bit length of the block that starts at `at` replaced.
std::string WithLength(std::size_t at, std::uint32_t length) {
  std::string bytes = test::BinaryShape(ShapeTree(BoxDesign()));
  for (int i = 0; i < 4; ++i) {
    // The blocks start after two 16-byte headers, and a block's length follows 4 bytes of number
    // and zeros. The low byte goes first: 2000, or 0x7D0, becomes D0 07 00 00.
    bytes[32 + at + 4 + static_cast<std::size_t>(i)] =
        static_cast<char>((length >> (8 * i)) & 0xFF);
  }
  return bytes;
}

// Offset 0 is the shape block; 8 + 1 skips its header and its empty label's count byte to reach
// shape_header. There 1419 - 1 - 8 = 1410 bytes are left. With length 5, the zeros of the second
// flags value are read as a block number, and the low byte of the next block's length, 39, as a
// label count. In quoted headers each "?" stands for a byte that is not printable, such as the
// line break.
INSTANTIATE_TEST_SUITE_P(
    Shapes, BrokenFile,
    testing::Values(
        BytesCase{"Empty", [] { return std::string(); }, "the file is empty"},
        BytesCase{"NotAShape", [] { return std::string("Wagon ( w )\r\n"); },
                  "the file ends inside its header"},
        BytesCase{"Garbage", [] { return std::string(64, '\x7f'); },
                  "the header \"????????????????\" is not that of a shape file"},
        BytesCase{"OtherSubHeader",
                  [] { return std::string("SIMISA@@@@@@@@@@JINX0w1x______\r\nshape ( )"); },
                  "the sub-header \"JINX0w1x______??\" says neither text nor binary"},
        BytesCase{"CutInsideABlock",
                  [] {
                    // Plain 8-bit text, so that a search for the name finds it. Forty characters
                    // on, the text stops after "dista" of distance_levels_header, while
                    // lod_control is the innermost open block.
                    const std::string text = test::TextShape(ShapeTree(BoxDesign()), false);
                    return text.substr(0, text.find("lod_controls") + 40);
                  },
                  "the text ends inside lod_control"},
        BytesCase{"NoBracketAfterAName",
                  [] { return std::string("SIMISA@@@@@@@@@@JINX0s1t______\r\nshape points )"); },
                  "a block shape has no \"(\" after its name"},
        BytesCase{"WordForNumber",
                  [] {
                    // The first -1.5 in the text is the x of the first point, which is why the
                    // cause names point.
                    std::string text = test::TextShape(ShapeTree(BoxDesign()), false);
                    text.replace(text.find("-1.5"), 4, "-1,5");
                    return text;
                  },
                  "\"-1,5\" in point is not a number"},
        BytesCase{"TooFewValues",
                  [] {
                    // The 23 characters are the whole first point block. Its closing bracket is
                    // put back, so the text stays well formed and only y and z are lacking.
                    std::string text = test::TextShape(ShapeTree(BoxDesign()), false);
                    text.replace(text.find("point ( -1.5 0.25 -10 )"), 23, "point ( -1.5 )");
                    return text;
                  },
                  "point has fewer values than it should"},
        BytesCase{"BlockLongerThanFile", [] { return WithLength(0, 0x7FFFFFFF); },
                  "block shape in the shape says it holds 2147483647 bytes, but only 1419 are "
                  "left"},
        BytesCase{"BlockLongerThanItsParent", [] { return WithLength(8 + 1, 2000); },
                  "block shape_header in shape says it holds 2000 bytes, but only 1410 are "
                  "left"},
        // The next block is then read from the middle of shape_header's values.
        BytesCase{"BlockShorterThanItsContent", [] { return WithLength(8 + 1, 5); },
                  "the label of block #0 runs past its end"},
        BytesCase{"InflatesBeyondItsHeader",
                  [] { return test::Compress(Inner(), Inner().size() - 1); },
                  "the compressed data inflates to more than the 1442 bytes its header gives"},
        BytesCase{"HeaderPromisesTooMuch", [] { return test::Compress(Inner(), 0xFFFFFFFF); },
                  "the compressed data would inflate to 4294967295 bytes, more than the limit "
                  "of 268435456 bytes"},
        BytesCase{"CompressedCut",
                  [] {
                    const std::string bytes = test::CompressedShape(ShapeTree(BoxDesign()));
                    return bytes.substr(0, bytes.size() - 30);
                  },
                  "the compressed data ends before its stream does"},
        BytesCase{"CompressedDamaged",
                  [] {
                    // The zlib stream starts at byte 16, after 8 bytes of signature, 4 of length
                    // and 4 of filler.
                    std::string bytes = test::CompressedShape(ShapeTree(BoxDesign()));
                    bytes[16] = '\x01';  // not a zlib stream's first byte
                    return bytes;
                  },
                  "the compressed data is damaged (incorrect header check)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BrokenFile, BlocksNestedDeeperThanTheLimitAreRefused) {
  ShapeLimits limits;
  // The tree goes deeper than this, for example shape, lod_controls, lod_control, distance_levels,
  // and the limit must hold in the text and the binary reader alike.
  limits.maxDepth = 3;
  const test::ShapeNode tree = ShapeTree(BoxDesign());
  EXPECT_EQ(CauseOf(test::TextShape(tree), limits), "its blocks are nested more than 3 deep");
  EXPECT_EQ(CauseOf(test::BinaryShape(tree), limits), "its blocks are nested more than 3 deep");
}

TEST(BrokenFile, AStreamThatInflatesToGigabytesStopsAtTheLimit) {
  // A megabyte of zeros promises 4 GB in its header; the limit stops it first.
  const std::string zeros(1 << 20, '\0');
  ShapeLimits limits;
  // The limit equals the length given in the header, so the header alone is no reason to refuse.
  // The error has to come while inflating, when the 1048576 zeros pass 65536 bytes.
  limits.maxBytes = 1 << 16;
  EXPECT_EQ(CauseOf(test::Compress(zeros, 1 << 16), limits),
            "the compressed data inflates to more than the 65536 bytes its header gives");
}

TEST(BrokenFile, EveryCutOfEachFormEndsInAnError) {
  const test::ShapeNode tree = ShapeTree(BoxDesign());
  for (const std::string& whole :
       {test::TextShape(tree), test::TextShape(tree, false), test::BinaryShape(tree),
        test::CompressedShape(tree), test::CompressedShape(tree, false)}) {
    // If the whole file did not read, every cut would fail for that same reason and the loop would
    // prove nothing.
    ASSERT_NO_THROW(ReadShapeExtent(whole));
    // Runs from the empty file up to the one that lacks two bytes.
    for (std::size_t size = 0; size + 1 < whole.size(); ++size) {
      // The text forms may lose only their closing line break and still read.
      const std::string cut = whole.substr(0, size);
      // A ShapeError is the expected outcome and is dropped; any other exception escapes and fails
      // the test. A cut that reads is accepted only if at most 6 bytes are gone: of 1000 bytes,
      // 994 may read but 993 must not. The closing line break is 2 bytes in plain text and 4 in
      // UTF-16.
      try {
        ReadShapeExtent(cut);
        EXPECT_GE(size + 6, whole.size()) << "a cut at " << size << " of " << whole.size();
      } catch (const ShapeError&) {
      }
    }
  }
}

}  // namespace
}  // namespace dravik
