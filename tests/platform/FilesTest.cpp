/*
 * Checks the platform file functions against real files in a temporary folder: existence, current
 * folder, path splitting, listing, lookup, moving, whole-file reading and writing, and safe
 * replacement. A test seeds the folder, calls a function, then reads back contents, entry lists or
 * inodes, so that what had to stay untouched is checked as well as what changed. The current
 * folder and the file fault hook are process-wide, so fixtures put both back after a test. Cases
 * that rest on POSIX links, modes, owners or case-sensitive names are compiled only outside
 * Windows.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "platform/Errors.h"
#include "platform/Files.h"
#include "support/TempFolder.h"
#include "support/PrintName.h"

namespace dravik {
namespace {

using ::dravik::test::PrintTo;

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Googletest builds a new fixture object for each test, so every test starts with its own folder
// and can compare the whole entry list with what it wrote itself.
class FilesTest : public testing::Test {
 protected:
  // The hook is global and the tests install lambdas that capture locals by reference, so it must
  // be gone before the next test. TearDown runs even when an ASSERT or FAIL leaves the test body
  // early.
  void TearDown() override { SetFileFaultHook(nullptr); }

  Names Entries() const { return FolderEntries(folder.Folder()); }

  // Gives 0 when the file can't be looked up, so two missing files would compare equal. Tests that
  // compare inodes therefore read the contents too.
  std::uint64_t Inode(const std::string& name) const {
    const auto id = StatFile(folder.Path(name));
    return id ? id->inode : 0;
  }

  test::TempFolder folder;
};

// --- existence ---

TEST_F(FilesTest, FileExistsOnlyForFiles) {
  folder.Write("file", "x");
  // Write makes the folders in the path, which is how the tests get a subfolder.
  folder.Write("sub/inner", "");
  EXPECT_TRUE(FileExists(folder.Path("file")));
  EXPECT_FALSE(FileExists(folder.Path("sub")));
  EXPECT_FALSE(FileExists(folder.Path("missing")));
  EXPECT_FALSE(FileExists(""));
  EXPECT_TRUE(PathExists(folder.Path("sub")));
  EXPECT_FALSE(PathExists(folder.Path("missing")));
}

#if !defined(_WIN32)
// Windows makes symbolic links only with a privilege ordinary users lack.
TEST_F(FilesTest, LinksCountByWhatTheyNameAndDanglingOnesStillExist) {
  folder.Write("file", "x");
  // FileExists follows a link and PathExists does not. A link to nothing is thus no file, yet its
  // name is taken, which matters to code looking for a free name.
  fs::create_symlink(folder.Path("file"), folder.Path("link"));
  fs::create_symlink(folder.Path("gone"), folder.Path("dangling"));
  EXPECT_TRUE(FileExists(folder.Path("link")));
  EXPECT_FALSE(FileExists(folder.Path("dangling")));
  EXPECT_TRUE(PathExists(folder.Path("dangling")));
}
#endif

// --- current folder ---

class CurrentFolderTest : public FilesTest {
 protected:
  CurrentFolderTest() : saved_(GetCurrentFolder()) {}
  // Runs before the base class destroys its folder member, so the process has left the temporary
  // folder by then; Windows refuses to remove a folder that is current.
  ~CurrentFolderTest() override { SetCurrentFolder(saved_); }

 private:
  std::string saved_;
};

TEST_F(CurrentFolderTest, SetThenGetAndRelativeNamesFollow) {
  folder.Write("here.eng", "x");
  ASSERT_TRUE(SetCurrentFolder(folder.Folder()));
  const std::string current = GetCurrentFolder();
  // Compares the folders themselves and not their spelling, because the system may report a path
  // with its symbolic links resolved.
  EXPECT_TRUE(fs::equivalent(current, folder.Folder()));
  // No separator at the end, so a caller has to add one before joining a name.
  EXPECT_FALSE(IsFolderSeparator(current.back()));
  EXPECT_TRUE(FileExists("here.eng"));
}

TEST_F(CurrentFolderTest, MissingFolderIsRefusedAndNothingChanges) {
  const std::string before = GetCurrentFolder();
  EXPECT_FALSE(SetCurrentFolder(folder.Path("missing")));
  folder.Write("file", "");
  // A path that exists but is a file must be refused just like a missing one.
  EXPECT_FALSE(SetCurrentFolder(folder.Path("file")));
  EXPECT_EQ(GetCurrentFolder(), before);
}

// --- folder and name parts ---

struct PartsCase {
  const char* path;
  const char* folder;
  const char* name;
};

class PathParts : public testing::TestWithParam<PartsCase> {};

// The folder part keeps its closing separator, so folder plus name gives the path back unchanged:
// "Loco/" and "" for "Loco/", "" and "loco.eng" for a bare name.
TEST_P(PathParts, SplitAtTheLastSeparator) {
  EXPECT_EQ(FolderPart(GetParam().path), GetParam().folder);
  EXPECT_EQ(NamePart(GetParam().path), GetParam().name);
}

// The mixed rows show that the last separator of either kind decides: "Loco\Shapes/loco.sd" splits
// at the slash, "Loco/Shapes\loco.sd" at the backslash. The last row has its dot in the folder,
// where it must not affect the split.
INSTANTIATE_TEST_SUITE_P(
    Files, PathParts,
    testing::Values(PartsCase{"C:\\Trains\\Trainset\\Loco\\loco.eng",
                              "C:\\Trains\\Trainset\\Loco\\", "loco.eng"},
                    PartsCase{"/home/u/Trainset/Loco/loco.eng", "/home/u/Trainset/Loco/",
                              "loco.eng"},
                    PartsCase{"Loco\\Shapes/loco.sd", "Loco\\Shapes/", "loco.sd"},
                    PartsCase{"Loco/Shapes\\loco.sd", "Loco/Shapes\\", "loco.sd"},
                    PartsCase{"loco.eng", "", "loco.eng"}, PartsCase{"Loco/", "Loco/", ""},
                    PartsCase{"\\", "\\", ""}, PartsCase{"", "", ""},
                    PartsCase{"/a.b/c", "/a.b/", "c"}));

TEST(FilesSeparators, SlashAndBackslashEndAFolder) {
  EXPECT_TRUE(IsFolderSeparator('/'));
  EXPECT_TRUE(IsFolderSeparator('\\'));
  EXPECT_FALSE(IsFolderSeparator('.'));
#if defined(_WIN32)
  EXPECT_TRUE(IsFolderSeparator(':'));
#else
  // Outside Windows a colon is an ordinary character of a file name.
  EXPECT_FALSE(IsFolderSeparator(':'));
  EXPECT_EQ(FolderSeparator(), '/');
#endif
}

// --- folder entries and case-blind lookup ---

TEST_F(FilesTest, FolderEntriesAreSortedAndWithoutDots) {
  folder.Write("b", "");
  folder.Write("a", "");
  folder.Write("C/x", "");
  // The order is by byte value, so "C" (0x43) comes before "a" (0x61), whatever order the files
  // were made in. Folders are listed along with files.
  EXPECT_EQ(Entries(), (Names{"C", "a", "b"}));
  // A missing folder gives an empty list and no error, so the result alone can't tell it from an
  // empty folder.
  EXPECT_TRUE(FolderEntries(folder.Path("missing")).empty());
}

#if !defined(_WIN32)
// On Windows the names are one name; PathRulesWin32Test has the rules there.
TEST_F(FilesTest, FindFileIgnoringCasePrefersTheExactName) {
  folder.Write("LOCO.SD", "");
  folder.Write("Loco.sd", "");
  folder.Write("loco.SD/x", "");  // a folder never counts
  const std::string base = folder.Folder() + "/";
  // LOCO.SD comes first in byte order, yet the exact spelling wins.
  EXPECT_EQ(FindFileIgnoringCase(base, "Loco.sd"), "Loco.sd");
  // With no exact file, both LOCO.SD and Loco.sd match; the first in byte order is expected, since
  // "O" (0x4F) is below "o" (0x6F). A fixed choice keeps the result independent of the order in
  // which the disk lists names.
  EXPECT_EQ(FindFileIgnoringCase(base, "loco.sd"), "LOCO.SD");
  EXPECT_EQ(FindFileIgnoringCase(base, "other.sd"), std::nullopt);
}
#endif

// --- moving without replacing ---

TEST_F(FilesTest, MoveFileNoReplaceMoves) {
  folder.Write("loco.eng", "old content");
  EXPECT_TRUE(MoveFileNoReplace(folder.Path("loco.eng"), folder.Path("loco.eng.bak")));
  EXPECT_EQ(Entries(), Names{"loco.eng.bak"});
  EXPECT_EQ(folder.Read("loco.eng.bak"), "old content");
}

TEST_F(FilesTest, MoveFileNoReplaceFailsAndTheExistingTargetSurvives) {
  folder.Write("loco.eng", "new");
  // The length is given because a plain literal would end at the zero byte: 12 characters of text,
  // the zero and 0xFF make 14.
  folder.Write("loco.eng.bak", std::string("older backup\0\xFF", 14));
  const std::uint64_t inode = Inode("loco.eng.bak");
  EXPECT_FALSE(MoveFileNoReplace(folder.Path("loco.eng"), folder.Path("loco.eng.bak")));
  EXPECT_EQ(folder.Read("loco.eng.bak"), std::string("older backup\0\xFF", 14));
  // The same inode shows that the target was never replaced, not even by a file with equal bytes.
  EXPECT_EQ(Inode("loco.eng.bak"), inode);
  EXPECT_EQ(folder.Read("loco.eng"), "new");
}

TEST_F(FilesTest, MoveFileNoReplaceFailsOntoAFolder) {
  folder.Write("loco.eng", "x");
  folder.Write("loco.eng.bak/inner", "keep");
  EXPECT_FALSE(MoveFileNoReplace(folder.Path("loco.eng"), folder.Path("loco.eng.bak")));
  EXPECT_EQ(folder.Read("loco.eng"), "x");
  EXPECT_EQ(folder.Read("loco.eng.bak/inner"), "keep");
}

TEST_F(FilesTest, MoveFileNoReplaceFailsForMissingSourceOrFolder) {
  // A missing source and a missing target folder are both reported by the return value, without an
  // exception, and the source stays where it was.
  EXPECT_FALSE(MoveFileNoReplace(folder.Path("missing"), folder.Path("target")));
  EXPECT_FALSE(folder.Exists("target"));
  folder.Write("loco.eng", "x");
  EXPECT_FALSE(MoveFileNoReplace(folder.Path("loco.eng"), folder.Path("none/target")));
  EXPECT_EQ(folder.Read("loco.eng"), "x");
}

TEST_F(FilesTest, MoveFileNoReplaceOntoItselfKeepsTheFile) {
  folder.Write("loco.eng", "x");
  // The result is left open on purpose; what counts is that the file survives.
  MoveFileNoReplace(folder.Path("loco.eng"), folder.Path("loco.eng"));
  EXPECT_EQ(folder.Read("loco.eng"), "x");
}

// --- reading and writing whole files ---

TEST_F(FilesTest, ReadWholeFileGivesEveryByte) {
  // Seven bytes that a text-mode or decoding reader would alter: a UTF-16 byte order mark, a zero,
  // a carriage return with line feed, and a lone high byte.
  const std::string bytes("\xFF\xFE\0a\r\n\x80", 7);
  EXPECT_EQ(ReadWholeFile(folder.Write("a", bytes)), bytes);
  EXPECT_EQ(ReadWholeFile(folder.Write("empty", "")), "");
}

TEST_F(FilesTest, ReadWholeFileRefusesWhatIsNoFileNamingIt) {
  folder.Write("sub/x", "");
  std::vector<const char*> names = {"missing", "sub"};
#if !defined(_WIN32)
  // Opening a FIFO for reading normally blocks until a writer comes, so a reader that doesn't
  // refuse it first would hang the test here.
  ASSERT_EQ(::mkfifo(folder.Path("fifo").c_str(), 0600), 0);
  names.push_back("fifo");
#endif
  for (const char* name : names) {
    const std::string path = folder.Path(name);
    try {
      ReadWholeFile(path);
      // ADD_FAILURE lets the loop go on to the remaining names, where FAIL would return from the
      // test.
      ADD_FAILURE() << "no error for " << name;
    } catch (const FileError& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot open file " + path);
    }
  }
}

TEST_F(FilesTest, WriteWholeFileCreatesAndEmpties) {
  const std::string path = folder.Path("a");
  WriteWholeFile(path, "a long first content");
  // The second content is 2 bytes against 20 before, so a write that didn't empty the file first
  // would leave 18 old bytes behind.
  WriteWholeFile(path, std::string("b\0", 2));
  EXPECT_EQ(folder.Read("a"), std::string("b\0", 2));
}

TEST_F(FilesTest, WriteWholeFileErrorsNameTheFile) {
  folder.Write("sub/x", "");
  // Two ways for creation to fail, a missing parent folder and a path that is itself a folder,
  // with the same message for both.
  for (const std::string& path : {folder.Path("none/a"), folder.Path("sub")}) {
    try {
      WriteWholeFile(path, "x");
      ADD_FAILURE() << "no error for " << path;
    } catch (const FileError& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot create file " + path);
    }
  }
}

TEST_F(FilesTest, WriteWholeFileShortWriteIsAStreamWriteError) {
  std::error_code ec;
  if (!fs::exists("/dev/full", ec)) {
    GTEST_SKIP() << "no /dev/full";
  }
  try {
    // /dev/full opens normally and fails on writing, so this reaches the error after a successful
    // open, whose message carries no path. A single byte may wait in a buffer, so a failed flush
    // or close has to be noticed as well.
    WriteWholeFile("/dev/full", "x");
    FAIL() << "no error";
  } catch (const FileError& e) {
    EXPECT_EQ(std::string(e.what()), "Stream write error");
  }
}

// --- safe replacement ---

TEST_F(FilesTest, ReplaceFileSafelyPutsTheNewContentInPlace) {
  const std::string path = folder.Write("loco.eng", "old");
  // The result tells whether a backup was made, not whether the replacement worked; failures
  // throw. An empty backup name asks for none.
  EXPECT_FALSE(ReplaceFileSafely(path, "new content", ""));
  EXPECT_EQ(folder.Read("loco.eng"), "new content");
  // The full entry list also proves that no temporary file is left beside the target.
  EXPECT_EQ(Entries(), Names{"loco.eng"});
}

TEST_F(FilesTest, ReplaceFileSafelyCreatesAMissingFileWithoutBackup) {
  // With no old file there is nothing to back up, so the backup name given stays unused and the
  // result is false.
  EXPECT_FALSE(ReplaceFileSafely(folder.Path("new.eng"), "x", folder.Path("new.eng.bak")));
  EXPECT_EQ(Entries(), Names{"new.eng"});
  EXPECT_EQ(folder.Read("new.eng"), "x");
}

TEST_F(FilesTest, ReplaceFileSafelyKeepsTheOldFileAsBackupByLink) {
  const std::string path = folder.Write("loco.eng", "old");
  const std::uint64_t oldInode = Inode("loco.eng");
  EXPECT_TRUE(ReplaceFileSafely(path, "new", folder.Path("loco.eng.bak")));
  EXPECT_EQ(folder.Read("loco.eng"), "new");
  EXPECT_EQ(folder.Read("loco.eng.bak"), "old");
  // The backup takes over the old inode and the new content lives in another file, so the old
  // bytes are never copied or rewritten.
  EXPECT_EQ(Inode("loco.eng.bak"), oldInode) << "the backup is the old file itself";
  EXPECT_NE(Inode("loco.eng"), oldInode);
  EXPECT_EQ(Entries(), (Names{"loco.eng", "loco.eng.bak"}));
}

TEST_F(FilesTest, ReplaceFileSafelyLeavesAnExistingBackupNameAlone) {
  const std::string path = folder.Write("loco.eng", "old");
  folder.Write("loco.eng.bak", "first backup");
  folder.Write("loco.eng.1.bak/x", "");
  // A taken backup name, by a file or by a folder, does not stop the replacement: the new content
  // goes in and the result is false. This differs from a backup step that fails, which
  // ReplaceFaults expects to throw.
  EXPECT_FALSE(ReplaceFileSafely(path, "new", folder.Path("loco.eng.bak")));
  EXPECT_FALSE(ReplaceFileSafely(path, "newer", folder.Path("loco.eng.1.bak")));
  EXPECT_EQ(folder.Read("loco.eng"), "newer");
  EXPECT_EQ(folder.Read("loco.eng.bak"), "first backup");
  EXPECT_TRUE(fs::is_directory(folder.Path("loco.eng.1.bak")));
}

#if !defined(_WIN32)
// Windows: PathRulesWin32Test, for the attributes.
TEST_F(FilesTest, ReplaceFileSafelyKeepsThePermissions) {
  // Read-only stays read-only, group-shared stays shared, private stays private.
  for (const mode_t mode : {0640u, 0444u, 0664u, 0600u, 0755u}) {
    // The loop reuses one name, so the chmod at its end restores write permission; after 0444 an
    // ordinary user couldn't write the file again.
    const std::string path = folder.Write("loco.eng", "old");
    // Set explicitly, because the umask would otherwise take bits away from the mode of a new
    // file.
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    ReplaceFileSafely(path, "new", "");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type and keeps the permission, set-id and sticky bits.
    EXPECT_EQ(st.st_mode & 07777, mode) << std::oct << mode;
    EXPECT_EQ(folder.Read("loco.eng"), "new");
    ::chmod(path.c_str(), 0644);
  }
}

// A group other than the one new files get, that this process may give a file: any one
// for the superuser, else a supplementary group of the user; -1 when there is none.
gid_t OtherGroup() {
  // The superuser may give a file to any group number, so it takes 34, or 37 when 34 is already
  // its own group.
  if (::geteuid() == 0) {
    return ::getegid() == 34 ? 37 : 34;
  }
  // The first call, with size 0, only counts the groups; the second fills the vector and gives the
  // final length.
  std::vector<gid_t> groups(static_cast<std::size_t>(::getgroups(0, nullptr)));
  groups.resize(
      static_cast<std::size_t>(::getgroups(static_cast<int>(groups.size()), groups.data())));
  for (const gid_t g : groups) {
    if (g != ::getegid()) {
      return g;
    }
  }
  // The caller must test for this value, since chown takes -1 as "leave the group unchanged".
  return static_cast<gid_t>(-1);
}

// A new file normally belongs to the process's own user and group, so these values survive only if
// the replacement passes them on to the new file.
TEST_F(FilesTest, ReplaceFileSafelyKeepsTheOwnerAndGroup) {
  const gid_t group = OtherGroup();
  if (group == static_cast<gid_t>(-1)) {
    GTEST_SKIP() << "the user has no second group to give the file";
  }
  // The superuser may give the file to another user as well.
  const uid_t owner = ::geteuid() == 0 ? 1 : ::geteuid();
  const std::string path = folder.Write("loco.eng", "old");
  ASSERT_EQ(::chown(path.c_str(), owner, group), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0664), 0);
  EXPECT_TRUE(ReplaceFileSafely(path, "new", folder.Path("loco.eng.bak")));
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, owner);
  EXPECT_EQ(st.st_gid, group);
  EXPECT_EQ(st.st_mode & 07777, 0664u);
  EXPECT_EQ(folder.Read("loco.eng"), "new");
  ASSERT_EQ(::stat(folder.Path("loco.eng.bak").c_str(), &st), 0);
  EXPECT_EQ(st.st_gid, group);
}
#endif

TEST_F(FilesTest, ReplaceFileSafelyFailsOnAFolder) {
  folder.Write("loco.eng/inner", "keep");
  try {
    ReplaceFileSafely(folder.Path("loco.eng"), "new", folder.Path("loco.eng.bak"));
    FAIL() << "no error";
  } catch (const FileError& e) {
    // Only the path is looked for, which leaves the rest of the wording open.
    EXPECT_NE(std::string(e.what()).find(folder.Path("loco.eng")), std::string::npos);
  }
  EXPECT_EQ(folder.Read("loco.eng/inner"), "keep");
  EXPECT_EQ(Entries(), Names{"loco.eng"});
}

struct FaultCase {
  const char* name;
  FileStep step;
  Names entries;  // what the folder holds afterwards
};

// FilesTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ReplaceFaults : public FilesTest, public testing::WithParamInterface<FaultCase> {};

TEST_P(ReplaceFaults, LeaveTheOriginalWholeAndNoTemporaryFile) {
  const FaultCase& c = GetParam();
  const std::string path = folder.Write("loco.eng", "original content");
  const std::string backup = folder.Path("loco.eng.bak");
  int faults = 0;
  // Returning true makes the chosen step fail while the others run as usual. The comparison adds 1
  // for each time that step is reached.
  SetFileFaultHook([&](FileStep step, const std::string&) {
    faults += step == c.step;
    return step == c.step;
  });
  try {
    ReplaceFileSafely(path, "new content", backup);
    FAIL() << "no error";
  } catch (const FileError& e) {
    const std::string message = e.what();
    EXPECT_TRUE(message.find(path) != std::string::npos ||
                message.find(backup) != std::string::npos)
        << message;
  }
  // Exactly one hit proves that the step was reached and not tried again after failing.
  EXPECT_EQ(faults, 1);
  EXPECT_EQ(folder.Read("loco.eng"), "original content");
  EXPECT_EQ(Entries(), c.entries);
  if (folder.Exists("loco.eng.bak")) {
    EXPECT_EQ(folder.Read("loco.eng.bak"), "original content");
  }
}

// Up to and including the backup step, a failure leaves only the original. When the final
// replacement fails the backup has been made already, so both names exist and both hold the
// original content.
INSTANTIATE_TEST_SUITE_P(
    Files, ReplaceFaults,
    testing::Values(FaultCase{"CreateTemp", FileStep::CreateTemp, {"loco.eng"}},
                    FaultCase{"Write", FileStep::Write, {"loco.eng"}},
                    FaultCase{"Sync", FileStep::Sync, {"loco.eng"}},
                    FaultCase{"Backup", FileStep::Backup, {"loco.eng"}},
                    FaultCase{"Replace", FileStep::Replace, {"loco.eng", "loco.eng.bak"}}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

TEST_F(FilesTest, FaultHookSeesEveryStepInOrder) {
  const std::string path = folder.Write("loco.eng", "old");
  std::vector<FileStep> steps;
  SetFileFaultHook([&](FileStep step, const std::string&) {
    steps.push_back(step);
    return false;
  });
  EXPECT_TRUE(ReplaceFileSafely(path, "new", folder.Path("loco.eng.bak")));
  // The new content is written and synced before the backup or the target name is touched. Moving
  // Sync after Replace could leave a target with incomplete content after a crash.
  EXPECT_EQ(steps, (std::vector<FileStep>{FileStep::CreateTemp, FileStep::Write, FileStep::Sync,
                                          FileStep::Backup, FileStep::Replace}));
}

}  // namespace
}  // namespace dravik
