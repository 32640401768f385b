// Inputs the fuzz targets found, each kept as the smallest case that shows its fault.

#include <gtest/gtest.h>

#include <string>

#include "platform/Locale.h"
#include "support/DecimalSeparator.h"
#include "support/ScriptedPrompts.h"
#include "support/TempFolder.h"
#include "text/UnicodeStrings.h"
#include "vehicle/FilePair.h"
#include "vehicle/MaskComments.h"
#include "vehicle/RecordLine.h"

namespace dravik {
namespace {

using test::ScriptedPrompts;
using test::TempFolder;

class FuzzFindings : public ::testing::Test {
 protected:
  // Opens the folder's a.eng, with the shape descriptor it names, in the pair.
  static void Open(const TempFolder& dir, FilePair& pair) { pair.Open(dir.Path("a.eng")); }

  // Writes a.eng and a.sd into the folder and opens them in the pair.
  static void WriteAndOpen(const TempFolder& dir, const std::string& car, const std::string& sd,
                           FilePair& pair) {
    dir.Write("a.eng", car);
    dir.Write("a.sd", sd);
    Open(dir, pair);
  }

  // Types 3.1 into CarSizeX and saves, answering Yes if asked about values out of range;
  // returns the save's error message, or "" when it succeeded.
  static std::string SetWidthAndSave(FilePair& pair, ScriptedPrompts& prompts) {
    pair.Field(FieldId::CarSizeX).SetText("3.1");
    if (pair.Commands.Enabled(Command::FixCarSizeButton)) {
      prompts.answers = {true};
    }
    try {
      pair.FileSave();
    } catch (const std::exception& e) {
      return e.what();
    }
    return "";
  }

