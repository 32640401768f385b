#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "platform/Errors.h"
#include "support/CommaLocale.h"
#include "support/TempFolder.h"
#include "support/Utf16.h"
#include "vehicle/OpenRailsFindings.h"
#include "vehicle/OpenRailsReading.h"

namespace dravik {
namespace {

using test::kNamesIgnoreCase;
using test::NativePath;
using test::TempFolder;
using test::Utf16File;
using K = OpenRailsFindingKind;
using R = OpenRailsRecord;

constexpr const char* kHeader = "SIMISA@@@@@@@@@@JINX0D0t______\r\n\r\n";

// A wagon file's text: the header, then a Wagon block around the records.
std::string Wagon(const std::string& records) {
  // The closing ) is added straight after the records, so they should end with their own line
  // break for it to stand on a line by itself.
  return std::string(kHeader) + "Wagon ( Loco\r\n" + records + ")\r\n";
}

class OpenRailsReadingTest : public ::testing::Test {
 protected:
  // Files go under TRAINSET/Loco/; the vehicle is TRAINSET/Loco/Loco.eng.
  std::string Put(const std::string& name, const std::string& bytes) {
    // Putting a name a second time replaces that file's text, which the tests with two readings
    // rely on. A name such as OpenRails/Loco.eng puts the file into the override's folder.
    return NativePath(dir.Write("TRAINSET/Loco/" + name, bytes));
  }
  std::string Vehicle() const { return NativePath(At("TRAINSET/Loco/Loco.eng")); }
  // A file under the temporary folder as the reading names it.
  std::string At(const std::string& name) const { return NativePath(dir.Path(name)); }
  // Every reading is made twice, passing over the blocks no record needs and item by
  // item, and the two must agree to the last finding.
  OpenRailsReading Read() {
    OpenRailsReading read = ReadOpenRails(Vehicle());
    OpenRailsOptions itemByItem;
    itemByItem.passOverBlocks = false;
    const OpenRailsReading reference = ReadOpenRails(Vehicle(), itemByItem);
    // The comparison does not stop the test, so its own checks still run on the first reading. As
    // each test reads through here, each also compares the two ways of reading on its own files.
    EXPECT_TRUE(read == reference) << "passing over:\n"
                                   << Describe(read) << "item by item:\n"
                                   << Describe(reference);
    return read;
  }
  // Everything a reading holds, a line each.
  static std::string Describe(const OpenRailsReading& r) {
    // This text serves only as the message when two readings differ. std::to_string gives six
    // decimals, so a smaller difference between two values does not show in it.
    std::string all = "file " + r.file + (r.loads ? "" : ", does not load") + "\n";
    for (const std::string& file : r.files) {
      all += "read " + file + "\n";
    }
    for (std::size_t i = 0; i < r.records.size(); ++i) {
      const OpenRailsRecordReading& record = r.records[i];
      // The index is turned into the record's name, so the records must stand in the order of the
      // enum's values.
      all += std::string(OpenRailsRecordName(static_cast<R>(i))) +
             (record.found ? "" : " not found") + (record.derived ? " derived" : "") + " at " +
             record.place.file + ":" + std::to_string(record.place.line) + " \"" + record.text +
             "\"";
      for (const OpenRailsValue& v : record.values) {
        all += " " + std::to_string(v.metres) + "[" + v.written + "|" + v.unit + "|" +
               v.place.file + ":" + std::to_string(v.place.line) + "]";
      }
      all += " seen " + std::to_string(record.occurrences.size()) + " times\n";
    }
    for (const OpenRailsFinding& f : r.findings) {
      all += f.text + " @" + f.place.file + ":" + std::to_string(f.place.line) + "\n";
    }
    return all;
  }

  // The pointers lead into r.findings, so the reading must outlive them and must not be assigned
  // anew while they are in use. A reading returned straight from Read() would be gone before its
  // findings could be looked at.
  static std::vector<const OpenRailsFinding*> Of(const OpenRailsReading& r, K kind) {
    std::vector<const OpenRailsFinding*> found;
    for (const OpenRailsFinding& f : r.findings) {
      if (f.kind == kind) {
        found.push_back(&f);
      }
    }
    return found;
  }
  static bool Has(const OpenRailsReading& r, K kind) { return !Of(r, kind).empty(); }
  static std::string Texts(const OpenRailsReading& r) {
    std::string all;
    for (const OpenRailsFinding& f : r.findings) {
      all += f.text + "\n";
    }
    return all;
  }
  // Returns copies in metres, in the order of the record's values, so unlike Of it may be given a
  // temporary reading.
  static std::vector<double> Values(const OpenRailsReading& r, R record) {
    std::vector<double> values;
    for (const OpenRailsValue& v : r.Record(record).values) {
      values.push_back(v.metres);
    }
    return values;
  }
  // Every value the reading reports names the file and the line it came from.
  static void ExpectPlaces(const OpenRailsReading& r) {
    for (const OpenRailsRecordReading& record : r.records) {
      for (const OpenRailsValue& v : record.values) {
        EXPECT_FALSE(v.place.file.empty());
        EXPECT_GE(v.place.line, 1);
      }
    }
  }

