// Real content: every engine, wagon and shape descriptor file of the corpus of public
// MSTS files (DRAVIK_CORPUS), each copied into a folder of its own. Each reads without a
// crash and reports what it reports; a change of one value, saved, leaves every other
// line byte for byte as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Locale.h"
#include "support/DecimalSeparator.h"
#include "support/ScriptedPrompts.h"
#include "support/TempFolder.h"
#include "support/TryOpen.h"
#include "support/VehicleText.h"
#include "text/UnicodeStrings.h"
#include "vehicle/FilePair.h"

namespace dravik {
namespace {

namespace fs = std::filesystem;
using test::ScriptedPrompts;
using test::TempFolder;
using test::TryOpen;

constexpr const char* kNotValid = "File Error. File is not a valid MSTS file.";
constexpr const char* kInvalidNumbers =
    "Invalid numbers in size or bounding box.\r\nFeet and inches must be manually converted to "
    "meters.";

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
  return s;
}

// The corpus's files with one of the extensions, in a stable order.
std::vector<fs::path> CorpusFiles(const std::set<std::string>& extensions) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(DRAVIK_CORPUS, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file() && extensions.count(Lower(it->path().extension().string())) > 0) {
      files.push_back(it->path());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

// A new text for a field, other than the one it shows.
std::string Other(const FieldModel& field, const char* text) {
  return field.Text() == text ? "1.25" : text;
}

// Every line of the file as written but those listed is the line as read, and the form
// (UTF-16 or 8-bit) is kept. The lines `added` (of the file as written) are new: they are
// left out of the comparison.
void ExpectOtherLinesKept(const std::string& before, const std::string& after,
                          const std::set<int>& changed, const std::set<int>& added = {}) {
  TUnicodeStringList a;
  TUnicodeStringList b;
  a.LoadFromBytes(before);
  b.LoadFromBytes(after);
  for (auto it = added.rbegin(); it != added.rend(); ++it) {
    b.Delete(*it);
  }
  EXPECT_EQ(b.Unicode(), a.Unicode());
  ASSERT_EQ(b.Count(), a.Count());
  for (int i = 0; i < a.Count(); ++i) {
    if (changed.count(i) == 0) {
      EXPECT_EQ(b.Strings(i), a.Strings(i)) << "line " << i + 1;
    }
  }
}

class Corpus : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::is_directory(DRAVIK_CORPUS)) {
      GTEST_SKIP() << DRAVIK_CORPUS << " is not there";
    }
  }

  test::DecimalSeparatorScope separator_;
};

TEST_F(Corpus, EveryEngineAndWagonFileReadsAndASavedValueKeepsEveryOtherLine) {
  const std::vector<fs::path> cars = CorpusFiles({".eng", ".wag"});
  if (cars.empty()) {
    GTEST_SKIP() << "no engine or wagon file in " << DRAVIK_CORPUS;
  }
  for (const fs::path& source : cars) {
    SCOPED_TRACE(source.string());
    // The file with every shape descriptor beside it, as a vehicle's folder holds them.
    TempFolder dir;
    for (const fs::directory_entry& e : fs::directory_iterator(source.parent_path())) {
      if (e.path() == source || Lower(e.path().extension().string()) == ".sd") {
        fs::copy_file(e.path(), dir.Path(e.path().filename().string()));
      }
    }
    const std::string carName = source.filename().string();
    const std::string carBefore = dir.Read(carName);

    ScriptedPrompts prompts;
    FilePair pair(prompts);
    const std::string message = TryOpen(pair, dir.Path(carName));
    std::cout << "[ corpus   ] " << carName << ": " << (message.empty() ? "read" : message) << "\n";
    if (!message.empty()) {
      EXPECT_TRUE(message == kNotValid || message == kInvalidNumbers) << message;
      EXPECT_EQ(dir.Read(carName), carBefore);
      continue;
    }
    ASSERT_NE(pair.SizeLine, -1) << "a vehicle without a Size record";
    const std::string shapeName = NamePart(pair.ShapeFileName);
    const std::string shapeBefore = dir.Read(shapeName);

    const std::string width = Other(pair.Field(FieldId::CarSizeX), "3.05");
    const std::string height = pair.Field(FieldId::CarSizeY).Text();
    pair.Field(FieldId::CarSizeX).SetText(width);
    if (pair.Commands.Enabled(Command::FixCarSizeButton)) {
      prompts.answers = {true};  // real content may be out of range as it stands
    }
    pair.FileSave();
    EXPECT_FALSE(pair.CarChanged);

    const std::string carAfter = dir.Read(carName);
    ExpectOtherLinesKept(carBefore, carAfter, {pair.SizeLine, pair.InertiaLine, pair.GravityLine});
    EXPECT_EQ(dir.Read(carName + ".bak"), carBefore);
    EXPECT_EQ(dir.Read(shapeName), shapeBefore);
    EXPECT_FALSE(dir.Exists(shapeName + ".bak"));

    // It reads back with the new value and the others as they were.
    ScriptedPrompts again;
    FilePair reread(again);
    EXPECT_EQ(TryOpen(reread, dir.Path(carName)), "");
    EXPECT_EQ(reread.Field(FieldId::CarSizeX).Text(), width);
    EXPECT_EQ(reread.Field(FieldId::CarSizeY).Text(), height);
    EXPECT_EQ(reread.SizeLine, pair.SizeLine);
  }
}

