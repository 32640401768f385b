#include "vehicle/RecordLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vehicle/MaskComments.h"

namespace dravik {
namespace {

// The line as reading and saving see it: masked as part of a whole text.
std::string Masked(const std::string& line) {
  std::string text = line + "\r\n";
  MaskComments(text);
  return text.substr(0, line.size());
}

// "(" minus ")" of the masked line: how the line changes the nesting of the file.
int Nesting(const std::string& line) {
  int depth = 0;
  for (const char c : Masked(line)) {
    depth += c == '(' ? 1 : c == ')' ? -1 : 0;
  }
  return depth;
}

const RecordText kSize{"Size", "Size ( 3.1m 4m 17m )"};
const RecordText kInertia{"InertiaTensor", "InertiaTensor ( Box (1m 2m 3m) )"};

struct RewriteCase {
  const char* line;
  std::vector<RecordText> records;
  const char* expected;
};

TEST(RecordLine, EachRecordIsReplacedInItsOwnPlaceAndTheRestOfTheLineStays) {
  const RewriteCase cases[] = {
      // Nothing but the record and blanks: one tab, then the record.
      {"  Size ( 3.200m 4.5m 20m )", {kSize}, "\tSize ( 3.1m 4m 17m )"},
      {"Size ( 3m 4m 17m )   ", {kSize}, "\tSize ( 3.1m 4m 17m )"},
      {"size(3 4 17)", {kSize}, "\tSize ( 3.1m 4m 17m )"},
      // Other text on the line stays where it was, indentation included.
      {"  Size ( 3m 4m 17m ) Mass ( 40t )", {kSize}, "  Size ( 3.1m 4m 17m ) Mass ( 40t )"},
      {"\tSize ( 3m 4m 17m)Mass(1)", {kSize}, "\tSize ( 3.1m 4m 17m )Mass(1)"},
      {"\tSize ( 3m 4m 17m ) # was ( 2.9m )", {kSize}, "\tSize ( 3.1m 4m 17m ) # was ( 2.9m )"},
      {"Wagon ( Size ( 3m 4m 17m ) )", {kSize}, "Wagon ( Size ( 3.1m 4m 17m ) )"},
      // A keyword inside a comment block is not the record.
      {"Comment ( Size ( 9m 9m 9m ) ) Size ( 3m 4m 17m )",
       {kSize},
       "Comment ( Size ( 9m 9m 9m ) ) Size ( 3.1m 4m 17m )"},
      // Two records on one line: both, each in its own place.
      {"Size ( 3m 4m 17m ) InertiaTensor ( Box ( 1 2 3 ) )",
       {kSize, kInertia},
       "Size ( 3.1m 4m 17m ) InertiaTensor ( Box (1m 2m 3m) )"},
      {"InertiaTensor ( Box ( 1 2 3 ) ) Size ( 3m 4m 17m ) # both",
       {kSize, kInertia},
       "InertiaTensor ( Box (1m 2m 3m) ) Size ( 3.1m 4m 17m ) # both"},
      // Not closed on its line: no ")" of its own, and a trailing comment stays.
      {"\tSize ( 3m 4m 17m", {kSize}, "\tSize ( 3.1m 4m 17m"},
      {"\tSize ( 3m 4m 17m   # see (x", {kSize}, "\tSize ( 3.1m 4m 17m   # see (x"},
      {"\tInertiaTensor ( Box ( 1 2 3 )", {kInertia}, "\tInertiaTensor ( Box (1m 2m 3m)"},
      {"InertiaTensor ( Box ( 1 2 3", {kInertia}, "\tInertiaTensor ( Box (1m 2m 3m"},
      {"Wagon ( Size ( 3m 4m 17m", {kSize}, "Wagon ( Size ( 3.1m 4m 17m"},
  };
  for (const RewriteCase& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string line = c.line;
    const std::string result = RewriteRecordLine(line, Masked(line), c.records).text;
    EXPECT_EQ(result, c.expected);
    EXPECT_EQ(Nesting(result), Nesting(line));
  }
}

// A save checks the rewrite against the map it returns: the kept stretches must be the
// old line's text, the written ones the records' texts, and together they must make up
// the new line.
TEST(RecordLine, TheRewriteMapsKeptAndWrittenStretchesOfTheNewLine) {
  const std::vector<std::string> lines = {
      "Size ( 3m 4m 17m ) InertiaTensor ( Box ( 1 2 3 ) ) # both",
      "  Mass ( 1t ) Size ( 3m 4m 17m )\tComment ( x )",
      "\tSize ( 3m 4m 17m   # see (x",
      "   Size ( 3m 4m 17m )   ",
  };
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    std::vector<RecordText> records = {kSize};
    if (line.find("InertiaTensor") != std::string::npos) {
      records.push_back(kInertia);
    }
    const RewrittenLine rewrite = RewriteRecordLine(line, Masked(line), records);
    std::size_t covered = 0;
    for (const KeptPart& part : rewrite.kept) {
      EXPECT_EQ(rewrite.text.substr(part.newBegin, part.length),
                line.substr(part.oldBegin, part.length));
      covered += part.length;
    }
    for (const WrittenPart& part : rewrite.written) {
      const std::string written = rewrite.text.substr(part.begin, part.length);
      EXPECT_TRUE(written.rfind("Size (", 0) == 0 || written.rfind("InertiaTensor (", 0) == 0)
          << written;
      covered += part.length;
    }
    // A line of one record and blanks becomes a tab and the record: the tab is neither.
    const std::size_t tab = rewrite.kept.empty() ? 1 : 0;
    EXPECT_EQ(covered + tab, rewrite.text.size());
    EXPECT_EQ(rewrite.written.size(), records.size());
  }
}

TEST(RecordLine, TheSpanEndsAtTheCloseOfTheRecordsOwnParenthesis) {
  const std::string line = "  InertiaTensor ( Box ( 1 2 3 ) ) Mass ( 1 )";
  const RecordSpan span = FindRecordSpan(Masked(line), "InertiaTensor");
  EXPECT_EQ(span.begin, 2u);
  EXPECT_EQ(line.substr(span.begin, span.end - span.begin), "InertiaTensor ( Box ( 1 2 3 ) )");
  EXPECT_EQ(span.openBlocks, 0);

  // A "(" in a "#" comment is blanked by masking, so it does not count.
  const std::string open = "Size ( ( 3 4 5 # (";
  const RecordSpan unclosed = FindRecordSpan(Masked(open), "Size");
  EXPECT_EQ(open.substr(unclosed.begin, unclosed.end - unclosed.begin), "Size ( ( 3 4 5");
  EXPECT_EQ(unclosed.openBlocks, 2);
}

struct FailureCase {
  const char* line;
  std::vector<RecordText> records;
  const char* message;
};

TEST(RecordLine, ALineThatCannotBeRewrittenSafelyIsRefused) {
  const FailureCase cases[] = {
      {"Size ( ( ( 3m 4m 17m", {kSize}, "the Size record leaves 3 \"(\" open"},
      {"InertiaTensor ( ( ( Box ( 1 2 3", {kInertia}, "the InertiaTensor record leaves 4"},
      {"Size 3m 4m 17m", {kSize}, "the Size record has no \"(\""},
      {"Size", {kSize}, "the Size record has no \"(\""},
      {"Mass ( 40t )", {kSize}, "the Size record is not on its line"},
      {"# Size ( 3m 4m 17m )", {kSize}, "the Size record is not on its line"},
      {"Size ( 3m 4m 17m InertiaTensor ( Box ( 1 2 3 ) ) )",
       {kSize, kInertia},
       "the Size record holds the InertiaTensor record"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string line = c.line;
    try {
      RewriteRecordLine(line, Masked(line), c.records);
      ADD_FAILURE() << "rewritten";
    } catch (const RecordLineError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(RecordLine, KeepNestingDropsOnlyTheLastClosingParentheses) {
  EXPECT_EQ(KeepNesting(kInertia, 0), kInertia.text);
  EXPECT_EQ(KeepNesting(kInertia, 1), "InertiaTensor ( Box (1m 2m 3m)");
  EXPECT_EQ(KeepNesting(kInertia, 2), "InertiaTensor ( Box (1m 2m 3m");
  EXPECT_THROW(KeepNesting(kInertia, 3), RecordLineError);
  EXPECT_EQ(KeepNesting(kSize, 1), "Size ( 3.1m 4m 17m");
}

}  // namespace
}  // namespace dravik