  TempFolder dir;
};

// ASSERT_EQ leaves only this function and not the test that called it. It is needed before the
// loop, which indexes got by the size of want.
void ExpectValues(const std::vector<double>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(got[i], want[i], 1e-5) << "value " << i;
  }
}

// --- the file Open Rails reads ---

TEST_F(OpenRailsReadingTest, WithoutOverrideTheVehicleItselfIsRead) {
  Put("Loco.eng", Wagon("\tSize ( 3.1 4.2 20 )\r\n"));
  const OpenRailsReading r = Read();
  EXPECT_FALSE(r.overridden);
  EXPECT_EQ(r.file, Vehicle());
  EXPECT_TRUE(r.loads);
  ExpectValues(Values(r, R::Size), {3.1, 4.2, 20});
  EXPECT_EQ(r.Record(R::Size).place.line, 4);
  EXPECT_EQ(r.Record(R::Size).place.file, Vehicle());
  EXPECT_FALSE(r.ReadsOtherFiles());
}

TEST_F(OpenRailsReadingTest, OverrideInAnyCaseIsReadAndItsLaterRecordWins) {
  Put("Loco.eng", Wagon("\tSize ( 3.1 4.2 20 )\r\n\tCentreOfGravity ( 0 1.8 0 )\r\n"));
  // Where names ignore case, the override is looked up as the vehicle's name.
  const std::string written =
      Put("openRAILS/LOCO.ENG",
          "\r\ninclude ( \"../Loco.eng\" )\r\nWagon (\r\n\tSize ( 3 4 21 )\r\n)\r\n");
  const std::string over = kNamesIgnoreCase ? At("TRAINSET/Loco/openRAILS/Loco.eng") : written;
  // The findings name the override from the vehicle's folder and not by its full path.
  const std::string shown = kNamesIgnoreCase ? "openRAILS/Loco.eng" : "openRAILS/LOCO.ENG";
  const OpenRailsReading r = Read();
  EXPECT_TRUE(r.overridden);
  EXPECT_EQ(r.file, over);
  ExpectValues(Values(r, R::Size), {3, 4, 21});
  EXPECT_EQ(r.Record(R::Size).place.file, over);
  EXPECT_EQ(r.Record(R::Size).place.line, 4);
  ASSERT_EQ(r.Record(R::Size).occurrences.size(), 2u);
  EXPECT_EQ(r.Record(R::Size).occurrences[0].file, Vehicle());
  // The override's include keeps the vehicle's other records.
  ExpectValues(Values(r, R::CentreOfGravity), {0, 1.8, 0});
  EXPECT_EQ(r.Record(R::CentreOfGravity).place.file, Vehicle());
  const auto replaces = Of(r, K::OverrideReplaces);
  ASSERT_EQ(replaces.size(), 1u) << Texts(r);
  EXPECT_EQ(replaces[0]->text, "Open Rails reads Size from " + shown +
                                   " line 4: editing Loco.eng changes nothing there");
  EXPECT_EQ(replaces[0]->severity, OpenRailsSeverity::Warning);
  EXPECT_TRUE(Has(r, K::OverrideRead));
  EXPECT_FALSE(Has(r, K::OriginalNotRead));
  ExpectPlaces(r);
}

TEST_F(OpenRailsReadingTest, OverrideThatNeverIncludesTheVehicleSaysSo) {
  Put("Loco.eng", Wagon("\tSize ( 3.1 4.2 20 )\r\n"));
  Put("OpenRails/Loco.eng", Wagon("\tSize ( 3 4 21 )\r\n"));
  const OpenRailsReading r = Read();
  ExpectValues(Values(r, R::Size), {3, 4, 21});
  // Without the include the vehicle's Size is never met, so there is nothing for the override to
  // replace. One finding says that the whole vehicle file does not count, and OverrideReplaces
  // stays away.
  const auto lost = Of(r, K::OriginalNotRead);
  ASSERT_EQ(lost.size(), 1u);
  EXPECT_EQ(lost[0]->text,
            "Open Rails reads OpenRails/Loco.eng, which does not include Loco.eng: nothing in "
            "Loco.eng counts there");
  EXPECT_FALSE(Has(r, K::OverrideReplaces));
}

TEST_F(OpenRailsReadingTest, OverrideFolderAndVehicleAreFoundFromEachOther) {
  Put("Loco.eng", Wagon(""));
  const std::string over = Put("OpenRails/loco.ENG", "\r\n");
  EXPECT_EQ(FindOpenRailsOverride(Vehicle()),
            kNamesIgnoreCase ? At("TRAINSET/Loco/OpenRails/Loco.eng") : over);
  // Three answers are told apart: a path for an override with its vehicle, no value for a file
  // that is not in an override folder, and an empty string for an override whose vehicle does not
  // exist. A caller must not take the last two for the same.
  EXPECT_EQ(OverriddenVehicle(over), kNamesIgnoreCase ? At("TRAINSET/Loco/loco.ENG") : Vehicle());
  EXPECT_EQ(OverriddenVehicle(Vehicle()), std::nullopt);
  EXPECT_EQ(OverriddenVehicle(Put("OpenRails/Orphan.wag", "\r\n")), "");
  // A folder named like the override is no override.
  dir.Write("TRAINSET/Loco/OpenRails/Other.eng/x", "");
  EXPECT_EQ(FindOpenRailsOverride(Put("Other.eng", "")), std::nullopt);
}

TEST_F(OpenRailsReadingTest, FirstFileThatCannotBeReadIsAFileError) {
  // Only the file the reading starts from gives an exception. An include that is missing ends in a
  // finding, as the tests below show.
  EXPECT_THROW(ReadOpenRails(At("TRAINSET/Loco/None.eng")), FileError);
}

// --- includes ---

TEST_F(OpenRailsReadingTest, EveryIncludeFormReadsRelativeToTheIncludingFile) {
  const std::string forms[] = {"include ../Common/size.inc", "include ( ../Common/size.inc )",
                               "include ( \"../Common/size.inc\" )", "INCLUDE(../Common/size.inc)"};
  dir.Write("TRAINSET/Common/size.inc", "\r\nSize ( 3 4 22 )\r\n");
  for (const std::string& form : forms) {
    Put("Loco.eng", Wagon("\t" + form + "\r\n"));
    const OpenRailsReading r = Read();
    ExpectValues(Values(r, R::Size), {3, 4, 22});
    EXPECT_EQ(r.Record(R::Size).place.file, At("TRAINSET/Common/size.inc")) << form;
    EXPECT_EQ(r.Record(R::Size).place.line, 2) << form;
    EXPECT_TRUE(r.loads) << form << Texts(r);
  }
}

TEST_F(OpenRailsReadingTest, NestedIncludesAreFollowedFromEachFilesOwnFolder) {
  Put("Loco.eng", Wagon("\tSize ( 1 1 1 )\r\n"));
  Put("OpenRails/Loco.eng", "\r\ninclude ( parts/a.inc )\r\n");
  // From OpenRails/parts the vehicle is two folders up, while b.inc lies beside a.inc. Resolving
  // either name from the folder of the first file would miss it. The four files read are the
  // override, a.inc, the vehicle and b.inc.
  Put("OpenRails/parts/a.inc", "\r\ninclude ( ../../Loco.eng )\r\nWagon ( include ( b.inc ) )\r\n");
  Put("OpenRails/parts/b.inc", "\r\nCentreOfGravity ( 0 2 0.5 )\r\n");
  const OpenRailsReading r = Read();
  ExpectValues(Values(r, R::Size), {1, 1, 1});
  ExpectValues(Values(r, R::CentreOfGravity), {0, 2, 0.5});
  EXPECT_EQ(r.Record(R::CentreOfGravity).place.file, At("TRAINSET/Loco/OpenRails/parts/b.inc"));
  EXPECT_EQ(r.files.size(), 4u);
}

TEST_F(OpenRailsReadingTest, LineOneOfEveryFileIsDropped) {
  Put("Loco.eng", Wagon("\tSize ( 1 1 1 )\r\n"));
  // No blank line first: the include stands on line 1 and is lost.
  Put("OpenRails/Loco.eng", "include ( ../Loco.eng )\r\nWagon ( CentreOfGravity ( 0 2 0 ) )\r\n");
  const OpenRailsReading r = Read();
  EXPECT_FALSE(r.Record(R::Size).found);
  EXPECT_TRUE(r.Record(R::CentreOfGravity).found);
  const auto lost = Of(r, K::IncludeOnLineOne);
  ASSERT_EQ(lost.size(), 1u);
  EXPECT_EQ(lost[0]->text,
            "OpenRails/Loco.eng line 1: Open Rails skips line 1 of every file, so the include "
            "there is lost");
  // An included file loses its line 1 as well: a record there is not read.
  Put("OpenRails/Loco.eng", "\r\nWagon ( include ( one.inc ) )\r\n");
  Put("OpenRails/one.inc", "Size ( 9 9 9 )\r\nCentreOfGravity ( 0 1 0 )\r\n");
  const OpenRailsReading second = Read();
  EXPECT_FALSE(second.Record(R::Size).found);
  ExpectValues(Values(second, R::CentreOfGravity), {0, 1, 0});
  EXPECT_EQ(second.Record(R::CentreOfGravity).place.line, 2);
}

TEST_F(OpenRailsReadingTest, BackslashIsAnEscapeCharacter) {
  Put("Loco.eng", Wagon("\tSize ( 1 2 3 )\r\n"));
  // A doubled backslash names the folder above.
  Put("OpenRails/Loco.eng", "\r\ninclude ( ..\\\\Loco.eng )\r\n");
  OpenRailsReading r = Read();
  ExpectValues(Values(r, R::Size), {1, 2, 3});
  EXPECT_FALSE(Has(r, K::IncludeBackslash)) << Texts(r);
  // A lone one is swallowed: ..Loco.eng, which is not there.
  Put("OpenRails/Loco.eng", "\r\ninclude ( ..\\Loco.eng )\r\n");
  r = Read();
  EXPECT_FALSE(r.loads);
  const auto escaped = Of(r, K::IncludeBackslash);
  ASSERT_EQ(escaped.size(), 1u);
  EXPECT_EQ(escaped[0]->text,
            "OpenRails/Loco.eng line 2: include ..\\Loco.eng: a backslash is an escape character "
            "to Open Rails, which looks for ..Loco.eng; write / or a doubled backslash");
  EXPECT_TRUE(Has(r, K::IncludeMissing));
}

TEST_F(OpenRailsReadingTest, EachFileHasItsOwnEncoding) {
  // A UTF-16 override, an 8-bit vehicle, a big-endian UTF-16 and a UTF-8 include.
  Put("Loco.eng", Wagon("\tSize ( 3 4 20 )\r\n\tinclude ( be.inc )\r\n\tinclude ( u8.inc )\r\n"));
  std::string be = Utf16File("\r\nCentreOfGravity ( 0 1.5 0 )\r\n");
  // Swapping the two bytes of each unit turns the little-endian text into a big-endian one.
  for (std::size_t i = 0; i + 1 < be.size(); i += 2) {
    std::swap(be[i], be[i + 1]);
  }
  Put("be.inc", be);
  Put("u8.inc", "\xEF\xBB\xBF\r\nWagonShape ( \xC3\xA9t\xC3\xA9.s )\r\n");
  Put("OpenRails/Loco.eng",
      Utf16File("\r\ninclude ( ../Loco.eng )\r\nWagon ( Size ( 3 4 21 ) )\r\n"));
  const OpenRailsReading r = Read();
  // The vehicle has a Size of its own with Z 20. The 21 shows that the override's later record was
  // decoded and won, although the two files differ in encoding.
  ExpectValues(Values(r, R::Size), {3, 4, 21});
  ExpectValues(Values(r, R::CentreOfGravity), {0, 1.5, 0});
  EXPECT_EQ(r.Record(R::CentreOfGravity).place.line, 2);
  EXPECT_EQ(r.Record(R::WagonShape).text, "\xC3\xA9t\xC3\xA9.s");
}

// The include is the name written into the override, kind the finding it must give, and loads
// whether the car still loads after it. An include that leads outside is reported but does not
// stop loading.
struct HostileInclude {
  const char* name;
  const char* include;
  K kind;
  bool loads;
};

class HostileIncludeTest : public OpenRailsReadingTest,
                           public ::testing::WithParamInterface<HostileInclude> {};

TEST_P(HostileIncludeTest, GivesAFindingAndEnds) {
  const HostileInclude& c = GetParam();
  Put("Loco.eng", Wagon("\tSize ( 1 2 3 )\r\n"));
  // The override includes nothing but the name under test, so the vehicle's own Size is not
  // expected to be read. The helper files are written for each case, needed or not.
  Put("OpenRails/Loco.eng", std::string("\r\ninclude ( ") + c.include + " )\r\n");
  Put("OpenRails/self.inc", "\r\ninclude ( self.inc )\r\n");
  Put("OpenRails/a.inc", "\r\ninclude ( b.inc )\r\n");
  Put("OpenRails/b.inc", "\r\ninclude ( a.inc )\r\n");
  Put("OpenRails/folder/x", "");
  dir.Write("outside.inc", "\r\nWagon ( Size ( 7 7 7 ) )\r\n");
  const OpenRailsReading r = Read();
  EXPECT_TRUE(Has(r, c.kind)) << Texts(r);
  EXPECT_EQ(r.loads, c.loads) << Texts(r);
  // The && keeps Values(...)[0] from being read when there is no Size. The 7 occurs only in
  // outside.inc, so meeting it would prove that the file was opened.
  EXPECT_FALSE(r.Record(R::Size).found && Values(r, R::Size)[0] == 7) << "read outside";
  ExpectPlaces(r);
}

// The names become part of the test names, so they must be unique and made of letters and digits.
// "Loco.eng" is looked up in the override's own folder and is therefore the override itself.
// "/a.inc" is joined to that folder, where a.inc and b.inc include each other, so that case does
// not load.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileIncludeTest,
    ::testing::Values(HostileInclude{"Missing", "nothing.inc", K::IncludeMissing, false},
                      HostileInclude{"Itself", "Loco.eng", K::IncludeLoops, false},
                      HostileInclude{"SelfIncluding", "self.inc", K::IncludeLoops, false},
                      HostileInclude{"Cycle", "a.inc", K::IncludeLoops, false},
                      HostileInclude{"Folder", "folder", K::IncludeFolder, false},
                      HostileInclude{"EmptyName", "\"\"", K::IncludeFolder, false},
                      HostileInclude{"ClimbsOut", "../../../outside.inc", K::IncludeOutside, true},
                      HostileInclude{"Drive", "C:/x.inc", K::IncludeDrive, false},
                      HostileInclude{"Absolute", "/a.inc", K::IncludeAbsolute, false}),
    [](const ::testing::TestParamInfo<HostileInclude>& info) { return info.param.name; });

