/*
 * Checks what the set and fix commands write, what they refuse to write and how they report it.
 * Each test writes a small vehicle into a temporary folder, keeps its bytes, runs a command and
 * compares the files, their backups and the exit status. Both commands share a rule: values that
 * end up out of range are saved only with --yes, and then the status is 1 rather than 0. Text that
 * is no number is not saved even then. The line constants tie the comparisons to the layout of the
 * car file that the fixture writes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/CliFixture.h"
#include "support/PrintName.h"

namespace dravik::test {
namespace {

using ::dravik::test::PrintTo;

using Json = nlohmann::json;

// Lines of CarText: the record lines' indices.
constexpr std::size_t kSizeLine = 5;
// Zero-based, and valid for vehicles with or without the extra records of WriteInRange, which come
// after this line.
constexpr std::size_t kInertiaLine = 6;
constexpr std::size_t kGravityLine = 7;

// Adds a vehicle that is hard to edit wrongly without being noticed, and a reader for the JSON
// line that a command prints first.
class SetFixTest : public CliFixture {
 protected:
  // A vehicle in range, with comments and other records around its records.
  std::string WriteInRange(const std::string& name, bool utf16 = true) {
    CarRecords records;
    // Each line is a trap. The Size inside Comment must not be taken for the vehicle's own record,
    // the two-byte letter shows any change of encoding, and the blanks at the end of the second
    // line show any trimming.
    records.Extra(
        "\tComment ( Size ( 1m 1m 1m ) )\r\n"
        "\t# Caf\xC3\xA9: the values above are measured  \r\n"
        "\tCoupling ( Spring ( Stiffness ( 1e6N/m 5e6N/m ) ) )\r\n");
    return WriteVehicle(name, records, kBoxRecord, utf16);
  }

  // Parses the first line only, so text after it does no harm. With no line feed, find returns
  // npos and the whole output is parsed.
  static Json Object(const CliResult& r) { return Json::parse(r.out.substr(0, r.out.find('\n'))); }
};

TEST_F(SetFixTest, SetRewritesOnlyTheRecordLinesOfTheChangedSide) {
  const std::string car = WriteInRange("a.eng");
  const std::string carBefore = dir.Read("a.eng");
  const std::string boxBefore = dir.Read("a.sd");

  const CliResult r = Cli({"set", "--json", "--decimal-separator", ".", "CarSizeX=3.1", car});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const Json j = Object(r);
  EXPECT_EQ(j["saved"], (Json{{"car", true}, {"shape", false}}));
  EXPECT_EQ(j["fields"]["CarSizeX"]["text"], "3.1");

  const std::vector<std::string> before = Lines(carBefore);
  const std::vector<std::string> after = Lines(dir.Read("a.eng"));
  // Equal counts make sure that no line was added or lost before the loop compares them by number.
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (i == kSizeLine || i == kInertiaLine || i == kGravityLine) {
      continue;
    }
    EXPECT_EQ(after[i], before[i]) << "line " << i;
  }
  EXPECT_EQ(after[kSizeLine], "\tSize ( 3.1m 4.5m 18.4m )");
  // The tensor's values did not change, yet its line did: it had blanks inside the brackets of
  // Box. A save of the car side writes its records anew in the program's own spacing, which is why
  // all three lines are exempt above.
  EXPECT_EQ(after[kInertiaLine], "\tInertiaTensor ( Box (3m 4m 18m) )");
  EXPECT_EQ(after[kGravityLine], "\tCentreOfGravity ( 0m 1.6m 0m )");
  // The little-endian byte-order mark: a UTF-16 file has to stay one.
  EXPECT_EQ(dir.Read("a.eng").substr(0, 2), "\xFF\xFE");
  EXPECT_EQ(dir.Read("a.eng.bak"), carBefore);
  EXPECT_EQ(dir.Read("a.sd"), boxBefore);
  EXPECT_FALSE(dir.Exists("a.sd.bak"));
}

TEST_F(SetFixTest, SetOnAnEightBitFileWritesEightBit) {
  const std::string car = WriteInRange("a.eng", false);
  const std::string before = dir.Read("a.eng");
  ASSERT_EQ(Cli({"set", "ITY=3.5", car}).status, 0);
  const std::string after = dir.Read("a.eng");
  // An 8-bit file must not gain a byte-order mark.
  EXPECT_NE(after.substr(0, 2), "\xFF\xFE");
  EXPECT_NE(after.find("\tInertiaTensor ( Box (3m 3.5m 18m) )\r\n"), std::string::npos);
  // The 8-bit comment keeps its bytes.
  EXPECT_NE(after.find("\t# Caf\xC3\xA9: the values above are measured  \r\n"), std::string::npos);
  // Both tensor texts are 13 bytes long, as the two blanks that go make room for ".5". The file
  // must therefore keep its size, which also shows that no other line grew or shrank.
  EXPECT_EQ(after.size(), before.size() - std::string("( 3m 4m 18m )").size() +
                              std::string("(3m 3.5m 18m)").size());
}

// A tensor width of 3.5 m exceeds the vehicle's 3.2 m, so saving needs an answer. The program does
// not wait for one: without --yes it prints the question with the answer No, writes nothing and
// returns 2.
TEST_F(SetFixTest, OutOfRangeQuestionIsAnsweredNoUnlessYesIsGiven) {
  const std::string car = WriteInRange("a.eng");
  const std::string before = dir.Read("a.eng");

  const CliResult no = Cli({"set", "--json", "ITX=3.5", car});
  EXPECT_EQ(no.status, 2);
  EXPECT_EQ(no.err, car +
                        ": Data contains out of range values!\n"
                        "Press Yes to save. -> No (--yes answers Yes)\n");
  EXPECT_EQ(Object(no)["saved"], (Json{{"car", false}, {"shape", false}}));
  EXPECT_EQ(dir.Read("a.eng"), before);
  EXPECT_FALSE(dir.Exists("a.eng.bak"));

  const CliResult yes = Cli({"set", "--json", "--yes", "ITX=3.5", car});
  EXPECT_EQ(yes.status, 1);  // saved, and still out of range
  EXPECT_EQ(Object(yes)["saved"], (Json{{"car", true}, {"shape", false}}));
  // The first run left the file as it was, so this edit starts from the same values.
  EXPECT_NE(Lines(dir.Read("a.eng"))[kInertiaLine].find("Box (3.5m 4m 18m)"), std::string::npos);
}

TEST_F(SetFixTest, TextThatIsNoNumberShowsTheWindowsMessagesAndWritesNothing) {
  const std::string car = WriteInRange("a.eng");
  const std::string before = dir.Read("a.eng");
  // ITX=2 is a valid number, but one bad text stops the whole save, and --yes does not override
  // it.
  const CliResult r = Cli({"set", "--yes", "CarSizeY=4,5", "ITX=2", car});
  EXPECT_EQ(r.status, 2);
  // The message comes twice: once when the text is entered and again as the reason why the save is
  // refused.
  EXPECT_EQ(r.err, car + ": '4,5' is not a valid floating point value.\n" + car +
                       ": Cannot save invalid data.\n'4,5' is not a valid floating point value.\n");
  EXPECT_EQ(dir.Read("a.eng"), before);
  EXPECT_FALSE(dir.Exists("a.eng.bak"));
}

TEST_F(SetFixTest, EnteredTextIsClampedAndAnEmptyOneBecomesZeroAsLeavingTheFieldDoes) {
  const std::string car = WriteInRange("a.eng");
  // 70000 is lowered to the limit of 65535 and the empty text becomes 0. Both are accepted without
  // --yes.
  const CliResult r = Cli({"set", "CarSizeZ=70000", "COGY=", car});
  EXPECT_EQ(r.status, 0) << r.err;
  // Entering the length shows the window's length warning.
  EXPECT_EQ(r.err.rfind("Length Warning: Do not change the length of the car", 0), 0u) << r.err;
  const std::vector<std::string> lines = Lines(dir.Read("a.eng"));
  EXPECT_EQ(lines[kSizeLine], "\tSize ( 3.2m 4.5m 65535m )");
  EXPECT_EQ(lines[kGravityLine], "\tCentreOfGravity ( 0m 0m 0m )");
}

TEST_F(SetFixTest, SameTextAsReadIsNoChangeAndSavesNothing) {
  const std::string car = WriteInRange("a.eng");
  // 3.2 is the text already in the file. Nothing counts as changed, so there is neither a save nor
  // a backup.
  const CliResult r = Cli({"set", "--json", "CarSizeX=3.2", car});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(Object(r)["saved"], (Json{{"car", false}, {"shape", false}}));
  EXPECT_FALSE(dir.Exists("a.eng.bak"));
}

TEST_F(SetFixTest, BothSidesChangedGetBackupsWithOneSuffix) {
  const std::string car = WriteInRange("a.eng");
  // Occupies the first backup name of the car file only, so the two files would get different
  // suffixes if each chose its own.
  dir.Write("a.eng.bak", "an older backup");
  const CliResult r = Cli({"set", "--json", "CarSizeX=3.1", "BoxUpperY=4.1", car});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Object(r)["saved"], (Json{{"car", true}, {"shape", true}}));
  // An existing backup is never overwritten. Both files move on to ".1.bak", although a.sd.bak was
  // still free, so that the two backups of one save can be told apart as a pair.
  EXPECT_EQ(dir.Read("a.eng.bak"), "an older backup");
  EXPECT_TRUE(dir.Exists("a.eng.1.bak"));
  EXPECT_TRUE(dir.Exists("a.sd.1.bak"));
  EXPECT_FALSE(dir.Exists("a.sd.bak"));
  EXPECT_NE(dir.Read("a.sd").size(), 0u);
  EXPECT_EQ(Lines(dir.Read("a.sd"))[4], "\tESD_Bounding_Box ( -1.5 0.2 -9 1.5 4.1 9 )");
}

// A missing record shows only once the file is read, so the error names the vehicle, and the
// vehicle is still listed on standard output as not set. The status is 64 all the same.
TEST_F(SetFixTest, CentreOfGravityOfAFileWithoutThatRecordIsAUsageError) {
  const std::string without = WriteVehicle("one/a.eng", CarRecords().Gravity(""));
  const std::string with = WriteInRange("two/a.eng");
  const std::string before = dir.Read("one/a.eng");
  const CliResult single = Cli({"set", "COGY=1", without});
  EXPECT_EQ(single.status, 64);
  EXPECT_EQ(single.err, without + ": COGY: the file has no CentreOfGravity record\n");
  EXPECT_NE(single.out.find("\n  not set\n"), std::string::npos) << single.out;
  EXPECT_EQ(dir.Read("one/a.eng"), before);

  // In a folder the other vehicles are still set.
  const CliResult tree = Cli({"set", "COGY=1", dir.Folder()});
  // The usage error of one vehicle decides the status of the whole run, though the other one was
  // saved.
  EXPECT_EQ(tree.status, 64);
  EXPECT_EQ(dir.Read("one/a.eng"), before);
  EXPECT_EQ(Lines(dir.Read("two/a.eng"))[kGravityLine], "\tCentreOfGravity ( 0m 1m 0m )");
}

TEST_F(SetFixTest, FixOverAFolderLeavesBackupsBesideEachChangedFile) {
  WriteVehicle("T/wide/a.eng", CarRecords().Inertia("InertiaTensor ( Box ( 3.5m 4m 18m ) )"));
  WriteInRange("T/good/a.eng");
  WriteVehicle("T/low/a.wag", CarRecords(), "ESD_Bounding_Box ( -1.5 -0.25 -9 1.5 4.2 9 )");
  const std::string goodBefore = dir.Read("T/good/a.eng");

  const CliResult r = Cli({"fix", dir.Path("T")});
  EXPECT_EQ(r.status, 0) << r.err;
  // The good vehicle has no line of its own but is counted in the summary. The 0 out of range
  // describes the vehicles after the fix, since two of them started out of range.
  EXPECT_EQ(r.out, Walked(dir.Path("T"), "low/a.wag") + ": fixed; saved shape\n" +
                       Walked(dir.Path("T"), "wide/a.eng") + ": fixed; saved car\n" +
                       "3 vehicles: 3 read, 0 out of range, 0 unreadable, 2 fixed, 2 saved\n");
  // A backup appears beside the file that changed and not beside its partner: the car file for the
  // wide tensor, the descriptor for the low box.
  EXPECT_TRUE(dir.Exists("T/wide/a.eng.bak"));
  EXPECT_FALSE(dir.Exists("T/wide/a.sd.bak"));
  EXPECT_TRUE(dir.Exists("T/low/a.sd.bak"));
  EXPECT_FALSE(dir.Exists("T/low/a.wag.bak"));
  EXPECT_FALSE(dir.Exists("T/good/a.eng.bak"));
  EXPECT_EQ(dir.Read("T/good/a.eng"), goodBefore);
  // The tensor's 3.5 m is brought down to the vehicle's width of 3.2 m.
  EXPECT_EQ(Lines(dir.Read("T/wide/a.eng"))[kInertiaLine], "\tInertiaTensor ( Box (3.2m 4m 18m) )");
  // The negative lower Y is replaced by its positive counterpart, -0.25 by 0.25.
  EXPECT_EQ(Lines(dir.Read("T/low/a.sd"))[4], "\tESD_Bounding_Box ( -1.5 0.25 -9 1.5 4.2 9 )");

  // Fixed once, nothing is left to fix.
  const CliResult again = Cli({"fix", "--json", dir.Path("T")});
  EXPECT_EQ(again.status, 0);
  // With --json each vehicle prints a line, unchanged ones too, unlike the text form above.
  EXPECT_EQ(std::count(again.out.begin(), again.out.end(), '\n'), 3);
  EXPECT_EQ(again.out.find("\"saved\":{\"car\":true"), std::string::npos);
}

TEST_F(SetFixTest, FixThatLeavesValuesOutOfRangeSavesOnlyWithYes) {
  // Fix brings the tensor in, but leaves a lower corner at 0.
  const std::string car =
      WriteVehicle("a.eng", CarRecords().Inertia("InertiaTensor ( Box ( 3.5m 4m 18m ) )"),
                   "ESD_Bounding_Box ( -1.5 0 -9 1.5 4.2 9 )");
  const std::string before = dir.Read("a.eng");

  // The tensor could be mended, but the box still breaks a rule, so the vehicle as a whole counts
  // as out of range and even the mended value is not written.
  const CliResult no = Cli({"fix", "--json", car});
  EXPECT_EQ(no.status, 2);
  EXPECT_EQ(Object(no)["saved"], (Json{{"car", false}, {"shape", false}}));
  EXPECT_EQ(dir.Read("a.eng"), before);

  const CliResult yes = Cli({"fix", "--json", "--yes", car});
  EXPECT_EQ(yes.status, 1);
  const Json j = Object(yes);
  EXPECT_EQ(j["saved"], (Json{{"car", true}, {"shape", false}}));
  EXPECT_EQ(j["fields"]["ITX"]["text"], "3.2");
  // Json::array keeps the outer braces a list. Comparing the whole list also proves that the
  // tensor no longer has a finding.
  EXPECT_EQ(j["findings"],
            (Json::array({{{"field", "BoxLowerY"},
                           {"text", "ESD_Bounding_Box lower Y (BoxLowerY) 0 must be above 0"}}})));
}

TEST_F(SetFixTest, FixOfAVehicleThatCannotBeReadReportsTheErrorAndWritesNothing) {
  // A Size with one number instead of three makes the file unreadable. There is nothing to save
  // then, so --yes changes nothing.
  const std::string car = WriteVehicle("a.eng", CarRecords().Size("Size ( 3.2m )"));
  const CliResult r = Cli({"fix", "--json", "--yes", car});
  EXPECT_EQ(r.status, 2);
  const Json j = Object(r);
  EXPECT_EQ(j["error"], "File Error. File is not a valid MSTS file.");
  EXPECT_EQ(j["saved"], (Json{{"car", false}, {"shape", false}}));
  EXPECT_FALSE(dir.Exists("a.eng.bak"));
}

// One text that no field can hold, with the complaint it must cause. The name becomes part of the
// test's name, so it has to be unique and free of blanks and punctuation.
struct UnholdableCase {
  const char* name;
  const char* assignment;
  const char* message;  // the error's line after "dravik-cli: "
};

// SetFixTest already is a gtest fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class UnholdableTexts : public SetFixTest, public ::testing::WithParamInterface<UnholdableCase> {};

// A blank in a record's number is read by Open Rails as the end of the number, the rest
// as the next value: such text must never reach a file.
TEST_P(UnholdableTexts, AreAUsageErrorBeforeAnythingIsReadOrWritten) {
  // Through the real program where a shell runs it, so the text arrives as argv holds it.
#if defined(_WIN32)
  const auto run = [this](const std::vector<std::string>& args) { return Cli(args); };
#else
  // Has the same signature as the other branch, so the checks below serve both.
  const auto run = [this](const std::vector<std::string>& args) { return Program(args); };
#endif
  const std::string car = WriteInRange("a.eng");
  const std::string before = dir.Read("a.eng");
  const CliResult r = run({"set", "--yes", GetParam().assignment, car});
  EXPECT_EQ(r.status, 64) << r.err;
  EXPECT_EQ(r.out, "");
  // The message starts with the program's name and not with a vehicle's path, because the command
  // line is at fault.
  EXPECT_EQ(r.err.rfind(std::string("dravik-cli: ") + GetParam().message + "\n", 0), 0u) << r.err;
  EXPECT_EQ(dir.Read("a.eng"), before);
  EXPECT_FALSE(dir.Exists("a.eng.bak"));
  // Refused before any file is looked at: a missing one makes no difference.
  EXPECT_EQ(run({"set", GetParam().assignment, dir.Path("missing.eng")}).status, 64);
}

// The messages show control characters as escapes, such as \t or \x07, and not as raw bytes. In
// the assignments a hex escape must end its literal, or be followed by something other than a hex
// digit, as the compiler takes in all hex digits that follow.
const UnholdableCase kUnholdableCases[] = {
    {"Blanks", "CarSizeX= 3.5 ",
     "CarSizeX: the text \" 3.5 \" holds a blank, which no field can hold"},
    {"Tab", "ITY=3\t5", "ITY: the text \"3\\t5\" holds a tab, which no field can hold"},
    {"LineFeed", "BoxUpperY=4.1\n",
     "BoxUpperY: the text \"4.1\\n\" holds a line feed, which no field can hold"},
    {"ControlCharacter", "COGY=1\x07",
     "COGY: the text \"1\\x07\" holds the control character 0x07, which no field can hold"},
    {"Delete", "CarSizeZ=18\x7F",
     "CarSizeZ: the text \"18\\x7F\" holds the control character 0x7F, which no field can hold"},
};

// The generator replaces the default index, so a failure is listed under a name such as Blanks
// instead of a number.
INSTANTIATE_TEST_SUITE_P(Set, UnholdableTexts, ::testing::ValuesIn(kUnholdableCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dravik::test
