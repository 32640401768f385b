// Files nobody vetted: shape names that point out of the vehicle's folder or are not
// names at all, and contents built to hurt a reader. Each read ends in success or in its
// message, nothing outside the vehicle's folder is read or written, nothing crashes.

// The names are POSIX file names (control characters, a colon, links), so these tests
// run where those are; Windows refuses most of them before any read.
#if !defined(_WIN32)

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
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
#include "text/UnicodeStrings.h"
#include "vehicle/FilePair.h"

namespace dravik {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using test::ScriptedPrompts;
using test::TempFolder;
using test::Utf16File;

constexpr const char* kNotValid = "File Error. File is not a valid MSTS file.";
constexpr const char* kInvalidNumbers =
    "Invalid numbers in size or bounding box.\r\nFeet and inches must be manually converted to "
    "meters.";

std::string Car(const std::string& shapeName, const std::string& records = "") {
  return test::CarFile(
      "\tSize ( 3m 4m 20m )\r\n\tInertiaTensor ( Box ( 2.5m 3.5m 18m ) )\r\n" + records, shapeName,
      "Loco");
}

std::string Box(const std::string& corners) {
  return test::BoxFile("\tESD_Bounding_Box ( " + corners + " )\r\n", "x.s");
}

// The shape descriptor the vehicle means, and a decoy with other values.
const std::string kBox = Box("-1.4 0.2 -9.5 1.4 3.9 9.5");
const std::string kDecoy = Box("-7 -7 -7 7 7 7");

// Every entry under a folder: the bytes of each file, "<folder>" for a folder, and
// "-> target" for a link.
std::map<std::string, std::string> Tree(const std::string& folder) {
  std::map<std::string, std::string> tree;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(e.path(), folder).string();
    if (e.is_symlink()) {
      tree[name] = "-> " + fs::read_symlink(e.path()).string();
    } else if (e.is_directory()) {
      tree[name] = "<folder>";
    } else {
      std::ifstream in(e.path(), std::ios::binary);
      tree[name] = std::string(std::istreambuf_iterator<char>(in), {});
    }
  }
  return tree;
}

// A vehicle folder three levels down in a folder of its own, with decoy shape
// descriptors at each level above it and beside it, where names that climb out of the
// vehicle's folder would lead.
class HostileInput : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* decoy : {"x.sd", "a/x.sd", "a/b/x.sd", "a/b/other/x.sd", "etc/x.sd"}) {
      outer.Write(decoy, kDecoy);
    }
    fs::create_directories(Vehicle(""));
  }
  std::string Vehicle(const std::string& name) const { return outer.Path("a/b/vehicle/" + name); }
  std::string WriteVehicle(const std::string& name, const std::string& bytes) const {
    return outer.Write("a/b/vehicle/" + name, bytes);
  }

  // Opens the vehicle's Loco.eng; the message, or "" when it was read.
  std::string Open() {
    const std::string message = test::TryOpen(pair, Vehicle("Loco.eng"));
    EXPECT_EQ(pair.Loaded, message.empty());
    return message;
  }

  // The tree outside the vehicle's folder.
  std::map<std::string, std::string> Outside() const {
    auto tree = Tree(outer.Folder());
    for (auto it = tree.begin(); it != tree.end();) {
      it = it->first.rfind("a/b/vehicle", 0) == 0 ? tree.erase(it) : std::next(it);
    }
    return tree;
  }

  const std::string& Text(FieldId id) const { return pair.Field(id).Text(); }

  test::DecimalSeparatorScope separator_;
  TempFolder outer;
  ScriptedPrompts prompts;
  FilePair pair{prompts};
};

struct NameCase {
  std::string token;     // the text after WagonShape
  const char* fileName;  // the file it must mean in the vehicle's folder; "" for none
};

