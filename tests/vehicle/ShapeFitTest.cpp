// The records against the shape's extent (how far each face of the box lies inside or
// outside the geometry, and warnings beyond the conventions), and "Fit box to shape".

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/Locale.h"
#include "support/PrintName.h"
#include "support/ScriptedPrompts.h"
#include "support/TempFolder.h"
#include "support/TryOpen.h"
#include "support/Utf16.h"
#include "text/UnicodeStrings.h"
#include "vehicle/Errors.h"
#include "vehicle/FilePair.h"
#include "vehicle/ShapeFit.h"

namespace dravik {
namespace {

using test::ScriptedPrompts;
using test::TempFolder;
using test::TryOpen;
using test::Utf16File;

// Binary mode keeps the UTF-16 bytes as they are; text mode could translate line ends on Windows.
// A sample that cannot be opened gives an empty string here, not an error.
std::string Sample(const std::string& name) {
  std::ifstream in(std::string(DRAVIK_EXAMPLES) + "/sample/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The sample's box line and its Size line, to be replaced in copies.
constexpr const char* kSampleBox = "ESD_Bounding_Box ( -1.5 0.2 -9.2 1.5 4.1 9.2 )";
constexpr const char* kSampleSize = "Size ( 3.1m 4.2m 18.5m )";

// A UTF-16 file's text with one piece replaced, written back as UTF-16.
std::string Replaced(const std::string& utf16, const std::string& from, const std::string& to) {
  // Decoding first lets the search text be plain narrow strings. Every line, the last included,
  // gets a CRLF when the lines are joined again.
  TUnicodeStringList list;
  list.LoadFromBytes(utf16);
  std::string text;
  for (int i = 0; i < list.Count(); ++i) {
    text += list.Strings(i) + "\r\n";
  }
  // Only the first occurrence is replaced. If the piece is missing the test is marked failed, but
  // the text still comes back unchanged: a function that returns a value cannot use the ASSERT
  // macros.
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) {
    text.replace(at, from.size(), to);
  }
  return Utf16File(text);
}

class ShapeFit : public ::testing::Test {
 protected:
  // The expected texts, such as "18.5" and "0.02 m", are written with a dot, so the separator is
  // fixed for each test and the override is dropped again afterwards.
  void SetUp() override { SetDecimalSeparatorOverride('.'); }
  void TearDown() override { SetDecimalSeparatorOverride(std::nullopt); }

  // The sample vehicle in a folder of its own, with its box and Size as given.
  void OpenSample(const std::string& box = kSampleBox, const std::string& size = kSampleSize,
                  const std::string& shapeName = "Dravik_Sample.s") {
    // With the default arguments each line is replaced by itself, which still checks that the
    // sample contains it.
    dir.Write("Dravik_Sample.eng", Replaced(Sample("Dravik_Sample.eng"), kSampleSize, size));
    dir.Write("Dravik_Sample.sd", Replaced(Sample("Dravik_Sample.sd"), kSampleBox, box));
    // An empty name leaves the shape out of the folder. Any other name changes only what the file
    // is called; the geometry is the same.
    if (!shapeName.empty()) {
      dir.Write(shapeName, Sample("Dravik_Sample.s"));
    }
    ASSERT_EQ(TryOpen(pair, dir.Path("Dravik_Sample.eng")), "");
  }

  // Keeps the order of the findings, so the tests that compare whole lists check the order as well
  // as the wording.
  std::vector<std::string> FindingTexts(const ShapeComparison& c) {
    std::vector<std::string> texts;
    for (const ShapeFinding& f : c.findings) {
      texts.push_back(f.text);
    }
    return texts;
  }

  // Members are built in the order declared, so the prompts must stand before the pair that is
  // constructed with them.
  TempFolder dir;
  ScriptedPrompts prompts;
  FilePair pair{prompts};
};

TEST_F(ShapeFit, TheSampleBoxLiesInsideItsShapeOnEveryFaceWithinTheConventions) {
  OpenSample();
  const ShapeComparison c = CompareWithShape(pair);
  ASSERT_EQ(c.state, ShapeComparison::State::Read);
  EXPECT_EQ(c.path, dir.Path("Dravik_Sample.s"));
  std::vector<std::string> faces;
  // Faces come in the order left, right, bottom, top, rear, front. FittedBox returns its numbers
  // in the record's order instead: lower X, Y, Z, then upper X, Y, Z. An index into one does not
  // fit the other.
  for (const FaceGap& gap : c.faces) {
    faces.push_back(gap.text);
  }
  EXPECT_EQ(faces, (std::vector<std::string>{
                       "left: box 0.02 m inside the shape", "right: box 0.02 m inside the shape",
                       "bottom: box 0.20 m inside the shape", "top: box 0.02 m inside the shape",
                       "rear: box 0.25 m inside the shape", "front: box 0.25 m inside the shape"}));
  EXPECT_EQ(c.faces[5].field, FieldId::BoxUpperZ);
  // The gap is positive where the box lies inside the shape: the front of the shape is at 9.45 and
  // the box ends at 9.2, which gives 0.25.
  EXPECT_NEAR(c.faces[5].inside, 0.25, 1e-6);
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(c.findings.empty()) << FindingTexts(c).front();
}

// One row of the table below. The name becomes the suffix of the test's name, so it must be unique
// and made of characters GoogleTest accepts; findings is the complete list expected, empty for no
// warning.
struct WarningCase {
  const char* name;
  const char* box;
  const char* size;
  std::vector<std::string> findings;
};
using test::PrintTo;

class ShapeWarnings : public ShapeFit, public ::testing::WithParamInterface<WarningCase> {};

TEST_P(ShapeWarnings, FireBeyondTheConventionsOnly) {
  OpenSample(GetParam().box, GetParam().size);
  EXPECT_EQ(FindingTexts(CompareWithShape(pair)), GetParam().findings);
}

// The shape spans -1.52 to 1.52 across, 0 to 4.12 in height and -9.45 to 9.45 in length, and each
// expected gap is the distance from there. "Narrow" has its left face at -1.4, so 0.12 inside
// against 0.05 allowed. The ends have two limits: 0.60 inward, which leaves room for couplers, but
// 0.05 outward, so "LongBox" at 10 warns for 0.55. For Size the length is 18.90 less twice 0.60,
// that is 17.70: the sample's 18.5 passes and 14 does not.
INSTANTIATE_TEST_SUITE_P(
    Sample, ShapeWarnings,
    ::testing::Values(
        // The conventions: 0.40 m of coupler at each end, the wheels below the box.
        WarningCase{"CouplersAndWheelsOutside",
                    "ESD_Bounding_Box ( -1.52 0.17 -9.05 1.52 4.12 9.05 )",
                    kSampleSize,
                    {}},
        WarningCase{
            "OnTheShape", "ESD_Bounding_Box ( -1.52 0 -9.45 1.52 4.12 9.45 )", kSampleSize, {}},
        WarningCase{"Narrow",
                    "ESD_Bounding_Box ( -1.4 0.2 -9.2 1.5 4.1 9.2 )",
                    kSampleSize,
                    {"left: box 0.12 m inside the shape, more than the 0.05 m allowed"}},
        WarningCase{"Wide",
                    "ESD_Bounding_Box ( -1.5 0.2 -9.2 1.7 4.1 9.2 )",
                    kSampleSize,
                    {"right: box 0.18 m outside the shape, more than the 0.05 m allowed"}},
        WarningCase{"TopCutsTheRoof",
                    "ESD_Bounding_Box ( -1.5 0.2 -9.2 1.5 3.8 9.2 )",
                    kSampleSize,
                    {"top: box 0.32 m inside the shape, more than the 0.15 m allowed"}},
        WarningCase{"TopFloats",
                    "ESD_Bounding_Box ( -1.5 0.2 -9.2 1.5 4.5 9.2 )",
                    kSampleSize,
                    {"top: box 0.38 m outside the shape, more than the 0.15 m allowed"}},
        WarningCase{"ShortBox",
                    "ESD_Bounding_Box ( -1.5 0.2 -7.5 1.5 4.1 7.5 )",
                    kSampleSize,
                    {"rear: box 1.95 m inside the shape, more than the 0.60 m allowed",
                     "front: box 1.95 m inside the shape, more than the 0.60 m allowed"}},
        WarningCase{"LongBox",
                    "ESD_Bounding_Box ( -1.5 0.2 -9.2 1.5 4.1 10 )",
                    kSampleSize,
                    {"front: box 0.55 m outside the shape, more than the 0.05 m allowed"}},
        WarningCase{"BottomFloats",
                    "ESD_Bounding_Box ( -1.5 1.5 -9.2 1.5 4.1 9.2 )",
                    kSampleSize,
                    {"bottom: box 1.50 m inside the shape, more than the 1.00 m allowed"}},
        WarningCase{
            "SizeOfAnotherCar",
            kSampleBox,
            "Size ( 2.8m 4.2m 14m )",
            {"Size X (CarSizeX) 2.8 is narrower than the shape (3.04 m)",
             "Size Z (CarSizeZ) 14 is shorter than the shape's body (17.70 m: its length less "
             "0.60 m at each end)"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShapeFit, ThresholdsAreSettingsByName) {
  OpenSample("ESD_Bounding_Box ( -1.4 0.2 -9.2 1.5 4.1 9.2 )");
  ShapeThresholds loose;
  // The left face is 0.12 m inside, which warns at the default 0.05 and passes at 0.2. An unknown
  // name is reported by a false return.
  EXPECT_TRUE(SetShapeThreshold(loose, "side", 0.2));
  EXPECT_FALSE(SetShapeThreshold(loose, "sides", 0.2));
  EXPECT_TRUE(CompareWithShape(pair, loose).findings.empty());
  // A threshold added to or removed from the names must be counted here too.
  EXPECT_EQ(ShapeThresholdNames().size(), 7U);
}

TEST_F(ShapeFit, AMissingOrUnreadableShapeIsAFinding) {
  // The pair still opens without its shape; the lack shows up only when the comparison is made.
  OpenSample(kSampleBox, kSampleSize, "");
  const ShapeComparison missing = CompareWithShape(pair);
  EXPECT_EQ(missing.state, ShapeComparison::State::Missing);
  EXPECT_EQ(FindingTexts(missing),
            std::vector<std::string>{"the shape file Dravik_Sample.s is not there"});
  EXPECT_FALSE(ShapeExists(pair));

  // The file is written after the pair was opened and compared once, so the second comparison has
  // to look at the disk again. The text breaks off with points still open, and the message names
  // that block.
  dir.Write("Dravik_Sample.s", "SIMISA@@@@@@@@@@JINX0s1t______\r\nshape ( points ( 1");
  const ShapeComparison broken = CompareWithShape(pair);
  EXPECT_EQ(broken.state, ShapeComparison::State::Unreadable);
  EXPECT_EQ(FindingTexts(broken),
            std::vector<std::string>{"the shape could not be read: the text ends inside points"});
}

TEST_F(ShapeFit, TheShapeIsFoundIgnoringCase) {
  OpenSample(kSampleBox, kSampleSize, "DRAVIK_SAMPLE.S");
  EXPECT_TRUE(ShapeExists(pair));
  const ShapeComparison c = CompareWithShape(pair);
  EXPECT_EQ(c.state, ShapeComparison::State::Read);
#if !defined(_WIN32)
  // Windows finds the file under the name asked for as well.
  EXPECT_EQ(c.path, dir.Path("DRAVIK_SAMPLE.S"));
#endif
}

TEST(FittedBox, RoundsEachFaceOutwardToTheMillimetreThroughTheFilesNoise) {
  // The casts give the values a float holds once widened to double. Rounding outward alone would
  // turn 0.100000001 into 0.101, so such noise has to go first, while a real excess still counts:
  // 4.1201 becomes 4.121.
  ShapeExtent e;
  e.lower = {static_cast<float>(-1.52), 0.0004, -9.4501};
  e.upper = {static_cast<float>(0.1), 4.1201, static_cast<float>(9.45)};
  const std::array<double, 6> box = FittedBox(e);
  EXPECT_DOUBLE_EQ(box[0], -1.52);  // -1.51999998 is -1.52 to the micrometre
  EXPECT_DOUBLE_EQ(box[1], 0);
  EXPECT_DOUBLE_EQ(box[2], -9.451);
  EXPECT_DOUBLE_EQ(box[3], 0.1);  // 0.100000001
  EXPECT_DOUBLE_EQ(box[4], 4.121);
  EXPECT_DOUBLE_EQ(box[5], 9.45);
  // The first inset draws both ends in, the second raises the bottom; sides and top have none. The
  // rear goes from -9.4501 to -9.0501 and then outward to -9.051.
  const std::array<double, 6> inset = FittedBox(e, {0.4, 0.15});
  EXPECT_DOUBLE_EQ(inset[1], 0.15);
  EXPECT_DOUBLE_EQ(inset[2], -9.051);
  EXPECT_DOUBLE_EQ(inset[5], 9.05);
}

TEST_F(ShapeFit, FitThenSaveWritesTheExtentAsTheBoxAndKeepsEveryOtherLine) {
  OpenSample();
  const std::string carBefore = dir.Read("Dravik_Sample.eng");
  TUnicodeStringList before;
  before.LoadFromBytes(dir.Read("Dravik_Sample.sd"));

  const ShapeComparison c = CompareWithShape(pair);
  // The fit changes the fields in memory and marks only the descriptor as changed; nothing reaches
  // the disk before FileSave.
  FitBoxToShape(pair, c.extent, {0.4, 0.2});
  EXPECT_TRUE(pair.BoxChanged);
  EXPECT_FALSE(pair.CarChanged);
  EXPECT_EQ(pair.Field(FieldId::BoxLowerZ).Text(), "-9.05");
  EXPECT_EQ(pair.Field(FieldId::BoxUpperY).Text(), "4.12");
  EXPECT_EQ(pair.Field(FieldId::CarSizeZ).Text(), "18.5");  // Size is never changed
  // The sample's tensor is out of range, so the save asks first.
  prompts.answers = {true};
  pair.FileSave();
  EXPECT_EQ(prompts.questions.size(), 1U);

  // The car file must match to the byte, since only the box was changed.
  EXPECT_EQ(dir.Read("Dravik_Sample.eng"), carBefore);
  TUnicodeStringList after;
  after.LoadFromBytes(dir.Read("Dravik_Sample.sd"));
  // The loop indexes both lists by one count, so a differing count has to end the test first.
  ASSERT_EQ(after.Count(), before.Count());
  for (int i = 0; i < after.Count(); ++i) {
    if (i == pair.BoundingBoxLine) {
      // The record keeps its leading tab, and its numbers are written without trailing zeros.
      EXPECT_EQ(after.Strings(i), "\tESD_Bounding_Box ( -1.52 0.2 -9.05 1.52 4.12 9.05 )");
    } else {
      EXPECT_EQ(after.Strings(i), before.Strings(i)) << "line " << i;
    }
  }

  // Read back, the box is the fitted one and lies on the shape across and at the top.
  FilePair again(prompts);
  ASSERT_EQ(TryOpen(again, dir.Path("Dravik_Sample.eng")), "");
  const ShapeComparison fitted = CompareWithShape(again);
  EXPECT_EQ(fitted.faces[0].text, "left: box on the shape");
  EXPECT_EQ(fitted.faces[3].text, "top: box on the shape");
  EXPECT_EQ(fitted.faces[5].text, "front: box 0.40 m inside the shape");
}

TEST_F(ShapeFit, AFitWithoutInsetsPutsTheBottomOnTheRailWhichTheRangeRuleMarks) {
  OpenSample();
  // With no insets given, the bottom lands on the shape's lowest point, at 0. The fit is carried
  // out all the same and the field is marked, not refused.
  FitBoxToShape(pair, CompareWithShape(pair).extent);
  EXPECT_EQ(pair.Field(FieldId::BoxLowerY).Text(), "0");
  EXPECT_EQ(pair.Field(FieldId::BoxLowerY).GetMark(), Mark::OutOfRange);
  EXPECT_TRUE(pair.OutOfRangeAtLastCheck());
}

TEST_F(ShapeFit, AFitIsRefusedWhereItCannotBeMade) {
  OpenSample();
  const ShapeExtent extent = CompareWithShape(pair).extent;
  // Drawing each end in by 10 m would put the rear at 0.55 and the front at -0.55, past each
  // other. A negative inset is refused as well.
  EXPECT_THROW(FitBoxToShape(pair, extent, {10, 0}), ProgramError);
  EXPECT_THROW(FitBoxToShape(pair, extent, {-1, 0}), ProgramError);
  // The refusal comes before the pair is marked as changed, so a failed fit leaves nothing to
  // save.
  EXPECT_FALSE(pair.BoxChanged);

  // A pair with no files open has no box to fit.
  FilePair none(prompts);
  EXPECT_THROW(FitBoxToShape(none, extent), ProgramError);
}

TEST_F(ShapeFit, ADescriptorWithoutABoxGetsTheFittedOneAddedOnSave) {
  OpenSample();
  // The extent is taken from the sample because no NoBox.s is written; CompareWithExtent takes it
  // ready-made and needs no shape file.
  const ShapeExtent extent = CompareWithShape(pair).extent;
  dir.Write("NoBox.sd",
            Utf16File("SIMISA@@@@@@@@@@JINX0t1t______\r\n\r\nshape ( NoBox.s\r\n)\r\n"));
  dir.Write("NoBox.eng", Replaced(Sample("Dravik_Sample.eng"), "Dravik_Sample.s", "NoBox.s"));
  FilePair noBox(prompts);
  ASSERT_EQ(TryOpen(noBox, dir.Path("NoBox.eng")), "");
  // Without the record there is no box to compare: no faces, no warnings.
  const ShapeComparison none = CompareWithExtent(noBox, "NoBox.s", extent);
  EXPECT_TRUE(none.faces.empty());
  EXPECT_TRUE(none.findings.empty());
  FitBoxToShape(noBox, extent, {0, 0.1});
  prompts.answers = {true};  // the sample's tensor is out of range
  noBox.FileSave();
  TUnicodeStringList saved;
  saved.LoadFromBytes(dir.Read("NoBox.sd"));
  std::string text;
  // The lines are joined and searched as one text, so the test requires the record to be there
  // without fixing the line it is added on.
  for (int i = 0; i < saved.Count(); ++i) {
    text += saved.Strings(i) + "\n";
  }
  EXPECT_NE(text.find("ESD_Bounding_Box ( -1.52 0.1 -9.45 1.52 4.12 9.45 )"), std::string::npos)
      << text;
}

}  // namespace
}  // namespace dravik
