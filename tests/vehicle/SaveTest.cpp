#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#if !defined(_WIN32)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Locale.h"
#include "support/DecimalSeparator.h"
#include "support/FaultHookGuard.h"
#include "support/ScriptedPrompts.h"
#include "support/TempFolder.h"
#include "support/Utf16.h"
#include "support/VehicleText.h"
#include "vehicle/Errors.h"
#include "vehicle/FilePair.h"
#include "vehicle/MaskComments.h"

namespace dravik {
namespace {

using test::FaultHookGuard;
using test::ScriptedPrompts;
using test::TempFolder;
using test::Utf16File;

constexpr const char* kOutOfRange = "Data contains out of range values!\r\nPress Yes to save.";

using test::JoinLines;
using test::Lines;

// The lines of an 8-bit file whose every line ends in CR LF.
Lines SplitLines(const std::string& text) {
  Lines lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  EXPECT_EQ(start, text.size()) << "text after the last line break";
  return lines;
}

// "(" minus ")" over the masked text: how the file's blocks nest.
int Nesting(std::string text) {
  MaskComments(text);
  int depth = 0;
  for (const char c : text) {
    depth += c == '(' ? 1 : c == ')' ? -1 : 0;
  }
  return depth;
}

const Lines kCar = {
    std::string(test::kCarHeader),
    "",
    "Wagon ( Loco",
    "\tWagonShape ( Loco.s )",
    "  Size ( 3.200m 4.5m 20m )",
    "\tMass ( 80t )   # as weighed",
    "\tInertiaTensor ( Box ( 3m 4m 18m ) )",
    "\tCentreOfGravity ( 0m 1.6m 0.5m )",
    "\tComment ( Size ( 9m 9m 9m ) )",
    ")",
    "Engine ( Loco",
    "\tName ( \"Dravik Loco\" )",
    ")",
};
constexpr int kSizeLine = 4;
constexpr int kInertiaLine = 6;
constexpr int kGravityLine = 7;

const Lines kBox = {
    std::string(test::kBoxHeader),
    "",
    "shape ( Loco.s",
    "\tESD_Detail_Level ( 0 )",
    "\tESD_Alternative_Texture ( 0 )",
    "\tESD_Bounding_Box ( -1.5 0.2 -10 1.5 4.2 10 )",
    ")",
};
constexpr int kBoxLine = 5;

// Writes the 8-bit Loco.eng and Loco.sd into the folder and opens them in the pair.
void OpenLoco(const TempFolder& d, FilePair& p) {
  d.Write("Loco.eng", JoinLines(kCar));
  d.Write("Loco.sd", JoinLines(kBox));
  p.Open(d.Path("Loco.eng"));
}

class Saving : public ::testing::Test {
 protected:
  test::DecimalSeparatorScope separator_;

  // Writes Loco.eng and Loco.sd (UTF-16 or 8-bit) and opens the pair.
  void Open(const Lines& car = kCar, const Lines& box = kBox, bool utf16 = false) {
    carBytes = utf16 ? Utf16File(JoinLines(car)) : JoinLines(car);
    boxBytes = utf16 ? Utf16File(JoinLines(box)) : JoinLines(box);
    dir.Write("Loco.eng", carBytes);
    dir.Write("Loco.sd", boxBytes);
    pair.Open(dir.Path("Loco.eng"));
    ASSERT_TRUE(pair.Loaded);
  }

  // Types a text into a field; a text that is not a number raises the program's error
  // as typing it would, and the text stays.
  void Type(FieldId id, const std::string& text) {
    try {
      pair.Field(id).SetText(text);
    } catch (const ProgramError&) {
    }
  }

  // The message of the save's failure, or "" when it succeeded.
  std::string Save() {
    try {
      pair.FileSave();
    } catch (const std::exception& e) {
      return e.what();
    }
    return "";
  }

  std::set<std::string> Entries() const {
    const std::vector<std::string> names = FolderEntries(dir.Folder());
    return {names.begin(), names.end()};
  }

  void ExpectSavable() const {
    EXPECT_TRUE(pair.Commands.SaveCommandsEnabled());
    for (Command c : {Command::OKButton, Command::CancelButton, Command::SpeedButtonSave,
                      Command::SpeedButtonUndo, Command::FileSaveItem, Command::EditUndoItem}) {
      EXPECT_TRUE(pair.Commands.Enabled(c)) << CommandName(c);
    }
  }

