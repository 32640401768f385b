/*
 * Exercises file functions on real files: telling versions of a file and kinds of path apart,
 * listing folders, finding names given in 8-bit text, and replacing files with a backup. Every
 * test has its own temporary folder, filled through the fixture. Names are UTF-8 throughout,
 * except for the lookups that start from Windows-1252 bytes. Where Windows and other systems treat
 * names differently, the expectations differ too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/Ascii.h"
#include "platform/Files.h"
#include "support/TempFolder.h"

namespace dravik {
namespace {

namespace fs = std::filesystem;

// A path built from plain char would be read in the ANSI code page on Windows; char8_t marks the
// bytes as UTF-8 on every system.
fs::path FsPath(const std::string& utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

class FileLookup : public testing::Test {
 protected:
  test::TempFolder folder;
};

TEST_F(FileLookup, StatFileTellsVersionsOfAFileApart) {
  const std::string path = folder.Write("a.eng", "one");
  const auto first = StatFile(path);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->size, 3);
  EXPECT_EQ(StatFile(path), first);  // nothing changed, nothing differs
  folder.Write("a.eng", "three");
  const auto second = StatFile(path);
  ASSERT_TRUE(second.has_value());
  EXPECT_NE(second, first);
  // The same size, but a new file under the old name.
  ReplaceFileSafely(path, "THREE", "");
  const auto third = StatFile(path);
  ASSERT_TRUE(third.has_value());
  EXPECT_EQ(third->size, 5);
  EXPECT_NE(third, second);
}

TEST_F(FileLookup, StatFileOnlyForFiles) {
  // Writing x creates a folder with a vehicle's extension, so the name alone cannot decide the
  // answer.
  folder.Write("dir.eng/x", "");
  EXPECT_FALSE(StatFile(folder.Path("dir.eng")).has_value());
  EXPECT_FALSE(StatFile(folder.Path("missing.eng")).has_value());
}

TEST_F(FileLookup, LookUpPathTellsFilesFromFoldersAndKnowsOneFolderByAnyPath) {
  folder.Write("T/a.eng", "x");
  const PathStatus file = LookUpPath(folder.Path("T/a.eng"));
  EXPECT_EQ(file.kind, PathKind::File);
  const PathStatus dir = LookUpPath(folder.Path("T"));
  EXPECT_EQ(dir.kind, PathKind::Folder);
  EXPECT_NE(dir.key, file.key);
  // Another spelling of the same folder has the same key.
  const PathStatus again = LookUpPath(folder.Path("T/../T/"));
  EXPECT_EQ(again.kind, PathKind::Folder);
  EXPECT_EQ(again.key, dir.key);
  // The key must also tell folders apart: the parent of T has another one.
  EXPECT_NE(LookUpPath(folder.Folder()).key, dir.key);
}

TEST_F(FileLookup, LookUpPathOfNothingIsMissing) {
  EXPECT_EQ(LookUpPath(folder.Path("missing")).kind, PathKind::Missing);
  EXPECT_EQ(LookUpPath(folder.Path("missing/deeper")).kind, PathKind::Missing);
  // A missing path is an ordinary answer and carries no reason, unlike a failed listing.
  EXPECT_TRUE(LookUpPath(folder.Path("missing")).reason.empty());
}

TEST_F(FileLookup, ListFolderGivesEveryNameAndMarksPlainFiles) {
  folder.Write("b.eng", "");
  folder.Write("a.s", "");
  folder.Write("Sub/x", "");
  std::vector<FolderEntry> entries;
  std::string reason;
  ASSERT_TRUE(ListFolder(folder.Folder(), entries, reason)) << reason;
  // Sorted by bytes because a listing has no promised order; the capital puts Sub first. The x
  // inside Sub is not listed, as only one level is read.
  std::sort(entries.begin(), entries.end(),
            [](const FolderEntry& x, const FolderEntry& y) { return x.name < y.name; });
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "Sub");
  EXPECT_FALSE(entries[0].plainFile);
  EXPECT_EQ(entries[1].name, "a.s");
  EXPECT_EQ(entries[2].name, "b.eng");
  // The file systems tests run on tell file types in their listings.
  EXPECT_TRUE(entries[1].plainFile);
  EXPECT_TRUE(entries[2].plainFile);
}

TEST_F(FileLookup, ListFolderOfAMissingFolderFailsWithTheReason) {
  // The entry put in beforehand shows that a failed call empties the list, so a caller never sees
  // names from an earlier folder.
  std::vector<FolderEntry> entries = {{"stale", true}};
  std::string reason;
  EXPECT_FALSE(ListFolder(folder.Path("missing"), entries, reason));
  EXPECT_FALSE(reason.empty());
  EXPECT_TRUE(entries.empty());
}

TEST_F(FileLookup, NamesOutsideEveryAnsiCodePageWork) {
  // Cyrillic, CJK and a character beyond the 16-bit range.
  const std::string name = "\xD0\x9B\xD0\xBE\xD0\xBA\xD0\xBE_\xE6\x97\xA5\xF0\x9F\x9A\x82.eng";
  const std::string path = folder.Path(name);
  WriteWholeFile(path, "one");
  EXPECT_EQ(folder.Read(name), "one");
  EXPECT_TRUE(FileExists(path));
  EXPECT_EQ(ReadWholeFile(path), "one");
  // This has to come before the replacement, which adds a backup to the folder.
  EXPECT_EQ(FolderEntries(folder.Folder()), std::vector<std::string>{name});
  EXPECT_TRUE(ReplaceFileSafely(path, "two", path + ".bak"));
  EXPECT_EQ(folder.Read(name + ".bak"), "one");
  ASSERT_TRUE(MoveFileNoReplace(path, folder.Path(name + ".1.bak")));
  EXPECT_EQ(folder.Read(name + ".1.bak"), "two");

  const std::string sub = "\xE6\x97\xA5\xE6\x9C\xAC";
  folder.Write(sub + "/x", "");
  const std::string before = GetCurrentFolder();
  ASSERT_TRUE(SetCurrentFolder(folder.Path(sub)));
  const std::string now = GetCurrentFolder();
  // The current folder belongs to the whole process, so it is set back before anything is checked.
  // The comparison asks whether both paths are one folder, since the system may spell the path
  // differently.
  SetCurrentFolder(before);
  EXPECT_TRUE(fs::equivalent(FsPath(now), FsPath(folder.Path(sub))));
}

struct AnsiNameCase {
  const char* name;
  std::vector<std::string> onDisk;
  std::string asked;  // in Windows-1252
  std::optional<std::string> found;
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second testing::Test
// beside the one from FileLookup.
class AnsiNames : public FileLookup, public testing::WithParamInterface<AnsiNameCase> {};

TEST_P(AnsiNames, AreLookedUpAsUtf8FirstThenAsTheirBytes) {
  // Z\xFCrich.sd is first converted, so \xFC becomes \xC3\xBC, and only if no such file exists are
  // the bytes taken as they stand. With both files on disk the converted name therefore wins. A
  // name that is already UTF-8 is found by its bytes, and case is ignored in either form.
  const AnsiNameCase& c = GetParam();
  for (const std::string& name : c.onDisk) {
    folder.Write(name, name);
  }
  const std::optional<std::string> found =
      FindFileByAnsiName(folder.Folder() + FolderSeparator(), c.asked);
#if defined(_WIN32)
  // Names that differ only in case name one file there: either spelling finds it.
  ASSERT_EQ(found.has_value(), c.found.has_value());
  if (found) {
    EXPECT_TRUE(EqualsIgnoringAsciiCase(*found, *c.found)) << *found;
  }
#else
  EXPECT_EQ(found, c.found);
#endif
}

// "Zürich": \xFC in Windows-1252, \xC3\xBC in UTF-8.
const AnsiNameCase kAnsiNameCases[] = {
    {"ConvertedFromTheCodePage",
     {"Kesselwagen_Z\xC3\xBCrich.sd"},
     "Kesselwagen_Z\xFCrich.sd",
     "Kesselwagen_Z\xC3\xBCrich.sd"},
    {"ConvertedAndIgnoringCase",
     {"kesselwagen_z\xC3\xBCrich.sd"},
     "Kesselwagen_Z\xFCrich.SD",
     "kesselwagen_z\xC3\xBCrich.sd"},
    {"AlreadyUtf8InTheFile", {"Z\xC3\xBCrich.sd"}, "Z\xC3\xBCrich.sd", "Z\xC3\xBCrich.sd"},
    {"PlainAscii", {"loco.sd"}, "LOCO.sd", "loco.sd"},
    {"Missing", {"Zurich.sd"}, "Z\xFCrich.sd", std::nullopt},
#if !defined(_WIN32)
    // Windows keeps names in UTF-16: no name there is raw 8-bit.
    {"RawBytesOnDisk", {"Z\xFCrich.sd"}, "Z\xFCrich.sd", "Z\xFCrich.sd"},
    {"Utf8BeforeRawBytes",
     {"Z\xFCrich.sd", "Z\xC3\xBCrich.sd"},
     "Z\xFCrich.sd",
     "Z\xC3\xBCrich.sd"},
#endif
};

INSTANTIATE_TEST_SUITE_P(FileLookup, AnsiNames, testing::ValuesIn(kAnsiNameCases),
                         [](const testing::TestParamInfo<AnsiNameCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(FileLookup, AReadOnlyFileIsReplacedAndItAndItsBackupStayReadOnly) {
  const std::string path = folder.Write("ro.eng", "old");
  fs::permissions(FsPath(path),
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  // Looks at the permission bit instead of trying to write, because the superuser can write to a
  // read-only file.
  const auto writable = [&](const std::string& p) {
    return (fs::status(FsPath(p)).permissions() & fs::perms::owner_write) != fs::perms::none;
  };
  // Without this check the test could pass on a file that never became read-only.
  ASSERT_FALSE(writable(path));
  EXPECT_TRUE(ReplaceFileSafely(path, "new", path + ".bak"));
  EXPECT_EQ(folder.Read("ro.eng"), "new");
  EXPECT_EQ(folder.Read("ro.eng.bak"), "old");
  EXPECT_FALSE(writable(path));
  EXPECT_FALSE(writable(path + ".bak"));
}

}  // namespace
}  // namespace dravik