TEST_F(HostileInput, ShapeNamesThatClimbOutOfTheFolderMeanOnlyTheirNameInIt) {
  const std::string absolute = outer.Path("a/b/other/x.s");
  const NameCase cases[] = {
      {"..\\..\\x.s", "x.sd"},
      {"../../x.s", "x.sd"},
      {"..\\other\\x.s", "x.sd"},
      {"/etc/x.s", "x.sd"},
      {absolute, "x.sd"},
      {"C:\\x.s", "x.sd"},
      {"\\\\server\\share\\x.s", "x.sd"},
      {"..\\.s", ".sd"},
      {"C:x.s", "C:x.sd"},  // a colon separates nothing here
      {"..", ""},
      {"..\\..", ""},
      {"x.s\\", ""},
      {"/", ""},
  };
  const auto outside = Outside();
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.token);
    fs::remove_all(Vehicle(""));
    WriteVehicle("Loco.eng", Car(c.token));
    EXPECT_EQ(Open(), kNotValid);

    if (*c.fileName != '\0') {
      WriteVehicle(c.fileName, kBox);
      EXPECT_EQ(Open(), "");
      EXPECT_EQ(pair.ShapeFileName, Vehicle(c.fileName));
      EXPECT_EQ(Text(FieldId::BoxUpperY), "3.9");

      // Saved, the vehicle's own file is written, and nothing else.
      pair.Field(FieldId::BoxUpperY).SetText("3.8");
      pair.FileSave();
      EXPECT_NE(outer.Read("a/b/vehicle/" + std::string(c.fileName)).find("1.4 3.8 9.5"),
                std::string::npos);
      EXPECT_EQ(outer.Read("a/b/vehicle/" + std::string(c.fileName) + ".bak"), kBox);
    }
    EXPECT_EQ(Outside(), outside);
  }
}

TEST_F(HostileInput, NamesTooLongForTheFileSystemEndInTheReadsMessage) {
  // NAME_MAX is 255 bytes on the usual file systems and PATH_MAX 4096.
  for (const std::size_t length : {256u, 300u, 5000u, 100000u}) {
    SCOPED_TRACE(length);
    WriteVehicle("Loco.eng", Car(std::string(length, 'n') + ".s"));
    EXPECT_EQ(Open(), kNotValid);
  }

  // A name that fits, whose backup name does not: the save fails naming the file and
  // leaves it whole.
  const std::string name = std::string(252, 'n') + ".sd";
  ASSERT_EQ(name.size(), 255u);
  WriteVehicle(name, kBox);
  WriteVehicle("Loco.eng", Car(name.substr(0, name.size() - 1)));
  ASSERT_EQ(Open(), "");
  pair.Field(FieldId::BoxUpperY).SetText("3.8");
  std::string message;
  try {
    pair.FileSave();
  } catch (const std::exception& e) {
    message = e.what();
  }
  EXPECT_NE(message.find(Vehicle(name)), std::string::npos) << message;
  EXPECT_EQ(outer.Read("a/b/vehicle/" + name), kBox);
  EXPECT_TRUE(pair.BoxChanged);
  EXPECT_TRUE(pair.Commands.SaveCommandsEnabled());
}

TEST_F(HostileInput, NamesWithNulQuotesOrControlCharactersMeanAFileInTheFolderOrNothing) {
  const NameCase cases[] = {
      {std::string("x\0.s", 4), ""},  // the NUL ends the line's text: the name is "x"
      {"\"x.s\"", "x.sd"},
      {"'x.s'", "x.sd"},
      {"\"x.s", ""},  // the open quote takes the rest of the line
      {"'x.s\"", ""},
      {"x\".s", ""},
      {"x\x01y.s", "x\x01y.sd"},
      {"x\x1b[2Jy.s", "x\x1b[2Jy.sd"},
      {"x\x7fy.s", "x\x7fy.sd"},
      {"x\ty.s", "x\ty.sd"},  // a TAB after the first character belongs to the name
      {"x\xff\xfe.s", "x\xff\xfe.sd"},
  };
  const auto outside = Outside();
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.token);
    fs::remove_all(Vehicle(""));
    WriteVehicle("Loco.eng", Car(c.token));
    WriteVehicle("x.sd", kDecoy);  // what a careless reading of the name would find
    WriteVehicle("x", kDecoy);
    if (*c.fileName == '\0') {
      EXPECT_EQ(Open(), kNotValid);
    } else {
      WriteVehicle(c.fileName, kBox);
      EXPECT_EQ(Open(), "");
      EXPECT_EQ(NamePart(pair.ShapeFileName), c.fileName);
      EXPECT_EQ(Text(FieldId::BoxUpperY), "3.9");
    }
    EXPECT_EQ(Outside(), outside);
  }

  // Read from UTF-16 the same way.
  fs::remove_all(Vehicle(""));
  WriteVehicle("Loco.eng", Utf16File(Car(std::string("x\0.s", 4))));
  WriteVehicle("x.sd", kDecoy);
  EXPECT_EQ(Open(), kNotValid);
}

