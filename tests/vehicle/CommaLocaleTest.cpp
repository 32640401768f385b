/*
 * Runs a vehicle's car file and shape file through a load, an edit and a save while the decimal
 * separator comes from a real comma locale. Each test writes both files into a temporary folder,
 * opens them through one pair, and then looks at the field texts, the error message or the saved
 * bytes. The rule under test has two sides: text in files uses "." and text in fields uses the
 * current separator. The separator is process-wide state, so it has to be settled before a pair is
 * opened.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Locale.h"
#include "support/CommaLocale.h"
#include "support/ScriptedPrompts.h"
#include "support/TempFolder.h"
#include "support/TryOpen.h"
#include "support/Utf16.h"
#include "support/VehicleText.h"
#include "vehicle/FilePair.h"
#include "vehicle/Findings.h"

namespace dravik {
namespace {

using test::CommaLocale;
using test::ScriptedPrompts;
using test::TempFolder;
using test::TryOpen;
using test::Utf16File;

constexpr const char* kInvalidNumbers =
    "Invalid numbers in size or bounding box.\r\nFeet and inches must be manually converted to "
    "meters.";

std::string CarText(const std::string& size) {
  return test::CarFile("\t" + size +
                       "\r\n\tInertiaTensor ( Box ( 3m 4m 18m ) )\r\n"
                       "\tCentreOfGravity ( 0m 1.6m 0.25m )\r\n");
}

std::string BoxText(const std::string& box) {
  return "shape ( a.s\r\n\t" + box + "\r\n)\r\n";
}

// The numbers of the files always have "." while the fields show the locale's ",": read
// and written in a real German locale, as the user's environment gives it.
class CommaLocaleFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!locale.Available()) {
      GTEST_SKIP() << locale.Reason();
    }
    // Drops an override that an earlier test may have left, so that the separator comes from the
    // locale. The assertion after it stops a test that would otherwise pass with "." and prove
    // nothing about commas.
    SetDecimalSeparatorOverride(std::nullopt);
    ASSERT_EQ(DecimalSeparator(), ',');
  }

  // Both files must be on disk before the call, because opening the car file also reads the shape
  // file beside it. The result is the error message, or "" when the pair was read.
  std::string Open(const std::string& car, const std::string& box, bool utf16) {
    dir.Write("a.eng", utf16 ? Utf16File(car) : car);
    dir.Write("a.sd", utf16 ? Utf16File(box) : box);
    return TryOpen(pair, dir.Path("a.eng"));
  }

  std::string Text(FieldId id) const { return pair.Field(id).Text(); }

  // The order of these members matters: the locale is in force before the pair is built and until
  // after it is gone, and the pair keeps using prompts, which must therefore be declared before
  // it.
  CommaLocale locale;
  TempFolder dir;
  ScriptedPrompts prompts;
  FilePair pair{prompts};
};

TEST_F(CommaLocaleFiles, PointNumbersReadAndShowWithTheComma) {
  for (const bool utf16 : {true, false}) {
    ASSERT_EQ(Open(CarText("Size ( 3.2m 4.5m 18.4m )"),
                   BoxText("ESD_Bounding_Box ( -1.5 0.2 -9 1.5 4.2 9 )"), utf16),
              "")
        << "utf16 " << utf16;
    EXPECT_EQ(Text(FieldId::CarSizeX), "3,2");
    EXPECT_EQ(Text(FieldId::CarSizeZ), "18,4");
    EXPECT_EQ(Text(FieldId::COGZ), "0,25");
    EXPECT_EQ(Text(FieldId::BoxLowerX), "-1,5");
    // The size is worked out from the corners, 4.2 - 0.2 = 4, and a whole result shows no
    // separator.
    EXPECT_EQ(Text(FieldId::BoxSizeY), "4");
    EXPECT_TRUE(ListFindings(pair).empty());
  }
}

TEST_F(CommaLocaleFiles, CommaNumbersInAFileAreInvalid) {
  // Only one of the two files has commas in each half of this test, so each half shows that its
  // own file is enough to refuse the pair.
  EXPECT_EQ(Open(CarText("Size ( 3,2m 4,5m 18,4m )"),
                 BoxText("ESD_Bounding_Box ( -1.5 0.2 -9 1.5 4.2 9 )"), true),
            kInvalidNumbers);
  EXPECT_EQ(Open(CarText("Size ( 3.2m 4.5m 18.4m )"),
                 BoxText("ESD_Bounding_Box ( -1,5 0,2 -9 1,5 4,2 9 )"), true),
            kInvalidNumbers);
}

TEST_F(CommaLocaleFiles, SavedRecordsHaveThePointAndReadBackWithTheComma) {
  ASSERT_EQ(Open(CarText("Size ( 3.2m 4.5m 18.4m )"),
                 BoxText("ESD_Bounding_Box ( -1.5 0.2 -9 1.5 4.2 9 )"), false),
            "");
  // As typed: the comma of the locale, and the exponent as the user wrote it.
  pair.Field(FieldId::CarSizeX).SetText("3,45");
  pair.Field(FieldId::ITY).SetText("35E-1");
  pair.Field(FieldId::COGY).SetText("1,60");
  pair.Field(FieldId::BoxUpperY).SetText("4,25");
  // A sign, a comma and a small "e" together: the saved text is -0.9e1, with just the separator
  // exchanged, and not the tidied -9.
  pair.Field(FieldId::BoxLowerZ).SetText("-0,9e1");
  pair.FileSave();
  // The typed values stay within range, for example a box height of 4.25 - 0.2 = 4.05 under the
  // car's 4.5, so saving has nothing to ask.
  EXPECT_TRUE(prompts.questions.empty());

  const std::string car = dir.Read("a.eng");
  EXPECT_NE(car.find("\tSize ( 3.45m 4.5m 18.4m )\r\n"), std::string::npos) << car;
  // A changed record is written in the program's own layout: the file had "Box ( 3m 4m 18m )" and
  // gets "Box (3m 35E-1m 18m)", without the inner spaces.
  EXPECT_NE(car.find("\tInertiaTensor ( Box (3m 35E-1m 18m) )\r\n"), std::string::npos) << car;
  EXPECT_NE(car.find("\tCentreOfGravity ( 0m 1.60m 0.25m )\r\n"), std::string::npos) << car;
  EXPECT_EQ(car.find(','), std::string::npos) << car;
  const std::string box = dir.Read("a.sd");
  EXPECT_NE(box.find("\tESD_Bounding_Box ( -1.5 0.2 -0.9e1 1.5 4.25 9 )\r\n"), std::string::npos)
      << box;
  EXPECT_EQ(dir.Read("a.eng.bak"), CarText("Size ( 3.2m 4.5m 18.4m )"));

  // Reading back formats the values afresh, so the typed forms are lost here: 35E-1 shows as 3,5,
  // 1.60 as 1,6 and -0.9e1 as -9.
  ASSERT_EQ(TryOpen(pair, dir.Path("a.eng")), "");
  EXPECT_EQ(Text(FieldId::CarSizeX), "3,45");
  EXPECT_EQ(Text(FieldId::ITY), "3,5");
  EXPECT_EQ(Text(FieldId::COGY), "1,6");
  EXPECT_EQ(Text(FieldId::BoxUpperY), "4,25");
  EXPECT_EQ(Text(FieldId::BoxLowerZ), "-9");
}

TEST_F(CommaLocaleFiles, AnAddedRecordHasThePointToo) {
  const std::string car = test::CarFile("\tSize ( 3.2m 4.5m 18.4m )\r\n");
  ASSERT_EQ(Open(car, BoxText("ESD_Bounding_Box ( -1.5 0.2 -9 1.5 4.2 9 )"), false), "");
  // -1 means that the file has no such record, so the save below has to build the whole line
  // instead of replacing numbers in one.
  ASSERT_EQ(pair.InertiaLine, -1);
  pair.Field(FieldId::ITX).SetText("2,5");
  pair.Field(FieldId::ITY).SetText("3,75");
  pair.Field(FieldId::ITZ).SetText("18");
  pair.FileSave();
  const std::string saved = dir.Read("a.eng");
  EXPECT_NE(saved.find("\tInertiaTensor ( Box (2.5m 3.75m 18m) )\r\n"), std::string::npos) << saved;
  EXPECT_EQ(saved.find(','), std::string::npos) << saved;
}

TEST_F(CommaLocaleFiles, AnOverriddenSeparatorSetsWhatTheFieldsShow) {
  // The override must come before the opening, since the field texts are formatted while the files
  // are read.
  SetDecimalSeparatorOverride('.');
  ASSERT_EQ(Open(CarText("Size ( 3.2m 4.5m 18.4m )"),
                 BoxText("ESD_Bounding_Box ( -1.5 0.2 -9 1.5 4.2 9 )"), true),
            "");
  EXPECT_EQ(Text(FieldId::CarSizeX), "3.2");
  pair.Field(FieldId::CarSizeX).SetText("3.3");
  pair.FileSave();
  // With the override gone the locale decides again: the 3.3 saved under "." is read from the same
  // file and shown as 3,3.
  SetDecimalSeparatorOverride(std::nullopt);
  ASSERT_EQ(TryOpen(pair, dir.Path("a.eng")), "");
  EXPECT_EQ(Text(FieldId::CarSizeX), "3,3");
}

}  // namespace
}  // namespace dravik
