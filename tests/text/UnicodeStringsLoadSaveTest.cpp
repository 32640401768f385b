/*
 * Checks how TUnicodeStrings, through TUnicodeStringList, turns bytes and files into lines and
 * back. Bytes that start with the UTF-16 LE mark are converted to UTF-8 lines and set the Unicode
 * flag; other input is kept byte for byte as eight-bit lines. The flag then decides the form of
 * the next save and how wide text is converted. Saving ends each line in CR LF, so only input that
 * already does so can come back unchanged. The later tests cover failed file access and the
 * notifications of a load.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Errors.h"
#include "support/TempFolder.h"
#include "support/Utf16.h"
#include "support/VehicleText.h"
#include "text/UnicodeStrings.h"
#include "support/PrintName.h"

namespace dravik {
namespace {

using ::dravik::test::PrintTo;

using test::TempFolder;
using test::Utf16File;

// Takes the length because the fixtures contain a zero byte, at which a plain C string would end.
std::string Bytes(const char* s, std::size_t n) {
  return std::string(s, n);
}

// Copies the UTF-8 bytes unchanged into the string type that the list uses, since a char8_t string
// does not convert to it by itself.
std::string U8(std::u8string_view s) {
  return std::string(s.begin(), s.end());
}

std::vector<std::string> Lines(const TUnicodeStrings& list) {
  std::vector<std::string> lines;
  for (int i = 0; i < list.Count(); ++i) {
    lines.push_back(list.Strings(i));
  }
  return lines;
}

// --- the load and save forms ---

struct FormCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
  bool unicode;
  // Differs from the input where a line break was not CR LF, the last line had no break, or an odd
  // byte was dropped.
  std::string saved;
};

class LoadSaveForms : public testing::TestWithParam<FormCase> {};

// Runs each case twice, from memory and through a file, so that both ways must agree on lines,
// flag and saved bytes.
TEST_P(LoadSaveForms, LoadsLinesAndFlagAndSavesInTheSameForm) {
  const FormCase& c = GetParam();

  TUnicodeStringList fromBytes;
  fromBytes.LoadFromBytes(c.bytes);
  EXPECT_EQ(Lines(fromBytes), c.lines);
  EXPECT_EQ(fromBytes.Unicode(), c.unicode);
  EXPECT_EQ(fromBytes.SaveToBytes(), c.saved);

  TempFolder folder;
  TUnicodeStringList fromFile;
  fromFile.LoadFromFile(folder.Write("in.eng", c.bytes));
  EXPECT_EQ(Lines(fromFile), c.lines);
  EXPECT_EQ(fromFile.Unicode(), c.unicode);
  fromFile.SaveToFile(folder.Path("out.eng"));
  EXPECT_EQ(folder.Read("out.eng"), c.saved);
  EXPECT_EQ(fromFile.Unicode(), c.unicode) << "a save leaves the flag alone";
}

// Only the bytes FF FE select UTF-16. The big-endian and UTF-8 marks, and a lone FF, are ordinary
// eight-bit text and stay in the first line. A mark with no text still sets the flag and is saved
// again as the mark, while an empty input saves as nothing. CR LF counts as one break, but CR CR
// and LF CR are two breaks each and give two empty lines. A break at the very end starts no
// further line. An odd last byte after UTF-16 text is dropped, not made into a character.
INSTANTIATE_TEST_SUITE_P(
    UnicodeStrings, LoadSaveForms,
    testing::Values(
        FormCase{"Utf16SizeLine", Utf16File(u"Size\r\n"), {"Size"}, true, Utf16File(u"Size\r\n")},
        FormCase{"Utf16Windows1252LetterHeldAsUtf8",
                 Utf16File(u"caf\u00E9\r\n"),
                 {"caf\xC3\xA9"},
                 true,
                 Utf16File(u"caf\u00E9\r\n")},
        FormCase{"Utf16LfOnly", Utf16File(u"a\nb\n"), {"a", "b"}, true, Utf16File(u"a\r\nb\r\n")},
        FormCase{"Utf16CrOnlyNoFinalBreak",
                 Utf16File(u"a\rb"),
                 {"a", "b"},
                 true,
                 Utf16File(u"a\r\nb\r\n")},
        FormCase{"Utf16MixedBreaks",
                 Utf16File(u"a\r\nb\nc\rd"),
                 {"a", "b", "c", "d"},
                 true,
                 Utf16File(u"a\r\nb\r\nc\r\nd\r\n")},
        FormCase{"Utf16OddByteCountLosesLastByte",
                 Utf16File(u"Size\r\n") + "x",
                 {"Size"},
                 true,
                 Utf16File(u"Size\r\n")},
        FormCase{"Utf16OddByteAfterUnbrokenLine",
                 Utf16File(u"ab") + "A",
                 {"ab"},
                 true,
                 Utf16File(u"ab\r\n")},
        FormCase{"OnlyByteOrderMark", "\xFF\xFE", {}, true, "\xFF\xFE"},
        FormCase{"ByteOrderMarkAndOneByte", "\xFF\xFE\x41", {}, true, "\xFF\xFE"},
        FormCase{"Empty", "", {}, false, ""}, FormCase{"OneByte", "x", {"x"}, false, "x\r\n"},
        FormCase{"OneByteFF", "\xFF", {"\xFF"}, false, "\xFF\r\n"},
        FormCase{"BigEndianMarkIsEightBit",
                 Bytes("\xFE\xFF\0S", 4),
                 {Bytes("\xFE\xFF\0S", 4)},
                 false,
                 Bytes("\xFE\xFF\0S\r\n", 6)},
        FormCase{"Utf8MarkIsEightBitAndKept",
                 "\xEF\xBB\xBFSize\r\n",
                 {"\xEF\xBB\xBFSize"},
                 false,
                 "\xEF\xBB\xBFSize\r\n"},
        FormCase{"EightBitBlankLine", "a\r\n\r\nb", {"a", "", "b"}, false, "a\r\n\r\nb\r\n"},
        FormCase{"EightBitFinalBreakStartsNoLine", "a\r\n", {"a"}, false, "a\r\n"},
        FormCase{"CrCrIsTwoEmptyLines", "\r\r", {"", ""}, false, "\r\n\r\n"},
        FormCase{"LfCrIsTwoEmptyLines", "\n\r", {"", ""}, false, "\r\n\r\n"},
        FormCase{"EightBitLfOnly", "a\nb\n", {"a", "b"}, false, "a\r\nb\r\n"},
        FormCase{"EightBitCrOnly", "a\rb\r", {"a", "b"}, false, "a\r\nb\r\n"},
        FormCase{"EightBitMixedBreaks",
                 "a\r\nb\nc\rd",
                 {"a", "b", "c", "d"},
                 false,
                 "a\r\nb\r\nc\r\nd\r\n"},
        FormCase{"EightBitBytesKeptExactly",
                 "caf\xE9 \x80\x81\x9D\xFF\r\nSize\r\n",
                 {"caf\xE9 \x80\x81\x9D\xFF", "Size"},
                 false,
                 "caf\xE9 \x80\x81\x9D\xFF\r\nSize\r\n"},
        FormCase{"EightBitUtf8BytesKeptExactly",
                 "\xD0\x92\xC3\xA9\r\n",
                 {"\xD0\x92\xC3\xA9"},
                 false,
                 "\xD0\x92\xC3\xA9\r\n"}),
    [](const testing::TestParamInfo<FormCase>& info) { return std::string(info.param.name); });

// --- lossless UTF-16 ---

struct WideCase {
  const char* name;
  // Needed for an exact match, because a save puts CR LF after each line whatever the input had.
  std::u16string text;  // CR LF after every line
};

class LosslessUtf16 : public testing::TestWithParam<WideCase> {};

// Compares the raw bytes, mark included, so even a code unit that is not valid text has to survive
// the way through UTF-8 and back.
TEST_P(LosslessUtf16, CrLfFileComesBackByteForByte) {
  const std::string original = Utf16File(GetParam().text);
  TUnicodeStringList list;
  list.LoadFromBytes(original);
  EXPECT_EQ(list.SaveToBytes(), original);

  TempFolder folder;
  TUnicodeStringList fromFile;
  fromFile.LoadFromFile(folder.Write("in.eng", original));
  fromFile.SaveToFile(folder.Path("out.eng"));
  EXPECT_EQ(folder.Read("out.eng"), original);
}

INSTANTIATE_TEST_SUITE_P(
    UnicodeStrings, LosslessUtf16,
    testing::Values(WideCase{"Cyrillic", u"Comment ( \"\u0412\u0430\u0433\u043E\u043D\" )\r\n"},
                    WideCase{"Czech", u"Name ( \"Lokomotiva \u0159ady 754\" )\r\n"},
                    WideCase{"Cjk", u"Name ( \"\u96FB\u8ECA \u4E2D\u6587\" )\r\n"},
                    WideCase{"SurrogatePair", u"\U0001F682 train\r\n"},
                    WideCase{"UnpairedHighSurrogate", u"a\xD800z\r\n"},
                    WideCase{"UnpairedLowSurrogate", u"\xDC00z\r\n"},
                    WideCase{"HighSurrogateBeforeLineBreak", u"x\xD83D\r\n\xDE82y\r\n"},
                    WideCase{"ReversedPair", u"\xDE82\xD83D\r\n"},
                    WideCase{"NulInsideALine", std::u16string(u"a\0b\r\n", 5)},
                    WideCase{"NoncharacterAndInnerMark", u"\uFFFF\uFEFF\u0085\r\n"},
                    WideCase{"C1ControlsAndEuro", u"\u0080\u0081\u009D\u20AC\r\n"},
                    WideCase{"ManyLinesMixed",
                             test::Utf16Units(test::CarFile("\tSize ( 3.1m 4.2m 20m )\r\n", "",
                                                            "\xD0\x9C\xD0\xB8"))}),
    [](const testing::TestParamInfo<WideCase>& info) { return std::string(info.param.name); });

// D800 becomes ED A0 80 by the usual three-byte pattern, while a proper pair becomes a single
// four-byte sequence, F0 9F 9A 82, and not two of three bytes.
TEST(UnicodeStringsLossless, Utf16LinesHoldUtf8WithUnpairedSurrogatesAsThreeBytes) {
  TUnicodeStringList list;
  list.LoadFromBytes(Utf16File(u"\u0412\u0430\r\n\U0001F682\r\na\xD800\r\n"));
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Strings(0), U8(u8"\u0412\u0430"));
  EXPECT_EQ(list.Strings(1), "\xF0\x9F\x9A\x82");
  EXPECT_EQ(list.Strings(2), "a\xED\xA0\x80");
}

TEST(UnicodeStringsLossless, UnitsWhoseBytesLookLikeLineBreaksEndNoLine) {
  // U+010D is 0D 01, U+0A0D is 0D 0A, U+0D0A is 0A 0D, U+0A00 is 00 0A.
  const std::u16string text = u"\u010D\u0A0D\u0D0A x\r\n\u0A00\u0D00\r\n";
  TUnicodeStringList list;
  list.LoadFromBytes(Utf16File(text));
  // Breaks have to be looked for in whole code units; a search through the raw bytes would cut
  // these characters apart.
  EXPECT_EQ(Lines(list),
            (std::vector<std::string>{U8(u8"\u010D\u0A0D\u0D0A x"), U8(u8"\u0A00\u0D00")}));
  EXPECT_EQ(list.SaveToBytes(), Utf16File(text));
}

TEST(UnicodeStringsLossless, ReplacedRecordLineSavesWithTheRestUntouched) {
  TUnicodeStringList list;
  list.LoadFromBytes(
      Utf16File(u"// \u0418\u043C\u044F \u4E2D\r\n\tSize ( 1m 2m 3m )\r\n\xD800\r\n"));
  // Only the middle line is replaced. The Cyrillic and Chinese line before it and the lone
  // surrogate after it must be saved as they were loaded.
  list.Delete(1);
  list.Insert(1, "\tSize ( 3.1m 4.2m 20m )");
  EXPECT_EQ(list.SaveToBytes(),
            Utf16File(u"// \u0418\u043C\u044F \u4E2D\r\n\tSize ( 3.1m 4.2m 20m )\r\n\xD800\r\n"));
}

TEST(UnicodeStringsLossless, LongFileComesBackByteForByte) {
  std::u16string text;
  for (int i = 0; i < 20000; ++i) {
    text += u"\tSize ( 3m 4m 20m ) \u0412\u4E2D\U0001F682 ";
    text += static_cast<char16_t>(0xD800 + (i % 0x800));  // every surrogate, unpaired
    // The digit keeps a high surrogate from pairing with what follows, and the space before the
    // surrogate does the same for a low one.
    text += static_cast<char16_t>(u'0' + i % 10);
    text += u"\r\n";
  }
  const std::string original = Utf16File(text);
  TUnicodeStringList list;
  list.LoadFromBytes(original);
  EXPECT_EQ(list.Count(), 20000);
  EXPECT_EQ(list.SaveToBytes(), original);
}

TEST(UnicodeStringsLossless, CorpusFilesComeBackByteForByte) {
  // The folder is set at build time by a macro; without it the test is skipped rather than failed.
  const std::filesystem::path corpus = DRAVIK_CORPUS;
  std::error_code ec;
  if (!std::filesystem::is_directory(corpus, ec)) {
    GTEST_SKIP() << "no corpus at " << corpus;
  }
  int checked = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus)) {
    const std::string ext = entry.path().extension().string();
    // The extensions are compared with case, so a file ending in ".ENG" is passed over.
    if (!entry.is_regular_file() || (ext != ".eng" && ext != ".wag" && ext != ".sd")) {
      continue;
    }
    TempFolder folder;
    TUnicodeStringList list;
    list.LoadFromFile(entry.path().string());
    list.SaveToFile(folder.Path("copy"));
    // Binary mode keeps the runtime from translating line breaks, which would hide a difference.
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string original{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
    EXPECT_EQ(folder.Read("copy"), original) << entry.path();
    ++checked;
  }
  // An empty corpus is reported as skipped, so that it does not look like a successful check.
  if (checked == 0) {
    GTEST_SKIP() << "no vehicle files in the corpus";
  }
}

// --- the flag ---

TEST(UnicodeStringsFlag, FollowsTheLastLoadOnly) {
  TUnicodeStringList list;
  EXPECT_FALSE(list.Unicode());
  list.LoadFromBytes(Utf16File(u"a\r\n"));
  EXPECT_TRUE(list.Unicode());
  // Clearing, writing text, adding a line and saving all leave the flag set; the next load of
  // eight-bit bytes is what clears it.
  list.Clear();
  list.SetText("x\r\ny");
  list.Add("z");
  (void)list.SaveToBytes();
  EXPECT_TRUE(list.Unicode());
  EXPECT_EQ(list.SaveToBytes(), Utf16File(u"x\r\ny\r\nz\r\n"));
  list.LoadFromBytes("a\r\n");
  EXPECT_FALSE(list.Unicode());
  EXPECT_EQ(list.SaveToBytes(), "a\r\n");
}

// The text is plain ASCII, whose bytes are the same in UTF-8 and in the code page, so only the
// form of the save changes here and not the lines.
TEST(UnicodeStringsFlag, SetUnicodeChoosesTheFormOfTheNextSave) {
  TUnicodeStringList list;
  list.LoadFromBytes("Size\r\n");
  list.SetUnicode(true);
  EXPECT_EQ(list.SaveToBytes(), Utf16File(u"Size\r\n"));
  list.SetUnicode(false);
  EXPECT_EQ(list.SaveToBytes(), "Size\r\n");
}

// --- Text ---

TEST(UnicodeStringsText, EveryLineEndsInCrLfAndAnEmptyListHasNoText) {
  // An empty list and a list holding one empty line stay distinct: the first gives "", the second
  // would give a single CR LF.
  TUnicodeStringList list;
  EXPECT_EQ(list.Text(), "");
  list.Add("a");
  list.Add("");
  list.Add("b");
  EXPECT_EQ(list.Text(), "a\r\n\r\nb\r\n");
}

TEST(UnicodeStringsText, WriteReplacesAllLines) {
  TUnicodeStringList list;
  list.Add("old");
  list.SetText("a\nb\r\n\r\nc");
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"a", "b", "", "c"}));
  // Empty text means no lines at all, not one empty line.
  list.SetText("");
  EXPECT_EQ(list.Count(), 0);
}

// --- wide text ---

TEST(UnicodeStringsWideText, Utf16ListGivesEveryCodeUnitBack) {
  const std::u16string text = u"\u0412\r\n\U0001F682\xD800\r\n";
  TUnicodeStringList list;
  list.LoadFromBytes(Utf16File(text));
  // The lone D800 must come back as one unit, although the list holds it as three bytes.
  EXPECT_EQ(list.GetWideText(), text);
  // The lone LF splits the text as well, and reading it back gives CR LF after both lines. DC00 is
  // held as ED B0 80.
  list.SetWideText(u"\u4E2D\nb\xDC00");
  EXPECT_EQ(Lines(list), (std::vector<std::string>{U8(u8"\u4E2D"), "b\xED\xB0\x80"}));
  EXPECT_EQ(list.GetWideText(), u"\u4E2D\r\nb\xDC00\r\n");
}

// Without the flag, lines are in the ANSI code page, where 80 is the euro sign and E9 an accented
// e. The way back can lose text: the Cyrillic letter has no place in that code page and becomes
// "?".
TEST(UnicodeStringsWideText, EightBitListConvertsThroughTheCodePage) {
  TUnicodeStringList list;
  list.LoadFromBytes("\x80 \xE9\r\n");
  EXPECT_EQ(list.GetWideText(), u"\u20AC \u00E9\r\n");
  list.SetWideText(u"\u20AC\u0412\rz");
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"\x80?", "z"}));
}

// --- file errors ---

TEST(UnicodeStringsFiles, MissingFileFailsNamingItAndLeavesTheList) {
  TempFolder folder;
  TUnicodeStringList list;
  list.LoadFromBytes(Utf16File(u"keep\r\n"));
  int notifications = 0;
  list.OnChanging = [&](TUnicodeStrings&) { ++notifications; };
  list.OnChange = [&](TUnicodeStrings&) { ++notifications; };
  const std::string path = folder.Path("missing.eng");
  try {
    list.LoadFromFile(path);
    FAIL() << "no error";
  } catch (const FileError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open file " + path);
  }
  EXPECT_EQ(Lines(list), std::vector<std::string>{"keep"});
  EXPECT_TRUE(list.Unicode());
  EXPECT_EQ(notifications, 0);
}

TEST(UnicodeStringsFiles, FolderCannotBeOpened) {
  TempFolder folder;
  // Writing a file below it is what creates the folder.
  folder.Write("sub/x", "");
  TUnicodeStringList list;
  // On Linux a folder can be opened for reading and only the read fails, so the load has to detect
  // this case to report it as an open error.
  const std::string path = folder.Path("sub");
  try {
    list.LoadFromFile(path);
    FAIL() << "no error";
  } catch (const FileError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open file " + path);
  }
}

TEST(UnicodeStringsFiles, SaveIntoMissingFolderOrOntoFolderCannotCreate) {
  TempFolder folder;
  folder.Write("sub/x", "");
  TUnicodeStringList list;
  list.Add("a");
  for (const std::string& path : {folder.Path("none/a.eng"), folder.Path("sub")}) {
    try {
      list.SaveToFile(path);
      // Unlike FAIL, this does not leave the test, so the second path is still tried.
      ADD_FAILURE() << "no error for " << path;
    } catch (const FileError& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot create file " + path);
    }
  }
  // The failed save must not have removed or replaced the folder.
  EXPECT_TRUE(std::filesystem::is_directory(folder.Path("sub")));
}

// On Linux /dev/full opens normally and refuses each write for lack of space, which separates a
// write error from a create error. Three bytes fit in a stream buffer, so the failure may show
// only when the buffer is flushed, and the save must check for it there too.
TEST(UnicodeStringsFiles, SaveOnFullDeviceIsAStreamWriteError) {
  std::error_code ec;
  if (!std::filesystem::exists("/dev/full", ec)) {
    GTEST_SKIP() << "no /dev/full";
  }
  TUnicodeStringList list;
  list.Add("a");
  try {
    list.SaveToFile("/dev/full");
    FAIL() << "no error";
  } catch (const FileError& e) {
    EXPECT_EQ(std::string(e.what()), "Stream write error");
  }
}

// Without truncation the rest of the old content would follow the new line.
TEST(UnicodeStringsFiles, SaveEmptiesALongerExistingFile) {
  TempFolder folder;
  const std::string path = folder.Write("a.eng", "a much longer old content\r\n");
  TUnicodeStringList list;
  list.Add("b");
  list.SaveToFile(path);
  EXPECT_EQ(folder.Read("a.eng"), "b\r\n");
}

// --- notifications of a load ---

TEST(UnicodeStringsLoadNotifications, ALoadIsAnnouncedOnceBeforeAndOnceAfter) {
  TUnicodeStringList list;
  list.Add("old");
  std::vector<std::string> events;
  list.OnChanging = [&](TUnicodeStrings& l) { events.push_back("changing " + l.Text()); };
  list.OnChange = [&](TUnicodeStrings& l) { events.push_back("changed " + l.Text()); };
  list.LoadFromBytes(Utf16File(u"a\r\nb\r\nc\r\n"));
  // The first event still shows the old line and the second shows all three new ones, so clearing
  // and adding happen inside one update block.
  EXPECT_EQ(events, (std::vector<std::string>{"changing old\r\n", "changed a\r\nb\r\nc\r\n"}));
  EXPECT_EQ(list.UpdateCount(), 0);
}

// "A" equals "a" when case is ignored, so the second line is refused in the middle of the load.
// The closing notification is still sent once, and the count returns to 0, which the later Add
// proves by notifying again.
TEST(UnicodeStringsLoadNotifications, FailingLoadClosesItsUpdateBlock) {
  TUnicodeStringList list;
  list.SetSorted(true);
  list.SetDuplicates(TDuplicates::Error);
  int changed = 0;
  list.OnChange = [&](TUnicodeStrings&) { ++changed; };
  EXPECT_THROW(list.LoadFromBytes("a\r\nA\r\n"), EStringListError);
  EXPECT_EQ(list.UpdateCount(), 0);
  EXPECT_EQ(changed, 1);
  list.Add("b");
  EXPECT_EQ(changed, 2) << "the list notifies again after the failed load";
}

}  // namespace
}  // namespace dravik