  void ExpectSaved() const {
    EXPECT_FALSE(pair.CarChanged);
    EXPECT_FALSE(pair.BoxChanged);
    for (Command c : {Command::OKButton, Command::CancelButton, Command::SpeedButtonSave,
                      Command::SpeedButtonUndo, Command::FileSaveItem, Command::EditUndoItem}) {
      EXPECT_FALSE(pair.Commands.Enabled(c)) << CommandName(c);
    }
  }

  TempFolder dir;
  ScriptedPrompts prompts;
  FilePair pair{prompts};
  std::string carBytes;
  std::string boxBytes;
};

TEST_F(Saving, OnlyTheCarSideIsWrittenWhenOnlyACarFieldChanged) {
  Open();
  const FileStamp boxBefore = StatFile(dir.Path("Loco.sd"));
  Type(FieldId::ITY, "4.1");
  ASSERT_TRUE(pair.CarChanged);
  ASSERT_FALSE(pair.BoxChanged);
  EXPECT_EQ(Save(), "");

  Lines expected = kCar;
  // All three records are built from the fields' texts; the two blanks before Size
  // became one tab, 3.200 is written as its field shows it.
  expected[kSizeLine] = "\tSize ( 3.2m 4.5m 20m )";
  expected[kInertiaLine] = "\tInertiaTensor ( Box (3m 4.1m 18m) )";
  expected[kGravityLine] = "\tCentreOfGravity ( 0m 1.6m 0.5m )";
  EXPECT_EQ(SplitLines(dir.Read("Loco.eng")), expected);
  EXPECT_EQ(dir.Read("Loco.eng.bak"), carBytes);

  EXPECT_EQ(dir.Read("Loco.sd"), boxBytes);
  EXPECT_EQ(StatFile(dir.Path("Loco.sd")), boxBefore);  // not even rewritten
  EXPECT_EQ(Entries(), (std::set<std::string>{"Loco.eng", "Loco.eng.bak", "Loco.sd"}));
  ExpectSaved();
  EXPECT_TRUE(prompts.questions.empty());
}

TEST_F(Saving, OnlyTheShapeDescriptorIsWrittenWhenOnlyACornerChanged) {
  Open();
  const FileStamp carBefore = StatFile(dir.Path("Loco.eng"));
  Type(FieldId::BoxUpperY, "4.3");
  EXPECT_EQ(Save(), "");

  Lines expected = kBox;
  expected[kBoxLine] = "\tESD_Bounding_Box ( -1.5 0.2 -10 1.5 4.3 10 )";
  EXPECT_EQ(SplitLines(dir.Read("Loco.sd")), expected);
  EXPECT_EQ(dir.Read("Loco.sd.bak"), boxBytes);
  EXPECT_EQ(dir.Read("Loco.eng"), carBytes);
  EXPECT_EQ(StatFile(dir.Path("Loco.eng")), carBefore);
  EXPECT_EQ(Entries(), (std::set<std::string>{"Loco.eng", "Loco.sd", "Loco.sd.bak"}));
  ExpectSaved();
}

struct BackupCase {
  std::vector<const char*> existing;
  const char* suffix;
};

TEST_F(Saving, BackupsTakeTheSuffixChosenAtOpenAndLeaveOlderBackupsAlone) {
  const BackupCase cases[] = {
      {{}, ".bak"},
      {{"Loco.eng.bak"}, ".1.bak"},
      {{"Loco.sd.bak", "Loco.sd.1.bak"}, ".2.bak"},
      {{"Loco.eng.bak", "Loco.eng.1.bak", "Loco.sd.2.bak"}, ".3.bak"},
  };
  for (const BackupCase& c : cases) {
    SCOPED_TRACE(c.suffix);
    TempFolder d;
    FilePair p(prompts);
    for (const char* name : c.existing) {
      d.Write(name, std::string("older ") + name);
    }
    OpenLoco(d, p);
    p.Field(FieldId::CarSizeX).SetText("3.1");
    p.Field(FieldId::BoxUpperY).SetText("4.3");
    p.FileSave();

    EXPECT_EQ(d.Read(std::string("Loco.eng") + c.suffix), JoinLines(kCar));
    EXPECT_EQ(d.Read(std::string("Loco.sd") + c.suffix), JoinLines(kBox));
    for (const char* name : c.existing) {
      EXPECT_EQ(d.Read(name), std::string("older ") + name);
    }
    EXPECT_EQ(FolderEntries(d.Folder()).size(), c.existing.size() + 4);
  }
}

TEST_F(Saving, TwoSavesAfterOneOpenKeepOneBackupOfTheStateAtOpen) {
  Open();
  Type(FieldId::CarSizeX, "3.1");
  ASSERT_EQ(Save(), "");
  Type(FieldId::CarSizeX, "3.05");
  ASSERT_EQ(Save(), "");

  EXPECT_EQ(dir.Read("Loco.eng.bak"), carBytes);
  EXPECT_EQ(Entries(), (std::set<std::string>{"Loco.eng", "Loco.eng.bak", "Loco.sd"}));
  Lines expected = kCar;
  expected[kSizeLine] = "\tSize ( 3.05m 4.5m 20m )";
  expected[kInertiaLine] = "\tInertiaTensor ( Box (3m 4m 18m) )";
  expected[kGravityLine] = "\tCentreOfGravity ( 0m 1.6m 0.5m )";
  EXPECT_EQ(SplitLines(dir.Read("Loco.eng")), expected);
  // The list holds what the file holds.
  EXPECT_EQ(pair.CarLines.Text(), JoinLines(expected));
}

TEST_F(Saving, ABackupNameTakenSinceTheOpenIsLeftAloneAndTheSaveGoesOn) {
  Open();
  dir.Write("Loco.eng.bak", "made by someone else");
  std::filesystem::create_directory(dir.Path("Loco.sd.bak"));
  Type(FieldId::CarSizeX, "3.1");
  Type(FieldId::BoxUpperY, "4.3");
  EXPECT_EQ(Save(), "");

  EXPECT_EQ(dir.Read("Loco.eng.bak"), "made by someone else");
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path("Loco.sd.bak")));
  EXPECT_EQ(SplitLines(dir.Read("Loco.eng"))[kSizeLine], "\tSize ( 3.1m 4.5m 20m )");
  EXPECT_EQ(SplitLines(dir.Read("Loco.sd"))[kBoxLine],
            "\tESD_Bounding_Box ( -1.5 0.2 -10 1.5 4.3 10 )");
  ExpectSaved();
}

