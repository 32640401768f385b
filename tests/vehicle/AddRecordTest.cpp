// A record that a file lacks is written as a line of its own when its fields change.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Locale.h"
#include "support/DecimalSeparator.h"
#include "support/ScriptedPrompts.h"
#include "support/TempFolder.h"
#include "support/TryOpen.h"
#include "support/Utf16.h"
#include "support/VehicleText.h"
#include "vehicle/Errors.h"
#include "vehicle/FilePair.h"
#include "vehicle/Findings.h"

namespace dravik {
namespace {

using test::JoinLines;
using test::Lines;
using test::ScriptedPrompts;
using test::TempFolder;
using test::TryOpen;
using test::Utf16File;

// The default descriptor already has its bounding box, so a car test sees additions in the engine
// file only. The corners span 3 by 4 by 20, the same as the Size ( 3m 4m 20m ) used in the car
// files.
const Lines kBox = {
    std::string(test::kBoxHeader),
    "",
    "shape ( Loco.s",
    "\tESD_Detail_Level ( 0 )",
    "\tESD_Alternative_Texture ( 0 )",
    "\tESD_Bounding_Box ( -1.5 0.2 -10 1.5 4.2 10 )",
    ")",
};

// Holds one pair of files on disk and the FilePair opened on it. A test calls Open, then
// TypeAndSave, and compares the folder with carBytes and boxBytes, the exact contents before the
// save.
class AddingRecords : public ::testing::Test {
 protected:
  void Open(const Lines& car, const Lines& box = kBox, bool utf16 = false) {
    carBytes = utf16 ? Utf16File(JoinLines(car)) : JoinLines(car);
    boxBytes = utf16 ? Utf16File(JoinLines(box)) : JoinLines(box);
    dir.Write("Loco.eng", carBytes);
    dir.Write("Loco.sd", boxBytes);
    // A failed ASSERT leaves only this function, not the test that called it, so the test's later
    // checks still run on a pair that did not open.
    ASSERT_EQ(TryOpen(pair, dir.Path("Loco.eng")), "");
  }

  // Types each text into its field, as the window does, then saves; the save's failure
  // message, or "" when it succeeded.
  std::string TypeAndSave(const std::vector<std::pair<FieldId, std::string>>& typed) {
    for (const auto& [id, text] : typed) {
      pair.Field(id).SetText(text);
    }
    // The save asks for confirmation only when a value is out of range, so a yes is queued just
    // for that case. Otherwise an unused answer would stay in prompts.
    if (pair.OutOfRangeAtLastCheck()) {
      prompts.answers.push_back(true);
    }
    // Only a ProgramError becomes text; another exception escapes and fails the test.
    try {
      pair.FileSave();
    } catch (const ProgramError& e) {
      return e.what();
    }
    return "";
  }

  // Keeps the findings that merely report something, such as an added record, and drops those
  // about values, so a case need not list the range marks its half-filled records cause.
  std::vector<std::string> Notes() const {
    std::vector<std::string> notes;
    for (const Finding& f : ListFindings(pair)) {
      if (f.note) {
        notes.push_back(f.text);
      }
    }
    return notes;
  }