TEST_F(OpenRailsReadingTest, AbsolutePathIsJoinedToTheIncludingFolder) {
  Put("Loco.eng", Wagon(""));
  Put("OpenRails/Loco.eng", "\r\ninclude ( /parts/size.inc )\r\n");
  Put("OpenRails/parts/size.inc", "\r\nWagon ( Size ( 5 5 5 ) )\r\n");
  // The leading slash gives a finding, but the file is still looked up below the including file's
  // folder and its record is read.
  const OpenRailsReading r = Read();
  EXPECT_TRUE(Has(r, K::IncludeAbsolute));
  ExpectValues(Values(r, R::Size), {5, 5, 5});
}

TEST_F(OpenRailsReadingTest, ThousandNestedIncludesStopAtTheDepthLimit) {
  Put("Loco.eng", Wagon("\tinclude ( n/0.inc )\r\n"));
  // Each file has its include before its Size, so the records arrive from the innermost file
  // outwards. The last file names 1000.inc, which does not exist; a missing include stops loading,
  // so r.loads also shows that the chain was cut before its end.
  for (int i = 0; i < 1000; ++i) {
    Put("n/" + std::to_string(i) + ".inc", "\r\ninclude ( " + std::to_string(i + 1) +
                                               ".inc )\r\nSize ( " + std::to_string(i) +
                                               " 1 1 )\r\n");
  }
  const OpenRailsReading r = Read();
  EXPECT_TRUE(Has(r, K::IncludeTooDeep));
  EXPECT_TRUE(r.loads);
  // The outermost include's record comes last and wins.
  ExpectValues(Values(r, R::Size), {0, 1, 1});
}

