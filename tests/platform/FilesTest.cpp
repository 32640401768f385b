#include "platform/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Errors.h"
#include "platform/TestFolder.h"

namespace dravik {
namespace {

namespace fs = std::filesystem;

// Makes every fault-hooked step of one kind fail while it lives.
class FailStep {
 public:
  explicit FailStep(FileStep step)
      : previous_(SetFileFaultHook([step](FileStep s, const std::string&) { return s == step; })) {}
  ~FailStep() { SetFileFaultHook(previous_); }
  FailStep(const FailStep&) = delete;
  FailStep& operator=(const FailStep&) = delete;

 private:
  FileFaultHook previous_;
};

class FilesTest : public TestFolder {};

TEST_F(FilesTest, FileExistsOnlyForFiles) {
  Put("a.eng", "x");
  fs::create_directory(PathOf("sub.eng"));
  EXPECT_TRUE(FileExists(At("a.eng")));
  EXPECT_FALSE(FileExists(At("sub.eng")));
  EXPECT_FALSE(FileExists(At("missing.eng")));
  EXPECT_TRUE(PathExists(At("sub.eng")));
  EXPECT_TRUE(PathExists(At("a.eng")));
  EXPECT_FALSE(PathExists(At("missing.eng")));
}

TEST_F(FilesTest, CurrentFolderIsSetAndRead) {
  ASSERT_TRUE(SetCurrentFolder(PathUtf8(root_)));
  EXPECT_TRUE(fs::equivalent(PathFromUtf8(GetCurrentFolder()), root_));
  Put("here.eng", "x");
  EXPECT_TRUE(FileExists("here.eng"));  // a bare name is in the current folder
}

TEST_F(FilesTest, SettingAMissingFolderFailsAndKeepsTheCurrentOne) {
  ASSERT_TRUE(SetCurrentFolder(PathUtf8(root_)));
  EXPECT_FALSE(SetCurrentFolder(At("missing")));
  EXPECT_TRUE(fs::equivalent(PathFromUtf8(GetCurrentFolder()), root_));
}

TEST(PathParts, SplitAtTheLastSeparator) {
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
  };
  // Rules both systems share; the Windows-only ones are in PathRulesWin32Test.
  const Case cases[] = {
      {"/trains/loco/a.eng", "/trains/loco/", "a.eng"},
      {"..\\Shapes\\Loco.s", "..\\Shapes\\", "Loco.s"},
      {"mixed/dir\\x.sd", "mixed/dir\\", "x.sd"},
      {"a.eng", "", "a.eng"},
      {"folder/", "folder/", ""},
      {"", "", ""},
      {"x/a.engold.eng", "x/", "a.engold.eng"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FolderPart(c.path), c.folder) << c.path;
    EXPECT_EQ(NamePart(c.path), c.name) << c.path;
    EXPECT_EQ(FolderPart(c.path) + NamePart(c.path), c.path);
  }
  EXPECT_TRUE(IsFolderSeparator('/'));
  EXPECT_TRUE(IsFolderSeparator('\\'));
  EXPECT_FALSE(IsFolderSeparator('.'));
  EXPECT_TRUE(IsFolderSeparator(FolderSeparator()));
}

TEST_F(FilesTest, FolderEntriesAreSortedByteWiseWithoutDotEntries) {
  Put("b.sd", "");
  Put("B.eng", "");
  Put("a.eng", "");
  fs::create_directory(PathOf("c"));
  const std::vector<std::string> expected = {"B.eng", "a.eng", "b.sd", "c"};
  EXPECT_EQ(FolderEntries(Folder()), expected);
  EXPECT_TRUE(FolderEntries(At("missing")).empty());
}

TEST_F(FilesTest, FindFileIgnoringCasePrefersTheExactName) {
  Put("Loco.sd", "");
  ASSERT_TRUE(FindFileIgnoringCase(Folder(), "Loco.sd").has_value());
  EXPECT_EQ(*FindFileIgnoringCase(Folder(), "Loco.sd"), "Loco.sd");
}

TEST_F(FilesTest, FindFileIgnoringCaseFindsANameOfOtherCase) {
  Put("LOCO.SD", "");
  const auto found = FindFileIgnoringCase(Folder(), "loco.sd");
  ASSERT_TRUE(found.has_value());
  // A case-blind file system opens the name as written; elsewhere the real name is used.
  EXPECT_TRUE(*found == "loco.sd" || *found == "LOCO.SD") << *found;
  EXPECT_TRUE(FileExists(Folder() + *found));
}

TEST_F(FilesTest, FindFileIgnoringCaseSkipsFoldersAndMissingNames) {
  fs::create_directory(PathOf("loco.sd"));
  EXPECT_FALSE(FindFileIgnoringCase(Folder(), "LOCO.SD").has_value());
  EXPECT_FALSE(FindFileIgnoringCase(Folder(), "other.sd").has_value());
}

TEST_F(FilesTest, StatFileTellsVersionsOfAFileApart) {
  Put("a.eng", "one");
  const auto first = StatFile(At("a.eng"));
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->size, 3);
  EXPECT_EQ(StatFile(At("a.eng")), first);  // nothing changed, nothing differs
  Put("a.eng", "three");
  const auto second = StatFile(At("a.eng"));
  ASSERT_TRUE(second.has_value());
  EXPECT_NE(second, first);
  // Same size, written anew by a replacement: another file under the old name.
  ReplaceFileSafely(At("a.eng"), "THREE", "");
  const auto third = StatFile(At("a.eng"));
  ASSERT_TRUE(third.has_value());
  EXPECT_EQ(third->size, 5);
  EXPECT_NE(third, second);
}

