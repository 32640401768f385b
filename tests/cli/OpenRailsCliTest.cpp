#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/CliFixture.h"

namespace dravik::test {
namespace {

using Json = nlohmann::json;

// An override that includes its vehicle and then gives Size again: the vehicle's Size no
// longer counts in Open Rails.
constexpr const char* kSizeOverride =
    "\r\ninclude ( ../a.eng )\r\nWagon ( Size ( 3.2m 4.5m 60ft ) )\r\n";
// One that only adds a length Dravik does not edit.
constexpr const char* kLengthOverride =
    "\r\ninclude ( ../b.eng )\r\nWagon ( ORTSLengthCarBody ( 17m ) )\r\n";

class OpenRailsCliTest : public CliFixture {
 protected:
  static std::vector<Json> Objects(const std::string& out) {
    std::vector<Json> objects;
    std::size_t start = 0;
    while (start < out.size()) {
      const std::size_t end = out.find('\n', start);
      objects.push_back(Json::parse(out.substr(start, end - start)));
      start = end + 1;
    }
    return objects;
  }

  // T/a with a Size override, T/b with a length override, T/c without one.
  std::string WriteTree() {
    WriteVehicle("T/a/a.eng");
    dir.Write("T/a/OpenRails/a.eng", kSizeOverride);
    WriteVehicle("T/b/b.eng");
    dir.Write("T/b/openrails/B.ENG", kLengthOverride);
    WriteVehicle("T/c/c.eng");
    return dir.Path("T");
  }
};

TEST_F(OpenRailsCliTest, TreeCountsAVehicleWithItsOverrideOnce) {
  const std::string t = WriteTree();
  const CliResult r = Cli({"check", "--decimal-separator", ".", t});
  // Only the override that hides a record of the vehicle is a warning.
  EXPECT_EQ(r.out, Walked(t, "a/a.eng") +
                       ": Open Rails: Open Rails reads Size from OpenRails/a.eng line 3: editing "
                       "a.eng changes nothing there\n"
                       "3 vehicles: 3 read, 1 out of range, 0 unreadable, 0 fixed, 0 saved\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "");
}

TEST_F(OpenRailsCliTest, JsonHoldsTheOpenRailsReadingWithFilesAndLines) {
  const std::string t = WriteTree();
  const std::vector<Json> objects = Objects(Cli({"check", "--json", t}).out);
  ASSERT_EQ(objects.size(), 3u);
  const Json& a = objects[0]["openrails"];
  EXPECT_EQ(a["file"], "OpenRails/a.eng");
  EXPECT_EQ(a["files"], (Json{"OpenRails/a.eng", "a.eng"}));
  EXPECT_EQ(a["overridden"], true);
  EXPECT_EQ(a["loads"], true);
  const Json& size = a["records"]["Size"];
  EXPECT_EQ(size["file"], "OpenRails/a.eng");
  EXPECT_EQ(size["line"], 3);
  ASSERT_EQ(size["values"].size(), 3u);
  EXPECT_EQ(size["values"], (Json{3.2, 4.5, 18.288}));
  // A value converted from another unit shows how it was written.
  EXPECT_EQ(size["written"], (Json{"3.2m", "4.5m", "60ft"}));
  // All on the record's own line: no places of their own.
  EXPECT_FALSE(size.contains("places"));
  // The centre of gravity still comes from the vehicle, through the include.
  EXPECT_EQ(a["records"]["CentreOfGravity"]["file"], "a.eng");
  bool warned = false;
  for (const Json& f : a["findings"]) {
    warned = warned || (f["severity"] == "warning" && f["line"] == 3);
  }
  EXPECT_TRUE(warned) << a.dump();
  // Dravik's own reading of a is unchanged by the override.
  EXPECT_EQ(objects[0]["fields"]["CarSizeZ"]["text"], "18.4");
  EXPECT_TRUE(objects[0]["error"].is_null());

  const Json& b = objects[1]["openrails"];
  // Where names ignore case, the override is looked up as the vehicle's name.
  EXPECT_EQ(b["file"], kNamesIgnoreCase ? "openrails/b.eng" : "openrails/B.ENG");
  EXPECT_EQ(b["records"]["ORTSLengthCarBody"]["values"], (Json{17}));
  EXPECT_EQ(b["records"]["ORTSLengthCouplerFace"]["derived"], true);
  EXPECT_EQ(objects[2]["openrails"]["overridden"], false);
}

TEST_F(OpenRailsCliTest, BlockShowsWhereOpenRailsTakesEachRecordFrom) {
  WriteTree();
  const CliResult r = Cli({"check", "--decimal-separator", ".", dir.Path("T/a/a.eng")});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("  Open Rails reads OpenRails/a.eng, then a.eng\n"
                       "    Size 3.2 4.5 18.288 (60ft)  at OpenRails/a.eng line 3\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("  Open Rails warnings:\n    Open Rails reads Size from OpenRails/a.eng "
                       "line 3: editing a.eng changes nothing there\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("  Open Rails notes:\n"), std::string::npos) << r.out;
}

TEST_F(OpenRailsCliTest, OverrideOfAVehicleIsNeverAVehicleOfItsOwn) {
  // The override alone is no valid MSTS file; a walk must not open it as one.
  const std::string t = WriteTree();
  dir.Write("T/c/OpenRails/c.eng", "\r\ninclude ( ../c.eng )\r\n");
  const CliResult r = Cli({"check", "--all", t});
  EXPECT_EQ(r.out,
            Walked(t, "a/a.eng") +
                ": Open Rails: Open Rails reads Size from OpenRails/a.eng line 3: editing "
                "a.eng changes nothing there\n" +
                Walked(t, "b/b.eng") + ": ok\n" + Walked(t, "c/c.eng") +
                ": ok\n3 vehicles: 3 read, 1 out of range, 0 unreadable, 0 fixed, 0 saved\n");
  // An OpenRails file with no vehicle above it is walked as a file of its own.
  dir.Write("T/c/OpenRails/orphan.eng", "\r\n");
  EXPECT_NE(Cli({"check", t}).out.find(Walked(t, "c/OpenRails/orphan.eng") + ": unreadable"),
            std::string::npos);
}

// The reading takes the vehicle as the run left it: a set writes the file first, and the
// reading after it, through an override's include too, shows the value written.
TEST_F(OpenRailsCliTest, ReadingAfterASaveShowsTheFileAsWritten) {
  const std::string t = WriteTree();
  const std::vector<Json> objects =
      Objects(Cli({"set", "--yes", "--json", "--decimal-separator", ".", "CarSizeX=3.05", t}).out);
  ASSERT_EQ(objects.size(), 3u);
  for (const Json& o : objects) {
    EXPECT_EQ(o["saved"]["car"], true) << o.dump();
  }
  // b reads its Size through the override's include, c from the vehicle itself.
  EXPECT_EQ(objects[1]["openrails"]["records"]["Size"]["values"][0], 3.05);
  EXPECT_EQ(objects[2]["openrails"]["records"]["Size"]["values"][0], 3.05);
  // a's override gives Size again, so Open Rails goes on reading its own.
  EXPECT_EQ(objects[0]["openrails"]["records"]["Size"]["values"][0], 3.2);

  // A check after it reads the same.
  const std::vector<Json> again = Objects(Cli({"check", "--json", t}).out);
  ASSERT_EQ(again.size(), 3u);
  EXPECT_EQ(again[1]["openrails"]["records"]["Size"]["values"][0], 3.05);
  EXPECT_EQ(again[2]["openrails"]["records"]["Size"]["values"][0], 3.05);
}

TEST_F(OpenRailsCliTest, NoOpenRailsLeavesTheReadingOut) {
  const std::string t = WriteTree();
  const CliResult r = Cli({"check", "--json", "--no-openrails", t});
  EXPECT_EQ(r.status, 0);
  const std::vector<Json> objects = Objects(r.out);
  ASSERT_EQ(objects.size(), 3u);
  EXPECT_TRUE(objects[0]["openrails"].is_null());
}

}  // namespace
}  // namespace dravik::test