TEST_F(OpenRailsReadingTest, LargeIncludeIsNotFollowed) {
  Put("Loco.eng", Wagon("\tSize ( 1 2 3 )\r\n\tinclude ( big.inc )\r\n"));
  // The text is a little over 10 MB and thus above the 8 MB limit. Its Size comes after the
  // vehicle's own and would win if the file were followed, so the unchanged 1 2 3 shows that it
  // was not.
  Put("big.inc", "\r\nSize ( 9 9 9 )\r\n" + std::string(10 * 1024 * 1024, ' '));
  const OpenRailsReading r = Read();
  const auto large = Of(r, K::IncludeTooLarge);
  ASSERT_EQ(large.size(), 1u);
  EXPECT_EQ(large[0]->text,
            "Loco.eng line 5: include big.inc is 10 MB; Dravik does not follow includes over 8 MB");
  ExpectValues(Values(r, R::Size), {1, 2, 3});
}

TEST_F(OpenRailsReadingTest, IncludeAtTheVeryEndIsReadOnlyToItsFirstItem) {
  Put("Loco.eng", Wagon("\tSize ( 1 2 3 )\r\n"));
  // The missing line break is the point of this test: the include's ) is the last character of the
  // file. With a line break after it, as in the other tests, the included file is read in full.
  Put("OpenRails/Loco.eng", "\r\ninclude ( ../Loco.eng )");
  const OpenRailsReading r = Read();
  EXPECT_FALSE(r.Record(R::Size).found);
  EXPECT_TRUE(Has(r, K::IncludeAtEnd)) << Texts(r);
}

