/*
 * Runs fix, set and restore on small folders and compares the bytes of the files before and after.
 * A dry run must leave both the files and the list of backups as they were. Restore works as a
 * swap: it puts the backup back and keeps the present version under the next free numbered name,
 * so a second restore returns to the state before the first. The tests depend on that order of
 * calls, since each restore starts from the backups the previous command left.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/CliFixture.h"
#include "platform/Files.h"
#include "support/FaultHookGuard.h"

namespace dravik::test {
namespace {

using Json = nlohmann::json;

// --dry-run and restore: batch work that can be looked at first and taken back after,
// through the real program.
class PreviewUndoTest : public CliFixture {
 protected:
  // A folder with a vehicle Fix changes on each side and one in range.
  void WriteTree() {
    // Fix lowers ITX from 3.5 to 3.2 in the first vehicle's own file. In the second it raises the
    // lower Y of the box, which is kept in the shape descriptor a.sd. Between them both kinds of
    // file get changed.
    WriteVehicle("T/wide/a.eng", CarRecords().Inertia("InertiaTensor ( Box ( 3.5m 4m 18m ) )"));
    WriteVehicle("T/low/b.wag", CarRecords(), "ESD_Bounding_Box ( -1.5 -0.5 -9 1.5 4.2 9 )");
    WriteVehicle("T/good/c.eng");
  }

  // Every file of the tree with its bytes.
  std::vector<std::pair<std::string, std::string>> Files() {
    std::vector<std::pair<std::string, std::string>> files;
    // The order of this list matters: the restore test takes the fixed T/wide/a.eng as element 0.
    for (const char* name : {"T/wide/a.eng", "T/wide/a.sd", "T/low/b.wag", "T/low/a.sd",
                             "T/good/c.eng", "T/good/a.sd"}) {
      files.emplace_back(name, dir.Read(name));
    }
    return files;
  }

  // A dry run that wrote a backup but left the vehicle alone would pass a comparison of Files, so
  // the backups are looked for separately.
  void ExpectNoBackups() {
    for (const char* name : {"T/wide/a.eng.bak", "T/wide/a.sd.bak", "T/low/b.wag.bak",
                             "T/low/a.sd.bak", "T/good/c.eng.bak"}) {
      EXPECT_FALSE(dir.Exists(name)) << name;
    }
  }
};

TEST_F(PreviewUndoTest, DryRunOfFixOverAFolderTellsEachChangeAndWritesNothing) {
  WriteTree();
  const auto before = Files();
  const std::string t = dir.Path("T");
  const CliResult r = Program({"fix", "--dry-run", "--decimal-separator", ".", t});
  EXPECT_EQ(r.status, 0) << r.err;
  // The lines come in path order, low before wide, not in the order of writing. The two vehicles
  // count as fixed but not as saved, and the good one gets no line.
  EXPECT_EQ(r.out, Walked(t, "low/b.wag") + ": fixed; would change BoxLowerY -0.5 -> 0.5\n" +
                       Walked(t, "wide/a.eng") + ": fixed; would change ITX 3.5 -> 3.2\n" +
                       "3 vehicles: 3 read, 0 out of range, 0 unreadable, 2 fixed, 0 saved; dry "
                       "run: 2 would change, nothing was written\n");
  EXPECT_EQ(Files(), before);
  ExpectNoBackups();
}

TEST_F(PreviewUndoTest, DryRunOfSetShowsOldAndNewInTheBlockAndInJson) {
  const std::string car = WriteVehicle("a.eng");
  const std::string before = dir.Read("a.eng");
  const CliResult r =
      Program({"set", "-n", "--decimal-separator", ".", "CarSizeX=3.4", "BoxUpperY=4.6", car});
  EXPECT_EQ(r.status, 1) << r.err;  // the box would then stand above the car
  EXPECT_NE(r.out.find("  Size                3.4               4.5               18.4\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("  would change:\n"
                       "    CarSizeX          3.2 -> 3.4\n"
                       "    BoxUpperY         4.2 -> 4.6\n"
                       "  dry run: nothing written\n"),
            std::string::npos)
      << r.out;
  // Nothing asked: there is no save to ask about.
  EXPECT_EQ(r.err, "");

  // CarSizeY is given its present value of 4.5, so only CarSizeX may appear among the changes.
  const CliResult json = Program({"set", "--dry-run", "--json", "--decimal-separator", ".",
                                  "CarSizeX=3.4", "CarSizeY=4.5", car});
  const Json j = Json::parse(json.out);
  EXPECT_EQ(j["changes"], (Json::array({{{"field", "CarSizeX"}, {"old", "3.2"}, {"new", "3.4"}}})));
  EXPECT_EQ(j["saved"], (Json{{"car", false}, {"shape", false}}));
  EXPECT_EQ(dir.Read("a.eng"), before);
  EXPECT_FALSE(dir.Exists("a.eng.bak"));

  // The only value asked for equals the one in the file, which gives a message different from that
  // of a dry run with changes.
  const CliResult same = Program({"set", "-n", "CarSizeX=3.2", car});
  EXPECT_NE(same.out.find("  dry run: nothing would change\n"), std::string::npos) << same.out;
}

TEST_F(PreviewUndoTest, RestoreUndoesAFixAndASecondRestoreUndoesTheFirst) {
  WriteTree();
  const auto opened = Files();
  const std::string t = dir.Path("T");
  ASSERT_EQ(Program({"fix", t}).status, 0);
  const auto fixed = Files();
  // If fix had changed nothing, the comparisons after each restore would hold without restore
  // having done any work.
  ASSERT_NE(fixed, opened);

  const CliResult r = Program({"restore", t});
  EXPECT_EQ(r.status, 0) << r.err;
  // For low only a.sd is put back, since its vehicle file was not changed by fix. A vehicle
  // without a backup is reported but does not raise the status.
  EXPECT_EQ(r.out, Walked(t, "good/c.eng") + ": There is no backup of c.eng or a.sd.\n" +
                       Walked(t, "low/b.wag") +
                       ": Put back a.sd from a.sd.bak (the present version is kept as "
                       "a.sd.1.bak).\n" +
                       Walked(t, "wide/a.eng") +
                       ": Put back a.eng from a.eng.bak (the present version is kept as "
                       "a.eng.1.bak).\n"
                       "3 vehicles: 2 restored, 1 without a backup, 0 failed\n");
  EXPECT_EQ(Files(), opened);
  // The version that restore replaced has to survive byte for byte, because the second restore
  // puts exactly this file back.
  EXPECT_EQ(dir.Read("T/wide/a.eng.1.bak"), fixed[0].second);

  const CliResult again = Program({"restore", "-q", "--json", t});
  EXPECT_EQ(again.status, 0);
  // With -q the vehicle without a backup is left out, so two objects remain. The second one, after
  // the first line feed, is for wide.
  EXPECT_EQ(std::count(again.out.begin(), again.out.end(), '\n'), 2) << again.out;
  const Json j = Json::parse(again.out.substr(again.out.find('\n') + 1));
  // The second restore takes a.eng.1.bak, which the first one made, and keeps the present file as
  // number 2, so the tree is back in its fixed state.
  EXPECT_EQ(j["restored"], (Json::array({{{"file", Walked(t, "wide/a.eng")},
                                          {"from", Walked(t, "wide/a.eng.1.bak")},
                                          {"keptAs", Walked(t, "wide/a.eng.2.bak")}}})));
  EXPECT_EQ(Files(), fixed);
}

// Two vehicles of one folder naming one shape descriptor: Fix mends the box once, and
// each car. One restore puts every file back as it was, the shared one only once.
TEST_F(PreviewUndoTest, RestoreOfVehiclesSharingAShapeDescriptorPutsEachFileBackOnce) {
  const CarRecords wide = CarRecords().Inertia("InertiaTensor ( Box ( 3.5m 4m 18m ) )");
  const std::string low = "ESD_Bounding_Box ( -1.5 -0.5 -9 1.5 4.2 9 )";
  WriteVehicle("T/a.eng", wide, low);
  WriteVehicle("T/b.eng", wide, low);
  const std::string a = dir.Read("T/a.eng");
  const std::string b = dir.Read("T/b.eng");
  const std::string shape = dir.Read("T/a.sd");
  const std::string t = dir.Path("T");
  ASSERT_EQ(Program({"fix", t}).status, 0);
  ASSERT_TRUE(dir.Exists("T/a.sd.bak"));
  ASSERT_FALSE(dir.Exists("T/a.sd.1.bak"));  // b found the box mended already

  const CliResult r = Program({"restore", t});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dir.Read("T/a.eng"), a);
  EXPECT_EQ(dir.Read("T/b.eng"), b);
  EXPECT_EQ(dir.Read("T/a.sd"), shape);
  // The number is 1 although b.eng was fixed only once, so a backup's number does not count the
  // earlier backups of that file.
  EXPECT_NE(r.out.find(Walked(t, "b.eng") + ": Put back b.eng from b.eng.1.bak"), std::string::npos)
      << r.out;
  // The shared descriptor was already put back while handling a.eng. Doing it again for b.eng
  // would swap the mended version back in.
  EXPECT_EQ(r.out.find(Walked(t, "b.eng") + ": Put back a.sd"), std::string::npos) << r.out;

  // One vehicle named twice is put back once.
  const CliResult twice = Program({"restore", dir.Path("T/a.eng"), dir.Path("T/a.eng")});
  EXPECT_NE(twice.out.find(dir.Path("T/a.eng") + ": a.eng was put back already in this run.\n"),
            std::string::npos)
      << twice.out;
  EXPECT_NE(dir.Read("T/a.eng"), a);  // the first restore of this run undid the one above
}

TEST_F(PreviewUndoTest, RestoreWorksWhenThePresentFileCannotBeRead) {
  const std::string car = WriteVehicle("a.eng");
  const std::string good = dir.Read("a.eng");
  dir.Write("a.eng.bak", good);
  // The present file is no vehicle at all, so restore has to work without reading it as one, and
  // must still keep its bytes as a backup.
  dir.Write("a.eng", "a half-written file");
  const CliResult r = Program({"restore", car});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, car +
                       ": Put back a.eng from a.eng.bak (the present version is kept as "
                       "a.eng.1.bak).\n");
  EXPECT_EQ(dir.Read("a.eng"), good);
  EXPECT_EQ(dir.Read("a.eng.1.bak"), "a half-written file");
  EXPECT_EQ(Program({"check", car}).status, 0);
}

TEST_F(PreviewUndoTest, ANameTakenByAFolderIsPassedOverForThePresentVersion) {
  const std::string car = WriteVehicle("a.eng");
  // "old" is not a vehicle either: the backup's bytes are put back without being checked.
  dir.Write("a.eng.bak", "old");
  // Writing a file below it makes a.eng.1.bak a folder. That name is then taken, and the present
  // version has to go to a.eng.2.bak.
  dir.Write("a.eng.1.bak/x", "");
  const std::string before = dir.Read("a.eng");
  const CliResult r = Program({"restore", car});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dir.Read("a.eng"), "old");
  EXPECT_EQ(dir.Read("a.eng.2.bak"), before);
}

TEST_F(PreviewUndoTest, ARestoreThatCannotWriteSaysSoOnStandardErrorWithStatus2) {
  const std::string car = WriteVehicle("a.eng");
  const std::string before = dir.Read("a.eng");
  dir.Write("a.eng.bak", "old");
  CliResult r;
  {
    // The hook makes the Replace step fail and lets the other steps through. It is set in the
    // test's own process, so the command runs through Cli, not as a separate program, and the
    // scope removes the hook before the files are compared.
    FaultHookGuard guard(
        [&](FileStep step, const std::string&) { return step == FileStep::Replace; });
    r = Cli({"restore", car});
  }
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, car + ": not restored\n");
  EXPECT_EQ(r.err, car + ": Cannot replace file " + car + ".\n");
  // A failed replacement must leave the vehicle as it was, neither lost nor half written.
  EXPECT_EQ(dir.Read("a.eng"), before);
}

}  // namespace
}  // namespace dravik::test
