// The real dravik-cli in a real German locale: the files' numbers have "." always, the
// fields' texts the locale's ",".
#if !defined(_WIN32)

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/CliFixture.h"
#include "support/CommaLocale.h"

namespace dravik::test {
namespace {

using Json = nlohmann::json;

// Runs the program as a separate process through Program. GTEST_SKIP in SetUp keeps the test body
// from running, so a system without the locale reports a skip and not a failure.
class CommaLocaleProgram : public CliFixture {
 protected:
  void SetUp() override {
    if (!locale.Available()) {
      GTEST_SKIP() << locale.Reason();
    }
  }

  // The record lines of a file, as text.
  static std::vector<std::string> RecordLines(const std::string& bytes) {
    // Lines decodes UTF-16, so the same expected text serves both encodings, and the records keep
    // the order of the file.
    std::vector<std::string> records;
    for (const std::string& line : Lines(bytes)) {
      for (const char* keyword :
           {"Size (", "InertiaTensor (", "CentreOfGravity (", "ESD_Bounding_Box ("}) {
        if (line.find(keyword) != std::string::npos) {
          records.push_back(line);
        }
      }
    }
    return records;
  }

  CommaLocale locale;
};

TEST_F(CommaLocaleProgram, CheckReadsPointNumbersAndShowsThemWithTheComma) {
  // The third gravity value, 0.5, differs from the default; the sizes are the default ones.
  const std::string car = WriteVehicle(
      "a.eng",
      CarRecords().Size("Size ( 3.2m 4.5m 18.4m )").Gravity("CentreOfGravity ( 0m 1.6m 0.5m )"));
  const CliResult r = Program({"check", "--json", car});
  EXPECT_EQ(r.status, 0) << r.err;
  const Json j = Json::parse(r.out);
  EXPECT_TRUE(j["error"].is_null()) << j["error"];
  EXPECT_EQ(j["fields"]["CarSizeX"]["text"], "3,2");
  EXPECT_EQ(j["fields"]["COGY"]["text"], "1,6");
  EXPECT_EQ(j["fields"]["BoxLowerX"]["text"], "-1,5");

  const CliResult readable = Program({"check", car});
  EXPECT_EQ(readable.status, 0) << readable.err;
  // The readable form must use the locale's comma as well, not only the JSON texts.
  EXPECT_NE(readable.out.find("  Size                3,2               4,5               18,4\n"),
            std::string::npos)
      << readable.out;

  // The option wins over the locale for the same file.
  const CliResult point = Program({"check", "--json", "--decimal-separator", ".", car});
  EXPECT_EQ(Json::parse(point.out)["fields"]["CarSizeX"]["text"], "3.2");
}

TEST_F(CommaLocaleProgram, SetWritesTheCommaOfTheFieldsAsAPoint) {
  for (const bool utf16 : {true, false}) {
    const std::string car =
        WriteVehicle(utf16 ? "wide/a.eng" : "narrow/a.eng", {}, kBoxRecord, utf16);
    // Three of the fields belong to the engine file and BoxUpperY to the descriptor, so both files
    // must be saved.
    const CliResult r = Program(
        {"set", "--json", "--yes", "CarSizeX=3,4", "ITY=3,75", "COGY=1,65", "BoxUpperY=4,25", car});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Json::parse(r.out)["saved"], (Json{{"car", true}, {"shape", true}}));
    const std::string folder = utf16 ? "wide/" : "narrow/";
    // Values that were not set keep their numbers, and the unit "m" stays. The inner Box group is
    // written without spaces inside its brackets, unlike the one WriteVehicle made.
    EXPECT_EQ(RecordLines(dir.Read(folder + "a.eng")),
              (std::vector<std::string>{"\tSize ( 3.4m 4.5m 18.4m )",
                                        "\tInertiaTensor ( Box (3m 3.75m 18m) )",
                                        "\tCentreOfGravity ( 0m 1.65m 0m )"}))
        << "utf16 " << utf16;
    EXPECT_EQ(RecordLines(dir.Read(folder + "a.sd")),
              (std::vector<std::string>{"\tESD_Bounding_Box ( -1.5 0.2 -9 1.5 4.25 9 )"}))
        << "utf16 " << utf16;

    // A second run reads the saved points back and shows commas again, which closes the circle.
    const Json again = Json::parse(Program({"check", "--json", car}).out);
    EXPECT_EQ(again["fields"]["CarSizeX"]["text"], "3,4");
    EXPECT_EQ(again["fields"]["BoxUpperY"]["text"], "4,25");
  }
}

TEST_F(CommaLocaleProgram, DecimalSeparatorOptionSetsWhatTheFieldsTake) {
  const std::string car = WriteVehicle("a.eng");
  // With this option "3.3" is taken as a number although the locale's separator is the comma.
  const CliResult r = Program({"set", "--yes", "--decimal-separator", ".", "CarSizeX=3.3", car});
  ASSERT_EQ(r.status, 0) << r.err;
  // Size is the first of the record lines CarText writes, hence index 0.
  EXPECT_EQ(RecordLines(dir.Read("a.eng")).at(0), "\tSize ( 3.3m 4.5m 18.4m )");
}

}  // namespace
}  // namespace dravik::test

#endif  // !_WIN32