// A comment that is the last thing in its block leaves the item it passed over as the
// last one read, so that item names a record where one stands, as in Open Rails.
TEST_F(OpenRailsReadingTest, ItemPassedOverByACommentAtTheEndOfTheBlockCounts) {
  Put("Loco.eng", Wagon("\tSize ( 1 2 3 )\r\n\tComment ORTSLengthCouplerFace\r\n"));
  const OpenRailsReading r = Read();
  EXPECT_TRUE(r.Record(R::LengthCouplerFace).found) << Texts(r);
  EXPECT_TRUE(Has(r, K::BlockNotFound)) << Texts(r);

  // Anywhere else the comment passes over it.
  Put("Loco.eng", Wagon("\tComment ORTSLengthCouplerFace\r\n\tSize ( 1 2 3 )\r\n"));
  const OpenRailsReading passed = Read();
  // Size does supply a default for this length, but a default does not set found; only a record
  // met in a file does.
  EXPECT_FALSE(passed.Record(R::LengthCouplerFace).found) << Texts(passed);
  ExpectValues(Values(passed, R::Size), {1, 2, 3});
}

// An empty item handed up from an include, while the file that includes it is read to its
// end, ends that include there, as Open Rails' ReadItem does: the rest is never read.
TEST_F(OpenRailsReadingTest, EmptyItemEndsAnIncludeWhoseIncludingFileIsReadToItsEnd) {
  Put("Loco.eng",
      Wagon("\tLights ( \"\" )\r\n\tCentreOfGravity ( 0 1 0 )\r\n\tSize ( 1 2 3 )\r\n"));
  // The include ends b.inc without a line break, so b.inc is read to its end while the vehicle is
  // still open. The empty item in Lights then cuts the vehicle off before its CentreOfGravity and
  // Size.
  Put("OpenRails/b.inc", "\r\ninclude ( ../Loco.eng )");
  Put("OpenRails/Loco.eng", "\r\ninclude ( b.inc )\r\nSize ( 4 5 6 )\r\n");
  const OpenRailsReading r = Read();
  EXPECT_FALSE(r.Record(R::CentreOfGravity).found) << Texts(r);
  EXPECT_FALSE(r.Record(R::Size).found) << Texts(r);

  // The same item where the including file goes on after the include is passed over.
  Put("OpenRails/b.inc", "\r\ninclude ( ../Loco.eng )\r\n");
  const OpenRailsReading goesOn = Read();
  ExpectValues(Values(goesOn, R::CentreOfGravity), {0, 1, 0});
  // Size ( 4 5 6 ) comes later in the override but stands outside any Wagon block, so it does not
  // replace the vehicle's record.
  ExpectValues(Values(goesOn, R::Size), {1, 2, 3});
}

TEST_F(OpenRailsReadingTest, OverrideWithoutHeaderOrWithAnEmptyFirstLineReads) {
  Put("Loco.eng", Wagon("\tSize ( 1 2 3 )\r\n"));
  for (const char* first : {"", "\r\n", "\n\n", "junk\r\n"}) {
    Put("OpenRails/Loco.eng", std::string(first) + "include ( ../Loco.eng )\r\n");
    const OpenRailsReading r = Read();
    const bool lost = std::string(first).empty();
    EXPECT_EQ(r.Record(R::Size).found, !lost) << first;
    EXPECT_EQ(Has(r, K::IncludeOnLineOne), lost) << first;
  }
}

// --- items Open Rails passes over ---

TEST_F(OpenRailsReadingTest, SkippedItemsAndRecordsElsewhereAreNotRead) {
  // Only the first Size counts. The others are passed over by a marker or a skip word, or stand in
  // a block inside Wagon, in an Engine block or outside all blocks. They all hold 9 9 9 and follow
  // the real one, so a single one read by mistake would win and show.
  Put("Loco.eng", Wagon("\tSize ( 1 2 3 )\r\n"
                        "\t_Size ( 9 9 9 )\r\n"
                        "\t#Size ( 9 9 9 )\r\n"
                        "\tComment ( Size ( 9 9 9 ) )\r\n"
                        "\tskip ( Size ( 9 9 9 ) )\r\n"
                        "\t# Size ( 9 9 9 )\r\n"
                        "\tSound ( Size ( 9 9 9 ) )\r\n") +
                      "Engine ( Size ( 9 9 9 ) )\r\nSize ( 9 9 9 )\r\n");
  const OpenRailsReading r = Read();
  ExpectValues(Values(r, R::Size), {1, 2, 3});
  EXPECT_EQ(r.Record(R::Size).occurrences.size(), 1u);
}

TEST_F(OpenRailsReadingTest, HashSkipsOnlyTheNextItemNotTheLine) {
  // "# old size" passes over "old" alone: "size" is read as the record.
  Put("Loco.eng", Wagon("\t# old Size ( 5 6 7 )\r\n"));
  const OpenRailsReading r = Read();
  ExpectValues(Values(r, R::Size), {5, 6, 7});
}

struct InnerBlockCase {
  const char* name;
  const char* block;  // a block inside Wagon, before its Size
  bool sizeRead;
};

class InnerBlockTest : public OpenRailsReadingTest,
                       public ::testing::WithParamInterface<InnerBlockCase> {};

// Blocks that hold no record are passed over quickly; escapes, quotes and comments in
// them must still end them where Open Rails ends them.
TEST_P(InnerBlockTest, EndsWhereOpenRailsEndsIt) {
  const InnerBlockCase& c = GetParam();
  // Size follows on the line after the block. If the block ends too early, a ) left over closes
  // Wagon, and Size then stands outside it and is not read.
  Put("Loco.eng", Wagon(std::string("\t") + c.block + "\r\n\tSize ( 1 2 3 )\r\n"));
  const OpenRailsReading r = Read();
  EXPECT_EQ(r.Record(R::Size).found, c.sizeRead) << c.block;
}

