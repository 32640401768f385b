// dravik-cli and the shape: check compares the records with the shape's extent when the
// shape is there (--shape always, --no-shape never) and fit sets the box to it.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "CliFixture.h"

namespace dravik {
namespace {

using Json = nlohmann::json;

// Works mostly on the sample vehicle, whose box and shape differ by known amounts. The shape
// reaches 1.52 m to each side and 9.45 m to each end, the box 1.5 m and 9.2 m. The distances in
// the expected texts follow from these numbers.
class ShapeCli : public test::CliFixture {
 protected:
  // Brings the .s file along as well, since the extent is measured from it. Tests that use
  // WriteVehicle instead have no shape file.
  void CopySample() {
    for (const char* name : {"Dravik_Sample.eng", "Dravik_Sample.sd", "Dravik_Sample.s"}) {
      std::ifstream in(std::string(DRAVIK_EXAMPLES) + "/sample/" + name, std::ios::binary);
      dir.Write(name, std::string(std::istreambuf_iterator<char>(in), {}));
    }
  }
  std::string Car() const { return dir.Path("Dravik_Sample.eng"); }

  // Suits runs over a single vehicle, which print exactly one JSON line. A wrong count is recorded
  // as a failure, but the first line is parsed all the same.
  static Json Object(const test::CliResult& r) {
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    return Json::parse(r.out.substr(0, r.out.find('\n')));
  }