TEST_F(Saving, EachFileIsWrittenBackInTheFormItWasReadIn) {
  // UTF-16 with letters beyond Latin-1 and a character beyond the BMP; 8-bit with a
  // Windows-1252 byte, which must come back as that byte.
  Lines unicodeCar = kCar;
  unicodeCar[11] = "\tName ( \"Lok f\xC3\xBCr G\xC3\xBCter \xD0\x96 \xF0\x9F\x9A\x82\" )";
  Lines ansiBox = kBox;
  ansiBox[2] = "shape ( Loco.s  # caf\xE9";

  Open(unicodeCar, kBox, true);
  Type(FieldId::CarSizeX, "3.1");
  ASSERT_EQ(Save(), "");
  Lines expected = unicodeCar;
  expected[kSizeLine] = "\tSize ( 3.1m 4.5m 20m )";
  expected[kInertiaLine] = "\tInertiaTensor ( Box (3m 4m 18m) )";
  expected[kGravityLine] = "\tCentreOfGravity ( 0m 1.6m 0.5m )";
  EXPECT_EQ(dir.Read("Loco.eng"), Utf16File(JoinLines(expected)));

  TempFolder other;
  FilePair eightBit(prompts);
  other.Write("Loco.eng", JoinLines(kCar));
  other.Write("Loco.sd", JoinLines(ansiBox));
  eightBit.Open(other.Path("Loco.eng"));
  eightBit.Field(FieldId::BoxLowerX).SetText("-1.4");
  eightBit.FileSave();
  Lines expectedBox = ansiBox;
  expectedBox[kBoxLine] = "\tESD_Bounding_Box ( -1.4 0.2 -10 1.5 4.2 10 )";
  EXPECT_EQ(other.Read("Loco.sd"), JoinLines(expectedBox));
  EXPECT_EQ(other.Read("Loco.sd.bak"), JoinLines(ansiBox));
}

TEST_F(Saving, AFieldStillBeingTypedInIsWrittenAsZero) {
  Open();
  Type(FieldId::CarSizeY, "");
  Type(FieldId::CarSizeZ, "-");
  Type(FieldId::COGY, "+");
  // The car is now shorter than its inertia tensor.
  ASSERT_TRUE(pair.Commands.Enabled(Command::FixCarSizeButton));
  prompts.answers = {true};
  EXPECT_EQ(Save(), "");
  const Lines lines = SplitLines(dir.Read("Loco.eng"));
  EXPECT_EQ(lines[kSizeLine], "\tSize ( 3.2m 0m 0m )");
  EXPECT_EQ(lines[kGravityLine], "\tCentreOfGravity ( 0m 0m 0.5m )");
}

