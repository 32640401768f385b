// The file and backup names of a pair under Windows' path rules: drive letters,
// backslashes, drive-relative paths, names that compare without regard to case.
#if defined(_WIN32)

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Locale.h"
#include "support/DecimalSeparator.h"
#include "support/ScriptedPrompts.h"
#include "support/TempFolder.h"
#include "support/Utf16.h"
#include "support/VehicleText.h"
#include "vehicle/Errors.h"
#include "vehicle/FilePair.h"

namespace dravik {
namespace {

using test::ScriptedPrompts;
using test::TempFolder;
using test::Utf16File;

// The shape is named in another folder on purpose: the tests expect its descriptor beside the car
// file all the same.
const std::string kCar = test::CarFile("\tSize ( 3m 4.5m 20m )\r\n", "..\\Shapes\\a.s");
constexpr const char* kBox = "shape ( a.s\r\n\tESD_Bounding_Box ( -1.5 0.1 -9 1.5 4.2 9 )\r\n)\r\n";

class FileNamesWin32 : public testing::Test {
 protected:
  // The current folder belongs to the whole process, so it is put back for later tests. The
  // destructor body runs before the members are destroyed, so the process has left the test folder
  // by the time dir goes; Windows does not delete a folder that is some process's current one.
  FileNamesWin32() : saved_(GetCurrentFolder()) {}
  ~FileNamesWin32() override { SetCurrentFolder(saved_); }

  // "X:" for the drive of the test folder.
  std::string Drive() const { return dir.Folder().substr(0, 2); }

  // PrepareFileName on a fresh pair state; the error message, or "" when it passed.
  std::string Prepare(std::string& path) {
    // The cases share one pair, and a work folder left from the case before would be put in front
    // of the next name.
    pair.WorkFolder.clear();
    try {
      pair.PrepareFileName(path);
    } catch (const ProgramError& e) {
      return e.what();
    }
    return "";
  }

  test::DecimalSeparatorScope separator_;
  TempFolder dir;
  ScriptedPrompts prompts;
  FilePair pair{prompts};

