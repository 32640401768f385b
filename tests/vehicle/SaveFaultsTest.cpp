// Faults that happen for real while a vehicle is saved: a process killed part-way, a
// folder that refuses new files, files and backup names taken or removed behind the
// program's back, a file size limit. After each, the vehicle's files and backups hold
// exactly what they should and the change can still be saved.

// The faults are made with POSIX means (fork, signals, resource limits, file attributes,
// links), so these tests run where those are.
#if !defined(_WIN32)

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

namespace dravik {
namespace {

namespace fs = std::filesystem;
using test::FaultHookGuard;
using test::ScriptedPrompts;
using test::TempFolder;
using test::Utf16File;

using test::JoinLines;
using test::Lines;

Lines With(Lines lines, int index, std::string line) {
  lines[index] = std::move(line);
  return lines;
}

const Lines kCar = {
    std::string(test::kCarHeader),
    "",
    "Wagon ( Loco",
    "\tWagonShape ( Loco.s )",
    "\tSize ( 3.2m 4.5m 20m )   # as measured",
    "\tInertiaTensor ( Box (3m 4m 18m) )",  // as a save writes it
    ")",
};
constexpr int kSizeLine = 4;
const std::string kNewSize = "\tSize ( 3.1m 4.5m 20m )   # as measured";

const Lines kBox = {
    std::string(test::kBoxHeader),
    "shape ( Loco.s",
    "\tESD_Bounding_Box ( -1.5 0.2 -10 1.5 4.2 10 )",
    ")",
};
constexpr int kBoxLine = 2;
const std::string kNewBox = "\tESD_Bounding_Box ( -1.5 0.2 -10 1.5 4.3 10 )";

const std::string kCarBytes = JoinLines(kCar);
const std::string kBoxBytes = JoinLines(kBox);
const std::string kNewCarBytes = JoinLines(With(kCar, kSizeLine, kNewSize));
const std::string kNewBoxBytes = JoinLines(With(kBox, kBoxLine, kNewBox));

// A save stopped by force leaves its temporary file, hidden, beside the file it was for.
bool IsStoppedSavesTemp(const std::string& name) {
  return (name.rfind(".Loco.eng.", 0) == 0 || name.rfind(".Loco.sd.", 0) == 0) && name.size() > 4 &&
         name.compare(name.size() - 4, 4, ".tmp") == 0;
}

// Writes the pair into the folder, opens it and makes one change on each side.
void OpenAndChange(FilePair& p, const TempFolder& d, const std::string& car = kCarBytes,
                   const std::string& box = kBoxBytes) {
  d.Write("Loco.eng", car);
  d.Write("Loco.sd", box);
  p.Open(d.Path("Loco.eng"));
  ASSERT_TRUE(p.Loaded);
  p.Field(FieldId::CarSizeX).SetText("3.1");
  p.Field(FieldId::BoxUpperY).SetText("4.3");
  ASSERT_TRUE(p.CarChanged && p.BoxChanged);
}

// The message of the save's failure, or "" when it succeeded.
std::string Save(FilePair& p) {
  try {
    p.FileSave();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

// The folder's entries, without the temporary files of stopped saves.
std::set<std::string> Entries(const TempFolder& d) {
  std::set<std::string> names;
  for (const std::string& name : FolderEntries(d.Folder())) {
    if (!IsStoppedSavesTemp(name)) {
      names.insert(name);
    }
  }
  return names;
}

void ExpectSavable(const FilePair& p, bool car, bool box) {
  EXPECT_EQ(p.CarChanged, car);
  EXPECT_EQ(p.BoxChanged, box);
  EXPECT_TRUE(p.Commands.SaveCommandsEnabled());
  EXPECT_TRUE(p.Commands.Enabled(Command::SpeedButtonUndo));
  EXPECT_TRUE(p.Commands.Enabled(Command::CancelButton));
}

void ExpectSaved(const FilePair& p) {
  EXPECT_FALSE(p.CarChanged);
  EXPECT_FALSE(p.BoxChanged);
  EXPECT_FALSE(p.Commands.SaveCommandsEnabled());
}

class SaveFaults : public ::testing::Test {
 protected:
  test::DecimalSeparatorScope separator_;
  TempFolder dir;
  ScriptedPrompts prompts;
  FilePair pair{prompts};
};

struct KillCase {
  const char* file;  // the file whose step kills the process
  FileStep step;
  const char* name;
};

TEST_F(SaveFaults, AProcessKilledAtAnyStepOfASaveLeavesEachFileWholeAndTheVehicleSavable) {
  const KillCase cases[] = {
      {"Loco.eng", FileStep::CreateTemp, "engine, CreateTemp"},
      {"Loco.eng", FileStep::Write, "engine, Write"},
      {"Loco.eng", FileStep::Sync, "engine, Sync"},
      {"Loco.eng", FileStep::Backup, "engine, Backup"},
      {"Loco.eng", FileStep::Replace, "engine, Replace"},
      {"Loco.sd", FileStep::CreateTemp, "shape, CreateTemp"},
      {"Loco.sd", FileStep::Write, "shape, Write"},
      {"Loco.sd", FileStep::Sync, "shape, Sync"},
      {"Loco.sd", FileStep::Backup, "shape, Backup"},
      {"Loco.sd", FileStep::Replace, "shape, Replace"},
  };
  for (const KillCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder d;
    ScriptedPrompts ps;
    FilePair p(ps);
    OpenAndChange(p, d);

    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      const std::string file = c.file;
      FaultHookGuard guard([&](FileStep step, const std::string& path) {
        if (step == c.step && path.find(file) != std::string::npos) {
          ::kill(::getpid(), SIGKILL);
        }
        return false;
      });
      Save(p);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

    // Killed at a step of the engine file: it is as it was; at a step of the shape
    // descriptor: the engine file is wholly written and its backup made. Each backup
    // exists only once its step has passed.
    const bool carDone = std::string(c.file) == "Loco.sd";
    std::set<std::string> expected = {"Loco.eng", "Loco.sd"};
    EXPECT_EQ(d.Read("Loco.eng"), carDone ? kNewCarBytes : kCarBytes);
    EXPECT_EQ(d.Read("Loco.sd"), kBoxBytes);
    if (carDone) {
      expected.insert("Loco.eng.bak");
      EXPECT_EQ(d.Read("Loco.eng.bak"), kCarBytes);
    }
    if (c.step == FileStep::Replace) {
      const std::string backup = std::string(c.file) + ".bak";
      expected.insert(backup);
      EXPECT_EQ(d.Read(backup), carDone ? kBoxBytes : kCarBytes);
    }
    EXPECT_EQ(Entries(d), expected);

    // After a restart the vehicle opens as it is and the change saves; the new open's
    // backups take the next free suffix, and the older ones stay.
    ScriptedPrompts ps2;
    FilePair again(ps2);
    again.Open(d.Path("Loco.eng"));
    again.Field(FieldId::CarSizeX).SetText("3.1");
    again.Field(FieldId::BoxUpperY).SetText("4.3");
    EXPECT_EQ(again.CarChanged, !carDone);  // already written
    EXPECT_EQ(Save(again), "");
    EXPECT_EQ(d.Read("Loco.eng"), kNewCarBytes);
    EXPECT_EQ(d.Read("Loco.sd"), kNewBoxBytes);
    const std::string suffix = expected.size() > 2 ? ".1.bak" : ".bak";
    EXPECT_EQ(d.Exists("Loco.eng" + suffix), !carDone);
    if (!carDone) {
      EXPECT_EQ(d.Read("Loco.eng" + suffix), kCarBytes);
    }
    EXPECT_EQ(d.Read("Loco.sd" + suffix), kBoxBytes);
    // The killed save's backups still hold the files as they were before it.
    for (const std::string& name : expected) {
      if (name == "Loco.eng.bak" || name == "Loco.sd.bak") {
        EXPECT_EQ(d.Read(name), name == "Loco.eng.bak" ? kCarBytes : kBoxBytes) << name;
      }
    }
    ExpectSaved(again);
  }
}

// Makes a folder refuse new entries for as long as it stands, by the strongest means the
// test may use: write permission taken away, or, for root, which ignores permissions,
// the immutable attribute of the file system. `Real()` is false when neither is there.
class UnwritableFolder {
 public:
  explicit UnwritableFolder(const std::string& folder) : folder_(folder) {
    if (::geteuid() != 0) {
      real_ = ::chmod(folder_.c_str(), 0555) == 0;
      chmoded_ = real_;
      return;
    }
    const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags |= FS_IMMUTABLE_FL;
      real_ = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    if (fd >= 0) {
      ::close(fd);
    }
  }
  ~UnwritableFolder() {
    if (chmoded_) {
      ::chmod(folder_.c_str(), 0755);
      return;
    }
    if (!real_) {
      return;
    }
    const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags &= ~FS_IMMUTABLE_FL;
      ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    if (fd >= 0) {
      ::close(fd);
    }
  }
  UnwritableFolder(const UnwritableFolder&) = delete;
  UnwritableFolder& operator=(const UnwritableFolder&) = delete;

  bool Real() const { return real_; }

 private:
  std::string folder_;
  bool real_ = false;
  bool chmoded_ = false;
};

TEST_F(SaveFaults, AFolderThatCannotBeWrittenFailsNamingTheFileAndKeepsEverything) {
  OpenAndChange(pair, dir);
  std::string message;
  {
    UnwritableFolder lock(dir.Folder());
    // Where the system offers no way, the platform's seam refuses the new files.
    FaultHookGuard guard([&](FileStep step, const std::string& path) {
      return !lock.Real() && step == FileStep::CreateTemp && FolderPart(path) == dir.Folder() + "/";
    });
    if (lock.Real()) {
      const int fd = ::creat(dir.Path("probe").c_str(), 0644);
      EXPECT_LT(fd, 0) << "the folder still takes new files";
      if (fd >= 0) {
        ::close(fd);
        ::unlink(dir.Path("probe").c_str());
      }
    }
    message = Save(pair);
  }
  EXPECT_NE(message.find(dir.Path("Loco.eng")), std::string::npos) << message;
  EXPECT_EQ(dir.Read("Loco.eng"), kCarBytes);
  EXPECT_EQ(dir.Read("Loco.sd"), kBoxBytes);
  EXPECT_EQ(FolderEntries(dir.Folder()), (std::vector<std::string>{"Loco.eng", "Loco.sd"}));
  ExpectSavable(pair, true, true);

  // Once the folder takes files again, the same save writes both.
  EXPECT_EQ(Save(pair), "");
  EXPECT_EQ(dir.Read("Loco.eng"), kNewCarBytes);
  EXPECT_EQ(dir.Read("Loco.sd"), kNewBoxBytes);
  EXPECT_EQ(dir.Read("Loco.eng.bak"), kCarBytes);
  EXPECT_EQ(dir.Read("Loco.sd.bak"), kBoxBytes);
  ExpectSaved(pair);
}

struct GoneCase {
  const char* file;
  bool folder;  // replaced by a folder, else removed
  const char* name;
};

TEST_F(SaveFaults, AFileGoneOrMadeAFolderSinceTheOpenStopsOnlyWhatCannotGoOn) {
  const GoneCase cases[] = {
      {"Loco.eng", false, "engine file removed"},
      {"Loco.eng", true, "engine file replaced by a folder"},
      {"Loco.sd", false, "shape descriptor removed"},
      {"Loco.sd", true, "shape descriptor replaced by a folder"},
  };
  for (const GoneCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder d;
    ScriptedPrompts ps;
    FilePair p(ps);
    OpenAndChange(p, d);
    const std::string path = d.Path(c.file);
    const bool isCar = std::string(c.file) == "Loco.eng";
    fs::remove(path);
    if (c.folder) {
      fs::create_directory(path);
    }
    const std::string question = path +
                                 " was removed by another program since it was opened.\r\n"
                                 "Press Yes to write it again.";

    if (!c.folder) {
      ps.answers = {false};  // not written again
    }
    const std::string message = Save(p);
    if (c.folder) {
      EXPECT_NE(message.find(path), std::string::npos) << message;
      EXPECT_TRUE(ps.questions.empty());
      EXPECT_TRUE(fs::is_directory(path));
    } else {
      EXPECT_EQ(message, "");
      EXPECT_EQ(ps.questions, (std::vector<std::string>{question}));
      EXPECT_FALSE(fs::exists(path));
    }
    // The engine side comes first: when it stops, the shape descriptor is not reached.
    EXPECT_EQ(d.Exists("Loco.eng.bak"), !isCar);
    EXPECT_FALSE(d.Exists("Loco.sd.bak"));
    if (isCar) {
      EXPECT_EQ(d.Read("Loco.sd"), kBoxBytes);
    } else {
      EXPECT_EQ(d.Read("Loco.eng"), kNewCarBytes);
    }
    ExpectSavable(p, isCar, true);

    // Once the name is free again the file is written anew, after the question; a
    // removed file leaves nothing to keep as its backup.
    if (c.folder) {
      fs::remove(path);
    }
    ps.questions.clear();
    ps.answers = {true};
    EXPECT_EQ(Save(p), "");
    EXPECT_EQ(ps.questions, (std::vector<std::string>{question}));
    EXPECT_EQ(d.Read("Loco.eng"), kNewCarBytes);
    EXPECT_EQ(d.Read("Loco.sd"), kNewBoxBytes);
    EXPECT_EQ(d.Exists("Loco.eng.bak"), !isCar);
    EXPECT_EQ(d.Exists("Loco.sd.bak"), isCar);
    if (isCar) {
      EXPECT_EQ(d.Read("Loco.sd.bak"), kBoxBytes);
    } else {
      EXPECT_EQ(d.Read("Loco.eng.bak"), kCarBytes);
    }
    ExpectSaved(p);
  }
}

struct TakenCase {
  const char* name;
  void (*take)(const TempFolder& dir, const std::string& backup, const std::string& outside);
};

TEST_F(SaveFaults, ABackupNameTakenSinceTheOpenIsLeftAloneWhateverTakesIt) {
  const TakenCase cases[] = {
      {"a file", [](const TempFolder& d, const std::string& backup,
                    const std::string&) { d.Write(backup, "someone else's"); }},
      {"a folder", [](const TempFolder& d, const std::string& backup,
                      const std::string&) { fs::create_directory(d.Path(backup)); }},
      {"a link to a file outside the folder",
       [](const TempFolder& d, const std::string& backup, const std::string& outside) {
         fs::create_symlink(outside, d.Path(backup));
       }},
      {"a link to nothing",
       [](const TempFolder& d, const std::string& backup, const std::string&) {
         fs::create_symlink(d.Path("nowhere"), d.Path(backup));
       }},
  };
  for (const TakenCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder outer;
    const std::string outside = outer.Write("outside.txt", "not the vehicle's");
    TempFolder d;
    ScriptedPrompts ps;
    FilePair p(ps);
    OpenAndChange(p, d);
    c.take(d, "Loco.eng.bak", outside);
    c.take(d, "Loco.sd.bak", outside);
    const auto before = fs::symlink_status(d.Path("Loco.eng.bak")).type();

    EXPECT_EQ(Save(p), "");
    EXPECT_EQ(d.Read("Loco.eng"), kNewCarBytes);
    EXPECT_EQ(d.Read("Loco.sd"), kNewBoxBytes);
    for (const char* backup : {"Loco.eng.bak", "Loco.sd.bak"}) {
      EXPECT_EQ(fs::symlink_status(d.Path(backup)).type(), before) << backup;
      if (before == fs::file_type::regular) {
        EXPECT_EQ(d.Read(backup), "someone else's");
      }
    }
    EXPECT_EQ(outer.Read("outside.txt"), "not the vehicle's");
    EXPECT_EQ(FolderEntries(outer.Folder()), std::vector<std::string>{"outside.txt"});
    EXPECT_EQ(FolderEntries(d.Folder()),
              (std::vector<std::string>{"Loco.eng", "Loco.eng.bak", "Loco.sd", "Loco.sd.bak"}));
    ExpectSaved(p);
  }
}

TEST_F(SaveFaults, AFileChangedByAnotherProgramAndNotOverwrittenStopsTheWholeSave) {
  OpenAndChange(pair, dir);
  const std::string theirs = kCarBytes + "# their note\r\n";
  dir.Write("Loco.eng", theirs);

  prompts.answers = {false};
  EXPECT_EQ(Save(pair), "");
  ASSERT_EQ(prompts.questions.size(), 1u);
  EXPECT_EQ(prompts.questions[0].rfind(dir.Path("Loco.eng") + " was changed by another program", 0),
            0u)
      << prompts.questions[0];
  EXPECT_EQ(dir.Read("Loco.eng"), theirs);
  EXPECT_EQ(dir.Read("Loco.sd"), kBoxBytes);
  EXPECT_EQ(FolderEntries(dir.Folder()), (std::vector<std::string>{"Loco.eng", "Loco.sd"}));
  ExpectSavable(pair, true, true);

  prompts.answers = {true};
  EXPECT_EQ(Save(pair), "");
  EXPECT_EQ(dir.Read("Loco.eng.bak"), theirs);  // their version is kept
  EXPECT_EQ(dir.Read("Loco.eng"), kNewCarBytes);
  EXPECT_EQ(dir.Read("Loco.sd"), kNewBoxBytes);
  EXPECT_EQ(dir.Read("Loco.sd.bak"), kBoxBytes);
  ExpectSaved(pair);
}

TEST_F(SaveFaults, AChangedShapeDescriptorWhoseBackupNameIsTakenIsKeptUnderTheNextNumber) {
  OpenAndChange(pair, dir);
  const std::string theirs = kBoxBytes + "# their note\r\n";
  dir.Write("Loco.sd", theirs);
  fs::create_directory(dir.Path("Loco.sd.bak"));

  prompts.answers = {true};
  EXPECT_EQ(Save(pair), "");
  EXPECT_EQ(prompts.questions.size(), 1u);
  EXPECT_TRUE(fs::is_directory(dir.Path("Loco.sd.bak")));
  EXPECT_EQ(dir.Read("Loco.sd.1.bak"), theirs);
  EXPECT_EQ(dir.Read("Loco.sd"), kNewBoxBytes);
  EXPECT_EQ(dir.Read("Loco.eng.bak"), kCarBytes);
  ExpectSaved(pair);
}

TEST_F(SaveFaults, AFileSizeLimitHitByTheSecondFileKeepsTheFirstWrittenAndTheSecondWhole) {
  // A UTF-16 shape descriptor that is larger than the limit, after an engine file that
  // fits under it.
  Lines box = kBox;
  box.insert(box.begin() + 1, "# " + std::string(3000, 'x'));
  const std::string boxBytes = Utf16File(JoinLines(box));
  const std::string newBoxBytes = Utf16File(JoinLines(With(box, kBoxLine + 1, kNewBox)));
  OpenAndChange(pair, dir, kCarBytes, boxBytes);
  constexpr rlim_t kLimit = 4096;
  ASSERT_LT(kNewCarBytes.size(), kLimit);
  ASSERT_GT(boxBytes.size(), kLimit);

  // The limit binds the whole process, so the save runs in a child, which reports
  // through its exit status: 0 when all held, else the number of the check that failed.
  const pid_t child = ::fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    auto run = [&]() -> int {
      std::signal(SIGXFSZ, SIG_IGN);
      rlimit limit{};
      if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) {
        return 10;
      }
      limit.rlim_cur = kLimit;
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
        return 11;
      }
      const std::string message = Save(pair);
      if (message.find(dir.Path("Loco.sd")) == std::string::npos) {
        return 1;
      }
      if (pair.CarChanged || !pair.BoxChanged || !pair.Commands.SaveCommandsEnabled()) {
        return 2;
      }
      limit.rlim_cur = limit.rlim_max;
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
        return 12;
      }
      if (ReadWholeFile(dir.Path("Loco.sd")) != boxBytes ||
          ReadWholeFile(dir.Path("Loco.eng")) != kNewCarBytes) {
        return 3;
      }
      // The next save writes what is left: the shape descriptor alone.
      const FileStamp car = StatFile(dir.Path("Loco.eng"));
      if (!Save(pair).empty() || pair.BoxChanged || StatFile(dir.Path("Loco.eng")) != car) {
        return 4;
      }
      return 0;
    };
    ::_exit(run());
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "child ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(dir.Read("Loco.eng"), kNewCarBytes);
  EXPECT_EQ(dir.Read("Loco.sd"), newBoxBytes);
  EXPECT_EQ(dir.Read("Loco.eng.bak"), kCarBytes);
  EXPECT_EQ(dir.Read("Loco.sd.bak"), boxBytes);
  EXPECT_EQ(FolderEntries(dir.Folder()),
            (std::vector<std::string>{"Loco.eng", "Loco.eng.bak", "Loco.sd", "Loco.sd.bak"}));
}

}  // namespace
}  // namespace dravik

#endif  // !_WIN32