TEST_F(FilesTest, StatFileOnlyForFiles) {
  fs::create_directory(PathOf("dir.eng"));
  EXPECT_FALSE(StatFile(At("dir.eng")).has_value());
  EXPECT_FALSE(StatFile(At("missing.eng")).has_value());
}

TEST_F(FilesTest, MoveFileNoReplaceMovesTheFile) {
  Put("a.eng", "old");
  ASSERT_TRUE(MoveFileNoReplace(At("a.eng"), At("a.eng.bak")));
  EXPECT_FALSE(Has("a.eng"));
  EXPECT_EQ(Get("a.eng.bak"), "old");
}

TEST_F(FilesTest, MoveFileNoReplaceLeavesAnExistingTarget) {
  Put("a.eng", "new");
  Put("a.eng.bak", "precious backup");
  EXPECT_FALSE(MoveFileNoReplace(At("a.eng"), At("a.eng.bak")));
  EXPECT_EQ(Get("a.eng"), "new");
  EXPECT_EQ(Get("a.eng.bak"), "precious backup");
}

TEST_F(FilesTest, MoveFileNoReplaceFailsForMissingFilesAndFolders) {
  EXPECT_FALSE(MoveFileNoReplace(At("missing.eng"), At("x.eng")));
  fs::create_directory(PathOf("dir"));
  EXPECT_FALSE(MoveFileNoReplace(At("dir"), At("dir2")));
  EXPECT_TRUE(Has("dir"));
  EXPECT_FALSE(Has("dir2"));
  EXPECT_FALSE(Has("x.eng"));
}

TEST_F(FilesTest, ReadWholeFileGivesEveryByte) {
  const std::string bytes(
      "\xFF\xFE"
      "S\0i\0\r\0\n\0\x1A\0",
      12);
  Put("u.eng", bytes);
  EXPECT_EQ(ReadWholeFile(At("u.eng")), bytes);
  Put("empty.eng", "");
  EXPECT_EQ(ReadWholeFile(At("empty.eng")), "");
}

TEST_F(FilesTest, ReadWholeFileFailsNamingTheFile) {
  fs::create_directory(PathOf("dir.eng"));
  for (const char* name : {"missing.eng", "dir.eng"}) {
    try {
      ReadWholeFile(At(name));
      ADD_FAILURE() << name << " was read";
    } catch (const FileError& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot open file " + At(name));
    }
  }
}

TEST_F(FilesTest, WriteWholeFileCreatesAndEmpties) {
  WriteWholeFile(At("n.eng"), std::string("a\0b\r\n", 5));
  EXPECT_EQ(Get("n.eng"), std::string("a\0b\r\n", 5));
  WriteWholeFile(At("n.eng"), "c");
  EXPECT_EQ(Get("n.eng"), "c");
}

TEST_F(FilesTest, WriteWholeFileFailures) {
  try {
    WriteWholeFile(At("missing/n.eng"), "x");
    ADD_FAILURE() << "written into a missing folder";
  } catch (const FileError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create file " + At("missing/n.eng"));
  }
  FailStep write(FileStep::Write);
  try {
    WriteWholeFile(At("n.eng"), "x");
    ADD_FAILURE() << "the write fault was not reported";
  } catch (const FileError& e) {
    EXPECT_EQ(std::string(e.what()), "Stream write error");
  }
}

TEST_F(FilesTest, ReplaceKeepsTheOldContentAsBackup) {
  Put("a.eng", "old");
  EXPECT_TRUE(ReplaceFileSafely(At("a.eng"), "new", At("a.eng.bak")));
  EXPECT_EQ(Get("a.eng"), "new");
  EXPECT_EQ(Get("a.eng.bak"), "old");
  EXPECT_EQ(EntryCount(), 2u);  // no temporary file left
}

TEST_F(FilesTest, ReplacingAgainLeavesTheBackupAsItWas) {
  // The backup may be a second name of the old file: writing the new content must
  // never reach it.
  Put("a.eng", "one");
  ASSERT_TRUE(ReplaceFileSafely(At("a.eng"), "two", At("a.eng.bak")));
  EXPECT_FALSE(ReplaceFileSafely(At("a.eng"), "three", At("a.eng.bak")));
  EXPECT_EQ(Get("a.eng"), "three");
  EXPECT_EQ(Get("a.eng.bak"), "one");
}