TEST_F(Saving, AMissingRecordWhoseFieldsChangedIsAddedAsALineOfItsOwn) {
  // A wagon without InertiaTensor and CentreOfGravity, a descriptor without its box.
  Lines car = kCar;
  car.erase(car.begin() + kGravityLine);
  car.erase(car.begin() + kInertiaLine);
  Lines box = kBox;
  box.erase(box.begin() + kBoxLine);
  Open(car, box);
  ASSERT_EQ(pair.InertiaLine, -1);
  ASSERT_EQ(pair.GravityLine, -1);
  ASSERT_EQ(pair.BoundingBoxLine, -1);

  Type(FieldId::CarSizeX, "3.1");
  Type(FieldId::ITX, "2");
  Type(FieldId::BoxUpperY, "4");
  prompts.answers = {true};  // a box of zeros is out of range
  EXPECT_EQ(Save(), "");

  // Inertia after Size, the box after the detail level, each indented as its neighbour;
  // the centre of gravity, whose fields stay disabled, is not added.
  Lines expected = car;
  expected[kSizeLine] = "\tSize ( 3.1m 4.5m 20m )";
  expected.insert(expected.begin() + kSizeLine + 1, "\tInertiaTensor ( Box (2m 0m 0m) )");
  EXPECT_EQ(SplitLines(dir.Read("Loco.eng")), expected);
  Lines expectedBox = box;
  expectedBox.insert(expectedBox.begin() + 4, "\tESD_Bounding_Box ( 0 0 0 0 4 0 )");
  EXPECT_EQ(SplitLines(dir.Read("Loco.sd")), expectedBox);
  EXPECT_EQ(dir.Read("Loco.sd.bak"), JoinLines(box));
  EXPECT_EQ(pair.InertiaLine, kSizeLine + 1);
  EXPECT_EQ(pair.GravityLine, -1);
  EXPECT_EQ(pair.BoundingBoxLine, 4);
  ExpectSaved();
}

struct InvalidCase {
  std::vector<std::pair<FieldId, const char*>> typed;
  const char* shown;
};

TEST_F(Saving, AnInvalidNumberStopsTheSaveBeforeAnythingIsWritten) {
  const InvalidCase cases[] = {
      {{{FieldId::CarSizeZ, "1.2.3"}, {FieldId::ITX, "x"}}, "1.2.3"},
      {{{FieldId::COGX, "2..5"}}, "2..5"},
      // The corners are checked before the centre of gravity.
      {{{FieldId::COGX, "2..5"}, {FieldId::BoxLowerX, "abc"}}, "abc"},
  };
  for (const InvalidCase& c : cases) {
    SCOPED_TRACE(c.shown);
    TempFolder d;
    FilePair p(prompts);
    OpenLoco(d, p);
    for (const auto& [id, text] : c.typed) {
      try {
        p.Field(id).SetText(text);
      } catch (const ProgramError&) {
      }
    }
    const bool carChanged = p.CarChanged;
    const bool boxChanged = p.BoxChanged;
    try {
      p.FileSave();
      ADD_FAILURE() << "saved";
    } catch (const ProgramError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("Cannot save invalid data.\r\n'") + c.shown +
                                           "' is not a valid floating point value");
    }
    EXPECT_EQ(d.Read("Loco.eng"), JoinLines(kCar));
    EXPECT_EQ(d.Read("Loco.sd"), JoinLines(kBox));
    EXPECT_EQ(FolderEntries(d.Folder()).size(), 2u);
    EXPECT_EQ(p.CarChanged, carChanged);
    EXPECT_EQ(p.BoxChanged, boxChanged);
    EXPECT_TRUE(p.Commands.SaveCommandsEnabled());
  }
}

TEST_F(Saving, OutOfRangeValuesAreSavedOnlyAfterYes) {
  Open();
  Type(FieldId::ITX, "5");  // wider than the car
  ASSERT_TRUE(pair.Commands.Enabled(Command::FixCarSizeButton));

  prompts.answers = {false};
  EXPECT_EQ(Save(), "");
  EXPECT_EQ(prompts.questions, (std::vector<std::string>{kOutOfRange}));
  EXPECT_EQ(dir.Read("Loco.eng"), carBytes);
  EXPECT_EQ(Entries().size(), 2u);
  EXPECT_TRUE(pair.CarChanged);
  ExpectSavable();

  prompts.answers = {true};
  EXPECT_EQ(Save(), "");
  EXPECT_EQ(prompts.questions.size(), 2u);
  EXPECT_EQ(SplitLines(dir.Read("Loco.eng"))[kInertiaLine], "\tInertiaTensor ( Box (5m 4m 18m) )");
  ExpectSaved();
  // The range check runs again after the save: still out of range.
  EXPECT_TRUE(pair.Commands.Enabled(Command::FixCarSizeButton));
}