TEST_F(HostileInput, AShapeNameThatIsAFolderIsNotAShapeDescriptor) {
  WriteVehicle("Loco.eng", Car("x.s"));
  fs::create_directory(Vehicle("x.sd"));
  EXPECT_EQ(Open(), kNotValid);

  // A file that differs only in case is the one meant.
  WriteVehicle("X.SD", kBox);
  EXPECT_EQ(Open(), "");
  EXPECT_EQ(pair.ShapeFileName, Vehicle("X.SD"));

  // An engine file that is a folder reads as nothing at all.
  fs::remove_all(Vehicle(""));
  fs::create_directories(Vehicle("Loco.eng"));
  WriteVehicle("x.sd", kBox);
  EXPECT_EQ(Open(), kNotValid);
}

TEST_F(HostileInput, AShapeDescriptorLinkedFromOutsideIsReadButNeverWrittenThrough) {
  const std::string target = outer.Write("real.sd", kBox);
  WriteVehicle("Loco.eng", Car("x.s"));
  fs::create_symlink(target, Vehicle("x.sd"));
  ASSERT_EQ(Open(), "");
  EXPECT_EQ(Text(FieldId::BoxUpperY), "3.9");

  pair.Field(FieldId::BoxUpperY).SetText("3.8");
  pair.FileSave();
  EXPECT_EQ(outer.Read("real.sd"), kBox);
  EXPECT_FALSE(fs::is_symlink(Vehicle("x.sd")));
  EXPECT_NE(outer.Read("a/b/vehicle/x.sd").find("1.4 3.8 9.5"), std::string::npos);
  EXPECT_EQ(outer.Read("a/b/vehicle/x.sd.bak"), kBox);
}

struct ContentCase {
  const char* name;
  std::string car;
  std::string box;
  const char* message;  // "" when the read succeeds
  const char* sizeX;    // CarSizeX after a read that succeeds
};

