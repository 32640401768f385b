#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/CliFixture.h"

namespace dravik::test {
namespace {

using Json = nlohmann::json;

class AddRecordCliTest : public CliFixture {};

// A value set for a record the file lacks is written: the saved file holds the new
// record and the findings say where it went.
TEST_F(AddRecordCliTest, SetOnAFileWithoutTheRecordWritesItAndSaysWhere) {
  const std::string car = WriteVehicle("a.eng", CarRecords().Inertia(""));
  const std::vector<std::string> before = Lines(dir.Read("a.eng"));

  const CliResult r = Cli({"set", "--json", "--decimal-separator", ".", "ITX=3", car});
  EXPECT_EQ(r.status, 0) << r.err;
  const Json j = Json::parse(r.out.substr(0, r.out.find('\n')));
  EXPECT_EQ(j["saved"]["car"], true);
  const int line = j["lines"]["InertiaLine"];
  ASSERT_GT(line, 0);
  bool noted = false;
  for (const Json& finding : j["findings"]) {
    noted = noted || finding["text"] == "InertiaTensor added on line " + std::to_string(line + 1);
  }
  EXPECT_TRUE(noted) << j["findings"].dump();

  std::vector<std::string> after = Lines(dir.Read("a.eng"));
  ASSERT_EQ(after.size(), before.size() + 1);
  EXPECT_EQ(after[static_cast<std::size_t>(line)], "\tInertiaTensor ( Box (3m 0m 0m) )");
  after.erase(after.begin() + line);
  // The Size line before it is rewritten with its own values; everything else is kept.
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (before[i].find("Size (") == std::string::npos) {
      EXPECT_EQ(after[i], before[i]) << "line " << i + 1;
    }
  }

  const CliResult again = Cli({"check", "--json", "--decimal-separator", ".", car});
  EXPECT_EQ(Json::parse(again.out)["fields"]["ITX"]["text"], "3");
}

}  // namespace
}  // namespace dravik::test