  // The box line of the saved shape descriptor.
  std::string BoxLine() {
    for (const std::string& line : Lines(dir.Read("Dravik_Sample.sd"))) {
      if (line.find("ESD_Bounding_Box") != std::string::npos) {
        return line;
      }
    }
    // An empty result makes the caller's comparison fail and show the line it expected.
    return "";
  }
};

TEST_F(ShapeCli, CheckReportsTheExtentAndEachFaceWhenTheShapeIsThere) {
  CopySample();
  const test::CliResult r = Cli({"check", "--json", "--decimal-separator", ".", Car()});
  EXPECT_EQ(r.status, 1);  // the sample's tensor is out of range
  const Json j = Object(r);
  const Json& e = j["shape_extent"];
  ASSERT_TRUE(e.is_object()) << r.out;
  EXPECT_EQ(e["file"], dir.Path("Dravik_Sample.s"));
  EXPECT_EQ(e["form"], "text");
  EXPECT_EQ(e["level"], 300);
  // JSON numbers are compared exactly, and the extent is held in single precision: -1.52f widened
  // to double is not the same number as -1.52. Zero needs no such care.
  EXPECT_EQ(e["lower"], (Json{static_cast<double>(-1.52f), 0.0, static_cast<double>(-9.45f)}));
  EXPECT_EQ(e["upper"], (Json{static_cast<double>(1.52f), static_cast<double>(4.12f),
                              static_cast<double>(9.45f)}));
  // The shape ends at 9.45 and the box at 9.2, which leaves 0.25.
  EXPECT_EQ(e["faces"][5], "front: box 0.25 m inside the shape");
  // Within the conventions: no shape finding.
  for (const Json& f : j["findings"]) {
    // A finding about a record names its field and one about the shape has null there, so this
    // shows that all the findings concern records.
    EXPECT_FALSE(f["field"].is_null()) << f;
  }

  const test::CliResult text = Cli({"check", "--decimal-separator", ".", Car()});
  EXPECT_NE(text.out.find("  shape extent: ( -1.5200 0.0000 -9.4500 ) to ( 1.5200 4.1200 9.4500 )\n"
                          "    (Dravik_Sample.s, text, level 300; animated parts in their rest "
                          "pose)\n    left: box 0.02 m inside the shape\n"),
            std::string::npos)
      << text.out;
}

TEST_F(ShapeCli, NoShapeSkipsItAndShapeMakesAMissingOneAFinding) {
  CopySample();
  // The shape file is there, so the null can only come from the option.
  EXPECT_TRUE(Object(Cli({"check", "--json", "--no-shape", Car()}))["shape_extent"].is_null());

  // Without a shape file the records are all there is; with --shape that is a finding.
  const std::string car = WriteVehicle("a.eng", test::CarRecords().Inertia(""));
  const test::CliResult quiet = Cli({"check", "--json", car});
  EXPECT_EQ(quiet.status, 0);
  EXPECT_TRUE(Object(quiet)["shape_extent"].is_null());
  // The same vehicle as above: --shape alone turns the silence about the missing file into a
  // finding, and the status from 0 into 1.
  const test::CliResult asked = Cli({"check", "--json", "--shape", car});
  EXPECT_EQ(asked.status, 1);
  const Json findings = Object(asked)["findings"];
  ASSERT_EQ(findings.size(), 1U);
  EXPECT_TRUE(findings[0]["field"].is_null());
  EXPECT_EQ(findings[0]["text"], "the shape file a.s is not there");
}

TEST_F(ShapeCli, AThresholdSettingChangesWhatWarns) {
  CopySample();
  // The sample's box ends 0.25 m inside the shape at each end: within the 0.60 m allowed,
  // beyond a threshold of 0.1 m.
  const Json j = Object(Cli({"check", "--json", "--decimal-separator", ".", "--shape-threshold",
                             "end-inside=0.1", Car()}));
  // The sample's tensor has findings of its own, so the expected text is searched for among all of
  // them and not compared with the whole list.
  std::vector<std::string> texts;
  for (const Json& f : j["findings"]) {
    texts.push_back(f["text"]);
  }
  EXPECT_NE(std::find(texts.begin(), texts.end(),
                      "front: box 0.25 m inside the shape, more than the 0.10 m allowed"),
            texts.end());
}

TEST_F(ShapeCli, FitDryRunShowsOldAndNewBoxAndWritesNothing) {
  CopySample();
  const std::string before = dir.Read("Dravik_Sample.sd");
  const test::CliResult r =
      Cli({"fit", "--dry-run", "--json", "--decimal-separator", ".", "--inset-z", "0.4", Car()});
  EXPECT_EQ(dir.Read("Dravik_Sample.sd"), before);
  const Json j = Object(r);
  EXPECT_EQ(j["saved"], (Json{{"car", false}, {"shape", false}}));
  const Json& fit = j["shape_extent"]["fit"];
  // The box values are strings, as they would be written to the file, while the extent is given in
  // numbers.
  EXPECT_EQ(fit["old"], (Json{"-1.5", "0.2", "-9.2", "1.5", "4.1", "9.2"}));
  // The inset applies at both ends: 9.45 less 0.4 gives 9.05. Without a bottom inset the lower Y
  // is the shape's own 0.
  EXPECT_EQ(fit["new"], (Json{"-1.52", "0", "-9.05", "1.52", "4.12", "9.05"}));
  // The changes a dry run lists are the six box fields, and nothing else.
  std::vector<std::string> changed;
  for (const Json& c : j["changes"]) {
    changed.push_back(c["field"]);
  }
  // The order counts in this comparison: lower corner first, then upper, each as X, Y, Z.
  EXPECT_EQ(changed, (std::vector<std::string>{"BoxLowerX", "BoxLowerY", "BoxLowerZ", "BoxUpperX",
                                               "BoxUpperY", "BoxUpperZ"}));

  const test::CliResult text =
      Cli({"fit", "--dry-run", "--decimal-separator", ".", "--inset-bottom", "0.15", Car()});
  // Here the bottom is raised from 0 to 0.15, and without an end inset the Z values are the full
  // 9.45.
  EXPECT_NE(text.out.find("  fit box to shape: ( -1.5 0.2 -9.2 1.5 4.1 9.2 ) -> "
                          "( -1.52 0.15 -9.45 1.52 4.12 9.45 )\n"),
            std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("dry run: nothing written"), std::string::npos) << text.out;
  EXPECT_EQ(dir.Read("Dravik_Sample.sd"), before);
}

TEST_F(ShapeCli, FitSetsTheBoxToTheExtentAndSavesOnlyTheShapeDescriptor) {
  CopySample();
  const std::string car = dir.Read("Dravik_Sample.eng");
  // --yes is needed although the fitted box is in range, because the sample's tensor is not and
  // fit leaves it alone.
  const test::CliResult r = Cli({"fit", "--yes", "--json", "--decimal-separator", ".", "--inset-z",
                                 "0.4", "--inset-bottom", "0.2", Car()});
  EXPECT_EQ(r.status, 1) << r.err;  // saved; the tensor is still out of range
  const Json j = Object(r);
  EXPECT_EQ(j["saved"], (Json{{"car", false}, {"shape", true}}));
  EXPECT_EQ(j["shape_extent"]["fit"]["applied"], true);
  // The faces are measured again with the new box, so the 0.02 m gap on the left is gone.
  EXPECT_EQ(j["shape_extent"]["faces"][0], "left: box on the shape");
  EXPECT_EQ(BoxLine(), "\tESD_Bounding_Box ( -1.52 0.2 -9.05 1.52 4.12 9.05 )");
  EXPECT_EQ(dir.Read("Dravik_Sample.eng"), car);
}

TEST_F(ShapeCli, FitOverAFolderSavesEachVehicleAndSaysSo) {
  CopySample();
  const test::CliResult r =
      Cli({"fit", "--yes", "--decimal-separator", ".", "--inset-bottom", "0.2", dir.Folder()});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.out.find(": saved shape; "), std::string::npos) << r.out;
  // A fitted vehicle counts as saved but not as fixed, and it stays out of range because of its
  // tensor.
  EXPECT_NE(r.out.find("1 vehicle: 1 read, 1 out of range, 0 unreadable, 0 fixed, 1 saved"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(BoxLine(), "\tESD_Bounding_Box ( -1.52 0.2 -9.45 1.52 4.12 9.45 )");
}

TEST_F(ShapeCli, AFitLeftOnTheRailIsOutOfRangeAndNotSavedWithoutYes) {
  CopySample();
  const std::string before = dir.Read("Dravik_Sample.sd");
  // With no --inset-bottom the lower Y becomes the shape's 0, and a lower Y must be above 0.
  const test::CliResult r = Cli({"fit", "--decimal-separator", ".", Car()});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("out of range"), std::string::npos) << r.err;
  EXPECT_EQ(dir.Read("Dravik_Sample.sd"), before);
}

TEST_F(ShapeCli, FitWithoutAShapeFailsForThatVehicle) {
  const std::string car = WriteVehicle("a.eng");
  const std::string before = dir.Read("a.sd");
  // A missing shape is no matter for a plain check, but fit has nothing to measure without it. The
  // vehicle fails with status 2, and --yes does not help.
  const test::CliResult r = Cli({"fit", "--yes", car});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("the shape file a.s is not there: the box was not fitted"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(dir.Read("a.sd"), before);
}

TEST_F(ShapeCli, ShapeOptionsThatCannotBeAreUsageErrors) {
  CopySample();
  // Options that contradict each other, threshold settings that cannot be used and a negative
  // inset all end as wrong command lines with status 64, not as failures of the vehicle.
  EXPECT_EQ(Cli({"check", "--shape", "--no-shape", Car()}).status, 64);
  EXPECT_EQ(Cli({"check", "--shape-threshold", "sides=1", Car()}).status, 64);
  EXPECT_EQ(Cli({"check", "--shape-threshold", "side=-1", Car()}).status, 64);
  EXPECT_EQ(Cli({"fit", "--inset-z", "-1", Car()}).status, 64);
}

}  // namespace
}  // namespace dravik
