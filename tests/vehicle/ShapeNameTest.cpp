/*
 * Checks which .sd file on disk is found for a wagon whose shape name has a letter beyond ASCII.
 * Each test writes a wagon file and at least one .sd file, then opens the wagon through the pair;
 * an empty result from TryOpen means success. An eight-bit name is expected under its UTF-8 form
 * first and under its raw bytes only after that.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Files.h"
#include "support/ScriptedPrompts.h"
#include "support/TempFolder.h"
#include "support/TryOpen.h"
#include "support/Utf16.h"
#include "support/VehicleText.h"
#include "vehicle/FilePair.h"

namespace dravik {
namespace {

using test::ScriptedPrompts;
using test::TempFolder;
using test::TryOpen;
using test::Utf16File;

// "Zürich" as Windows-1252 and as UTF-8.
constexpr const char* kAnsiName = "Kesselwagen_Z\xFCrich";
constexpr const char* kUtf8Name = "Kesselwagen_Z\xC3\xBCrich";

std::string CarText(const std::string& shape) {
  return test::CarFile("\tSize ( 3m 4m 18m )\r\n", shape + ".s");
}

// The a.s inside need not match the file's own name: the tests store this text under other names
// and still expect success.
constexpr const char* kBox = "shape ( a.s\r\n\tESD_Bounding_Box ( -1.5 0 -9 1.5 4.2 9 )\r\n)\r\n";

// A shape named with letters beyond ASCII, unpacked onto a disk whose names are UTF-8.
class ShapeNameTest : public ::testing::Test {
 protected:
  TempFolder dir;
  ScriptedPrompts prompts;
  // Must stay below prompts: members are built in declaration order, and the pair is constructed
  // from it.
  FilePair pair{prompts};
};

TEST_F(ShapeNameTest, AnEightBitFileFindsItsShapeUnderTheUtf8Name) {
  dir.Write("a.wag", CarText(kAnsiName));
  dir.Write(std::string(kUtf8Name) + ".sd", kBox);
  ASSERT_EQ(TryOpen(pair, dir.Path("a.wag")), "");
  EXPECT_EQ(pair.ShapeFileName, dir.Path(std::string(kUtf8Name) + ".sd"));
  // 4.2 is the fifth number of kBox, so the shape's content was read too.
  EXPECT_EQ(pair.Field(FieldId::BoxUpperY).Text(), "4.2");
}

// Converting C3 BC from Windows-1252 again would give C3 83 C2 BC, a name not on disk.
TEST_F(ShapeNameTest, AnEightBitFileWithAUtf8NameFindsItAsItStands) {
  dir.Write("a.wag", CarText(kUtf8Name));
  dir.Write(std::string(kUtf8Name) + ".sd", kBox);
  ASSERT_EQ(TryOpen(pair, dir.Path("a.wag")), "");
  EXPECT_EQ(pair.ShapeFileName, dir.Path(std::string(kUtf8Name) + ".sd"));
}

#if !defined(_WIN32)
// Windows keeps names in UTF-16: no name there is raw 8-bit.
TEST_F(ShapeNameTest, TheUtf8NameComesBeforeARawEightBitOne) {
  dir.Write("a.wag", CarText(kAnsiName));
  dir.Write(std::string(kUtf8Name) + ".sd", kBox);
  // With both names present, only the order of preference decides.
  dir.Write(std::string(kAnsiName) + ".sd", "shape ( a.s )\r\n");
  ASSERT_EQ(TryOpen(pair, dir.Path("a.wag")), "");
  EXPECT_EQ(pair.ShapeFileName, dir.Path(std::string(kUtf8Name) + ".sd"));
}

TEST_F(ShapeNameTest, ARawEightBitNameOnDiskIsFoundAsItStands) {
  dir.Write("a.wag", CarText(kAnsiName));
  dir.Write(std::string(kAnsiName) + ".sd", kBox);
  ASSERT_EQ(TryOpen(pair, dir.Path("a.wag")), "");
  EXPECT_EQ(pair.ShapeFileName, dir.Path(std::string(kAnsiName) + ".sd"));
}
#endif

TEST_F(ShapeNameTest, AUnicodeFileFindsItsShapeUnderTheUtf8Name) {
  // Lines read from UTF-16 hold UTF-8 already.
  dir.Write("a.wag", Utf16File(CarText(kUtf8Name)));
  dir.Write(std::string(kUtf8Name) + ".sd", Utf16File(kBox));
  ASSERT_EQ(TryOpen(pair, dir.Path("a.wag")), "");
  EXPECT_EQ(pair.ShapeFileName, dir.Path(std::string(kUtf8Name) + ".sd"));
}

TEST_F(ShapeNameTest, AShapeThatIsNotThereStillFails) {
  dir.Write("a.wag", CarText(kAnsiName));
  // A plain u in place of the ü must not count as a match.
  dir.Write("Kesselwagen_Zurich.sd", kBox);
  EXPECT_EQ(TryOpen(pair, dir.Path("a.wag")), "File Error. File is not a valid MSTS file.");
}

}  // namespace
}  // namespace dravik