struct StepCase {
  FileStep step;
  const char* name;
};

TEST_F(Saving, AFailedStepOfTheWriteLeavesTheFileWholeAndTheChangeSavable) {
  const StepCase steps[] = {
      {FileStep::CreateTemp, "CreateTemp"},
      {FileStep::Write, "Write"},
      {FileStep::Sync, "Sync"},
      {FileStep::Backup, "Backup"},
      {FileStep::Replace, "Replace"},
  };
  for (const StepCase& s : steps) {
    SCOPED_TRACE(s.name);
    TempFolder d;
    FilePair p(prompts);
    OpenLoco(d, p);
    p.Field(FieldId::CarSizeX).SetText("3.1");
    p.Field(FieldId::BoxUpperY).SetText("4.3");
    {
      const std::string car = d.Path("Loco.eng");
      FaultHookGuard guard([&](FileStep step, const std::string& path) {
        return step == s.step && path.find("Loco.eng") != std::string::npos;
      });
      try {
        p.FileSave();
        ADD_FAILURE() << "saved";
      } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find(car), std::string::npos) << e.what();
      }
    }
    EXPECT_EQ(d.Read("Loco.eng"), JoinLines(kCar));
    EXPECT_EQ(d.Read("Loco.sd"), JoinLines(kBox));
    EXPECT_EQ(p.CarLines.Text(), JoinLines(kCar));
    // No temporary file is left; a backup made before the failing step holds the file
    // as it was.
    for (const std::string& name : FolderEntries(d.Folder())) {
      EXPECT_TRUE(name == "Loco.eng" || name == "Loco.sd" || name == "Loco.eng.bak") << name;
    }
    if (d.Exists("Loco.eng.bak")) {
      EXPECT_EQ(d.Read("Loco.eng.bak"), JoinLines(kCar));
    }
    EXPECT_TRUE(p.CarChanged);
    EXPECT_TRUE(p.BoxChanged);
    EXPECT_TRUE(p.Commands.SaveCommandsEnabled());

    // The next save tries again and writes both sides.
    p.FileSave();
    EXPECT_EQ(SplitLines(d.Read("Loco.eng"))[kSizeLine], "\tSize ( 3.1m 4.5m 20m )");
    EXPECT_EQ(SplitLines(d.Read("Loco.sd"))[kBoxLine],
              "\tESD_Bounding_Box ( -1.5 0.2 -10 1.5 4.3 10 )");
    EXPECT_EQ(d.Read("Loco.eng.bak"), JoinLines(kCar));
    EXPECT_EQ(d.Read("Loco.sd.bak"), JoinLines(kBox));
    EXPECT_FALSE(p.CarChanged);
    EXPECT_FALSE(p.BoxChanged);
    EXPECT_FALSE(p.Commands.SaveCommandsEnabled());
  }
}

TEST_F(Saving, AFailedShapeWriteKeepsTheCarSideDoneAndOnlyTheShapeSavable) {
  Open();
  Type(FieldId::CarSizeX, "3.1");
  Type(FieldId::BoxUpperY, "4.3");
  {
    FaultHookGuard guard([](FileStep step, const std::string& path) {
      return step == FileStep::Write && path.find("Loco.sd") != std::string::npos;
    });
    EXPECT_NE(Save().find(dir.Path("Loco.sd")), std::string::npos);
  }
  EXPECT_EQ(SplitLines(dir.Read("Loco.eng"))[kSizeLine], "\tSize ( 3.1m 4.5m 20m )");
  EXPECT_EQ(dir.Read("Loco.sd"), boxBytes);
  EXPECT_FALSE(pair.CarChanged);
  EXPECT_TRUE(pair.BoxChanged);
  ExpectSavable();

  const FileStamp carWritten = StatFile(dir.Path("Loco.eng"));
  EXPECT_EQ(Save(), "");
  EXPECT_EQ(StatFile(dir.Path("Loco.eng")), carWritten);  // not written a second time
  EXPECT_EQ(SplitLines(dir.Read("Loco.sd"))[kBoxLine],
            "\tESD_Bounding_Box ( -1.5 0.2 -10 1.5 4.3 10 )");
  EXPECT_EQ(dir.Read("Loco.eng.bak"), carBytes);
  EXPECT_EQ(dir.Read("Loco.sd.bak"), boxBytes);
  ExpectSaved();
}