  test::DecimalSeparatorScope separator_;
};

// Reading ends a line's text at a NUL; a save that ran the record on past it rewrote
// text that reading never saw, and a record hidden behind the NUL appeared in the file.
TEST_F(FuzzFindings, ASaveEndsARecordsLineAtANulAsReadingDoes) {
  using namespace std::string_literals;
  const std::string line = "\tSize ( 3m 4m 20m \0\0) InertiaTensor ( Box ( 1 2 3 ) )"s;
  const std::string car = "Wagon ( w\r\n\tWagonShape ( a.s )\r\n" + line + "\r\n)\r\n";
  TempFolder dir;
  ScriptedPrompts prompts;
  FilePair pair(prompts);
  WriteAndOpen(dir, car, "ESD_Bounding_Box ( -1 0 -9 1 3 9 )\r\n", pair);
  ASSERT_EQ(pair.SizeLine, 2);
  ASSERT_EQ(pair.InertiaLine, -1);  // behind the NUL

  pair.Field(FieldId::CarSizeX).SetText("3.1");
  prompts.answers = {true};  // the inertia tensor is 0: out of range
  pair.FileSave();
  EXPECT_EQ(prompts.questions.size(), 1u);
  EXPECT_EQ(dir.Read("a.eng"),
            "Wagon ( w\r\n\tWagonShape ( a.s )\r\n"
            "\tSize ( 3.1m 4m 20m \0\0) InertiaTensor ( Box ( 1 2 3 ) )\r\n"
            ")\r\n"s);

  FilePair again(prompts);
  Open(dir, again);
  EXPECT_EQ(again.SizeLine, 2);
  EXPECT_EQ(again.InertiaLine, -1);
  EXPECT_EQ(again.Field(FieldId::CarSizeX).Text(), "3.1");

  // The span itself stops at the NUL.
  std::string masked = line;
  MaskComments(masked);
  const RecordSpan span = FindRecordSpan(masked, "Size");
  EXPECT_EQ(line.substr(span.begin, span.end - span.begin), "Size ( 3m 4m 20m");
  EXPECT_EQ(span.openBlocks, 1);
}

// A block keyword inside a record's old text can open a block that reaches past the
// record: rewriting the record took the keyword away and brought what the block hid into
// the file. Such a record is not rewritten; one whose block ends inside it is.
TEST_F(FuzzFindings, ASaveRefusesARecordWhoseTextOpensABlockBeyondIt) {
  const std::string hidden =
      "Wagon ( w\r\n\tWagonShape ( a.s ) Size ( 3m 4m 20m Skip) (\r\n"
      "\tInertiaTensor ( Box ( 1 2 3 ) )\r\n)\r\n)\r\n";
  const std::string inside =
      "Wagon ( w\r\n\tWagonShape ( a.s ) Size ( 3m 4m 20m Skip ( x ) ) (\r\n"
      "\tInertiaTensor ( Box ( 1 2 3 ) )\r\n)\r\n)\r\n";
  for (const bool reachesBeyond : {true, false}) {
    SCOPED_TRACE(reachesBeyond ? "the block reaches beyond the record" : "the block ends in it");
    TempFolder dir;
    ScriptedPrompts prompts;
    FilePair pair(prompts);
    WriteAndOpen(dir, reachesBeyond ? hidden : inside, "ESD_Bounding_Box ( -1 0 -9 1 3 9 )\r\n",
                 pair);
    ASSERT_EQ(pair.SizeLine, 1);
    ASSERT_EQ(pair.InertiaLine, reachesBeyond ? -1 : 2);

    const std::string message = SetWidthAndSave(pair, prompts);
    if (reachesBeyond) {
      EXPECT_NE(message.find(dir.Path("a.eng") + ": line 2"), std::string::npos) << message;
      EXPECT_EQ(dir.Read("a.eng"), hidden);
      EXPECT_FALSE(dir.Exists("a.eng.bak"));
      EXPECT_TRUE(pair.CarChanged);
    } else {
      EXPECT_EQ(message, "");
      EXPECT_EQ(dir.Read("a.eng"),
                "Wagon ( w\r\n\tWagonShape ( a.s ) Size ( 3.1m 4m 20m ) (\r\n"
                "\tInertiaTensor ( Box (1m 2m 3m) )\r\n)\r\n)\r\n");
    }
  }
}

// A record's text is replaced whole. One that held the WagonShape record took it along,
// and the saved vehicle no longer named its shape descriptor.
TEST_F(FuzzFindings, ASaveRefusesARecordThatHoldsAnotherRecord) {
  const std::string car =
      "Wagon ( w\r\n\tSize ( 3m 4m 20m WagonShape ( a.s ) )\r\n"
      "\tInertiaTensor ( Box ( 2 3 18 ) )\r\n)\r\n";
  TempFolder dir;
  ScriptedPrompts prompts;
  FilePair pair(prompts);
  WriteAndOpen(dir, car, "ESD_Bounding_Box ( -1 0 -9 1 3 9 )\r\n", pair);
  ASSERT_EQ(pair.SizeLine, 1);

  const std::string message = SetWidthAndSave(pair, prompts);
  EXPECT_NE(message.find(dir.Path("a.eng") + ": line 2: the Size record holds the WagonShape"),
            std::string::npos)
      << message;
  EXPECT_EQ(dir.Read("a.eng"), car);
  EXPECT_TRUE(pair.CarChanged);

  FilePair again(prompts);
  Open(dir, again);
  EXPECT_TRUE(again.Loaded);
}

// A TAB is skipped only in front of a token: one right after a number is part of it. A
// record whose ")" stands on a later line kept what followed its last number, and the new
// last number got the TAB that had followed text reading never took.
TEST_F(FuzzFindings, ARecordRewrittenBeforeATabStaysReadable) {
  const std::string box =
      "shape ( a.s\r\n\tESD_Bounding_Box ( -1 0.2 -9 1 3 9 old\t# seven\r\n\t)\r\n)\r\n";
  TempFolder dir;
  ScriptedPrompts prompts;
  FilePair pair(prompts);
  WriteAndOpen(dir,
               "Wagon ( w\r\n\tWagonShape ( a.s )\r\n\tSize ( 3m 4m 20m )\r\n"
               "\tInertiaTensor ( Box ( 2m 3m 18m ) )\r\n)\r\n",
               box, pair);
  ASSERT_EQ(pair.BoundingBoxLine, 1);

  pair.Field(FieldId::BoxUpperY).SetText("3.5");
  pair.FileSave();
  EXPECT_EQ(dir.Read("a.sd"),
            "shape ( a.s\r\n\tESD_Bounding_Box ( -1 0.2 -9 1 3.5 9 \t# seven\r\n\t)\r\n)\r\n");

  FilePair again(prompts);
  Open(dir, again);
  EXPECT_EQ(again.Field(FieldId::BoxUpperY).Text(), "3.5");
  EXPECT_EQ(again.Field(FieldId::BoxUpperZ).Text(), "9");
}

// Reading takes a quotation into one token, ")" and all. A record's text that opened one
// hid the rest of its line from reading; replacing the record ended the quotation and
// brought an InertiaTensor record into the file. Such a record is not rewritten; one
// whose quotation closes inside it is.
TEST_F(FuzzFindings, ASaveRefusesARecordThatOpensAQuotationRunningOnPastIt) {
  const std::string open =
      "Wagon ( w\r\n\tWagonShape ( a.s ) Size ( 3m 4m 20m \") InertiaTensor ( Box ( 2 3 18 ) )\r\n"
      ")\r\n";
  const std::string closed =
      "Wagon ( w\r\n\tWagonShape ( a.s ) Size ( 3m 4m 20m \"a\" ) InertiaTensor ( Box ( 2 3 18 ) )"
      "\r\n)\r\n";
  for (const bool runsOn : {true, false}) {
    SCOPED_TRACE(runsOn ? "the quotation runs on" : "the quotation closes");
    TempFolder dir;
    ScriptedPrompts prompts;
    FilePair pair(prompts);
    WriteAndOpen(dir, runsOn ? open : closed, "ESD_Bounding_Box ( -1 0.2 -9 1 3 9 )\r\n", pair);
    ASSERT_EQ(pair.SizeLine, 1);
    ASSERT_EQ(pair.InertiaLine, runsOn ? -1 : 1);

    const std::string message = SetWidthAndSave(pair, prompts);
    if (runsOn) {
      EXPECT_NE(message.find(dir.Path("a.eng") + ": line 2: the Size record opens a quotation"),
                std::string::npos)
          << message;
      EXPECT_EQ(dir.Read("a.eng"), open);
      EXPECT_TRUE(pair.CarChanged);
    } else {
      EXPECT_EQ(message, "");
      EXPECT_EQ(dir.Read("a.eng"),
                "Wagon ( w\r\n\tWagonShape ( a.s ) Size ( 3.1m 4m 20m ) InertiaTensor ( Box (2m 3m "
                "18m) )\r\n)\r\n");
    }
  }
}

// An "_" before a record can open its block at the record's own "(": reading then takes
// the values that follow the block. The save wrote the new values into the block, where
// the next read did not see them, and reported success. Such a record is not rewritten.
TEST_F(FuzzFindings, ASaveRefusesARecordWhoseValuesAStartedBlockHides) {
  const std::string car =
      "Wagon ( w\r\n\tWagonShape ( a.s ) _note\r\n\tSize ( 9m 9m 9m ) 3m 4m 20m\r\n"
      "\tInertiaTensor ( Box ( 2m 3m 18m ) )\r\n)\r\n";
  TempFolder dir;
  ScriptedPrompts prompts;
  FilePair pair(prompts);
  WriteAndOpen(dir, car, "ESD_Bounding_Box ( -1 0.2 -9 1 3 9 )\r\n", pair);
  ASSERT_EQ(pair.SizeLine, 2);
  ASSERT_EQ(pair.Field(FieldId::CarSizeX).Text(), "3");

  const std::string message = SetWidthAndSave(pair, prompts);
  EXPECT_NE(message.find(dir.Path("a.eng") + ": line 3: the record stands in a block"),
            std::string::npos)
      << message;
  EXPECT_EQ(dir.Read("a.eng"), car);
  EXPECT_TRUE(pair.CarChanged);
}

}  // namespace
}  // namespace dravik
