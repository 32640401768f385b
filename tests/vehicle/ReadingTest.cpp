/*
 * Opens small vehicles, written to a temporary folder, through FilePair and checks what the read
 * leaves behind: field texts, line indices, file names, enabled commands and the error message.
 * The Reading fixture writes an engine file and its shape descriptor, opens them with TryOpen and
 * turns a failure into its message, with "" for success. Some tests call Open repeatedly on the
 * same pair, so they also check that nothing of an earlier read survives; table tests build a
 * fresh pair for each case instead. Two tests read copies of vehicles kept on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Locale.h"
#include "support/DecimalSeparator.h"
#include "support/ScriptedPrompts.h"
#include "support/TempFolder.h"
#include "support/TryOpen.h"
#include "support/Utf16.h"
#include "support/VehicleText.h"
#include "vehicle/Errors.h"
#include "vehicle/FilePair.h"

namespace dravik {
namespace {

using test::ScriptedPrompts;
using test::TempFolder;
using test::TryOpen;
using test::Utf16File;

constexpr const char* kNotValid = "File Error. File is not a valid MSTS file.";
constexpr const char* kInvalidNumbers =
    "Invalid numbers in size or bounding box.\r\nFeet and inches must be manually converted to "
    "meters.";

// The box is symmetric in X and Z, so its sizes are easy to check: 1.5 - (-1.5) = 3 and 9 - (-9) =
// 18. Its lower Y of 0 counts as out of range, which some tests rely on to see the Fix command
// offered.
constexpr const char* kBox = "shape ( a.s\r\n\tESD_Bounding_Box ( -1.5 0 -9 1.5 4.2 9 )\r\n)\r\n";

// The first line of the records has index 4 in the resulting file, counted from 0; the expected
// line indices below rest on that.
std::string CarText(const std::string& records) {
  return test::CarFile(records);
}

// Each test gets its own folder and pair. Within one test they are shared by all calls of Open,
// which overwrite the files and reuse the pair.
class Reading : public ::testing::Test {
 protected:
  // Opens a.eng; returns the error message, or "" on success.
  std::string Open(const std::string& car, const std::string& box = kBox, bool utf16 = true,
                   const std::string& carName = "a.eng") {
    dir.Write(carName, utf16 ? Utf16File(car) : car);
    // With an empty box nothing is written, so an a.sd from an earlier call in the same test would
    // stay and be read.
    if (!box.empty()) {
      dir.Write("a.sd", utf16 ? Utf16File(box) : box);
    }
    return TryOpen(pair, dir.Path(carName));
  }

  std::string Text(FieldId id) const { return pair.Field(id).Text(); }

  // The state expected after a failed read: "0" in every field, the caption without a file name,
  // and Loaded false. The loop relies on the FieldId values running from 0 to kFieldCount - 1.
  void ExpectCleared() const {
    for (int i = 0; i < kFieldCount; ++i) {
      EXPECT_EQ(pair.Field(static_cast<FieldId>(i)).Text(), "0") << FieldName(FieldId(i));
    }
    EXPECT_EQ(pair.Caption(), "Dravik");
    EXPECT_FALSE(pair.Loaded);
  }

  // Members are constructed in this order and destroyed in reverse. The pair is built from
  // prompts, so prompts must be declared before it, and the folder outlives the pair.
  test::DecimalSeparatorScope separator_{std::nullopt};
  TempFolder dir;
  ScriptedPrompts prompts;
  FilePair pair{prompts};
};

// The three texts are the fields after the read, so they are "0" when it fails and also when no
// Size record is found.
struct SizeCase {
  const char* line;
  const char* x;
  const char* y;
  const char* z;
  const char* error;  // "" when the read succeeds
};

// Units are dropped, not converted: "3.2mm" gives 3.2 just as "3.2m" does. Values above 65535 are
// cut to it, as 70000 shows. The count is checked before the numbers: "3.2 TAB 4.5" is one token,
// so with 18.4 there are two values and the file is not valid, while a further 20 makes three and
// the first of them is then refused as a number.
TEST_F(Reading, SizeRecordFormsGiveTheirNumbersOrTheRightMessage) {
  const SizeCase cases[] = {
      {"\tSize ( 3.2m 4.5m 18.4m )", "3.2", "4.5", "18.4", ""},
      {"size(3.2 4.5 18.4)", "3.2", "4.5", "18.4", ""},
      {"Size ( 3.2M 4.5M 18.4M )", "3.2", "4.5", "18.4", ""},
      {"Size ( 3.2mm 4.5mm 18.4mm )", "3.2", "4.5", "18.4", ""},
      {"Size ( 70000 4.5 18.4 )", "65535", "4.5", "18.4", ""},
      {"Size ( 3.2m\t4.5 18.4 )", "3.2", "4.5", "18.4", ""},
      {"Size ( 10ft 14ft 60ft )", "0", "0", "0", kInvalidNumbers},
      // 3.2, the TAB and 4.5 form one token, which leaves too few numbers.
      {"Size ( 3.2\t4.5 18.4 )", "0", "0", "0", kNotValid},
      {"Size ( 3.2\t4.5 18.4 20 )", "0", "0", "0", kInvalidNumbers},
      {"Size ( 3.2 4.5 )", "0", "0", "0", kNotValid},
      // Size with a TAB after it is one token "Size\t": no record, and no error.
      {"Size\t( 3.2 4.5 18.4 )", "0", "0", "0", ""},
      // A record in a comment or a Skip block is not found.
      {"Comment ( Size ( 1 2 3 ) )", "0", "0", "0", ""},
      {"Skip ( Size ( 1 2 3 ) )", "0", "0", "0", ""},
      {"# Size ( 1 2 3 )", "0", "0", "0", ""},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.line);
    // Both encodings must give the same result. A fresh pair for each run makes sure that a "0"
    // comes from this read and not from the one before.
    for (bool utf16 : {true, false}) {
      FilePair fresh(prompts);
      TempFolder d;
      d.Write("a.eng", utf16 ? Utf16File(CarText(std::string(c.line) + "\r\n"))
                             : CarText(std::string(c.line) + "\r\n"));
      d.Write("a.sd", utf16 ? Utf16File(kBox) : std::string(kBox));
      const std::string error = TryOpen(fresh, d.Path("a.eng"));
      EXPECT_EQ(error, c.error);
      EXPECT_EQ(fresh.Field(FieldId::CarSizeX).Text(), c.x);
      EXPECT_EQ(fresh.Field(FieldId::CarSizeY).Text(), c.y);
      EXPECT_EQ(fresh.Field(FieldId::CarSizeZ).Text(), c.z);
      EXPECT_EQ(fresh.Loaded, error.empty());
    }
  }
}

TEST_F(Reading, AllFourRecordsFillTheirFieldsAndLineIndices) {
  ASSERT_EQ(Open(CarText("\tSize ( 3.2m 4.5m 18.4m )\r\n"
                         "\tInertiaTensor ( Box ( 3 4 18 ) )\r\n"
                         "\tCentreOfGravity ( 0m 1.6m 0.5m )\r\n")),
            "");
  EXPECT_TRUE(pair.Loaded);
  EXPECT_EQ(pair.SizeLine, 4);
  EXPECT_EQ(pair.InertiaLine, 5);
  EXPECT_EQ(pair.GravityLine, 6);
  EXPECT_EQ(pair.BoundingBoxLine, 1);
  EXPECT_EQ(Text(FieldId::ITX), "3");
  EXPECT_EQ(Text(FieldId::ITZ), "18");
  EXPECT_EQ(Text(FieldId::COGY), "1.6");
  EXPECT_EQ(Text(FieldId::BoxLowerX), "-1.5");
  EXPECT_EQ(Text(FieldId::BoxLowerY), "0");
  EXPECT_EQ(Text(FieldId::BoxUpperY), "4.2");
  EXPECT_EQ(Text(FieldId::BoxUpperZ), "9");
  EXPECT_EQ(Text(FieldId::BoxSizeZ), "18");
  EXPECT_TRUE(pair.Field(FieldId::COGX).Enabled());
  EXPECT_EQ(pair.Caption(), "Dravik - a.eng");
  EXPECT_EQ(pair.ShapeFileName, dir.Path("a.sd"));
  EXPECT_EQ(pair.WorkFolder, dir.Folder() + FolderSeparator());
  EXPECT_EQ(pair.CarBackupName, dir.Path("a.eng.bak"));
  EXPECT_EQ(pair.ShapeBackupName, dir.Path("a.sd.bak"));
  // BoxLowerY 0 is out of range, so Fix is offered; the save commands wait for a change.
  EXPECT_TRUE(pair.Commands.Enabled(Command::FixCarSizeButton));
  EXPECT_FALSE(pair.Commands.SaveCommandsEnabled());
  EXPECT_TRUE(pair.Commands.Enabled(Command::SpeedButtonDisplay));
  EXPECT_TRUE(pair.Commands.Enabled(Command::EditDisplayfilesItem));
  EXPECT_FALSE(pair.CarChanged);
  EXPECT_FALSE(pair.BoxChanged);
}

// The skipped token is normally "Box", but it is not checked: in "( 1 3 4 18 )" the 1 takes its
// place and 3, 4 and 18 are read. In "( 3 4 18 )" the 3 is skipped, only two numbers remain and
// the read fails.
TEST_F(Reading, InertiaTensorSkipsTheTokenAfterItsKeyword) {
  ASSERT_EQ(Open(CarText("\tInertiaTensor ( 1 3 4 18 )\r\n")), "");
  EXPECT_EQ(Text(FieldId::ITX), "3");
  EXPECT_EQ(Text(FieldId::ITY), "4");
  EXPECT_EQ(Text(FieldId::ITZ), "18");
  EXPECT_EQ(Open(CarText("\tInertiaTensor ( 3 4 18 )\r\n")), kNotValid);
}

TEST_F(Reading, TooFewNumbersInAnyRecordIsNotAValidFile) {
  EXPECT_EQ(Open(CarText("\tCentreOfGravity ( 0 1 )\r\n")), kNotValid);
  EXPECT_EQ(Open(CarText(""), "shape ( a.s\r\n\tESD_Bounding_Box ( 1 2 3 4 5 )\r\n)\r\n"),
            kNotValid);
  ExpectCleared();
}

// A missing record is no error: its index is -1 and the read succeeds. The centre of gravity
// fields are also disabled, since there is no record behind them.
TEST_F(Reading, MissingRecordsLeaveTheirIndexAndFieldsAndCogIsDisabled) {
  ASSERT_EQ(Open(CarText("\tSize ( 3 4 18 )\r\n"), "shape ( a.s\r\n)\r\n"), "");
  EXPECT_EQ(pair.InertiaLine, -1);
  EXPECT_EQ(pair.GravityLine, -1);
  EXPECT_EQ(pair.BoundingBoxLine, -1);
  for (FieldId id : {FieldId::COGX, FieldId::COGY, FieldId::COGZ}) {
    EXPECT_FALSE(pair.Field(id).Enabled());
    EXPECT_EQ(pair.Field(id).Text(), "0");
  }
  // Opening a pair with the record enables them again.
  ASSERT_EQ(Open(CarText("\tCentreOfGravity ( 0 1 2 )\r\n")), "");
  EXPECT_TRUE(pair.Field(FieldId::COGX).Enabled());
  // The Size line of the first read must not remain: this second file has none, so the index goes
  // back to -1.
  EXPECT_EQ(pair.SizeLine, -1);
}

// The search stops at the first Size record. A complete second one does not make up for a first
// one with two numbers.
TEST_F(Reading, TheFirstRecordCountsEvenWhenTooShort) {
  EXPECT_EQ(Open(CarText("\tSize ( 1 2 3 )\r\n\tSize ( 4 5 6 )\r\n")), "");
  EXPECT_EQ(Text(FieldId::CarSizeZ), "3");
  EXPECT_EQ(Open(CarText("\tSize ( 1 2 )\r\n\tSize ( 4 5 6 )\r\n")), kNotValid);
}

// Masking a comment that spans lines must keep its line breaks, or the indices below it would
// shift. Ten comments of two lines each put Size at 4 + 20 = 24.
TEST_F(Reading, LineIndexIsTheLineOfTheFileAlsoBelowBlockComments) {
  std::string records;
  for (int i = 0; i < 10; ++i) {
    records += "Comment ( line one\r\nline two )\r\n";
  }
  records += "\tSize ( 1 2 3 )\r\n";
  ASSERT_EQ(Open(CarText(records)), "");
  EXPECT_EQ(pair.SizeLine, 4 + 20);
  // The lists hold the unmasked text again, comments included.
  EXPECT_EQ(pair.CarLines.Strings(4), "Comment ( line one");
  EXPECT_EQ(pair.CarLines.Strings(pair.SizeLine), "\tSize ( 1 2 3 )");
  EXPECT_TRUE(pair.CarLines.Unicode());
  EXPECT_TRUE(pair.BoxLines.Unicode());
}

// The file named in sdName is always written; ok tells whether the WagonShape line leads to it.
struct ShapeCase {
  const char* line;  // the WagonShape line
  const char* sdName;
  bool ok;
};

// Only the last part of the path counts, whether it is split by "/" or "\" and whether it is
// relative or absolute, and quotes are dropped. A name without the ending ".s" is refused even
// though a.sd exists, and "b.s" fails because there is no b.sd.
TEST_F(Reading, TheShapeDescriptorIsFoundInTheCarsFolderOnly) {
  const ShapeCase cases[] = {
      {"WagonShape ( a.s )", "a.sd", true},
      {"WagonShape ( ..\\Shapes\\a.s )", "a.sd", true},
      {"WagonShape ( ../Shapes/a.s )", "a.sd", true},
      {"WagonShape ( /etc/a.s )", "a.sd", true},
      {"WagonShape ( C:\\a.s )", "a.sd", true},
      {"WagonShape ( \"a.s\" )", "a.sd", true},
      {"WagonShape ( 'a.s' )", "a.sd", true},
      {"WagonShape ( A.S )", "a.sd", true},  // the name on disk differs in case
      {"WagonShape ( a )", "a.sd", false},
      {"WagonShape ( a.x )", "a.sd", false},
      {"WagonShape", "a.sd", false},
      {"WagonShape ( b.s )", "a.sd", false},
      {"# WagonShape ( a.s )", "a.sd", false},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.line);
    TempFolder d;
    FilePair fresh(prompts);
    d.Write("a.eng",
            Utf16File(std::string("Wagon ( a\r\n\t") + c.line + "\r\n\tSize ( 1 2 3 )\r\n)\r\n"));
    d.Write(c.sdName, Utf16File(kBox));
    const std::string error = TryOpen(fresh, d.Path("a.eng"));
    if (c.ok) {
      EXPECT_EQ(error, "");
#if defined(_WIN32)
      // Names compare without regard to case there: the name as written opens the file.
      EXPECT_EQ(CompareTextIgnoreCase(fresh.ShapeFileName, d.Path(c.sdName)), 0)
          << fresh.ShapeFileName;
#else
      EXPECT_EQ(fresh.ShapeFileName, d.Path(c.sdName));
#endif
      EXPECT_EQ(fresh.Field(FieldId::BoxUpperY).Text(), "4.2");
    } else {
      EXPECT_EQ(error, kNotValid);
    }
  }
}

// The first open finds no file, the second a file without text. Both give the same message and
// leave the fields cleared and the commands disabled.
TEST_F(Reading, AMissingOrEmptyCarFileIsNotValid) {
  EXPECT_EQ(TryOpen(pair, dir.Path("none.eng")), kNotValid);
  EXPECT_EQ(Open(""), kNotValid);
  ExpectCleared();
  EXPECT_FALSE(pair.Commands.Enabled(Command::SpeedButtonDisplay));
  EXPECT_FALSE(pair.Commands.Enabled(Command::FixCarSizeButton));
}

// The folder and the file name are set although the open fails, but the caption does not show the
// name.
TEST_F(Reading, AWrongExtensionFailsBeforeReadingAndKeepsTheFolder) {
  dir.Write("a.txt", "x");
  EXPECT_EQ(TryOpen(pair, dir.Path("a.txt")), "Can only open .eng and .wag files.");
  EXPECT_EQ(pair.WorkFolder, dir.Folder() + FolderSeparator());
  EXPECT_EQ(pair.CarFileName, dir.Path("a.txt"));
  EXPECT_EQ(pair.Caption(), "Dravik");
}

// Only the type of the exception is checked, not its message.
TEST_F(Reading, AShapeDescriptorOpenedAsTheCarFileLacksWagonShape) {
  dir.Write("a.sd", Utf16File(kBox));
  EXPECT_THROW(pair.Open(dir.Path("a.sd")), ProgramError);
  EXPECT_FALSE(pair.Loaded);
}

// The separator affects what the fields show, not how files are read: 3.2 in the file appears as
// "3,2", while "3,2" in the file is refused as a number.
TEST_F(Reading, ACommaSeparatorShowsPointNumbersWithACommaAndRefusesCommaNumbers) {
  // The files' numbers have "." whatever the fields show (CommaLocaleTest: in a real
  // German locale).
  SetDecimalSeparatorOverride(',');
  EXPECT_EQ(Open(CarText("\tSize ( 3.2 4.5 18.4 )\r\n")), "");
  EXPECT_EQ(Text(FieldId::CarSizeX), "3,2");
  EXPECT_EQ(Text(FieldId::BoxLowerX), "-1,5");
  EXPECT_EQ(Text(FieldId::BoxSizeX), "3");
  EXPECT_EQ(Open(CarText("\tSize ( 3,2 4,5 18,4 )\r\n"),
                 "shape ( a.s\r\n\tESD_Bounding_Box ( -1,5 0,1 -9 1,5 4,2 9 )\r\n)\r\n"),
            kInvalidNumbers);
}

// A suffix is used only if it is free for both files, so the two backups of one save always match.
// In the last case the engine file has taken ".bak" and ".1.bak" and the descriptor ".2.bak",
// which leaves ".3.bak" for both, though a.sd.bak itself would be free.
TEST_F(Reading, BackupNamesShareTheFirstSuffixFreeForBothFiles) {
  struct Case {
    std::vector<const char*> existing;
    const char* suffix;
  };
  const Case cases[] = {
      {{}, ".bak"},
      {{"a.eng.bak"}, ".1.bak"},
      {{"a.sd.bak", "a.sd.1.bak"}, ".2.bak"},
      {{"a.eng.bak", "a.eng.1.bak", "a.sd.2.bak"}, ".3.bak"},
  };
  for (const Case& c : cases) {
    TempFolder d;
    FilePair fresh(prompts);
    d.Write("a.eng", Utf16File(CarText("")));
    d.Write("a.sd", Utf16File(kBox));
    for (const char* name : c.existing) {
      d.Write(name, "old");
    }
    ASSERT_EQ(TryOpen(fresh, d.Path("a.eng")), "");
    EXPECT_EQ(fresh.CarBackupName, d.Path(std::string("a.eng") + c.suffix));
    EXPECT_EQ(fresh.ShapeBackupName, d.Path(std::string("a.sd") + c.suffix));
  }
}

TEST_F(Reading, ABareNameOpensInTheCurrentFolder) {
  dir.Write("a.eng", Utf16File(CarText("\tSize ( 1 2 3 )\r\n")));
  dir.Write("a.sd", Utf16File(kBox));
  const std::string before = GetCurrentFolder();
  ASSERT_TRUE(SetCurrentFolder(dir.Folder()));
  // An EXPECT and not an ASSERT: the test must go on to restore the current folder, which belongs
  // to the whole process and would otherwise point into a temporary folder during later tests.
  EXPECT_NO_THROW(pair.Open("a.eng"));
  SetCurrentFolder(before);
  // The bare name is completed with the folder that was current during Open, so it stays right
  // after the current folder changes back.
  EXPECT_EQ(pair.CarFileName, dir.Path("a.eng"));
  EXPECT_EQ(pair.WorkFolder, dir.Folder() + FolderSeparator());
}

// The shape descriptor comes first, then the engine file, each as name, rule, text, rule. The
// comment line must appear too, since the text shown is the unmasked one.
TEST_F(Reading, DisplayTextShowsBothFilesBetweenRules) {
  ASSERT_EQ(Open(CarText("\t# a comment\r\n\tSize ( 1 2 3 )\r\n")), "");
  const std::string text = pair.DisplayText();
  const std::string rule = kFileRule;
  const std::string expected = pair.ShapeFileName + rule + std::string(kBox) + rule +
                               pair.CarFileName + rule +
                               CarText("\t# a comment\r\n\tSize ( 1 2 3 )\r\n") + rule;
  EXPECT_EQ(text, expected);
  EXPECT_EQ(rule.size(), 64u);
}

// The display text is UTF-8 whatever the file's encoding: the single byte E9 of the 8-bit file
// becomes the two bytes C3 A9, and Cyrillic from a UTF-16 file comes through unchanged.
TEST_F(Reading, DisplayTextDecodesEightBitFilesAndKeepsUnicode) {
  ASSERT_EQ(Open(CarText("\t# caf\xE9\r\n"), kBox, false), "");
  EXPECT_NE(pair.DisplayText().find("caf\xC3\xA9"), std::string::npos);
  ASSERT_EQ(Open(CarText("\t# \xD0\x9B\xD0\xBE\xD0\xBA\r\n")), "");  // Cyrillic
  EXPECT_NE(pair.DisplayText().find("\xD0\x9B\xD0\xBE\xD0\xBA"), std::string::npos);
  // The lists still hold the text of the last read, so the empty result depends on Loaded alone.
  pair.Loaded = false;
  EXPECT_EQ(pair.DisplayText(), "");
}

TEST_F(Reading, TheSampleVehicleReadsWithOneValueOutOfRange) {
  namespace fs = std::filesystem;
  const fs::path sample = fs::path(DRAVIK_EXAMPLES) / "sample";
  for (const char* name : {"Dravik_Sample.eng", "Dravik_Sample.sd"}) {
    // The test opens copies, so the originals stay as they are.
    fs::copy_file(sample / name, dir.Path(name));
  }
  ASSERT_NO_THROW(pair.Open(dir.Path("Dravik_Sample.eng")));
  EXPECT_EQ(Text(FieldId::CarSizeX), "3.1");
  EXPECT_EQ(Text(FieldId::ITX), "3.3");
  EXPECT_EQ(Text(FieldId::CarSizeZ), "18.5");  // not the one in the comment
  EXPECT_EQ(pair.Field(FieldId::ITX).GetMark(), Mark::OutOfRange);
  EXPECT_TRUE(pair.Commands.Enabled(Command::FixCarSizeButton));
}

TEST_F(Reading, TheRealEngineOfTheCorpusReadsItsRecords) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(DRAVIK_CORPUS) / "Blender_MSTS_ORTS_Exporter" /
                          "MstsExporterDocumentation" / "MSTSExporter Examples" / "Loco" / "MSTS";
  // This folder need not be present on every machine; without it the test is skipped and does not
  // fail.
  if (!fs::exists(folder)) {
    GTEST_SKIP() << "corpus not present";
  }
  for (const char* name : {"LPS-l1.eng", "LPS-L1.sd"}) {
    fs::copy_file(folder / name, dir.Path(name));
  }
  ASSERT_NO_THROW(pair.Open(dir.Path("LPS-l1.eng")));
  EXPECT_TRUE(pair.Loaded);
  // Line numbers and values as the records in the file hold them.
  EXPECT_EQ(pair.SizeLine, 9);
  EXPECT_EQ(pair.GravityLine, 10);
  EXPECT_EQ(pair.InertiaLine, 13);
  EXPECT_EQ(pair.BoundingBoxLine, 5);
  EXPECT_EQ(Text(FieldId::CarSizeX), "3.162577");
  EXPECT_EQ(Text(FieldId::CarSizeY), "4.614378");
  EXPECT_EQ(Text(FieldId::CarSizeZ), "11.364");
  EXPECT_EQ(Text(FieldId::COGY), "2.333989");
  EXPECT_EQ(Text(FieldId::ITZ), "11.07");
  EXPECT_EQ(Text(FieldId::BoxLowerX), "-1.2");
  EXPECT_EQ(Text(FieldId::BoxLowerZ), "-5.482");
  EXPECT_EQ(Text(FieldId::BoxUpperY), "4");
  EXPECT_EQ(Text(FieldId::BoxSizeZ), "10.964");
  // The index must lead back to the record's own line in the list, with the unit still in the
  // text.
  EXPECT_NE(pair.CarLines.Strings(pair.SizeLine).find("Size ( 3.162577m"), std::string::npos);
}

}  // namespace
}  // namespace dravik