#if !defined(_WIN32)
// A file size limit of the process is a POSIX resource limit.
TEST_F(Saving, AWriteStoppedByARealFileSizeLimitLeavesTheFileWhole) {
  Open();
  Type(FieldId::CarSizeX, "3.1");
  ASSERT_GT(carBytes.size(), 100u);

  // The limit binds the whole process, so the save runs in a child. The child reports
  // through its exit status: 0 when everything held, else the number of the check that
  // failed.
  const pid_t child = ::fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    auto run = [&]() -> int {
      std::signal(SIGXFSZ, SIG_IGN);
      rlimit old{};
      if (::getrlimit(RLIMIT_FSIZE, &old) != 0) {
        return 10;
      }
      rlimit small = old;
      small.rlim_cur = 100;  // less than the file: the write stops part-way
      if (::setrlimit(RLIMIT_FSIZE, &small) != 0) {
        return 11;
      }
      bool failed = false;
      try {
        pair.FileSave();
      } catch (const FileError& e) {
        failed = std::string(e.what()).find(dir.Path("Loco.eng")) != std::string::npos;
      }
      if (::setrlimit(RLIMIT_FSIZE, &old) != 0) {
        return 12;
      }
      if (!failed) {
        return 1;
      }
      if (ReadWholeFile(dir.Path("Loco.eng")) != carBytes) {
        return 2;
      }
      if (!pair.CarChanged || !pair.Commands.SaveCommandsEnabled()) {
        return 3;
      }
      try {
        pair.FileSave();
      } catch (...) {
        return 4;
      }
      return pair.CarChanged ? 5 : 0;
    };
    ::_exit(run());
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "child ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(SplitLines(dir.Read("Loco.eng"))[kSizeLine], "\tSize ( 3.1m 4.5m 20m )");
  EXPECT_EQ(dir.Read("Loco.eng.bak"), carBytes);
  EXPECT_EQ(Entries(), (std::set<std::string>{"Loco.eng", "Loco.eng.bak", "Loco.sd"}));
}
#endif

TEST_F(Saving, CommentsAndOtherRecordsOnARecordsLineSurvive) {
  Lines car = kCar;
  car[kSizeLine] = "\tSize ( 3.2m 4.5m 20m ) Mass ( 40t ) # weighed ( 2019 )";
  car[kInertiaLine] = "\tInertiaTensor ( Box ( 3m 4m 18m ) ) CentreOfGravity ( 0m 1m 0m ) # ok";
  car.erase(car.begin() + kGravityLine);
  Open(car);
  ASSERT_EQ(pair.InertiaLine, pair.GravityLine);
  Type(FieldId::CarSizeX, "3.1");
  Type(FieldId::COGY, "1.2");
  EXPECT_EQ(Save(), "");

  Lines expected = car;
  expected[kSizeLine] = "\tSize ( 3.1m 4.5m 20m ) Mass ( 40t ) # weighed ( 2019 )";
  expected[kInertiaLine] =
      "\tInertiaTensor ( Box (3m 4m 18m) ) CentreOfGravity ( 0m 1.2m 0m ) # ok";
  EXPECT_EQ(SplitLines(dir.Read("Loco.eng")), expected);
}

TEST_F(Saving, AWholeVehicleOnOneLineKeepsEverythingButItsValues) {
  const Lines car = {
      std::string(test::kCarHeader),
      "Wagon ( Loco WagonShape ( Loco.s ) Size ( 3.2m 4.5m 20m ) Mass ( 40t ) InertiaTensor ( "
      "Box ( 3m 4m 18m ) ) Name ( \"Loco (red)\" ) ) # one line",
  };
  Open(car);
  ASSERT_EQ(pair.SizeLine, 1);
  ASSERT_EQ(pair.InertiaLine, 1);
  Type(FieldId::CarSizeZ, "20.5");
  EXPECT_EQ(Save(), "");
  EXPECT_EQ(SplitLines(dir.Read("Loco.eng"))[1],
            "Wagon ( Loco WagonShape ( Loco.s ) Size ( 3.2m 4.5m 20.5m ) Mass ( 40t ) "
            "InertiaTensor ( Box (3m 4m 18m) ) Name ( \"Loco (red)\" ) ) # one line");
}