// The expected results depend on which ) ends Sound. In EscapedParenthesis the file holds a\),
// whose ) belongs to the item, so the next one closes the block. SkipWord ends like
// HashBeforeClose: the ) after skip already closes Sound, and the second one closes Wagon.
INSTANTIATE_TEST_SUITE_P(
    Cases, InnerBlockTest,
    ::testing::Values(InnerBlockCase{"Plain", "Sound ( a b ( c ) d )", true},
                      InnerBlockCase{"EscapedParenthesis", "Sound ( a\\) )", true},
                      InnerBlockCase{"QuotedParenthesis", "Sound ( \"a ) b\" )", true},
                      // A quote inside an item ends it and opens nothing: the ")" after b
                      // closes Sound, the one after c closes Wagon, before Size.
                      InnerBlockCase{"QuoteEndsAnItem", "Sound ( a\"b ) c\" )", false},
                      // The marker stops at ")": the comment's item is the ")" itself,
                      // and the next ")" closes Wagon before Size.
                      InnerBlockCase{"HashBeforeClose", "Sound ( #x ) )", false},
                      InnerBlockCase{"CommentBlock", "Sound ( Comment ( x ) )", true},
                      InnerBlockCase{"SkipWord", "Sound ( skip ) )", false},
                      InnerBlockCase{"Underscore", "Sound ( _x ( y ) )", true}),
    [](const ::testing::TestParamInfo<InnerBlockCase>& info) { return info.param.name; });

TEST_F(OpenRailsReadingTest, LinesStayCountedAcrossBlocksPassedOver) {
  Put("Loco.eng", std::string(kHeader) + "Engine ( a\r\n b ( c )\n d\r e\r\n)\r\n" +
                      "Wagon ( w\r\n\tSound ( x\ry\nz\r\n)\r\n\tSize ( 1 2 3 )\r\n)\r\n");
  const OpenRailsReading r = Read();
  ASSERT_TRUE(r.Record(R::Size).found);
  EXPECT_EQ(r.Record(R::Size).place.line, 13);
}

// Long blocks no record needs are passed over many bytes at a time: whatever stands at
// whatever distance into such a block, the reading is the one made item by item, and the
// record after the block, with its line, is read.
TEST_F(OpenRailsReadingTest, LongBlocksPassedOverReadAsItemByItemAtEveryOffset) {
  const std::string filler = "0.5 0.5 Position ( 0.0 3.8 5.45 ) Azimuth ( 0 0 0 ) Radius ( 2.5 )";
  // Each snippet holds something that needs care when bytes are passed over in bulk: quotes,
  // escapes, nested parentheses, comment words or a line break. Each leaves the parentheses
  // balanced for the reader, so Lights ends where it should and the Size behind it can be found.
  const char* const snippets[] = {
      "\"a ) b\" + \"c\"", "x\\)y",      "#note ( z )", "Comment ( q ( r ) \"s)\" )",
      "_c ( d )",          "skipper",    "Commentary",  "a\"b\"c",
      "CoMmEnT x",         "\\\\ ( n )", "s\r\n\ti",    "\"x\"\"y\""};
  for (const char* snippet : snippets) {
    // Every step moves the snippet on by one byte. With p the padding lengthens the item that
    // starts with L, and with blanks it lengthens the gap behind that item, so both kinds of run
    // come before the snippet.
    for (std::size_t pad = 0; pad < 34; ++pad) {
      for (const char fill : {'p', ' '}) {
        Put("Loco.eng",
            Wagon("\tLights ( " + filler + " L" + std::string(pad, fill) + " " + snippet + " " +
                  filler + " " + filler + " )\r\n" + "\tSize ( 1 2 3 )\r\n"));
        const OpenRailsReading r = Read();
        ASSERT_TRUE(r.Record(R::Size).found) << snippet << " after " << pad << Texts(r);
        EXPECT_EQ(r.Record(R::Size).place.line,
                  std::string(snippet).find('\n') == std::string::npos ? 5 : 6)
            << snippet << " after " << pad;
      }
    }
  }
}

// --- numbers and units ---

struct UnitCase {
  const char* written;
  double metres;
  const char* unit;
  bool warns;
};

class UnitTest : public OpenRailsReadingTest, public ::testing::WithParamInterface<UnitCase> {};

TEST_P(UnitTest, LengthReadsInMetres) {
  const UnitCase& c = GetParam();
  // The text under test is the third value, behind two plain ones, so a text that broke into two
  // values would show up in the count of three or in the values.
  Put("Loco.eng", Wagon(std::string("\tSize ( 1 1 ") + c.written + " )\r\n"));
  const OpenRailsReading r = Read();
  ASSERT_EQ(r.Record(R::Size).values.size(), 3u);
  const OpenRailsValue& z = r.Record(R::Size).values[2];
  EXPECT_NEAR(z.metres, c.metres, 1e-5);
  EXPECT_EQ(z.unit, c.unit);
  EXPECT_EQ(z.written, c.written);
  EXPECT_EQ(r.CountFindings(OpenRailsSeverity::Warning) > 0, c.warns) << Texts(r);
}

// A unit may carry a divisor: 24in/2 is 24 times 0.0254 divided by 2, or 0.3048. A comma between
// digits is dropped, so 1,000 is 1000. The unknown unit yd leaves the number as it is and gives a
// warning. The cases get numbers for names, because texts such as 24in/2 are not allowed in a test
// name.
INSTANTIATE_TEST_SUITE_P(
    Units, UnitTest,
    ::testing::Values(UnitCase{"20", 20, "", false}, UnitCase{"20m", 20, "m", false},
                      UnitCase{"20M", 20, "m", false}, UnitCase{"2000cm", 20, "cm", false},
                      UnitCase{"20000mm", 20, "mm", false}, UnitCase{"0.02km", 20, "km", false},
                      UnitCase{"10ft", 3.048, "ft", false}, UnitCase{"12in", 0.3048, "in", false},
                      UnitCase{"24in/2", 0.3048, "in/2", false}, UnitCase{"+1.5e1", 15, "", false},
                      UnitCase{"1,000", 1000, "", false}, UnitCase{"20yd", 20, "yd", true},
                      UnitCase{"20m#note", 20, "m", false}, UnitCase{"abc", 0, "abc", true},
                      UnitCase{"1.2.3", 0, "", true}));

