/*
 * Runs the check and show commands of dravik-cli, its help and its usage errors, and compares exit
 * status, standard output and standard error with expected text. Vehicle files go into the
 * fixture's temporary folder, Cli runs the command in this process, and Objects parses the --json
 * output line by line. Numbers expected for made-up vehicles come from the defaults in CarRecords
 * and kBoxRecord, so changing those defaults changes what must be expected here. The statuses are
 * 0 for values in range, 1 for a value out of range, 2 for an unreadable file and 64 for a wrong
 * command line.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/CliFixture.h"
#include "support/PrintName.h"

namespace dravik::test {
namespace {

using ::dravik::test::PrintTo;

using Json = nlohmann::json;

constexpr const char* kNotValid = "File Error. File is not a valid MSTS file.";
// The CR LF inside the message is kept in the JSON text; the readable form on standard error has a
// plain "\n" there.
constexpr const char* kInvalidNumbers =
    "Invalid numbers in size or bounding box.\r\nFeet and inches must be manually converted to "
    "meters.";

// The order counts: JsonKeepsTheFieldOrderOfTheWindow walks this list and expects each name later
// in the output than the one before.
const char* const kFieldNames[] = {"CarSizeX",  "CarSizeY",  "CarSizeZ",  "ITX",       "ITY",
                                   "ITZ",       "COGX",      "COGY",      "COGZ",      "BoxLowerX",
                                   "BoxLowerY", "BoxLowerZ", "BoxUpperX", "BoxUpperY", "BoxUpperZ",
                                   "BoxSizeX",  "BoxSizeY",  "BoxSizeZ"};

// The parameterised suites below derive from this class too, so that they share its helpers.
class CheckTest : public CliFixture {
 protected:
  // Binary mode copies the bytes as they are, so the encoding and the CR LF line ends of the
  // samples reach the program unchanged.
  void CopySample() {
    for (const char* name : {"Dravik_Sample.eng", "Dravik_Sample.sd"}) {
      std::ifstream in(std::string(DRAVIK_EXAMPLES) + "/sample/" + name, std::ios::binary);
      dir.Write(name, std::string(std::istreambuf_iterator<char>(in), {}));
    }
  }

  // The objects of --json output, one per line.
  static std::vector<Json> Objects(const std::string& out) {
    std::vector<Json> objects;
    std::size_t start = 0;
    while (start < out.size()) {
      const std::size_t end = out.find('\n', start);
      EXPECT_NE(end, std::string::npos) << "the last line has no line break";
      // Json::parse throws on a line that is not one complete JSON value, so stray text between
      // the objects fails the test.
      objects.push_back(Json::parse(out.substr(start, end - start)));
      // Steps over the line break. For "{}\n" the break is at 2, start becomes 3, which is the
      // size, and the loop ends without an empty last entry.
      start = end + 1;
    }
    return objects;
  }

  // Cleared fields hold the text "0" with a normal mark; they are neither empty nor left out.
  static void ExpectCleared(const Json& j) {
    for (const char* name : kFieldNames) {
      EXPECT_EQ(j["fields"][name]["text"], "0") << name;
      EXPECT_EQ(j["fields"][name]["mark"], "normal") << name;
    }
  }
};

TEST_F(CheckTest, JsonOfTheSampleVehicleHoldsEveryKeyAndTheRecordsValues) {
  CopySample();
  const CliResult r =
      Cli({"check", "--json", "--decimal-separator", ".", dir.Path("Dravik_Sample.eng")});
  EXPECT_EQ(r.status, 1);  // ITX is wider than the car
  EXPECT_EQ(r.err, "");
  const std::vector<Json> objects = Objects(r.out);
  ASSERT_EQ(objects.size(), 1u);
  const Json& j = objects[0];

  // The whole list of keys is compared, so adding a key to the output or dropping one fails here
  // until the list is changed too.
  std::vector<std::string> keys;
  for (const auto& [key, value] : j.items()) {
    keys.push_back(key);
  }
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<std::string>{"backups", "car", "cause", "error", "fields",
                                            "findings", "fix", "lines", "openrails", "shape",
                                            "shape_extent", "unicode"}));
  // Open Rails reads the sample itself: its Size where Dravik finds it (lines counted
  // from 1, where SizeLine is the index of the line).
  const Json& openRails = j["openrails"];
  // Here the file is a bare name, while "car" and "shape" below are full paths.
  EXPECT_EQ(openRails["file"], "Dravik_Sample.eng");
  EXPECT_EQ(openRails["records"]["Size"]["line"], 6);
  // These values are JSON numbers; the texts under "fields" are strings, because they follow the
  // decimal separator.
  EXPECT_EQ(openRails["records"]["Size"]["values"], (Json{3.1, 4.2, 18.5}));
  EXPECT_FALSE(openRails["records"]["Size"].contains("written"));

  EXPECT_EQ(j["car"], dir.Path("Dravik_Sample.eng"));
  EXPECT_EQ(j["shape"], dir.Path("Dravik_Sample.sd"));
  EXPECT_TRUE(j["error"].is_null());
  EXPECT_TRUE(j["cause"].is_null());
  ASSERT_EQ(j["fields"].size(), 18u);
  // The BoxSize values stand in no record: each is upper minus lower, so X is 1.5 - -1.5 = 3, Y is
  // 4.1 - 0.2 = 3.9 and Z is 9.2 - -9.2 = 18.4.
  const std::vector<std::pair<const char*, const char*>> texts = {
      {"CarSizeX", "3.1"},  {"CarSizeY", "4.2"},   {"CarSizeZ", "18.5"}, {"ITX", "3.3"},
      {"ITY", "4.2"},       {"ITZ", "18.5"},       {"COGX", "0"},        {"COGY", "1.8"},
      {"COGZ", "0"},        {"BoxLowerX", "-1.5"}, {"BoxLowerY", "0.2"}, {"BoxLowerZ", "-9.2"},
      {"BoxUpperX", "1.5"}, {"BoxUpperY", "4.1"},  {"BoxUpperZ", "9.2"}, {"BoxSizeX", "3"},
      {"BoxSizeY", "3.9"},  {"BoxSizeZ", "18.4"}};
  for (const auto& [name, text] : texts) {
    const Json& f = j["fields"][name];
    EXPECT_EQ(f["text"], text) << name;
    // ITX 3.3 exceeds CarSizeX 3.1 and is marked. ITY 4.2 and ITZ 18.5 equal their sizes and stay
    // normal, so a value may be as large as the size.
    EXPECT_EQ(f["mark"], std::string(name) == "ITX" ? "out of range" : "normal") << name;
    EXPECT_EQ(f["enabled"], true) << name;
  }
  // The indexes count from 0 within the record's own file: SizeLine 5 is in the engine file,
  // BoundingBoxLine 5 in the shape descriptor.
  EXPECT_EQ(
      j["lines"],
      (Json{{"SizeLine", 5}, {"InertiaLine", 9}, {"GravityLine", 10}, {"BoundingBoxLine", 5}}));
  EXPECT_EQ(j["fix"], true);
  EXPECT_EQ(j["unicode"], (Json{{"car", true}, {"shape", true}}));
  // These are only the paths of the backups; CheckWritesNothing makes sure that check creates no
  // such file.
  EXPECT_EQ(j["backups"], (Json{{"car", dir.Path("Dravik_Sample.eng.bak")},
                                {"shape", dir.Path("Dravik_Sample.sd.bak")}}));
  // Json::array keeps the outer list an array, while the inner pairs, each starting with a string,
  // become one object.
  EXPECT_EQ(j["findings"],
            (Json::array(
                {{{"field", "ITX"},
                  {"text", "InertiaTensor X (ITX) 3.3 is greater than Size X (CarSizeX) 3.1"}}})));
}

TEST_F(CheckTest, JsonKeepsTheFieldOrderOfTheWindow) {
  CopySample();
  const CliResult r = Cli({"check", "--json", dir.Path("Dravik_Sample.eng")});
  // No key can stand at 0, where the object's opening brace is, so the first comparison holds for
  // the first field too.
  std::size_t last = 0;
  // The raw output is searched because nlohmann::json sorts the keys of an object it parses, which
  // would lose the printed order.
  for (const char* name : kFieldNames) {
    // The ":{" after the name matches only a key with an object as its value, not a finding that
    // names the field as a string.
    const std::size_t at = r.out.find("\"" + std::string(name) + "\":{");
    ASSERT_NE(at, std::string::npos) << name;
    EXPECT_GT(at, last) << name;
    last = at;
  }
}

// One unreadable vehicle. With writeBox false no shape descriptor is written; shapeReached tells
// whether the output must still name the descriptor's path.
struct BrokenCase {
  // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  CarRecords records;
  bool writeBox;
  const char* error;
  bool shapeReached;
};

class BrokenPairs : public CheckTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenPairs, GiveTheErrorBoxsMessageClearedFieldsAndStatus2) {
  const BrokenCase& c = GetParam();
  // An empty box record makes WriteVehicle leave out the descriptor altogether, rather than write
  // one without the record.
  const std::string car = WriteVehicle("a.eng", c.records, c.writeBox ? kBoxRecord : "");
  const CliResult r = Cli({"check", "--json", "--decimal-separator", ".", car});
  EXPECT_EQ(r.status, 2);
  const std::vector<Json> objects = Objects(r.out);
  ASSERT_EQ(objects.size(), 1u);
  const Json& j = objects[0];
  EXPECT_EQ(j["error"], c.error);
  EXPECT_EQ(j["car"], car);
  // The path is expected as soon as the engine file names a shape, even in MissingShapeDescriptor,
  // where no such file exists.
  EXPECT_EQ(j["shape"], c.shapeReached ? dir.Path("a.sd") : "");
  EXPECT_EQ(j["fix"], false);
  EXPECT_EQ(j["findings"], Json::array());
  // All fields must be cleared, including those whose records could be read, so no half-read
  // vehicle is shown.
  ExpectCleared(j);
}

// Each case spoils one thing. In "10ft" the unit is no separator of kRecordSet, so the token is
// not a number, whereas "3.2m" gives "3.2". TooFewNumbers has two sizes instead of three, and
// TooFewBoxNumbers has three numbers but no Box group around them.
const BrokenCase kBrokenCases[] = {
    {"NoWagonShape", CarRecords().Shape(""), false, kNotValid, false},
    {"MissingShapeDescriptor", CarRecords{}, false, kNotValid, true},
    {"FeetAndInches", CarRecords().Size("Size ( 10ft 14ft 60ft )"), true, kInvalidNumbers, true},
    {"TooFewNumbers", CarRecords().Size("Size ( 3.2 4.5 )"), true, kNotValid, true},
    {"TooFewBoxNumbers", CarRecords().Inertia("InertiaTensor ( 3 4 18 )"), true, kNotValid, true},
};

// Without this function GoogleTest would number the cases instead of naming them.
INSTANTIATE_TEST_SUITE_P(Check, BrokenPairs, ::testing::ValuesIn(kBrokenCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CheckTest, WrongExtensionGetsTheOpenCommandsMessageWithItsFullStop) {
  // The file does exist, so the message is about its extension and not about a missing file.
  const std::string path = dir.Write("a.txt", "x");
  const CliResult r = Cli({"check", "--json", path});
  EXPECT_EQ(r.status, 2);
  const Json j = Objects(r.out).at(0);
  EXPECT_EQ(j["error"], "Can only open .eng and .wag files.");
  EXPECT_EQ(j["car"], path);
}

TEST_F(CheckTest, ErrorLineBreaksAreCrLfInTheJsonText) {
  const std::string car = WriteVehicle("a.eng", CarRecords().Size("Size ( 10ft 14ft 60ft )"));
  const CliResult r = Cli({"check", "--json", car});
  // The raw output is searched for the escapes themselves, a backslash with r and a backslash with
  // n; parsing would turn them back into control characters.
  EXPECT_NE(r.out.find("\"error\":\"Invalid numbers in size or bounding box.\\r\\nFeet"),
            std::string::npos)
      << r.out;
}

TEST_F(CheckTest, ExitStatusTellsInRangeOutOfRangeAndUnreadable) {
  // Each vehicle has its own folder because they share the default shape a.s and would otherwise
  // overwrite each other's a.sd.
  const std::string good = WriteVehicle("good/a.eng");
  const std::string wide =
      WriteVehicle("wide/a.eng", CarRecords().Inertia("InertiaTensor ( Box ( 3.5m 4m 18m ) )"));
  const std::string bad = WriteVehicle("bad/a.eng", CarRecords().Shape(""));
  EXPECT_EQ(Cli({"check", good}).status, 0);
  EXPECT_EQ(Cli({"check", wide}).status, 1);
  EXPECT_EQ(Cli({"check", good, wide}).status, 1);
  EXPECT_EQ(Cli({"check", bad}).status, 2);
  // The worst status wins, not the last: 1, 2 and 0 in this order give 2.
  EXPECT_EQ(Cli({"check", wide, bad, good}).status, 2);
}

TEST_F(CheckTest, ReadableBlockShowsTheGroupsMarksFindingsAndErrors) {
  // An InertiaTensor X of 3.5 is over the default Size X of 3.2, and the missing CentreOfGravity
  // is shown as such without making the file unreadable.
  const std::string wide = WriteVehicle(
      "wide/a.eng", CarRecords().Inertia("InertiaTensor ( Box ( 3.5m 4m 18m ) )").Gravity(""));
  const std::string bad = WriteVehicle("bad/a.eng", CarRecords().Size("Size ( 10ft 14ft 60ft )"));
  const CliResult r = Cli({"check", "--decimal-separator", ".", wide, bad});
  EXPECT_EQ(r.status, 2);
  // The whole text is compared, spaces included. The vehicles come in the order of the arguments,
  // and the " *" mark takes its room from the padding of its column, so the next value stays
  // aligned. Box Size is again computed: 4.2 - 0.2 = 4 for Y.
  const std::string expected =
      wide +
      "\n"
      "  shape: " +
      dir.Path("wide/a.sd") +
      "\n"
      "                      X width           Y height          Z length\n"
      "  Size                3.2               4.5               18.4\n"
      "  InertiaTensor       3.5 *             4                 18\n"
      "  CentreOfGravity     (none in the file)\n"
      "  Bounding Box Lower  -1.5              0.2               -9\n"
      "  Bounding Box Upper  1.5               4.2               9\n"
      "  Box Size            3                 4                 18\n"
      "  findings (* out of range, ! not a number):\n"
      "    InertiaTensor X (ITX) 3.5 is greater than Size X (CarSizeX) 3.2\n" +
      bad +
      "\n"
      "  unreadable\n";
  EXPECT_EQ(r.out, expected);
  // The error itself goes to standard error, as every error does.
  EXPECT_EQ(r.err, bad +
                       ": Invalid numbers in size or bounding box.\n"
                       "Feet and inches must be manually converted to meters.\n"
                       "  cause: line 6: the Size record's value \"10ft\" is not a number\n");
}

TEST_F(CheckTest, DecimalSeparatorOptionReplacesTheLocales) {
  const std::string point = WriteVehicle("point/a.eng");
  // Commas in the files themselves are wrong whatever the option says, so this vehicle must fail
  // even with "," as the separator.
  const std::string comma = WriteVehicle(
      "comma/a.eng",
      CarRecords().Size("Size ( 3,2m 4,5m 18,4m )").Gravity("CentreOfGravity ( 0m 1,6m 0m )"),
      "ESD_Bounding_Box ( -1,5 0,2 -9 1,5 4,2 9 )");
  // The files' numbers have "." whatever the fields show.
  const CliResult withComma = Cli({"check", "--json", "--decimal-separator", ",", point, comma});
  const std::vector<Json> objects = Objects(withComma.out);
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_TRUE(objects[0]["error"].is_null());
  EXPECT_EQ(objects[0]["fields"]["CarSizeX"]["text"], "3,2");
  EXPECT_EQ(objects[0]["fields"]["BoxLowerX"]["text"], "-1,5");
  // A whole number shows no separator at all: 1.5 - -1.5 gives "3".
  EXPECT_EQ(objects[0]["fields"]["BoxSizeX"]["text"], "3");
  EXPECT_EQ(objects[1]["error"], kInvalidNumbers);

  const CliResult withPoint = Cli({"check", "--json", "--decimal-separator", ".", point});
  EXPECT_EQ(Objects(withPoint.out).at(0)["fields"]["CarSizeX"]["text"], "3.2");
}

TEST_F(CheckTest, EightBitFilesReportUnicodeFalse) {
  // The last argument writes both the engine file and the descriptor without UTF-16, so both flags
  // must be false.
  const std::string car = WriteVehicle("a.eng", {}, kBoxRecord, false);
  const Json j = Objects(Cli({"check", "--json", car}).out).at(0);
  EXPECT_EQ(j["unicode"], (Json{{"car", false}, {"shape", false}}));
  EXPECT_TRUE(j["error"].is_null());
}

#if !defined(_WIN32)
TEST_F(CheckTest, JsonOfANameThatIsNoUtf8StillPrintsOneObject) {
  // Names written on old systems in their 8-bit code page.
  const std::string car = WriteVehicle("Caf\xE9.eng");
  const CliResult r = Cli({"check", "--json", car});
  EXPECT_EQ(r.status, 0);
  // In UTF-8 the byte E9 opens a three-byte character, which the "." after it cannot continue.
  // Only that byte is replaced, and ".eng" is kept.
  const Json j = Objects(r.out).at(0);
  EXPECT_EQ(j["car"], dir.Path("Caf\xEF\xBF\xBD.eng"));  // the byte shown as U+FFFD
  EXPECT_TRUE(j["error"].is_null());
}
#endif

TEST_F(CheckTest, CheckWritesNothing) {
  CopySample();
  const std::string before = dir.Read("Dravik_Sample.eng");
  // The argument is the folder, so the files found in it are covered too. The sample has a value
  // out of range, which gives check something it could change.
  Cli({"check", dir.Folder()});
  EXPECT_EQ(dir.Read("Dravik_Sample.eng"), before);
  EXPECT_FALSE(dir.Exists("Dravik_Sample.eng.bak"));
}

// The files' CR LF become "\n", which the standard output writes as this system's line
// break.
std::string SystemLines(std::string text) {
  // Each search goes on from the place just changed, so a CR standing before a CR LF is not joined
  // to the new "\n": "\r\r\n" gives "\r\n" and not "\n".
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) {
    text.replace(at, 2, "\n");
  }
  return text;
}

TEST_F(CheckTest, ShowPrintsBothFilesAsTheDisplayShowsThemInUtf8) {
  CarRecords records;
  // WriteVehicle stores this as UTF-16 by default, so the bytes C3 A9 in the output show that the
  // text was converted back to UTF-8.
  records.extra = "\t# Caf\xC3\xA9 car, comment kept\r\n";
  const std::string car = WriteVehicle("a.eng", records);
  const CliResult r = Cli({"show", car});
  EXPECT_EQ(r.status, 0);
  const std::string rule = "\n****----****----****----****----****----****----****----****\n";
  // The shape descriptor comes before the engine file, each under its path, with the rule after
  // every path and every text.
  EXPECT_EQ(r.out, dir.Path("a.sd") + rule + SystemLines(BoxText()) + rule + car + rule +
                       SystemLines(CarText(records)) + rule);
}

TEST_F(CheckTest, ShowTurnsEightBitTextIntoUtf8) {
  CarRecords records;
  records.extra = "\tName ( Caf\xE9 )\r\n";
  const std::string car = WriteVehicle("a.eng", records, kBoxRecord, false);
  const CliResult r = Cli({"show", car});
  // The single byte E9 of the file is the character U+00E9, which UTF-8 writes as C3 A9.
  EXPECT_NE(r.out.find("Name ( Caf\xC3\xA9 )"), std::string::npos);
}

TEST_F(CheckTest, ShowOfAPairThatCannotBeReadPrintsTheMessageOnly) {
  const std::string car = WriteVehicle("a.eng", CarRecords().Shape(""));
  const CliResult r = Cli({"show", car});
  EXPECT_EQ(r.status, 2);
  // Nothing of the engine file is printed, although that file itself exists and has text to show.
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, car + ": " + kNotValid + "\n  cause: no WagonShape record\n");
}

struct UsageCase {
  const char* name;
  // "FILE" stands for a vehicle that the test writes, because the temporary folder does not exist
  // yet when this table is built.
  std::vector<std::string> args;
  const char* usage;  // the start of the usage line
};

class UsageErrors : public CheckTest, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(UsageErrors, Give64AndOneUsageLine) {
  std::vector<std::string> args = GetParam().args;
  // A real file takes the place of "FILE", so the command line alone is at fault and not a path
  // that cannot be opened.
  for (std::string& a : args) {
    if (a == "FILE") {
      a = WriteVehicle("a.eng");
    }
  }
  const CliResult r = Cli(args);
  EXPECT_EQ(r.status, 64);
  EXPECT_EQ(r.out, "");
  // Two line breaks mean one line for the error and one for the usage.
  ASSERT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
  // rfind with position 0 can match only at the start, so this tests how the text begins.
  EXPECT_EQ(r.err.rfind("dravik-cli: ", 0), 0u) << r.err;
  // The "\n" in front makes the usage begin a line of its own; the table holds only the start of
  // that line.
  EXPECT_NE(r.err.find("\n" + std::string(GetParam().usage)), std::string::npos) << r.err;
}

// Without a known command the usage lists all commands; after a known one it is that command's
// own. BoxSizeX is refused like an unknown field because it is computed from the box corners.
const UsageCase kUsageCases[] = {
    {"NoCommand", {}, "usage: dravik-cli {check|show|set|fix|fit|restore}"},
    {"UnknownCommand", {"verify", "FILE"}, "usage: dravik-cli {check|show|set|fix|fit|restore}"},
    {"CheckWithoutFile", {"check"}, "usage: dravik-cli check "},
    {"UnknownOption", {"check", "--fast", "FILE"}, "usage: dravik-cli check "},
    {"NoJobs", {"check", "--jobs", "0", "FILE"}, "usage: dravik-cli check "},
    {"LongSeparator", {"check", "--decimal-separator", "::", "FILE"}, "usage: dravik-cli check "},
    {"ShowTwoFiles", {"show", "FILE", "FILE"}, "usage: dravik-cli show "},
    {"SetWithoutField", {"set", "FILE"}, "usage: dravik-cli set "},
    {"SetWithoutFile", {"set", "CarSizeX=3"}, "usage: dravik-cli set "},
    {"SetComputedField", {"set", "BoxSizeX=3", "FILE"}, "usage: dravik-cli set "},
    {"SetUnknownField", {"set", "Width=3", "FILE"}, "usage: dravik-cli set "},
    {"FixWithoutFile", {"fix", "--yes"}, "usage: dravik-cli fix "},
};

INSTANTIATE_TEST_SUITE_P(CommandLine, UsageErrors, ::testing::ValuesIn(kUsageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CheckTest, HelpAndVersionAnswerOnStandardOutput) {
  const CliResult help = Cli({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* word : {"check", "show", "set", "fix", "--version"}) {
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
  }
  const CliResult checkHelp = Cli({"check", "--help"});
  EXPECT_EQ(checkHelp.status, 0);
  EXPECT_NE(checkHelp.out.find("--decimal-separator"), std::string::npos);
  EXPECT_NE(checkHelp.out.find("--jobs"), std::string::npos);
  const CliResult version = Cli({"--version"});
  EXPECT_EQ(version.status, 0);
  // The version is compared in full, so this line has to change together with the program's
  // version number.
  EXPECT_EQ(version.out, "dravik-cli 1.2.0\n");
}

}  // namespace
}  // namespace dravik::test
