#include "vehicle/Restore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Errors.h"
#include "support/FaultHookGuard.h"
#include "support/PrintName.h"
#include "support/TempFolder.h"

namespace dravik::test {
namespace {

using ::dravik::test::PrintTo;

struct BackupCase {
  const char* name;
  std::vector<std::string> backups;  // names in the folder beside a.eng and a.sd
  // The steps as "file<backup>keepAs", names only.
  std::vector<std::string> steps;
};

class NewestBackup : public ::testing::TestWithParam<BackupCase> {};

std::string StepText(const RestoreStep& s) {
  return NamePart(s.path) + "<" + NamePart(s.backup) + ">" + NamePart(s.keepAs);
}

TEST_P(NewestBackup, IsTheHighestNumberOfEitherFileAndOnlyItsFilesArePutBack) {
  TempFolder dir;
  dir.Write("a.eng", "car");
  dir.Write("a.sd", "shape");
  for (const std::string& name : GetParam().backups) {
    dir.Write(name, "old " + name);
  }
  const RestorePlan plan = PlanRestore(dir.Path("a.eng"), dir.Path("a.sd"));
  std::vector<std::string> steps;
  for (const RestoreStep& s : plan.steps) {
    EXPECT_EQ(FolderPart(s.path), FolderPart(dir.Path("a.eng")));
    steps.push_back(StepText(s));
  }
  EXPECT_EQ(steps, GetParam().steps);
}

const BackupCase kBackupCases[] = {
    {"None", {}, {}},
    {"CarOnly", {"a.eng.bak"}, {"a.eng<a.eng.bak>a.eng.1.bak"}},
    {"BothOfOneSave",
     {"a.eng.bak", "a.sd.bak"},
     {"a.eng<a.eng.bak>a.eng.1.bak", "a.sd<a.sd.bak>a.sd.1.bak"}},
    // The last save wrote the car alone: the shape's older backup stays where it is.
    {"LastSaveWroteTheCar",
     {"a.eng.bak", "a.sd.bak", "a.eng.1.bak"},
     {"a.eng<a.eng.1.bak>a.eng.2.bak"}},
    // A save passes over numbers the other file used, so the shape may skip one.
    {"LastSaveWroteTheShape",
     {"a.eng.bak", "a.eng.1.bak", "a.sd.bak", "a.sd.2.bak"},
     {"a.sd<a.sd.2.bak>a.sd.3.bak"}},
    {"NumbersCountNotLetters",
     {"a.eng.9.bak", "a.eng.10.bak"},
     {"a.eng<a.eng.10.bak>a.eng.11.bak"}},
    // The present version goes to a name free for both files.
    {"KeepNameFreeForBoth",
     {"a.eng.bak", "a.sd.1.bak", "a.eng.1.bak"},
     {"a.eng<a.eng.1.bak>a.eng.2.bak", "a.sd<a.sd.1.bak>a.sd.2.bak"}},
    {"OtherNamesAreNoBackups",
     {"a.eng.old", "a.eng.01.bak", "a.eng.x.bak", "a.eng.bak.bak", "a.eng.-1.bak", "b.eng.5.bak",
      "a.eng.99999999999.bak", "a.engine.3.bak"},
     {}},
};

INSTANTIATE_TEST_SUITE_P(Restore, NewestBackup, ::testing::ValuesIn(kBackupCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Restore, PutsBackTheBackupAndARestoreOfTheRestoreUndoesIt) {
  TempFolder dir;
  const std::string car = dir.Write("a.eng", "saved car");
  const std::string shape = dir.Write("a.sd", "saved shape");
  dir.Write("a.eng.bak", "opened car");
  dir.Write("a.sd.bak", "opened shape");

  const RestorePlan first = PlanRestore(car, shape);
  EXPECT_EQ(RestoreText(first),
            "Put back a.eng from a.eng.bak (the present version is kept as a.eng.1.bak).\r\n"
            "Put back a.sd from a.sd.bak (the present version is kept as a.sd.1.bak).");
  CarryOut(first);
  EXPECT_EQ(dir.Read("a.eng"), "opened car");
  EXPECT_EQ(dir.Read("a.sd"), "opened shape");
  EXPECT_EQ(dir.Read("a.eng.1.bak"), "saved car");
  EXPECT_EQ(dir.Read("a.sd.1.bak"), "saved shape");
  EXPECT_EQ(dir.Read("a.eng.bak"), "opened car");

  CarryOut(PlanRestore(car, shape));
  EXPECT_EQ(dir.Read("a.eng"), "saved car");
  EXPECT_EQ(dir.Read("a.sd"), "saved shape");
  EXPECT_EQ(dir.Read("a.eng.2.bak"), "opened car");
}

TEST(Restore, AFileThatIsGoneIsWrittenAgainFromItsBackup) {
  TempFolder dir;
  dir.Write("a.sd.bak", "opened shape");
  const RestorePlan plan = PlanRestore(dir.Path("a.eng"), dir.Path("a.sd"));
  EXPECT_EQ(RestoreText(plan), "Put back a.sd from a.sd.bak.");
  CarryOut(plan);
  EXPECT_EQ(dir.Read("a.sd"), "opened shape");
  EXPECT_FALSE(dir.Exists("a.sd.1.bak"));
}

TEST(Restore, WithoutAKnownShapeDescriptorOnlyTheCarIsLookedAt) {
  TempFolder dir;
  const std::string car = dir.Write("a.eng", "car");
  dir.Write("a.eng.bak", "old car");
  const RestorePlan plan = PlanRestore(car, "");
  ASSERT_EQ(plan.steps.size(), 1u);
  EXPECT_EQ(StepText(plan.steps[0]), "a.eng<a.eng.bak>a.eng.1.bak");
  EXPECT_EQ(NoBackupText(car, ""), "There is no backup of a.eng.");
  EXPECT_EQ(NoBackupText(car, dir.Path("a.sd")), "There is no backup of a.eng or a.sd.");
}

#if !defined(_WIN32)
TEST(Restore, ABackupOfAnotherCaseIsAnotherFilesWhereCaseCounts) {
  TempFolder dir;
  const std::string car = dir.Write("a.eng", "car");
  dir.Write("A.ENG.bak", "another file's backup");
  EXPECT_TRUE(PlanRestore(car, "").steps.empty());
}
#endif

TEST(Restore, AFailedSecondFileLeavesBothFilesAsTheyWere) {
  TempFolder dir;
  const std::string car = dir.Write("a.eng", "saved car");
  const std::string shape = dir.Write("a.sd", "saved shape");
  dir.Write("a.eng.bak", "opened car");
  dir.Write("a.sd.bak", "opened shape");
  const RestorePlan plan = PlanRestore(car, shape);
  {
    FaultHookGuard guard([&](FileStep step, const std::string& path) {
      return step == FileStep::Replace && path == shape;
    });
    EXPECT_THROW(CarryOut(plan), FileError);
  }
  EXPECT_EQ(dir.Read("a.eng"), "saved car");
  EXPECT_EQ(dir.Read("a.sd"), "saved shape");
  EXPECT_EQ(dir.Read("a.eng.bak"), "opened car");
  EXPECT_EQ(dir.Read("a.sd.bak"), "opened shape");
}

}  // namespace
}  // namespace dravik::test