TEST_F(OpenRailsReadingTest, UnitSpacedOffItsNumberReadsAsTheNextValue) {
  Put("Loco.eng", Wagon("\tSize ( 3 m 20 )\r\n"));
  const OpenRailsReading r = Read();
  // The m takes up a place of its own, so the three values are 3, 0 and 20, and the height is
  // lost. The count is still three, which is why the finding about too few values does not cover
  // this.
  ExpectValues(Values(r, R::Size), {3, 0, 20});
  const auto spaced = Of(r, K::UnitSpaced);
  ASSERT_EQ(spaced.size(), 1u);
  EXPECT_EQ(spaced[0]->text,
            "Loco.eng line 4: Size: the unit m stands apart from its number; Open Rails reads it "
            "as the next value, 0");
}

TEST_F(OpenRailsReadingTest, FeetAndInchesAreTwoValues) {
  Put("Loco.eng", Wagon("\tSize ( 10ft 3in 60ft )\r\n"));
  const OpenRailsReading r = Read();
  // 10ft is 3.048 m and 3in is 0.0762 m, each filling a place. What was meant as a width thus
  // becomes width and height, and the 60ft, 18.288 m, moves into the third place.
  ExpectValues(Values(r, R::Size), {3.048, 0.0762, 18.288});
  const auto pair = Of(r, K::FeetAndInches);
  ASSERT_EQ(pair.size(), 1u);
  EXPECT_EQ(pair[0]->text,
            "Loco.eng line 4: Size: 10ft 3in is two values to Open Rails: 3.048 m, then 0.0762 m "
            "as the next one");
}

TEST_F(OpenRailsReadingTest, NumberEndingInLowerCaseEStopsLoading) {
  // TextToNumber, which reads Dravik's own fields, takes "1e" as 1. Open Rails does not get past
  // such a number, so the reading must not borrow the milder rule.
  Put("Loco.eng", Wagon("\tSize ( 3 4 5e )\r\n"));
  const OpenRailsReading r = Read();
  EXPECT_FALSE(r.loads);
  EXPECT_TRUE(Has(r, K::NumberStopsLoading));
}

// --- the shape of a record ---

TEST_F(OpenRailsReadingTest, RecordWithoutItsParenthesisStopsLoading) {
  // One item may stand between the name and its (. Here 3 is passed over in that way, but 4
  // follows instead of (, and the finding names the first item found.
  Put("Loco.eng", Wagon("\tSize 3 4 20\r\n"));
  OpenRailsReading r = Read();
  EXPECT_FALSE(r.loads);
  const auto missing = Of(r, K::NoOpenParenthesis);
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_EQ(missing[0]->text,
            "Loco.eng line 4: Size has no ( after it (found 3); Open Rails stops loading the car");
  // One stray item before the ( is passed over.
  Put("Loco.eng", Wagon("\tSize x ( 3 4 20 )\r\n"));
  r = Read();
  EXPECT_TRUE(r.loads);
  EXPECT_TRUE(Has(r, K::ItemBeforeParenthesis));
  ExpectValues(Values(r, R::Size), {3, 4, 20});
}

TEST_F(OpenRailsReadingTest, TooFewValuesReadZeroAndLoseTheRestOfTheBlock) {
  // CentreOfGravity has both its parentheses, so the passing over takes it in whole and ends only
  // at the ) that closes Wagon.
  Put("Loco.eng", Wagon("\tSize ( 3 4 )\r\n\tCentreOfGravity ( 0 1 0 )\r\n\tMass ( 80t )\r\n"));
  const OpenRailsReading r = Read();
  EXPECT_TRUE(r.loads);
  // Z reads the ")" as 0; the passing over that follows eats the rest of the Wagon block.
  ExpectValues(Values(r, R::Size), {3, 4, 0});
  EXPECT_FALSE(r.Record(R::CentreOfGravity).found);
  const auto few = Of(r, K::TooFewValues);
  ASSERT_EQ(few.size(), 1u);
  EXPECT_EQ(few[0]->text,
            "Loco.eng line 4: Size has 2 of 3 values; Open Rails reads 0 for the rest and passes "
            "over everything after it up to the end of the block around it");
  ExpectPlaces(r);
}

TEST_F(OpenRailsReadingTest, ExtraValuesAreIgnored) {
  Put("Loco.eng", Wagon("\tSize ( 3 4 20 21 )\r\n\tCentreOfGravity ( 0 1 0 )\r\n"));
  const OpenRailsReading r = Read();
  ExpectValues(Values(r, R::Size), {3, 4, 20});
  ExpectValues(Values(r, R::CentreOfGravity), {0, 1, 0});
  ASSERT_TRUE(Has(r, K::TooManyValues));
  EXPECT_EQ(
      Of(r, K::TooManyValues)[0]->text,
      "Loco.eng line 4: Size has 4 values; Open Rails takes the first 3 and ignores the rest");
}

// --- what the values do there ---