  // Members are built in this order and destroyed in reverse: the decimal separator is set before
  // the pair exists, and prompts outlives the pair that refers to it.
  test::DecimalSeparatorScope separator_;
  TempFolder dir;
  ScriptedPrompts prompts;
  FilePair pair{prompts};
  std::string carBytes;
  std::string boxBytes;
};

// One engine file before and after a save. The line numbers in notes count from 1, in the file as
// written.
struct CarCase {
  const char* name;
  Lines car;
  std::vector<std::pair<FieldId, std::string>> typed;
  Lines expected;
  std::vector<std::string> notes;
};

class AddingCarRecords : public AddingRecords, public ::testing::WithParamInterface<CarCase> {};

// Checks the save on disk first: the new text, a backup equal to the old bytes, and a descriptor
// left alone because none of its fields were typed. Then it checks that the pair in memory agrees
// with what a fresh pair reads from the file.
TEST_P(AddingCarRecords, GoAfterTheirNeighbourIndentedAsItAndReadBack) {
  const CarCase& c = GetParam();
  Open(c.car);
  EXPECT_EQ(TypeAndSave(c.typed), "");
  EXPECT_EQ(dir.Read("Loco.eng"), JoinLines(c.expected));
  EXPECT_EQ(dir.Read("Loco.eng.bak"), carBytes);
  EXPECT_EQ(dir.Read("Loco.sd"), boxBytes);
  EXPECT_EQ(Notes(), c.notes);

  // The pair now names the lines of the file as written: a second save rewrites them in
  // place instead of adding them again.
  ScriptedPrompts again;
  // A second pair gets its line numbers from the file alone, so equal numbers prove that the first
  // pair moved its own along with the inserted lines.
  FilePair reread(again);
  ASSERT_EQ(TryOpen(reread, dir.Path("Loco.eng")), "");
  EXPECT_EQ(reread.SizeLine, pair.SizeLine);
  EXPECT_EQ(reread.InertiaLine, pair.InertiaLine);
  EXPECT_EQ(reread.GravityLine, pair.GravityLine);
  for (const auto& [id, text] : c.typed) {
    EXPECT_EQ(reread.Field(id).Text(), text) << FieldName(id);
  }
  // Saves through the first pair, whose line numbers are under test, and reads through the other.
  // In the first case the file must stay at 8 lines; a stale InertiaLine could add a ninth or
  // overwrite a neighbour.
  EXPECT_EQ(TypeAndSave({{FieldId::CarSizeY, "4.25"}}), "");
  EXPECT_EQ(TryOpen(reread, dir.Path("Loco.eng")), "");
  EXPECT_EQ(reread.Field(FieldId::CarSizeY).Text(), "4.25");
  EXPECT_EQ(reread.CarLines.Count(), static_cast<int>(c.expected.size()));
}

const CarCase kCarCases[] = {
    {"InertiaAfterSize",
     {std::string(test::kCarHeader), "", "Wagon ( Loco", "\tWagonShape ( Loco.s )",
      "  Size ( 3m 4m 20m )", "\tCentreOfGravity ( 0m 1.6m 0.5m )", ")"},
     {{FieldId::ITX, "2.5"}},
     {std::string(test::kCarHeader), "", "Wagon ( Loco", "\tWagonShape ( Loco.s )",
      "\tSize ( 3m 4m 20m )", "\tInertiaTensor ( Box (2.5m 0m 0m) )",
      "\tCentreOfGravity ( 0m 1.6m 0.5m )", ")"},
     {"InertiaTensor added on line 6"}},
    {"SizeAfterWagonShapeThenInertiaAfterSize",
     {std::string(test::kCarHeader), "", "Wagon ( Loco", "    WagonShape ( Loco.s )", ")"},
     {{FieldId::CarSizeX, "3"}, {FieldId::CarSizeY, "4.5"}, {FieldId::ITZ, "18"}},
     {std::string(test::kCarHeader), "", "Wagon ( Loco", "    WagonShape ( Loco.s )",
      "    Size ( 3m 4.5m 0m )", "    InertiaTensor ( Box (0m 0m 18m) )", ")"},
     {"Size added on line 5", "InertiaTensor added on line 6"}},
    {"AfterTheLineWhereASplitRecordCloses",
     {std::string(test::kCarHeader), "", "Wagon ( Loco", "\tWagonShape ( Loco.s )",
      "  Size ( 3m 4m 20m  # measured", "  )", ")"},
     {{FieldId::ITY, "3.5"}},
     {std::string(test::kCarHeader), "", "Wagon ( Loco", "\tWagonShape ( Loco.s )",
      "  Size ( 3m 4m 20m  # measured", "  )", "  InertiaTensor ( Box (0m 3.5m 0m) )", ")"},
     {"InertiaTensor added on line 7"}},
};

// The case name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Car, AddingCarRecords, ::testing::ValuesIn(kCarCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The file has no InertiaTensor and no tensor field is typed, so the save rewrites Size alone and
// InertiaLine stays at -1, the value for an absent record.
TEST_F(AddingRecords, ARecordWhoseFieldsDidNotChangeIsNotAdded) {
  const Lines car = {std::string(test::kCarHeader), "", "Wagon ( Loco", "\tWagonShape ( Loco.s )",
                     "\tSize ( 3m 4m 20m )",        ")"};
  Open(car);
  EXPECT_EQ(TypeAndSave({{FieldId::CarSizeX, "3.1"}}), "");
  Lines expected = car;
  expected[4] = "\tSize ( 3.1m 4m 20m )";
  EXPECT_EQ(dir.Read("Loco.eng"), JoinLines(expected));
  EXPECT_EQ(pair.InertiaLine, -1);
  EXPECT_TRUE(Notes().empty());
}

TEST_F(AddingRecords, ABoxGoesAfterTheDetailLevelOrFirstInTheShapeBlockInTheFilesEncoding) {
  const Lines car = {std::string(test::kCarHeader), "", "Wagon ( Loco", "\tWagonShape ( Loco.s )",
                     "\tSize ( 3m 4m 20m )",        ")"};
  // Three of the six corners are typed. The record lists the lower X Y Z and then the upper X Y Z,
  // with 0 for the rest: 0 0.1 0 1.4 3.9 0.
  const std::vector<std::pair<FieldId, std::string>> corners = {
      {FieldId::BoxLowerY, "0.1"}, {FieldId::BoxUpperX, "1.4"}, {FieldId::BoxUpperY, "3.9"}};
  {
    // The detail level is not the last record here, so a box merely appended to the block would
    // land one line too low.
    const Lines box = {
        std::string(test::kBoxHeader),     "", "shape ( Loco.s", "  ESD_Detail_Level ( 0 )",
        "  ESD_Alternative_Texture ( 0 )", ")"};
    Open(car, box, true);
    EXPECT_EQ(TypeAndSave(corners), "");
    const Lines expected = {std::string(test::kBoxHeader),
                            "",
                            "shape ( Loco.s",
                            "  ESD_Detail_Level ( 0 )",
                            "  ESD_Bounding_Box ( 0 0.1 0 1.4 3.9 0 )",
                            "  ESD_Alternative_Texture ( 0 )",
                            ")"};
    EXPECT_EQ(dir.Read("Loco.sd"), Utf16File(JoinLines(expected)));
    EXPECT_EQ(dir.Read("Loco.sd.bak"), boxBytes);
    EXPECT_EQ(dir.Read("Loco.eng"), carBytes);
    EXPECT_EQ(Notes(), std::vector<std::string>{"ESD_Bounding_Box added on line 5"});
    EXPECT_FALSE(AnyMark(ListFindings(pair))) << "a note marks nothing out of range";
    EXPECT_EQ(pair.BoundingBoxLine, 4);
  }
  {
    // A folder and pair of its own, so nothing from the first save carries over. The shape block
    // is empty and offers no record to copy the indentation from; the box goes right after the
    // opening line with one tab.
    TempFolder other;
    const Lines box = {std::string(test::kBoxHeader), "", "shape ( Loco.s", ")"};
    ScriptedPrompts prompts2;
    FilePair pair2(prompts2);
    other.Write("Loco.eng", JoinLines(car));
    other.Write("Loco.sd", JoinLines(box));
    ASSERT_EQ(TryOpen(pair2, other.Path("Loco.eng")), "");
    for (const auto& [id, text] : corners) {
      pair2.Field(id).SetText(text);
    }
    prompts2.answers = {true};  // the lower corner of X and Z are still 0
    pair2.FileSave();
    const Lines expected = {std::string(test::kBoxHeader), "", "shape ( Loco.s",
                            "\tESD_Bounding_Box ( 0 0.1 0 1.4 3.9 0 )", ")"};
    EXPECT_EQ(other.Read("Loco.sd"), JoinLines(expected));
  }
}

struct NoPlaceCase {
  const char* name;
  Lines car;
  Lines box;
  FieldId typed;
  const char* message;  // after "Cannot save <file>"
};

class NoPlace : public AddingRecords, public ::testing::WithParamInterface<NoPlaceCase> {};

// Both files have a pending change, but only one lacks a place for its record. The save has to
// find that out before it writes either file, or the pair on disk would be half saved. Both
// changed flags stay set, so the edits still count as unsaved.
TEST_P(NoPlace, FailsNamingTheRecordAndWritesNothing) {
  const NoPlaceCase& c = GetParam();
  Open(c.car, c.box);
  pair.Field(FieldId::CarSizeZ).SetText("21");  // the other side changes too
  pair.Field(FieldId::BoxUpperZ).SetText("10.5");
  // ITX belongs to the engine file; the other field used in the cases belongs to the descriptor,
  // and the message must name the matching path.
  EXPECT_EQ(
      TypeAndSave({{c.typed, "2"}}),
      "Cannot save " + dir.Path(c.typed == FieldId::ITX ? "Loco.eng" : "Loco.sd") + c.message);
  EXPECT_EQ(dir.Read("Loco.eng"), carBytes);
  EXPECT_EQ(dir.Read("Loco.sd"), boxBytes);
  EXPECT_FALSE(dir.Exists("Loco.eng.bak"));
  EXPECT_FALSE(dir.Exists("Loco.sd.bak"));
  EXPECT_TRUE(pair.CarChanged);
  EXPECT_TRUE(pair.BoxChanged);
}

// Lacks an InertiaTensor too, but the descriptor cases type no tensor field, so the failure can
// only come from the bounding box.
const Lines kCar = {std::string(test::kCarHeader), "", "Wagon ( Loco", "\tWagonShape ( Loco.s )",
                    "\tSize ( 3m 4m 20m )",        ")"};

// In the first case the records stand in no block at all. In the second, the Size line also opens
// Lights, so a line added after it would fall inside Lights. The third has no shape block, and the
// last closes it on the line that opens it, which leaves no line inside.
const NoPlaceCase kNoPlaceCases[] = {
    {"ShapeNamedOutsideEveryBlock",
     {std::string(test::kCarHeader), "WagonShape ( Loco.s )", "Size ( 3m 4m 20m )"},
     kBox,
     FieldId::ITX,
     ": there is no place for the InertiaTensor record"},
    {"RecordBeforeWouldStandInAnotherBlock",
     {std::string(test::kCarHeader), "", "Wagon ( Loco", "\tWagonShape ( Loco.s )",
      "\tSize ( 3m 4m 20m ) Lights ( 1", "\t)", ")"},
     kBox,
     FieldId::ITX,
     ": there is no place for the InertiaTensor record"},
    {"DescriptorWithoutShapeBlock",
     kCar,
     {std::string(test::kBoxHeader), "", "ESD_Alternative_Texture ( 0 )"},
     FieldId::BoxUpperY,
     ": there is no place for the ESD_Bounding_Box record"},
    {"ShapeBlockClosedOnItsLine",
     kCar,
     {std::string(test::kBoxHeader), "", "shape ( Loco.s )"},
     FieldId::BoxUpperY,
     ": there is no place for the ESD_Bounding_Box record"},
};

INSTANTIATE_TEST_SUITE_P(Records, NoPlace, ::testing::ValuesIn(kNoPlaceCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dravik
