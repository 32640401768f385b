// The path rules of the Windows build: "\" and ":" end a folder part, drive-relative
// paths keep their colon, names compare without regard to case, and every name goes
// through the wide-character calls.
#if defined(_WIN32)

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <windows.h>

#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Locale.h"
#include "support/TempFolder.h"

namespace dravik {
namespace {

namespace fs = std::filesystem;

TEST(PathRulesWin32, SeparatorsAreBackslashSlashAndColon) {
  EXPECT_TRUE(IsFolderSeparator('\\'));
  EXPECT_TRUE(IsFolderSeparator('/'));
  EXPECT_TRUE(IsFolderSeparator(':'));
  EXPECT_FALSE(IsFolderSeparator('.'));
  // Both slashes are understood on input, but the backslash is the one handed out.
  EXPECT_EQ(FolderSeparator(), '\\');
}

// "C:a.eng" must split into "C:" and "a.eng" with nothing added, because "C:\a.eng" names a file
// in the root and not in the drive's current folder. Letter case is kept, and extra dots don't
// move the split.
TEST(PathRulesWin32, FolderAndNameParts) {
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
  };
  const Case cases[] = {
      {"C:\\Trains\\Loco\\a.eng", "C:\\Trains\\Loco\\", "a.eng"},
      {"C:\\x\\A.ENG", "C:\\x\\", "A.ENG"},
      {"C:\\x\\a.engold.eng", "C:\\x\\", "a.engold.eng"},
      {"C:a.eng", "C:", "a.eng"},
      {"c:loco.wag", "c:", "loco.wag"},
      {"C:\\", "C:\\", ""},
      {"C:", "C:", ""},
      {"a.eng", "", "a.eng"},
      {"\\\\server\\share\\x.wag", "\\\\server\\share\\", "x.wag"},
      {"C:/Trains/Loco/a.sd", "C:/Trains/Loco/", "a.sd"},
      {"..\\Shapes\\Loco.s", "..\\Shapes\\", "Loco.s"},
      {"C:\\Trains\\Loco\\a.eng.1.bak", "C:\\Trains\\Loco\\", "a.eng.1.bak"},
  };
  for (const Case& c : cases) {
    // The rows share one test, so the path is printed to tell which of them failed.
    EXPECT_EQ(FolderPart(c.path), c.folder) << c.path;
    EXPECT_EQ(NamePart(c.path), c.name) << c.path;
  }
}

// A fresh folder per test; the current folder is put back afterwards.
class PathRulesWin32Files : public testing::Test {
 protected:
  // The destructor body runs before dir is destroyed, so the test folder is no longer current when
  // its own destructor runs.
  ~PathRulesWin32Files() override { fs::current_path(saved_); }

  // "X:" for the drive of the test folder.
  std::string Drive() const { return dir.Folder().substr(0, 2); }
  // The folder with the separator at its end.
  std::string Folder() const { return dir.Folder() + "\\"; }
  // At gives the narrow path for the functions under test, PathOf the same path for
  // std::filesystem and the Win32 calls.
  std::string At(std::string_view name) const { return dir.Path(name); }
  fs::path PathOf(std::string_view name) const { return test::FsPath(dir.Path(name)); }
  // Counts with std::filesystem and not with FolderEntries, so the check doesn't lean on the code
  // under test.
  std::size_t EntryCount() const {
    return static_cast<std::size_t>(std::distance(
        fs::directory_iterator(test::FsPath(dir.Folder())), fs::directory_iterator()));
  }

