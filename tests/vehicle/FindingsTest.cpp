/*
 * Checks the sentences that explain why fields of a pair are marked. The checks of the pair set
 * marks on the fields, and ListFindings then turns those marks and the texts shown into findings,
 * so a check has to run before findings are asked for. Expected sentences are compared word for
 * word for chosen cases, and ExpectOnePerMark compares marks with findings in general, also for
 * random values. Most tests fill the fields directly; the last one goes through real files.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "support/DecimalSeparator.h"
#include "support/TempFolder.h"
#include "vehicle/Findings.h"
#include "vehicle/PairFixture.h"
#include "support/PrintName.h"

namespace dravik::test {
namespace {

using ::dravik::test::PrintTo;

using F = FieldId;

class FindingsTest : public PairFixture {
 protected:
  // No file is opened in this fixture, and without the flag ListFindings returns nothing.
  FindingsTest() { pair.Loaded = true; }

  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const Finding& f : ListFindings(pair)) {
      texts.push_back(f.text);
    }
    return texts;
  }

  // Every field with a mark that is not normal has exactly one finding, in the order of
  // the range rules, and no other field has one.
  void ExpectOnePerMark() const {
    std::vector<FieldId> marked;
    // The order of this list is part of the test, since the two lists are compared as sequences: a
    // finding that is missing, doubled or out of place fails. A new field with a mark must be
    // added at its place here.
    for (FieldId id : {F::CarSizeX, F::CarSizeY, F::CarSizeZ, F::ITX, F::ITY, F::ITZ, F::BoxSizeX,
                       F::BoxSizeY, F::BoxSizeZ, F::BoxUpperX, F::BoxUpperY, F::BoxUpperZ,
                       F::BoxLowerX, F::BoxLowerY, F::BoxLowerZ, F::COGX, F::COGY, F::COGZ}) {
      if (pair.Field(id).GetMark() != Mark::Normal) {
        marked.push_back(id);
      }
    }
    std::vector<FieldId> found;
    for (const Finding& f : ListFindings(pair)) {
      found.push_back(f.field);
      // Each finding names its record and axis, then the field.
      EXPECT_NE(f.text.find(" (" + std::string(FieldName(f.field)) + ") "), std::string::npos)
          << f.text;
    }
    EXPECT_EQ(found, marked);
  }
};

// The texts replace single values of a vehicle that breaks no rule, so the findings listed come
// from those changes alone.
struct WordsCase {
  const char* name;
  std::vector<std::pair<FieldId, const char*>> texts;  // over FillInRange
  std::vector<std::string> findings;
};

class FindingWords : public FindingsTest, public ::testing::WithParamInterface<WordsCase> {};

TEST_P(FindingWords, SayWhichRuleBreaksWithTheValuesAsShown) {
  FillInRange();
  for (const auto& [id, text] : GetParam().texts) {
    Fill({{id, text}});
  }
  // This sets the marks; filling the fields alone would leave the findings of the earlier state.
  pair.CheckRanges();
  EXPECT_EQ(Texts(), GetParam().findings);
  ExpectOnePerMark();
}

const WordsCase kWordsCases[] = {
    {"InRange", {}, {}},
    {"TensorWiderThanCar",
     {{F::CarSizeX, "3.2"}, {F::ITX, "3.5"}},
     {"InertiaTensor X (ITX) 3.5 is greater than Size X (CarSizeX) 3.2"}},
    {"NegativeWidthBreaksThreeRules",
     {{F::CarSizeX, "-1"}},
     {"Size X (CarSizeX) -1 is less than 0",
      "InertiaTensor X (ITX) 2.5 is greater than Size X (CarSizeX) -1",
      "ESD_Bounding_Box size X (BoxSizeX) 2.8 (BoxUpperX 1.4 minus BoxLowerX -1.4) is greater than "
      "Size X (CarSizeX) -1"}},
    {"TwoTestsOfOneRowAreBothNamed",
     {{F::CarSizeX, "-1"}, {F::ITX, "-0.5"}},
     {"Size X (CarSizeX) -1 is less than 0",
      "InertiaTensor X (ITX) -0.5 is greater than Size X (CarSizeX) -1 and is less than 0",
      "ESD_Bounding_Box size X (BoxSizeX) 2.8 (BoxUpperX 1.4 minus BoxLowerX -1.4) is greater than "
      "Size X (CarSizeX) -1"}},
    {"BoxTallerThanCar",
     {{F::BoxUpperY, "4.5"}},
     {"ESD_Bounding_Box size Y (BoxSizeY) 4.3 (BoxUpperY 4.5 minus BoxLowerY 0.2) is greater than "
      "Size Y (CarSizeY) 4",
      "ESD_Bounding_Box upper Y (BoxUpperY) 4.5 is greater than Size Y (CarSizeY) 4"}},
    {"CornersCrossed",
     {{F::BoxLowerX, "2"}},
     {"ESD_Bounding_Box size X (BoxSizeX) -0.6 (BoxUpperX 1.4 minus BoxLowerX 2) is less than 0",
      "ESD_Bounding_Box upper X (BoxUpperX) 1.4 is less than ESD_Bounding_Box lower X (BoxLowerX) "
      "2",
      "ESD_Bounding_Box lower X (BoxLowerX) 2 is greater than ESD_Bounding_Box upper X (BoxUpperX) "
      "1.4"}},
    {"LowerHeightAtZero",
     {{F::BoxLowerY, "0"}},
     {"ESD_Bounding_Box lower Y (BoxLowerY) 0 must be above 0"}},
    {"LowerHeightBelowZero",
     {{F::BoxLowerY, "-0.25"}},
     {"ESD_Bounding_Box size Y (BoxSizeY) 4.15 (BoxUpperY 3.9 minus BoxLowerY -0.25) is greater "
      "than Size Y (CarSizeY) 4",
      "ESD_Bounding_Box lower Y (BoxLowerY) -0.25 must be above 0"}},
    {"EntryInProgressCountsAsZero",
     {{F::CarSizeZ, "-"}},
     {"InertiaTensor Z (ITZ) 18 is greater than Size Z (CarSizeZ) 0",
      "ESD_Bounding_Box size Z (BoxSizeZ) 19 (BoxUpperZ 9.5 minus BoxLowerZ -9.5) is greater than "
      "Size Z (CarSizeZ) 0"}},
};

// The case's name becomes part of the test's name, so it must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rules, FindingWords, ::testing::ValuesIn(kWordsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The other rules accept equal values, and 0 is neither less nor greater than 0; the lower height
// alone has to be strictly above 0.
TEST_F(FindingsTest, AllZeroGivesOnlyTheLowerHeight) {
  pair.CheckRanges();
  EXPECT_EQ(Texts(),
            std::vector<std::string>{"ESD_Bounding_Box lower Y (BoxLowerY) 0 must be above 0"});
}

TEST_F(FindingsTest, TextThatIsNoNumberIsNamedAndCountedAsTheLowestValue) {
  FillInRange();
  Fill({{F::CarSizeX, "1.2.3"}});
  // CheckNumber marks the bad text, and CheckRanges must not replace that mark. The width is
  // reported as not a number and not also as less than 0, although it counts as -65535 in the
  // comparisons with the tensor and the box.
  EXPECT_TRUE(pair.CheckNumber(pair.Field(F::CarSizeX)));
  pair.CheckRanges();
  EXPECT_EQ(Texts(),
            (std::vector<std::string>{"Size X (CarSizeX) 1.2.3 is not a number",
                                      "InertiaTensor X (ITX) 2.5 is greater than Size X (CarSizeX) "
                                      "1.2.3 (not a number, counted as -65535)",
                                      "ESD_Bounding_Box size X (BoxSizeX) 2.8 (BoxUpperX 1.4 minus "
                                      "BoxLowerX -1.4) is greater than Size X (CarSizeX) 1.2.3 "
                                      "(not a number, counted as -65535)"}));
  ExpectOnePerMark();
}

TEST_F(FindingsTest, CentreOfGravityAboveTheLimitIsNamedBeforeAndAfterClamping) {
  FillInRange();
  FieldModel& cog = pair.Field(F::COGY);
  Fill({{F::COGY, "70000"}});
  pair.CheckNumber(cog);
  EXPECT_EQ(Texts(),
            std::vector<std::string>{"CentreOfGravity Y (COGY) 70000 is greater than 65535"});
  // SetText kept 70000, but SetValue clamps it to 65535. That number is within the limit, yet the
  // mark stays after the second check, so the sentence speaks of what was entered.
  cog.SetValue(cog.Value());
  pair.CheckNumber(cog);
  EXPECT_EQ(cog.Text(), "65535");
  EXPECT_EQ(Texts(),
            std::vector<std::string>{"CentreOfGravity Y (COGY) 65535 was entered above 65535"});
  ExpectOnePerMark();
}

TEST_F(FindingsTest, FollowTheMarksNotValuesChangedSinceTheLastCheck) {
  FillInRange();
  Fill({{F::ITX, "3.5"}});
  pair.CheckRanges();
  // ITX keeps its mark although 1 breaks no rule, so no rule can be named and the general sentence
  // is used. ITY is above the height of 4 but has no mark yet, so it has no finding.
  Fill({{F::ITX, "1"}, {F::ITY, "9"}});  // no check has run since
  EXPECT_EQ(Texts(), std::vector<std::string>{"InertiaTensor X (ITX) 1 is marked out of range"});
  ExpectOnePerMark();
}

TEST_F(FindingsTest, NoPairLoadedHasNoFindings) {
  // Leaves a mark on the lower height, so the empty list below is due to the flag and not to a
  // lack of marks.
  pair.CheckRanges();
  pair.Loaded = false;
  EXPECT_TRUE(ListFindings(pair).empty());
}

TEST_F(FindingsTest, MatchTheMarksOfRandomValues) {
  const char* values[] = {"-2", "-0.5", "0", "0.2", "1.4", "3", "4", "4.5", "9", "20", "x"};
  // The fixed seed repeats the same rounds on each run of a build, so that a failure can be
  // reproduced.
  std::mt19937 random(20240611);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(values) - 1);
  for (int round = 0; round < 300; ++round) {
    pair.ClearFields();
    // Set again so that a round does not depend on what clearing does to the flag; with it off,
    // the findings would be empty whatever the marks.
    pair.Loaded = true;
    for (FieldId id : {F::CarSizeX, F::CarSizeY, F::CarSizeZ, F::ITX, F::ITY, F::ITZ, F::BoxLowerX,
                       F::BoxLowerY, F::BoxLowerZ, F::BoxUpperX, F::BoxUpperY, F::BoxUpperZ}) {
      Fill({{id, values[pick(random)]}});
      // Needed for the "x" among the values: text that is not a number gets its mark here, before
      // the ranges are checked.
      pair.CheckNumber(pair.Field(id));
    }
    pair.CheckRanges();
    ExpectOnePerMark();
    // Stops at the first bad round and leaves its messages readable.
    if (HasFailure()) {
      return;
    }
  }
}

TEST(FindingsOfAFile, NameTheRuleOfTheSampleVehicle) {
  TempFolder dir;
  for (const char* name : {"Dravik_Sample.eng", "Dravik_Sample.sd"}) {
    // Binary mode keeps the bytes as they are; translated line ends would damage UTF-16 text.
    std::ifstream in(std::string(DRAVIK_EXAMPLES) + "/sample/" + name, std::ios::binary);
    dir.Write(name, std::string(std::istreambuf_iterator<char>(in), {}));
  }
  test::DecimalSeparatorScope separator;
  ScriptedPrompts prompts;
  FilePair pair(prompts);
  pair.Open(dir.Path("Dravik_Sample.eng"));
  const std::vector<Finding> findings = ListFindings(pair);
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0].field, F::ITX);
  EXPECT_EQ(findings[0].text, "InertiaTensor X (ITX) 3.3 is greater than Size X (CarSizeX) 3.1");
}

}  // namespace
}  // namespace dravik::test
