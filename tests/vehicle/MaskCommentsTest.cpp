/*
 * Checks MaskComments, which overwrites the contents of comments and skipped blocks with spaces in
 * place, so that every position in the text stays valid. Tables of short texts fix the rules one
 * at a time. Generated texts then go through both MaskComments and ReferenceMask, a plain scan by
 * the same rules, and both must give the same bytes. The calls to MaskComments go through Masked,
 * which works on a copy so that the text before and after can be compared. The last test runs on a
 * real engine file and is skipped where that file is absent.
 */
#include "vehicle/MaskComments.h"

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace dravik {
namespace {

// The tables write a space as "·" so that the blanked widths stay visible.
std::string Spaced(std::string_view dotted) {
  constexpr std::string_view kDot = "·";
  std::string out;
  for (std::size_t i = 0; i < dotted.size();) {
    // In UTF-8 the dot takes two bytes, so it is matched and stepped over as a whole; moving on by
    // one byte would leave half of it in the output. Near the end substr returns a shorter piece,
    // which simply does not match.
    if (dotted.substr(i, kDot.size()) == kDot) {
      out += ' ';
      i += kDot.size();
    } else {
      out += dotted[i++];
    }
  }
  return out;
}

// A line list's text: every line followed by CR LF.
std::string ListText(const std::vector<std::string_view>& lines) {
  std::string text;
  for (const std::string_view line : lines) {
    text += Spaced(line);
    text += "\r\n";
  }
  return text;
}

// MaskComments changes the string it is given. Taking the text by value leaves the caller's own
// string as it was, ready to be compared with the result.
std::string Masked(std::string text) {
  MaskComments(text);
  return text;
}

// The scan written out step by step with positions 1 to len, kept apart from the fast
// code so that the two can be compared on many texts.
std::string ReferenceMask(std::string text) {
  const std::size_t len = text.size();
  auto at = [&](std::size_t k) -> char& { return text[k - 1]; };
  auto blank = [](char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; };
  auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
  // Blanks one block and returns the position where the scan goes on: the one after the closing ),
  // len if the block reaches the last character, or more than len if no ( stands before that
  // character. In "Skip (" the ( is the sixth and last character, so p stops at 6, steps to 7 and
  // the caller gives up.
  auto block = [&](std::size_t p) {
    while (p < len && at(p) != '(') {
      ++p;
    }
    ++p;
    long depth = 1;
    // Parentheses only change the depth and stay in the text, as line breaks do. In "Comment (
    // Size ( 1 2 3 ) )" the depth goes 1, 2, 1, 0, so the first ) does not end the block. Stopping
    // at p < len leaves the last character untouched.
    while (p < len && depth > 0) {
      if (at(p) == '(') {
        ++depth;
      } else if (at(p) == ')') {
        --depth;
      } else if (at(p) != '\r' && at(p) != '\n') {
        at(p) = ' ';
      }
      ++p;
    }
    return p;
  };
  // Returns the position of the first letter that differs, or what block returns after a full
  // match. "Co Skip ( x )" differs at the blank in position 3, so the S in position 4 follows a
  // blank and can start a block of its own. A match needs no end of word: "Commentary" is taken as
  // Comment, and the search for ( passes over its last letters.
  auto keyword = [&](std::size_t t, std::string_view rest) {
    for (std::size_t m = 0; m < rest.size(); ++m) {
      const std::size_t j = t + 1 + m;
      if (j > len || upper(at(j)) != rest[m]) {
        return j;
      }
    }
    return block(t + 1 + rest.size());
  };
  // Starting with a blank lets a trigger stand first in the text, as in "#abc".
  char previous = ' ';
  std::size_t i = 1;
  // The last character is never tested as a trigger, so a text of one character, "#" or "_", comes
  // back unchanged.
  while (i < len) {
    const char c = at(i);
    if (blank(previous) && (c == '#' || c == 'C' || c == 'c' || c == 'S' || c == 's' || c == '_')) {
      std::size_t k = 0;
      if (c == '#') {
        k = i + 1;
        // A # comment also ends at a ), so that the record around it stays closed. A ( inside it
        // is blanked like other text and opens nothing.
        while (k < len && at(k) != '\r' && at(k) != '\n' && at(k) != ')') {
          at(k) = ' ';
          ++k;
        }
      } else if (c == 'C' || c == 'c') {
        k = keyword(i, "OMMENT");
      } else if (c == 'S' || c == 's') {
        k = keyword(i, "KIP");
      } else {
        k = block(i + 1);
      }
      // A k past the end means that no ( followed the trigger. The whole scan ends there: in "Skip
      // x" with "# note" on the next line, the note stays as it is.
      if (k > len) {
        break;
      }
      // The character at k counts as seen and is not tested as a trigger itself. In "Comment ( a
      // )Skip ( b )" k is the S right behind the ), so the b stays. With a blank between them k is
      // that blank, and the S after it starts a block.
      previous = at(k);
      i = k + 1;
    } else {
      previous = c;
      ++i;
    }
  }
  return text;
}

struct LineCase {
  std::string_view line;
  std::string_view masked;
};

TEST(MaskComments, MasksEachExampleLine) {
  const LineCase cases[] = {
      {"Size·(·3.2·4.1·20·)·#·old·3.0", "Size·(·3.2·4.1·20·)·#········"},
      {"Wagon·(·x·#·note·)·Size·(·1·2·3·)", "Wagon·(·x·#······)·Size·(·1·2·3·)"},
      {"#·see·Size·(·1·2·3·)", "#··················)"},
      {"a#b·(·c·)", "a#b·(·c·)"},
      {"Comment·(·Size·(·1·2·3·)·)", "Comment·(······(·······)·)"},
      {"COMMENT·(·x·)", "COMMENT·(···)"},
      {"Commentary·(·y·)", "Commentary·(···)"},
      {"MyComment·(·x·)", "MyComment·(·x·)"},
      {"Compress·(·x·)", "Compress·(·x·)"},
      {"skip(·WagonShape·(·old.s·)·)", "skip(············(·······)·)"},
      {"Skipper·(·y·)", "Skipper·(···)"},
      {"Ski·(·z·)", "Ski·(·z·)"},
      {"Comment·(·a·)·Skip·(·b·)", "Comment·(···)·Skip·(···)"},
      {"Comment·(·a·)Skip·(·b·)", "Comment·(···)Skip·(·b·)"},
  };
  for (const LineCase& c : cases) {
    EXPECT_EQ(Masked(ListText({c.line})), ListText({c.masked})) << c.line;
  }
}

struct TextCase {
  std::vector<std::string_view> lines;
  std::vector<std::string_view> masked;
};

// A block may open on a later line than its trigger. In the third case the _ of _wagon.s runs past
// the ) of its own record to the ( of Size, and the numbers of Size are blanked.
TEST(MaskComments, MasksBlocksOverSeveralLines) {
  const TextCase cases[] = {
      {{"_Info·(·text", "·more·)"}, {"_Info·(·····", "······)"}},
      {{"Comment", "Size·(·1·2·3·)"}, {"Comment", "Size·(·······)"}},
      {{"Name·(·_wagon.s·)", "Size·(·1·2·3·)"}, {"Name·(·_wagon.s·)", "Size·(·······)"}},
      {{"Comment·(·abc", "Size·(·1·2·3·)"}, {"Comment·(····", "·····(·······)"}},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(Masked(ListText(c.lines)), ListText(c.masked)) << c.lines.front();
  }
}

// These texts are written as they are, without dots and without ListText, because TABs, lone line
// breaks and a missing last line break are what they test.
struct RawCase {
  std::string_view text;
  std::string_view masked;
  std::string_view why;
};

TEST(MaskComments, HandlesTheEdgesOfTheScan) {
  const RawCase cases[] = {
      {"", "", "empty text"},
      {"#", "#", "one character"},
      {"_", "_", "one character"},
      {"#abc\r\n", "#   \r\n", "a # first in the text starts a comment"},
      {"x\t#abc\r\n", "x\t#   \r\n", "a # after a TAB starts a comment"},
      {"x\n#abc\r\n", "x\n#   \r\n", "a # after a lone LF starts a comment"},
      {"a\r\n# note", "a\r\n#    e",
       "a comment on a last line without break keeps the last character"},
      {"Skip ( abc", "Skip (   c", "an open block keeps the last character"},
      {"Skip (", "Skip (", "a ( as the last character opens nothing"},
      {"Comment", "Comment", "the keyword ends the text"},
      {"Comm", "Comm", "the text ends inside the keyword"},
      {"Skip x\r\n# note\r\n", "Skip x\r\n# note\r\n", "no ( behind Skip: nothing masked any more"},
      {"Comment # x ) y\r\n", "Comment # x ) y\r\n",
       "no ( behind Comment: nothing masked any more"},
      {"_name # note\r\n", "_name # note\r\n", "no ( behind _: nothing masked any more"},
      {"Co-pilot ( x ) # y\r\n", "Co-pilot ( x ) #  \r\n", "Co-pilot stops at the -, scan goes on"},
      {"Co Skip ( x )\r\n", "Co Skip (   )\r\n",
       "the blank that stopped Co is the previous character"},
      {"C\t#x\r\n", "C\t# \r\n", "the TAB that stopped C is the previous character"},
      {"Comment(x)\r\n", "Comment( )\r\n", "keyword directly followed by ("},
      {"Skip(a(b)c)\r\n", "Skip( ( ) )\r\n", "keyword directly followed by (, nested"},
      {"_(x) Size\r\n", "_( ) Size\r\n", "underscore directly followed by ("},
      {"cOmMeNt ( x )\r\n", "cOmMeNt (   )\r\n", "mixed case keyword"},
      {"C\xcf"
       "MMENT ( x )\r\n",
       "C\xcf"
       "MMENT ( x )\r\n",
       "only a to z are raised"},
      {"Skip ( a\tb )\r\n", "Skip (     )\r\n", "a TAB inside a block is blanked"},
      {"Skip ( \")\" x )\r\n", "Skip (  )\" x )\r\n", "quotes mean nothing: ) closes"},
      {"# a ( b\r\nSize ( 1 )\r\n", "#      \r\nSize ( 1 )\r\n",
       "a comment blanks a ( and stops at CR"},
      {"Size ( 1 )#x\r\n", "Size ( 1 )#x\r\n", "no trigger after )"},
      {"Skip ( a ) Skip ( b )\r\n", "Skip (   ) Skip (   )\r\n",
       "the blank after ) is the previous character"},
  };
  for (const RawCase& c : cases) {
    EXPECT_EQ(Masked(std::string(c.text)), c.masked) << c.why;
  }
}

// Triggers, keyword letters, parentheses, blanks, quotes, a NUL and a byte above 127.
constexpr char kEveryKind[] = "#_CcSsOoMmEeNnTtKkIiPp()\r\n\t \"'x\0\xc3";

// Texts built mostly from the characters that masking looks at, so that triggers, blocks
// and line breaks meet in every order and at every offset.
std::string GeneratedText(std::mt19937& random, std::size_t length, std::string_view alphabet) {
  // Both bounds of the distribution can be drawn, hence size() - 1. An empty alphabet would make
  // that bound wrap around to a huge number.
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::string text;
  text.reserve(length);
  for (std::size_t i = 0; i < length; ++i) {
    text += alphabet[pick(random)];
  }
  return text;
}

TEST(MaskComments, KeepsLengthLineBreaksParenthesesAndLastCharacter) {
  // The explicit length carries kEveryKind past the NUL inside it; a view made from the pointer
  // alone would stop there. sizeof also counts the NUL that ends the literal, which the - 1 takes
  // off.
  const std::string_view alphabets[] = {
      std::string_view(kEveryKind, sizeof(kEveryKind) - 1),
      "Size ( 3.2 4.5 18.4 )\r\n\tComment ( x ) # note _a ( b ) Skip(",
      "abcdefgh ijk\r\n",
  };
  std::mt19937 random(20240611);
  std::uniform_int_distribution<std::size_t> lengths(0, 400);
  for (const std::string_view alphabet : alphabets) {
    for (int round = 0; round < 300; ++round) {
      const std::string text = GeneratedText(random, lengths(random), alphabet);
      const std::string masked = Masked(text);
      ASSERT_EQ(masked.size(), text.size());
      for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // An opening parenthesis is not in this list, because a # comment blanks it. Where it does
        // change, the branch below requires a space.
        if (c == '\r' || c == '\n' || c == ')' || i + 1 == text.size()) {
          ASSERT_EQ(masked[i], c) << "position " << i << " of\n" << text;
        } else if (masked[i] != c) {
          ASSERT_EQ(masked[i], ' ') << "position " << i << " of\n" << text;
        }
      }
    }
  }
}

TEST(MaskComments, AgreesWithTheStepByStepScan) {
  const std::string_view alphabets[] = {
      std::string_view(kEveryKind, sizeof(kEveryKind) - 1),
      "Comment Skip ( ) # _ \r\n",
      // Few triggers: long runs for the fast search, with a trigger now and then.
      "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa bbbbbbbbbbbbbbbbbbbbbbb()\r\n#s",
  };
  std::mt19937 random(7);
  std::uniform_int_distribution<std::size_t> lengths(0, 3000);
  for (const std::string_view alphabet : alphabets) {
    for (int round = 0; round < 200; ++round) {
      const std::string text = GeneratedText(random, lengths(random), alphabet);
      ASSERT_EQ(Masked(text), ReferenceMask(text)) << text;
    }
  }
}

TEST(MaskComments, FindsATriggerAtEveryOffsetOfALongRun) {
  // Every offset of a long trigger-free run, near its end and near the end of the text.
  for (std::size_t offset = 0; offset < 80; ++offset) {
    std::string text(offset, 'a');
    text += " # x\r\n";
    text += std::string(40, 'b');
    text += " Skip ( y )";
    text += "\r\n";
    ASSERT_EQ(Masked(text), ReferenceMask(text)) << "offset " << offset;
    // The result is also spelled out, so that a mistake made alike by both scans would still show.
    // The # stands at index offset + 1, and every value of offset moves it on by one byte.
    std::string expected(offset, 'a');
    expected += " #  \r\n" + std::string(40, 'b') + " Skip (   )\r\n";
    ASSERT_EQ(Masked(text), expected) << "offset " << offset;
  }
}

TEST(MaskComments, BlanksTheCommentsOfTheRealEngineAndKeepsItsRecords) {
  namespace fs = std::filesystem;
  const fs::path file = fs::path(DRAVIK_CORPUS) / "Blender_MSTS_ORTS_Exporter" /
                        "MstsExporterDocumentation" / "MSTSExporter Examples" / "Loco" / "MSTS" /
                        "LPS-l1.eng";
  if (!fs::exists(file)) {
    GTEST_SKIP() << "corpus not present";
  }
  std::ifstream in(file, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // The file is UTF-16 LE with a byte-order mark and holds ASCII only.
  ASSERT_GE(bytes.size(), 2u);
  std::string text;
  // Each unit holds its low byte first, so the text is every other byte from index 2 on, behind
  // the mark. A high byte other than 0 would mean a character that one byte cannot hold, and stops
  // the test.
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
    ASSERT_EQ(bytes[i + 1], '\0');
    text += bytes[i];
  }
  const std::string masked = Masked(text);
  ASSERT_EQ(masked.size(), text.size());
  EXPECT_EQ(masked, ReferenceMask(text));
  for (const std::string_view record :
       {"WagonShape ( LPS-L1.s )", "Size ( 3.162577m 4.614378m  11.364 )",
        "CentreOfGravity ( 0m 2.333989m 0m )",
        "InertiaTensor ( Box ( 3.162577m 4.614378m 11.07m ) )", "Mass ( 54.432t )"}) {
    EXPECT_NE(masked.find(record), std::string::npos) << record;
  }
  // The words have to be in the text first; otherwise their absence after masking would prove
  // nothing.
  for (const std::string_view comment : {"wacampbell", "metric tons", "FCALC"}) {
    EXPECT_NE(text.find(comment), std::string::npos) << comment;
    EXPECT_EQ(masked.find(comment), std::string::npos) << comment;
  }
}

}  // namespace
}  // namespace dravik