TEST_F(FilesTest, ReplaceNeverWritesOverAnExistingBackup) {
  Put("a.eng", "old");
  Put("a.eng.bak", "earlier backup");
  EXPECT_FALSE(ReplaceFileSafely(At("a.eng"), "new", At("a.eng.bak")));
  EXPECT_EQ(Get("a.eng"), "new");
  EXPECT_EQ(Get("a.eng.bak"), "earlier backup");
}

TEST_F(FilesTest, ReplaceWithoutBackupOrOldFile) {
  Put("a.eng", "old");
  EXPECT_FALSE(ReplaceFileSafely(At("a.eng"), "new", ""));
  EXPECT_EQ(Get("a.eng"), "new");
  EXPECT_FALSE(ReplaceFileSafely(At("fresh.eng"), "first", At("fresh.eng.bak")));
  EXPECT_EQ(Get("fresh.eng"), "first");
  EXPECT_FALSE(Has("fresh.eng.bak"));
  EXPECT_EQ(EntryCount(), 2u);
}

TEST_F(FilesTest, ReplaceRefusesAFolder) {
  fs::create_directory(PathOf("dir.eng"));
  EXPECT_THROW(ReplaceFileSafely(At("dir.eng"), "x", At("dir.eng.bak")), FileError);
  EXPECT_TRUE(fs::is_directory(PathOf("dir.eng")));
  EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(FilesTest, ReplaceFailingAtAnyStepKeepsTheOldFile) {
  struct Case {
    FileStep step;
    const char* message;
    bool backupMade;
  };
  const Case cases[] = {
      {FileStep::CreateTemp, "Cannot create file ", false},
      {FileStep::Write, "Cannot write file ", false},
      {FileStep::Sync, "Cannot write file ", false},
      {FileStep::Backup, "Cannot create backup file ", false},
      {FileStep::Replace, "Cannot replace file ", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Put("a.eng", "old");
    std::error_code ec;
    fs::remove(PathOf("a.eng.bak"), ec);
    {
      FailStep fail(c.step);
      try {
        ReplaceFileSafely(At("a.eng"), "new", At("a.eng.bak"));
        ADD_FAILURE() << "no failure";
      } catch (const FileError& e) {
        const std::string named = c.step == FileStep::Backup ? At("a.eng.bak") : At("a.eng");
        EXPECT_EQ(std::string(e.what()), c.message + named);
      }
    }
    EXPECT_EQ(Get("a.eng"), "old");
    EXPECT_EQ(Has("a.eng.bak"), c.backupMade);
    if (c.backupMade) {
      EXPECT_EQ(Get("a.eng.bak"), "old");
    }
    EXPECT_EQ(EntryCount(), c.backupMade ? 2u : 1u);  // the temporary file is gone
  }
}

TEST_F(FilesTest, ReplaceFailsWhenTheBackupCannotBeMade) {
  Put("a.eng", "old");
  EXPECT_THROW(ReplaceFileSafely(At("a.eng"), "new", At("missing/a.eng.bak")), FileError);
  EXPECT_EQ(Get("a.eng"), "old");
  EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(FilesTest, ReplaceKeepsAReadOnlyFileReadOnly) {
  Put("ro.eng", "old");
  fs::permissions(PathOf("ro.eng"),
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  const auto writable = [&](const char* name) {
    return (fs::status(PathOf(name)).permissions() & fs::perms::owner_write) != fs::perms::none;
  };
  ASSERT_FALSE(writable("ro.eng"));
  EXPECT_TRUE(ReplaceFileSafely(At("ro.eng"), "new", At("ro.eng.bak")));
  EXPECT_EQ(Get("ro.eng"), "new");
  EXPECT_EQ(Get("ro.eng.bak"), "old");
  EXPECT_FALSE(writable("ro.eng"));
  EXPECT_FALSE(writable("ro.eng.bak"));
}

TEST_F(FilesTest, NamesOutsideEveryAnsiCodePageWork) {
  // Cyrillic, CJK and a character beyond the 16-bit range.
  const std::string name = "\xD0\x9B\xD0\xBE\xD0\xBA\xD0\xBE_\xE6\x97\xA5\xF0\x9F\x9A\x82.eng";
  const std::string path = At(name);
  WriteWholeFile(path, "one");
  EXPECT_EQ(Get(name), "one");
  EXPECT_TRUE(FileExists(path));
  EXPECT_EQ(ReadWholeFile(path), "one");
  EXPECT_EQ(FolderEntries(Folder()), std::vector<std::string>{name});
  EXPECT_TRUE(ReplaceFileSafely(path, "two", path + ".bak"));
  EXPECT_EQ(Get(name + ".bak"), "one");
  ASSERT_TRUE(MoveFileNoReplace(path, At(name + ".1.bak")));
  EXPECT_EQ(Get(name + ".1.bak"), "two");
  const std::string folder = "\xE6\x97\xA5\xE6\x9C\xAC";
  fs::create_directory(PathOf(folder));
  ASSERT_TRUE(SetCurrentFolder(At(folder)));
  EXPECT_TRUE(fs::equivalent(PathFromUtf8(GetCurrentFolder()), PathOf(folder)));
}

}  // namespace
}  // namespace dravik