 private:
  std::string saved_;
};

TEST_F(FileNamesWin32, TheFolderEndsAtTheLastBackslashOrColon) {
  struct Case {
    const char* path;
    const char* workFolder;
    const char* error;
  };
  // "C:a.eng" has the folder "C:" with no backslash added, since "C:\" would be a different place.
  // Slashes and the case of letters stay as given, and ".ENG" and ".WAG" pass like the small ones.
  // A refused name still leaves its folder in WorkFolder.
  const Case cases[] = {
      {"C:\\x\\A.ENG", "C:\\x\\", ""},
      {"C:\\x\\a.engold.eng", "C:\\x\\", ""},
      {"C:\\Trains\\Loco\\loco.WAG", "C:\\Trains\\Loco\\", ""},
      {"C:\\x\\x.sd", "C:\\x\\", ""},
      {"C:a.eng", "C:", ""},
      {"c:/Trains/a.eng", "c:/Trains/", ""},
      {"\\\\server\\share\\Loco\\a.eng", "\\\\server\\share\\Loco\\", ""},
      {"C:\\x\\a.txt", "C:\\x\\", "Can only open .eng and .wag files."},
      {"C:a.s", "C:", "Can only open .eng and .wag files."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string path = c.path;
    EXPECT_EQ(Prepare(path), c.error);
    EXPECT_EQ(pair.WorkFolder, c.workFolder);
    EXPECT_EQ(path, c.path);  // already a full path in its folder, or refused unchanged
    EXPECT_EQ(pair.BackupSuffix, ".bak");
  }
}

TEST_F(FileNamesWin32, ABareNameIsInTheCurrentFolderWithOneBackslash) {
  ASSERT_TRUE(SetCurrentFolder(dir.Folder()));
  std::string path = "a.eng";
  EXPECT_EQ(Prepare(path), "");
  EXPECT_EQ(pair.WorkFolder, dir.Folder() + "\\");
  EXPECT_EQ(path, dir.Path("a.eng"));

  // At a drive root the current folder already ends in a backslash.
  ASSERT_TRUE(SetCurrentFolder(Drive() + "\\"));
  // Set anew because the call above turned the bare name into a full path.
  path = "a.eng";
  EXPECT_EQ(Prepare(path), "");
  EXPECT_EQ(pair.WorkFolder, Drive() + "\\");
  EXPECT_EQ(path, Drive() + "\\a.eng");
}

// Once a work folder is set, the folder in the name is dropped and the last part is appended as it
// is. "D:" and "a.sd" therefore give "D:a.sd", which is relative to that drive's current folder.
TEST_F(FileNamesWin32, TheShapeDescriptorIsLookedForInTheWorkFolder) {
  pair.WorkFolder = "C:\\Trains\\Loco\\";
  std::string shape = "..\\Shapes\\A.sd";
  pair.PrepareFileName(shape);
  EXPECT_EQ(shape, "C:\\Trains\\Loco\\A.sd");
  pair.WorkFolder = "D:";
  shape = "C:\\Shapes\\a.sd";
  pair.PrepareFileName(shape);
  EXPECT_EQ(shape, "D:a.sd");
}

TEST_F(FileNamesWin32, BackupNamesShareTheFirstSuffixFreeForBothFiles) {
  struct Case {
    std::vector<const char*> existing;
    const char* suffix;
  };
  const Case cases[] = {
      {{}, ".bak"},
      {{"a.eng.bak"}, ".1.bak"},
      {{"a.sd.bak", "a.sd.1.bak"}, ".2.bak"},
      {{"a.eng.bak", "a.eng.1.bak", "a.sd.2.bak"}, ".3.bak"},
      // Names compare without regard to case: these are the same names.
      {{"A.ENG.BAK", "a.Sd.1.Bak"}, ".2.bak"},
  };
  for (const Case& c : cases) {
    // A folder for each case, so that backups written for one do not count in the next.
    TempFolder d;
    ScriptedPrompts p;
    FilePair fresh(p);
    for (const char* name : c.existing) {
      d.Write(name, "old");
    }
    fresh.CarFileName = d.Path("a.eng");
    fresh.ShapeFileName = d.Path("a.sd");
    fresh.PickBackupNames();
    ASSERT_EQ(d.Path("a.eng").substr(1, 2), ":\\");
    EXPECT_EQ(fresh.CarBackupName, d.Path(std::string("a.eng") + c.suffix));
    EXPECT_EQ(fresh.ShapeBackupName, d.Path(std::string("a.sd") + c.suffix));
  }
}

TEST_F(FileNamesWin32, ADriveRelativePairOpensAndSavesInTheDrivesCurrentFolder) {
  dir.Write("a.eng", Utf16File(kCar));
  dir.Write("a.sd", Utf16File(kBox));
  // Only the car file has an older backup, yet the shape's name must move on to .1.bak as well.
  dir.Write("a.eng.bak", "older backup");
  // "X:a.eng" is resolved against the current folder of drive X, so this must come before the
  // opening.
  ASSERT_TRUE(SetCurrentFolder(dir.Folder()));
  ASSERT_NO_THROW(pair.Open(Drive() + "a.eng"));
  EXPECT_EQ(pair.WorkFolder, Drive());
  EXPECT_EQ(pair.CarFileName, Drive() + "a.eng");
  EXPECT_EQ(pair.ShapeFileName, Drive() + "a.sd");
  EXPECT_EQ(pair.CarBackupName, Drive() + "a.eng.1.bak");
  EXPECT_EQ(pair.ShapeBackupName, Drive() + "a.sd.1.bak");
  EXPECT_EQ(pair.Field(FieldId::BoxUpperY).Text(), "4.2");

  pair.Field(FieldId::CarSizeY).SetText("4.6");
  pair.FileSave();
  EXPECT_EQ(dir.Read("a.eng.1.bak"), Utf16File(kCar));
  EXPECT_EQ(dir.Read("a.eng.bak"), "older backup");
  // Looks for "4.6m" in UTF-16 with the low byte first. The length is given because the text holds
  // zero bytes, and the eighth byte is the literal's own terminator. The point is followed by \000
  // in full, as a shorter \0 would take the 6 as another octal digit.
  EXPECT_NE(dir.Read("a.eng").find(std::string("4\0.\0006\0m", 8)), std::string::npos);
  EXPECT_FALSE(dir.Exists("a.sd.1.bak"));  // the box side did not change
}

}  // namespace
}  // namespace dravik

#endif  // _WIN32