TEST_F(Saving, AnUnclosedRecordKeepsTheFilesParenthesesBalanced) {
  Lines car = kCar;
  car[kSizeLine] = "\tSize ( 3.2m 4.5m 20m   # closed below (really";
  car.insert(car.begin() + kSizeLine + 1, "\t)");
  car[kInertiaLine + 1] = "\tInertiaTensor ( Box ( 3m 4m 18m )";
  car.insert(car.begin() + kInertiaLine + 2, "\t)");
  Open(car);
  ASSERT_EQ(pair.SizeLine, kSizeLine);
  ASSERT_EQ(pair.InertiaLine, kInertiaLine + 1);
  Type(FieldId::CarSizeX, "3.1");
  EXPECT_EQ(Save(), "");

  const std::string written = dir.Read("Loco.eng");
  Lines expected = car;
  expected[kSizeLine] = "\tSize ( 3.1m 4.5m 20m   # closed below (really";
  expected[kInertiaLine + 1] = "\tInertiaTensor ( Box (3m 4m 18m)";
  EXPECT_EQ(SplitLines(written), expected);
  EXPECT_EQ(Nesting(written), Nesting(JoinLines(car)));
  EXPECT_EQ(Nesting(written), 0);
}

TEST_F(Saving, ARecordThatWouldChangeTheNestingIsNotWrittenAndTheMessageNamesFileAndLine) {
  Lines car = kCar;
  car[kSizeLine] = "\tSize ( ( ( 3.2m 4.5m 20m";
  car.insert(car.begin() + kSizeLine + 1, "\t) ) )");
  Open(car);
  Type(FieldId::CarSizeX, "3.1");
  Type(FieldId::BoxUpperY, "4.3");
  const std::string message = Save();
  EXPECT_NE(message.find(dir.Path("Loco.eng")), std::string::npos) << message;
  EXPECT_NE(message.find("line 5"), std::string::npos) << message;
  // Neither file is touched: the records are all rewritten before any file is written.
  EXPECT_EQ(dir.Read("Loco.eng"), carBytes);
  EXPECT_EQ(dir.Read("Loco.sd"), boxBytes);
  EXPECT_EQ(Entries().size(), 2u);
  EXPECT_TRUE(pair.CarChanged);
  EXPECT_TRUE(pair.BoxChanged);
  ExpectSavable();
}

TEST_F(Saving, AFileChangedByAnotherProgramIsOverwrittenOnlyAfterYesAndKeptAsTheBackup) {
  Open();
  Type(FieldId::CarSizeX, "3.1");
  const std::string theirs = carBytes + "Wagon ( Extra\r\n)\r\n";
  dir.Write("Loco.eng", theirs);
  const std::string question = dir.Path("Loco.eng") +
                               " was changed by another program since it was opened.\r\n"
                               "Press Yes to overwrite it; its present content is kept as the "
                               "backup.";

  prompts.answers = {false};
  EXPECT_EQ(Save(), "");
  EXPECT_EQ(prompts.questions, (std::vector<std::string>{question}));
  EXPECT_EQ(dir.Read("Loco.eng"), theirs);
  EXPECT_FALSE(dir.Exists("Loco.eng.bak"));
  EXPECT_TRUE(pair.CarChanged);
  ExpectSavable();

  prompts.answers = {true};
  EXPECT_EQ(Save(), "");
  EXPECT_EQ(dir.Read("Loco.eng.bak"), theirs);
  EXPECT_EQ(SplitLines(dir.Read("Loco.eng"))[kSizeLine], "\tSize ( 3.1m 4.5m 20m )");
  ExpectSaved();

  // Written by this program: the next save asks nothing.
  Type(FieldId::CarSizeX, "3.05");
  EXPECT_EQ(Save(), "");
  EXPECT_EQ(prompts.questions.size(), 2u);

  // Changed again: the backup of the open is kept, the new version gets a name of its own.
  const std::string again = dir.Read("Loco.eng") + "# edited\r\n";
  dir.Write("Loco.eng", again);
  Type(FieldId::CarSizeX, "3");
  prompts.answers = {true};
  EXPECT_EQ(Save(), "");
  EXPECT_EQ(dir.Read("Loco.eng.bak"), theirs);
  EXPECT_EQ(dir.Read("Loco.eng.1.bak"), again);
}

TEST_F(Saving, AFileRemovedByAnotherProgramIsWrittenAgainOnlyAfterYes) {
  Open();
  Type(FieldId::CarSizeX, "3.1");
  std::filesystem::remove(dir.Path("Loco.eng"));
  prompts.answers = {false};
  EXPECT_EQ(Save(), "");
  EXPECT_FALSE(dir.Exists("Loco.eng"));
  EXPECT_TRUE(pair.CarChanged);

  prompts.answers = {true};
  EXPECT_EQ(Save(), "");
  EXPECT_EQ(SplitLines(dir.Read("Loco.eng"))[kSizeLine], "\tSize ( 3.1m 4.5m 20m )");
  EXPECT_FALSE(dir.Exists("Loco.eng.bak"));
}