TEST_F(HostileInput, ContentBuiltToHurtAReaderReadsOrEndsInItsMessage) {
  const std::string big(4 << 20, 'x');
  std::string manyNumbers;
  for (int i = 0; i < 5000; ++i) {
    manyNumbers += std::to_string(i % 7 + 1) + " ";
  }
  const ContentCase cases[] = {
      {"a file of only (", "(", kBox, kNotValid, ""},
      {"a million (", Car("x.s") + std::string(1000000, '('), kBox, "", "3"},
      {"an underscore block of a million (", "_ " + std::string(1000000, '('), kBox, kNotValid, ""},
      {"a million #", std::string(1000000, '#'), kBox, kNotValid, ""},
      {"a million # after the records", Car("x.s") + std::string(1000000, '#'), kBox, "", "3"},
      {"a line of 4 MB", "# " + big + "\r\n" + Car("x.s"), kBox, "", "3"},
      {"a shape name of 4 MB", Car(big + ".s"), kBox, kNotValid, ""},
      {"a line of 4 MB without a break", Car("x.s") + big, kBox, "", "3"},
      {"a million empty lines", std::string(1000000, '\n') + Car("x.s"), kBox, "", "3"},
      {"thousands of numbers in a record",
       "WagonShape ( x.s )\r\nSize ( " + manyNumbers + ")\r\nInertiaTensor ( Box " + manyNumbers +
           ")\r\n",
       Box(manyNumbers), "", "1"},
      {"a number of 4000 digits",
       "WagonShape ( x.s )\r\nSize ( 1" + std::string(4000, '0') + " 2 3 )\r\n", kBox, "", "65535"},
      {"a number of 5000 digits",
       "WagonShape ( x.s )\r\nSize ( 1" + std::string(5000, '0') + " 2 3 )\r\n", kBox,
       kInvalidNumbers, ""},
      {"a number of 100000 digits after the point",
       "WagonShape ( x.s )\r\nSize ( 0." + std::string(100000, '0') + "1 2 3 )\r\n", kBox, "", "0"},
      {"a number with an exponent of 30 digits",
       "WagonShape ( x.s )\r\nSize ( 1E" + std::string(30, '9') + " 2 3 )\r\n", kBox,
       kInvalidNumbers, ""},
      {"a shape descriptor of only (", Car("x.s"), "(", "", "3"},
      {"a shape descriptor of a million #", Car("x.s"), std::string(1000000, '#'), "", "3"},
      {"a shape descriptor of thousands of numbers, all one token", Car("x.s"),
       "ESD_Bounding_Box ( \"" + manyNumbers + "\" )", kNotValid, ""},
  };
  for (const ContentCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(Vehicle(""));
    WriteVehicle("Loco.eng", c.car);
    WriteVehicle("x.sd", c.box);
    const std::string message = Open();
    EXPECT_EQ(message, c.message);
    if (message.empty()) {
      EXPECT_EQ(Text(FieldId::CarSizeX), c.sizeX);
    } else {
      EXPECT_EQ(Text(FieldId::CarSizeX), "0");
    }
  }
}

TEST_F(HostileInput, UnpairedSurrogatesAndNulCodeUnitsSurviveAReadAndASave) {
  // Comments holding a lone high surrogate, a lone low one, a pair in the wrong order, a
  // NUL, and a last odd byte; between them the records.
  const std::u16string car = u"\xFEFF" + test::Utf16Units(test::kCarHeader) +
                             u"\r\n"
                             u"# \xD800 alone\r\n"
                             u"Wagon ( Loco\r\n"
                             u"\tWagonShape ( x.s ) # \xDC00\r\n"
                             u"\tSize ( 3m 4m 20m ) # \xDC00\xD800 reversed\r\n"
                             u"\tName ( \"a\0b\" )\r\n"
                             u"\tInertiaTensor ( Box (2.5m 3.5m 18m) )\r\n"
                             u")\r\n"
                             u"# \xD83D\xDE82 a pair, and a high one at the end \xDBFF"s;
  const std::string carBytes = test::Utf16LeBytes(car);
  ASSERT_EQ(carBytes.substr(0, 2), "\xFF\xFE");
  WriteVehicle("Loco.eng", carBytes + "\x01");  // the odd byte
  WriteVehicle("x.sd", Utf16File(kBox));
  ASSERT_EQ(Open(), "");
  EXPECT_EQ(Text(FieldId::CarSizeZ), "20");
  EXPECT_EQ(pair.SizeLine, 4);

  pair.Field(FieldId::CarSizeX).SetText("3.1");
  pair.FileSave();
  std::u16string expected = car;
  const std::u16string oldSize = u"Size ( 3m 4m 20m )";
  expected.replace(expected.find(oldSize), oldSize.size(), u"Size ( 3.1m 4m 20m )");
  expected += u"\r\n";  // the last line gets its line break; the odd byte is gone
  EXPECT_EQ(outer.Read("a/b/vehicle/Loco.eng"), test::Utf16LeBytes(expected));
  EXPECT_EQ(outer.Read("a/b/vehicle/Loco.eng.bak"), carBytes + "\x01");

  // A NUL code unit in front of the shape name hides it.
  WriteVehicle("Loco.eng",
               test::Utf16LeBytes(
                   u"\xFEFFWagon ( Loco\r\n\tWagonShape ( \0x.s )\r\n\tSize ( 3m 4m 20m )\r\n)"s));
  EXPECT_EQ(Open(), kNotValid);
}

}  // namespace
}  // namespace dravik

#endif  // !_WIN32