TEST_F(Corpus, EveryShapeDescriptorReadsWithAnEngineFileOfOurOwnAndASavedCornerKeepsTheRest) {
  const std::vector<fs::path> shapes = CorpusFiles({".sd"});
  if (shapes.empty()) {
    GTEST_SKIP() << "no shape descriptor in " << DRAVIK_CORPUS;
  }
  for (const fs::path& source : shapes) {
    SCOPED_TRACE(source.string());
    TempFolder dir;
    const std::string shapeName = source.filename().string();
    fs::copy_file(source, dir.Path(shapeName));
    const std::string shapeBefore = dir.Read(shapeName);
    const std::string car =
        test::CarFile("\tSize ( 60m 60m 200m )\r\n\tInertiaTensor ( Box ( 1m 1m 1m ) )\r\n",
                      shapeName.substr(0, shapeName.size() - 1), "Ours");
    dir.Write("Ours.wag", car);

    ScriptedPrompts prompts;
    FilePair pair(prompts);
    const std::string message = TryOpen(pair, dir.Path("Ours.wag"));
    std::cout << "[ corpus   ] " << shapeName << ": "
              << (!message.empty()             ? message
                  : pair.BoundingBoxLine == -1 ? "read, no ESD_Bounding_Box"
                                               : "read")
              << "\n";
    if (!message.empty()) {
      EXPECT_TRUE(message == kNotValid || message == kInvalidNumbers) << message;
      continue;
    }
    EXPECT_EQ(pair.ShapeFileName, dir.Path(shapeName));

    // One corner changed: without the record, the record is added as a line of its own and
    // the file is written with its other lines.
    const bool hadBox = pair.BoundingBoxLine != -1;
    pair.Field(FieldId::BoxUpperY).SetText(Other(pair.Field(FieldId::BoxUpperY), "2.5"));
    const std::string upperY = pair.Field(FieldId::BoxUpperY).Text();
    const std::string lowerZ = pair.Field(FieldId::BoxLowerZ).Text();
    if (pair.Commands.Enabled(Command::FixCarSizeButton)) {
      prompts.answers = {true};
    }
    pair.FileSave();
    EXPECT_FALSE(pair.BoxChanged);
    std::set<int> added;
    for (const FilePair::AddedRecord& record : pair.AddedRecords) {
      added.insert(record.line);
    }
    EXPECT_EQ(added.size(), hadBox ? 0u : 1u);
    ExpectOtherLinesKept(shapeBefore, dir.Read(shapeName),
                         hadBox ? std::set<int>{pair.BoundingBoxLine} : std::set<int>{}, added);
    EXPECT_EQ(dir.Read(shapeName + ".bak"), shapeBefore);
    EXPECT_EQ(dir.Read("Ours.wag"), car);

    if (pair.BoundingBoxLine != -1) {
      ScriptedPrompts again;
      FilePair reread(again);
      EXPECT_EQ(TryOpen(reread, dir.Path("Ours.wag")), "");
      EXPECT_EQ(reread.Field(FieldId::BoxUpperY).Text(), upperY);
      EXPECT_EQ(reread.Field(FieldId::BoxLowerZ).Text(), lowerZ);
    }
  }
}

}  // namespace
}  // namespace dravik