TEST_F(Saving, AFileReplacedByAFolderFailsNamingItAndStaysSavable) {
  Open();
  Type(FieldId::CarSizeX, "3.1");
  std::filesystem::remove(dir.Path("Loco.eng"));
  std::filesystem::create_directory(dir.Path("Loco.eng"));
  EXPECT_NE(Save().find(dir.Path("Loco.eng")), std::string::npos);
  EXPECT_TRUE(prompts.questions.empty());
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path("Loco.eng")));
  EXPECT_TRUE(pair.CarChanged);
  ExpectSavable();
}

// Opens the pair, changes CarSizeX to 3.1 and saves; every line but the car's record
// lines must come back byte for byte, and the shape descriptor is not touched.
void ExpectOnlyRecordLinesChange(const std::string& folder, const std::string& carName,
                                 const std::string& boxName) {
  ScriptedPrompts prompts;
  FilePair pair(prompts);
  pair.Open(folder + "/" + carName);
  const std::string carBefore = ReadWholeFile(folder + "/" + carName);
  const std::string boxBefore = ReadWholeFile(folder + "/" + boxName);
  TUnicodeStringList before;
  before.LoadFromBytes(carBefore);
  const std::vector<int> recordLines = {pair.SizeLine, pair.InertiaLine, pair.GravityLine};
  const std::string y = pair.Field(FieldId::CarSizeY).Text();

  pair.Field(FieldId::CarSizeX).SetText("3.1");
  if (pair.Commands.Enabled(Command::FixCarSizeButton)) {
    prompts.answers = {true};
  }
  pair.FileSave();

  TUnicodeStringList after;
  after.LoadFromBytes(ReadWholeFile(folder + "/" + carName));
  EXPECT_EQ(after.Unicode(), before.Unicode());
  ASSERT_EQ(after.Count(), before.Count());
  for (int i = 0; i < before.Count(); ++i) {
    const bool record = std::find(recordLines.begin(), recordLines.end(), i) != recordLines.end();
    if (!record) {
      EXPECT_EQ(after.Strings(i), before.Strings(i)) << "line " << i + 1;
    }
  }
  EXPECT_NE(after.Strings(pair.SizeLine).find("Size ( 3.1m " + y + "m "), std::string::npos)
      << after.Strings(pair.SizeLine);
  EXPECT_EQ(ReadWholeFile(folder + "/" + boxName), boxBefore);
  EXPECT_EQ(Nesting(after.Text()), Nesting(before.Text()));

  // The file reads back with the new value.
  FilePair again(prompts);
  again.Open(pair.CarFileName);
  EXPECT_EQ(again.Field(FieldId::CarSizeX).Text(), "3.1");
  EXPECT_EQ(again.Field(FieldId::CarSizeY).Text(), y);
}

TEST_F(Saving, ChangingOneValueKeepsEveryOtherLineByteForByte) {
  for (const bool utf16 : {false, true}) {
    SCOPED_TRACE(utf16 ? "UTF-16" : "8-bit");
    TempFolder d;
    d.Write("Loco.eng", utf16 ? Utf16File(JoinLines(kCar)) : JoinLines(kCar));
    d.Write("Loco.sd", utf16 ? Utf16File(JoinLines(kBox)) : JoinLines(kBox));
    ExpectOnlyRecordLinesChange(d.Folder(), "Loco.eng", "Loco.sd");
  }
}

TEST_F(Saving, ChangingOneValueOfTheSampleAndTheCorpusKeepsEveryOtherLine) {
  namespace fs = std::filesystem;
  const struct {
    fs::path folder;
    const char* car;
    const char* box;
  } pairs[] = {
      {fs::path(DRAVIK_EXAMPLES) / "sample", "Dravik_Sample.eng", "Dravik_Sample.sd"},
      {fs::path(DRAVIK_CORPUS) / "Blender_MSTS_ORTS_Exporter" / "MstsExporterDocumentation" /
           "MSTSExporter Examples" / "Loco" / "MSTS",
       "LPS-l1.eng", "LPS-L1.sd"},
  };
  int found = 0;
  for (const auto& p : pairs) {
    if (!fs::exists(p.folder / p.car)) {
      continue;
    }
    ++found;
    SCOPED_TRACE(p.car);
    TempFolder d;
    for (const char* name : {p.car, p.box}) {
      fs::copy_file(p.folder / name, d.Path(name));
    }
    ExpectOnlyRecordLinesChange(d.Folder(), p.car, p.box);
  }
  if (found == 0) {
    GTEST_SKIP() << "neither the sample nor the corpus is present";
  }
}

}  // namespace
}  // namespace dravik