  fs::path saved_ = fs::current_path();
  test::TempFolder dir;
};

// Drive() takes the first two characters as the drive, so the drive-relative tests need this
// layout; a network path would not have it.
TEST_F(PathRulesWin32Files, TheTestFolderIsOnADriveWithBackslashes) {
  const std::string folder = Folder();
  ASSERT_GE(folder.size(), 3u);
  EXPECT_EQ(folder[1], ':');
  EXPECT_EQ(folder[2], '\\');
  EXPECT_EQ(folder.back(), '\\');
}

TEST_F(PathRulesWin32Files, DriveRelativePathsUseTheDrivesCurrentFolder) {
  ASSERT_TRUE(SetCurrentFolder(dir.Folder()));
  // For a test folder on C: this is "C:a.eng", which Windows resolves against the current folder
  // of that drive. The call before it makes that the test folder.
  const std::string rel = Drive() + "a.eng";
  ASSERT_EQ(FolderPart(rel), Drive());
  WriteWholeFile(rel, "car");
  EXPECT_EQ(dir.Read("a.eng"), "car");
  EXPECT_TRUE(FileExists(rel));
  EXPECT_EQ(ReadWholeFile(rel), "car");
  // A bare "C:" must list the drive's current folder, not its root.
  EXPECT_EQ(FolderEntries(Drive()), std::vector<std::string>{"a.eng"});

  EXPECT_TRUE(ReplaceFileSafely(rel, "new", rel + ".bak"));
  EXPECT_EQ(dir.Read("a.eng"), "new");
  EXPECT_EQ(dir.Read("a.eng.bak"), "car");
  EXPECT_TRUE(FileExists(Drive() + "a.eng.bak"));
  ASSERT_TRUE(MoveFileNoReplace(rel, Drive() + "a.eng.1.bak"));
  EXPECT_EQ(dir.Read("a.eng.1.bak"), "new");
  // What remains is a.eng.bak with "car" and a.eng.1.bak with "new". A leftover temporary file
  // would make it three.
  EXPECT_EQ(EntryCount(), 2u);
}

TEST_F(PathRulesWin32Files, CurrentFolderHasADriveAndBackslashes) {
  ASSERT_TRUE(SetCurrentFolder(Folder()));
  const std::string current = GetCurrentFolder();
  // Compares the folders and not the text, since one Windows folder can be spelled in several
  // ways, such as with short names.
  EXPECT_TRUE(fs::equivalent(test::FsPath(current), test::FsPath(dir.Folder())));
  EXPECT_EQ(current.substr(1, 2), ":\\");
  EXPECT_EQ(current.find('/'), std::string::npos);
  // A drive root keeps its backslash.
  ASSERT_TRUE(SetCurrentFolder(Drive() + "\\"));
  // Without the backslash, "C:" would mean the current folder of the drive and no longer its root.
  EXPECT_EQ(GetCurrentFolder(), Drive() + "\\");
}

TEST_F(PathRulesWin32Files, NamesCompareWithoutRegardToCase) {
  dir.Write("Loco.eng", "x");
  EXPECT_TRUE(FileExists(At("LOCO.ENG")));
  EXPECT_TRUE(FileExists(At("loco.eng")));
  // The name as written opens: it is the name the file is saved under.
  ASSERT_TRUE(FindFileIgnoringCase(Folder(), "LOCO.ENG").has_value());
  // The result is the name asked for and not the "Loco.eng" on the disk, whereas the
  // case-sensitive build answers with the spelling of the entry it finds.
  EXPECT_EQ(*FindFileIgnoringCase(Folder(), "LOCO.ENG"), "LOCO.ENG");
  EXPECT_EQ(ReadWholeFile(At("lOcO.EnG")), "x");
}

TEST_F(PathRulesWin32Files, ABackupNameOfOtherCaseCountsAsTaken) {
  dir.Write("a.eng", "new");
  dir.Write("A.ENG.BAK", "old backup");
  EXPECT_FALSE(MoveFileNoReplace(At("a.eng"), At("a.eng.bak")));
  // The taken name costs only the backup: the result is false, yet a.eng gets its new content.
  EXPECT_FALSE(ReplaceFileSafely(At("a.eng"), "newer", At("a.eng.bak")));
  EXPECT_EQ(dir.Read("A.ENG.BAK"), "old backup");
  EXPECT_EQ(dir.Read("a.eng"), "newer");
}

TEST_F(PathRulesWin32Files, AnAnsiNameFromAnEightBitFileOpens) {
  // The name as an 8-bit file holds it, in the ANSI code page, beside the UTF-8 form.
  const std::u16string wide = u"\u00C4pfel_\u00E9t\u00E9.eng";
  const std::string ansi = Utf16ToAnsi(wide);
  if (ansi.find('?') != std::string::npos || AnsiToUtf16(ansi) != wide) {
    GTEST_SKIP() << "the ANSI code page does not hold the name";
  }
  const std::string utf8 = Utf16ToWtf8(wide);
  dir.Write(utf8, "car");
  // The file was created under the UTF-8 form, so finding it by its ANSI bytes shows that both
  // forms lead to one wide name.
  EXPECT_TRUE(FileExists(At(ansi)));
  EXPECT_EQ(ReadWholeFile(At(ansi)), "car");
  // A UTF-8 folder joined with an ANSI name, as a shape name from an 8-bit file is.
  const std::string folder = "\xD0\x9B\xD0\xBE\xD0\xBA\xD0\xBE";
  fs::create_directory(PathOf(folder));
  dir.Write(folder + "/" + utf8, "deep");
  // The folder is in UTF-8 and the name in the ANSI code page, so unless that code page is UTF-8
  // itself, a single decoding of the whole path would not fit both parts.
  EXPECT_EQ(ReadWholeFile(At(folder) + "\\" + ansi), "deep");
}

TEST_F(PathRulesWin32Files, ReplacedFileKeepsItsAttributes) {
  dir.Write("h.eng", "old");
  const std::wstring wide = PathOf("h.eng").wstring();
  ASSERT_TRUE(::SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_HIDDEN));
  // The new content arrives in a new file, which would not be hidden unless the attribute were
  // carried over.
  EXPECT_TRUE(ReplaceFileSafely(At("h.eng"), "new", At("h.eng.bak")));
  EXPECT_EQ(dir.Read("h.eng"), "new");
  // A failed query returns a value with all bits set, which would pass here too; the read before
  // it shows that the file is there.
  EXPECT_NE(::GetFileAttributesW(wide.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
}

TEST_F(PathRulesWin32Files, AFileOpenForWritingElsewhereCannotBeRead) {
  dir.Write("busy.eng", "x");
  // The handle shares both reading and writing, so it doesn't block a reader by itself. The
  // refusal comes from ReadWholeFile not sharing with a writer, which keeps it from taking in a
  // half-written file.
  const HANDLE h = ::CreateFileW(PathOf("busy.eng").wstring().c_str(), GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_THROW(ReadWholeFile(At("busy.eng")), FileError);
  ::CloseHandle(h);
  // The same file reads normally once the writer has closed, so only the open handle stood in the
  // way.
  EXPECT_EQ(ReadWholeFile(At("busy.eng")), "x");
}

TEST(LocaleWin32, DecimalSeparatorIsTheOneOfTheRegionalSettings) {
  // The separator the system itself puts into a formatted number.
  wchar_t buf[32] = {};
  // The input must use a point whatever the region. The output begins with the single digit 1, so
  // the next character is the separator, as in "1,50".
  ASSERT_GT(::GetNumberFormatW(LOCALE_USER_DEFAULT, 0, L"1.5", nullptr, buf, 32), 0);
  ASSERT_EQ(buf[0], L'1');
  EXPECT_EQ(static_cast<wchar_t>(SystemDecimalSeparator()), buf[1]);
}

TEST(LocaleWin32, OverrideWinsAndCanBeRemoved) {
  // Picks the separator the system does not use, so the override can be told from the system's own
  // value.
  SetDecimalSeparatorOverride(SystemDecimalSeparator() == ',' ? '.' : ',');
  EXPECT_NE(DecimalSeparator(), SystemDecimalSeparator());
  // This test has no fixture to clean up, so this call also removes the process-wide override for
  // the tests after it.
  SetDecimalSeparatorOverride(std::nullopt);
  EXPECT_EQ(DecimalSeparator(), SystemDecimalSeparator());
}

TEST_F(PathRulesWin32Files, ListingsAndLookupsTakeWindowsPaths) {
  dir.Write("Loco.eng", "x");
  fs::create_directory(PathOf("Sub"));
  EXPECT_EQ(LookUpPath(At("LOCO.ENG")).kind, PathKind::File);
  EXPECT_EQ(LookUpPath(At("sub")).kind, PathKind::Folder);
  // The key is what identifies a folder: other letter case and a closing backslash must not change
  // it, and the drive-relative spelling checked below must give it too.
  EXPECT_EQ(LookUpPath(At("sub")).key, LookUpPath(Folder() + "SUB\\").key);
  ASSERT_TRUE(SetCurrentFolder(dir.Folder()));
  EXPECT_EQ(LookUpPath(Drive() + "Sub").key, LookUpPath(At("Sub")).key);
  std::vector<FolderEntry> entries;
  std::string reason;
  ASSERT_TRUE(ListFolder(Drive(), entries, reason)) << reason;
  // One file and one subfolder, so folders count as entries.
  EXPECT_EQ(entries.size(), 2u);
}

TEST(LocaleWin32, ComparisonIsTheSystemsCaseBlindOne) {
  // Letters of the ANSI code page beyond ASCII compare without regard to case.
  const std::string upper = Utf16ToAnsi(u"\u00C9T\u00C9");
  const std::string lower = Utf16ToAnsi(u"\u00E9t\u00E9");
  if (upper == lower) {
    GTEST_SKIP() << "the ANSI code page does not hold the letters";
  }
  EXPECT_EQ(CompareTextIgnoreCase(upper, lower), 0);
  // In code page 1252 the accented letter is 0xC9 and F is 0x46, so a comparison by bytes would
  // give the opposite order.
  EXPECT_LT(CompareTextIgnoreCase(upper, "F"), 0);  // E acute sorts with E
}

}  // namespace
}  // namespace dravik

#endif  // _WIN32