TEST_F(OpenRailsReadingTest, CentreOfGravityAndInertiaTensorFindings) {
  Put("Loco.eng", Wagon("\tSize ( 3 4 20 )\r\n\tInertiaTensor ( Box ( 3 4 20 ) )\r\n"
                        "\tCentreOfGravity ( 0.1 1.8 1.5 )\r\n"));
  const OpenRailsReading r = Read();
  // Z is 1.5 in the file and 0 in the reading: the values are those in force after the reset, and
  // the finding keeps the written number. X stays 0.1, because it is merely unused.
  ExpectValues(Values(r, R::CentreOfGravity), {0.1, 1.8, 0});
  ASSERT_TRUE(Has(r, K::GravityZReset));
  EXPECT_EQ(Of(r, K::GravityZReset)[0]->text,
            "Loco.eng line 6: CentreOfGravity Z 1.5 m is beyond 1 m either way; Open Rails resets "
            "it to 0 (newer builds allow 2 m)");
  ASSERT_TRUE(Has(r, K::GravityXUnused));
  EXPECT_EQ(Of(r, K::GravityXUnused)[0]->severity, OpenRailsSeverity::Info);
  ASSERT_TRUE(Has(r, K::InertiaUnused));
  EXPECT_EQ(Of(r, K::InertiaUnused)[0]->severity, OpenRailsSeverity::Info);
  // The numbers stand one level deeper, inside Box, and are still reported as the values of
  // InertiaTensor.
  ExpectValues(Values(r, R::InertiaTensor), {3, 4, 20});
  EXPECT_EQ(r.Record(R::InertiaTensor).place.line, 5);
  // The totals show that nothing else was reported: the reset Z is the one warning, and the unused
  // X and the unused InertiaTensor are the two infos.
  EXPECT_EQ(r.CountFindings(OpenRailsSeverity::Warning), 1u) << Texts(r);
  EXPECT_EQ(r.CountFindings(OpenRailsSeverity::Info), 2u) << Texts(r);
}

TEST_F(OpenRailsReadingTest, LengthsDefaultFromSizeZ) {
  Put("Loco.eng", Wagon("\tSize ( 3 4 20 )\r\n\tORTSLengthCarBody ( 60ft )\r\n"));
  const OpenRailsReading r = Read();
  ExpectValues(Values(r, R::LengthCouplerFace), {20});
  EXPECT_TRUE(r.Record(R::LengthCouplerFace).derived);
  EXPECT_EQ(r.Record(R::LengthCouplerFace).place.line, 4);
  ExpectValues(Values(r, R::LengthCarBody), {18.288});
  EXPECT_FALSE(r.Record(R::LengthCarBody).derived);
  EXPECT_EQ(r.Record(R::LengthCarBody).values[0].unit, "ft");
  // For a car of 20 m the result is 15.7, not 0.65 of the length, which would be 13. The factor
  // 0.65 holds for the short car below, where 4 m gives 2.6.
  ExpectValues(Values(r, R::LengthBogieCentre), {15.7});
  EXPECT_TRUE(Values(r, R::LengthAirHose).empty());
  ExpectPlaces(r);
  // Short cars: bogie centres from 0.65 of the length.
  Put("Loco.eng", Wagon("\tSize ( 3 4 4 )\r\n"));
  ExpectValues(Values(Read(), R::LengthBogieCentre), {2.6});
}

TEST_F(OpenRailsReadingTest, WagonShapeIsFoundFromTheVehiclesFolder) {
  Put("Loco.eng", Wagon("\tWagonShape ( Loco.s )\r\n"));
  Put("OpenRails/Loco.eng", "\r\ninclude ( ../Loco.eng )\r\nWagon ( WagonShape ( loco2.S ) )\r\n");
  Put("LOCO2.s", "");
  Put("OpenRails/Loco.s", "");
  OpenRailsReading r = Read();
  EXPECT_EQ(r.Record(R::WagonShape).text, "loco2.S");
  // The name comes from the override, but the shape is looked for beside the vehicle. Letter case
  // does not matter there, and the path returned carries the name as it was written to disk.
  EXPECT_EQ(r.shape, At("TRAINSET/Loco/LOCO2.s"));
  EXPECT_TRUE(Has(r, K::OverrideReplaces));
  EXPECT_FALSE(Has(r, K::ShapeMissing));
  // The override's folder holds Loco.s, the vehicle's does not.
  Put("OpenRails/Loco.eng", "\r\ninclude ( ../Loco.eng )\r\n");
  r = Read();
  ASSERT_TRUE(Has(r, K::ShapeMissing));
  EXPECT_EQ(Of(r, K::ShapeMissing)[0]->severity, OpenRailsSeverity::Info);
  EXPECT_EQ(Of(r, K::ShapeMissing)[0]->text,
            "Loco.eng line 4: WagonShape Loco.s: there is no Loco.s; Open Rails shows no body for "
            "the car");
}

TEST_F(OpenRailsReadingTest, FindingWordsComeFromTheTable) {
  // The line in the text comes from the third word, "5", and not from the place given beside it:
  // the file x of that place does not appear in the text.
  const OpenRailsFinding f = MakeOpenRailsFinding(K::OverrideReplaces, {"x", 5},
                                                  {"Size", "OpenRails/Loco.eng", "5", "Loco.eng"});
  EXPECT_EQ(f.text,
            "Open Rails reads Size from OpenRails/Loco.eng line 5: editing Loco.eng changes "
            "nothing there");
  // Lengths are rounded and lose their trailing zeros, and a whole number is shown without a
  // point.
  EXPECT_EQ(FormatMetres(3.0480001), "3.048");
  EXPECT_EQ(FormatMetres(-0.5), "-0.5");
  EXPECT_EQ(FormatMetres(20), "20");
}

}  // namespace
// The window runs with the user's locale as the C library's: a number with a point still
// reads whole where the locale's separator is a comma.
TEST_F(OpenRailsReadingTest, NumbersReadWithThePointUnderADecimalCommaLocale) {
  test::CommaLocale locale;
  if (!locale.Available()) {
    GTEST_SKIP() << locale.Reason();
  }
  Put("Loco.eng", Wagon("\tWagonShape ( Loco.s )\r\n\tSize ( 3.25m 4.5m 20.75m )\r\n"));
  // setlocale with an empty name takes the locale from the user's environment, which must be the
  // comma locale by now. A conversion that followed it would stop at the point and read 3.25m as
  // 3.
  ASSERT_NE(std::setlocale(LC_ALL, ""), nullptr);
  const OpenRailsReading r = Read();
  // The locale belongs to the whole process, so it is put back before any value is checked. Left
  // in place, it would carry over into the tests that run after this one.
  std::setlocale(LC_ALL, "C");
  ExpectValues(Values(r, R::Size), {3.25, 4.5, 20.75});
}

}  // namespace dravik
