// A read that fails keeps its message and says beneath it what went wrong.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "platform/Locale.h"
#include "support/DecimalSeparator.h"
#include "support/ScriptedPrompts.h"
#include "support/TempFolder.h"
#include "support/VehicleText.h"
#include "vehicle/Errors.h"
#include "vehicle/FilePair.h"

namespace dravik {
namespace {

using test::ScriptedPrompts;
using test::TempFolder;

// The messages are spelled out in full, so a change of wording in the program, even of the line
// break in the second one, fails the comparison.
constexpr const char* kNotValid = "File Error. File is not a valid MSTS file.";
constexpr const char* kInvalidNumbers =
    "Invalid numbers in size or bounding box.\r\n"
    "Feet and inches must be manually converted to meters.";

std::string Car(const std::string& records) {
  return test::CarFile(records, "", "Loco");
}

// This text and kBox are built at run time and must stay above kCases, which copies them: within
// one source file such objects are initialized in the order they are written.
const std::string kRecords =
    "\tWagonShape ( Loco.s )\r\n\tSize ( 3m 4m 20m )\r\n\tInertiaTensor ( Box ( 3m 4m 18m ) )\r\n";
const std::string kBox =
    test::BoxFile("\tESD_Bounding_Box ( -1.5 0.2 -10 1.5 4.2 10 )\r\n", "Loco.s");

// One failing read: the two files to write, then the message and the cause expected from it. An
// empty text means the file is not created, which is different from a file without content.
struct CauseCase {
  const char* name;
  std::string car;  // "" for no Loco.eng
  std::string box;  // "" for no Loco.sd
  const char* message;
  const char* cause;
};

class ReadCause : public ::testing::TestWithParam<CauseCase> {
 protected:
  test::DecimalSeparatorScope separator_;
};

// The cause is checked twice, on the exception itself and through CauseOf, so both ways of asking
// must agree. An exception of another type is not caught here and fails the test.
TEST_P(ReadCause, KeepsTheMessageAndNamesTheCause) {
  const CauseCase& c = GetParam();
  TempFolder dir;
  if (!c.car.empty()) {
    dir.Write("Loco.eng", c.car);
  }
  if (!c.box.empty()) {
    dir.Write("Loco.sd", c.box);
  }
  ScriptedPrompts prompts;
  FilePair pair(prompts);
  try {
    pair.Open(dir.Path("Loco.eng"));
    // FAIL returns from the test at once, so the check of Loaded below runs only after a ReadError
    // was caught.
    FAIL() << "the pair was read";
  } catch (const ReadError& e) {
    EXPECT_STREQ(e.what(), c.message);
    EXPECT_EQ(e.Cause(), c.cause);
    EXPECT_EQ(CauseOf(e), c.cause);
  }
  EXPECT_FALSE(pair.Loaded);
}

const CauseCase kCases[] = {
    {"NoEngineFile", "", kBox, kNotValid, "Loco.eng: no such file"},
    {"NoWagonShape", Car("\tSize ( 3m 4m 20m )\r\n"), kBox, kNotValid, "no WagonShape record"},
    {"WagonShapeWithoutName", Car("\tWagonShape\r\n"), kBox, kNotValid,
     "line 4: the WagonShape record names no shape"},
    {"NoShapeDescriptor", Car(kRecords), "", kNotValid,
     "Loco.sd: no such file (WagonShape names Loco.s)"},
    {"ShapeNamedInASubfolder", Car("\tWagonShape ( shapes/Other.s )\r\n"), kBox, kNotValid,
     "Other.sd: no such file (WagonShape names shapes/Other.s)"},
    {"SizeShort", Car("\tWagonShape ( Loco.s )\r\n\tSize ( 3m 4m )\r\n"), kBox, kNotValid,
     "line 5: the Size record has 2 values, 3 expected"},
    {"InertiaShort",
     Car("\tWagonShape ( Loco.s )\r\n\tSize ( 3m 4m 20m )\r\n\tInertiaTensor ( Box ( 3m ) )\r\n"),
     kBox, kNotValid, "line 6: the InertiaTensor record has 1 value, 3 expected"},
    {"BoxShort", Car(kRecords),
     test::BoxFile("\tESD_Bounding_Box ( -1.5 0.2 -10 1.5 4.2 )\r\n", "Loco.s"), kNotValid,
     "Loco.sd line 4: the ESD_Bounding_Box record has 5 values, 6 expected"},
    {"FeetInTheSize", Car("\tWagonShape ( Loco.s )\r\n\tSize ( 10ft 14ft 60ft )\r\n"), kBox,
     kInvalidNumbers, "line 5: the Size record's value \"10ft\" is not a number"},
    {"NotANumberInTheBox", Car(kRecords),
     test::BoxFile("\tESD_Bounding_Box ( -1.5 0.2 -10 1.5 x 10 )\r\n", "Loco.s"), kInvalidNumbers,
     "Loco.sd line 4: the ESD_Bounding_Box record's value \"x\" is not a number"},
};

// The name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Reads, ReadCause, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The path exists but is no file, so the cause must differ from the "no such file" of a missing
// one.
TEST(ReadCauseOfFiles, AFolderInPlaceOfTheFileIsNamedAsOne) {
  TempFolder dir;
  std::filesystem::create_directory(dir.Path("Loco.eng"));
  ScriptedPrompts prompts;
  FilePair pair(prompts);
  try {
    pair.Open(dir.Path("Loco.eng"));
    FAIL() << "a folder was read";
  } catch (const ReadError& e) {
    EXPECT_STREQ(e.what(), kNotValid);
    EXPECT_EQ(e.Cause(), "Loco.eng: is a folder");
  }
}

#if !defined(_WIN32)
TEST(ReadCauseOfFiles, AFileThatCannotBeReadIsNamedWithTheReason) {
  // Mode 0 does not stop root from reading, so the open below would succeed and the test would
  // fail for no fault of the program.
  if (::geteuid() == 0) {
    GTEST_SKIP() << "root reads every file";
  }
  TempFolder dir;
  dir.Write("locked.wag", Car(kRecords));
  dir.Write("Loco.sd", kBox);
  // An ASSERT, because with the file still readable the rest would prove nothing.
  ASSERT_EQ(::chmod(dir.Path("locked.wag").c_str(), 0), 0);
  ScriptedPrompts prompts;
  FilePair pair(prompts);
  try {
    pair.Open(dir.Path("locked.wag"));
    FAIL() << "an unreadable file was read";
  } catch (const ReadError& e) {
    EXPECT_EQ(e.Cause(), "locked.wag: permission denied");
  }
  ::chmod(dir.Path("locked.wag").c_str(), 0600);
}
#endif

}  // namespace
}  // namespace dravik
