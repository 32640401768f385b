// The real shapes of the corpus (DRAVIK_CORPUS): two UTF-16 text shapes of an exporter's
// examples, and one track shape as UTF-16 text and as compressed binary. Skipped when the
// corpus is not there.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/Files.h"
#include "shape/ShapeExtent.h"
#include "shape/ShapeTokens.h"

namespace dravik {
namespace {

namespace fs = std::filesystem;

const std::string kExamples = std::string(DRAVIK_CORPUS) +
                              "/Blender_MSTS_ORTS_Exporter/MstsExporterDocumentation/" +
                              "MSTSExporter Examples/";
const std::string kCrate = kExamples + "Tutorial/Crate.s";
const std::string kUnionStop = kExamples + "Building/MSTS/unionstop.s";
const std::string kTrackText =
    std::string(DRAVIK_CORPUS) + "/shapeio/tests/data/DK10f_A1tPnt5dLft.s";
const std::string kTrackCompressed =
    std::string(DRAVIK_CORPUS) + "/shapeio/tests/data/DK10f_A1tPnt5dLft_compressed.s";

class CorpusShapes : public testing::Test {
 protected:
  void SetUp() override {
    for (const std::string& path : {kCrate, kUnionStop, kTrackText, kTrackCompressed}) {
      if (!fs::is_regular_file(path)) {
        GTEST_SKIP() << path << " is not there";
      }
    }
  }
};

// A number as the files hold it: a 32-bit float, widened.
double F(float value) {
  return value;
}

TEST_F(CorpusShapes, TheCrateIsItsCube) {
  // Eight points at +-1 and the identity matrix.
  const ShapeExtent e = ReadShapeFileExtent(kCrate);
  EXPECT_EQ(e.form, ShapeForm::Text);
  EXPECT_EQ(e.lower, (ShapePoint{-1, -1, -1}));
  EXPECT_EQ(e.upper, (ShapePoint{1, 1, 1}));
  EXPECT_EQ(e.levelSelection, 2000);
  EXPECT_EQ(e.pointsUsed, 36U);  // 12 triangles
}

TEST_F(CorpusShapes, TheStationBuildingHasTheBoxOfItsPoints) {
  // One matrix, the identity; the faces are those of points 1, 15, 11 (x, y, z lower)
  // and 2, 4, 2 (upper).
  const ShapeExtent e = ReadShapeFileExtent(kUnionStop);
  EXPECT_EQ(e.lower, (ShapePoint{F(-2.170684f), F(-0.339722f), F(-2.602739f)}));
  EXPECT_EQ(e.upper, (ShapePoint{F(2.186186f), F(3.56952f), F(1.951271f)}));
}

TEST_F(CorpusShapes, TheTrackShapeMatchesItsPointsAndMatricesWorkedOutByHand) {
  // The most detailed of its four levels is dlevel_selection 200; its hierarchy is
  // ( 10 -1 0 0 0 0 0 0 0 0 0 ): matrix 0 (PNT5D_L01, the identity) is the root and
  // the others hang from it. The faces come from:
  //   x lower: point ( -5.07733 -0.024998 74.8194 ) on matrix 0 -> -5.07733
  //   x upper: point ( 2.6 -0.02002 75.1042 ) on matrix 0        -> 2.6
  //   y lower: the same point as x lower                          -> -0.024998
  //   y upper: point ( 0.003078 1 31.9998 ) on matrix 2, L450_CWIRE_L1_02
  //            ( 1 0 0 0 1 0 0 0 1 0 6.2 0 ): 1 + 6.2              -> 7.2
  //   z lower: point ( 0 0.00348 -0.249992 ) on matrix 2 (no z move) -> -0.249992
  //   z upper: point ( 0 0.003523 80.25 ) on matrix 1 (no z move)   -> 80.25
  const ShapeExtent e = ReadShapeFileExtent(kTrackText);
  EXPECT_EQ(e.levelSelection, 200);
  EXPECT_EQ(e.lower, (ShapePoint{F(-5.07733f), F(-0.024998f), F(-0.249992f)}));
  EXPECT_EQ(e.upper, (ShapePoint{F(2.6f), F(1.0f) + F(6.2f), F(80.25f)}));
}

TEST_F(CorpusShapes, TheTrackShapeGivesTheSameBitsAsTextAndAsCompressedBinary) {
  const ShapeExtent text = ReadShapeFileExtent(kTrackText);
  const ShapeExtent binary = ReadShapeFileExtent(kTrackCompressed);
  EXPECT_EQ(text.form, ShapeForm::Text);
  EXPECT_EQ(binary.form, ShapeForm::CompressedBinary);
  // Exact equality of doubles: to the last bit.
  EXPECT_EQ(text.lower, binary.lower);
  EXPECT_EQ(text.upper, binary.upper);
  EXPECT_EQ(text.pointsUsed, binary.pointsUsed);
  EXPECT_EQ(text.levelSelection, binary.levelSelection);
}

TEST_F(CorpusShapes, TheTokenTableNumbersTheBlocksAsTheBinaryFileDoes) {
  // The blocks of the two forms of one shape, in the order reading opens them: the name
  // each text block has is the name the table gives the binary block's number.
  const std::vector<std::string> text = ShapeBlockNames(ReadWholeFile(kTrackText));
  const std::vector<std::string> binary = ShapeBlockNames(ReadWholeFile(kTrackCompressed));
  ASSERT_EQ(text.size(), binary.size());
  ASSERT_GT(text.size(), 1000U);
  std::vector<std::string> seen;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (binary[i].front() != '#') {
      ASSERT_EQ(text[i], binary[i]) << "block " << i;
      seen.push_back(binary[i]);
    } else {
      ASSERT_FALSE(ShapeTokenByName(text[i])) << text[i] << " is numbered " << binary[i];
    }
  }
  // Most of the table is in the file; each of those has its number confirmed.
  std::sort(seen.begin(), seen.end());
  seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
  EXPECT_GE(seen.size(), 40U);
}

}  // namespace
}  // namespace dravik
