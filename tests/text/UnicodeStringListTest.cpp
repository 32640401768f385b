/*
 * Checks TUnicodeStringList as a list in memory: item operations and their errors, capacity
 * growth, notifications, update blocks, sorted mode, searching and sorting. A typical test changes
 * a list and compares its whole content, read back through Lines, with the expected strings.
 * Recorder hooks the two notification callbacks and keeps the text seen at each call, which shows
 * both how often the list notifies and in what state. It has to be attached after the set-up
 * steps, or their events would be counted as well. The parameterized suites build a new list for
 * each case, so cases share no state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/Locale.h"
#include "text/UnicodeStrings.h"
#include "support/PrintName.h"

namespace dravik {
namespace {

using ::dravik::test::PrintTo;

// Reads item by item instead of through Text, so a wrong split between items shows up even where
// the joined text would look the same.
std::vector<std::string> Lines(const TUnicodeStrings& list) {
  std::vector<std::string> lines;
  for (int i = 0; i < list.Count(); ++i) {
    lines.push_back(list.Strings(i));
  }
  return lines;
}

using Strings = std::vector<std::string>;

// Records every notification with the list's text at that moment.
class Recorder {
 public:
  // The callbacks hold the address of this recorder, so it must not be copied or moved, and the
  // list must not notify once the recorder is gone.
  explicit Recorder(TUnicodeStringList& list) {
    list.OnChanging = [this](TUnicodeStrings& l) { events.push_back("changing " + Join(l)); };
    list.OnChange = [this](TUnicodeStrings& l) { events.push_back("changed " + Join(l)); };
  }
  // Puts commas between lines and none at the end: "b" and "a" give "b,a", and an empty list gives
  // "", which is why a cleared list is expected as "changed " with nothing after the space.
  static std::string Join(const TUnicodeStrings& l) {
    std::string s;
    for (int i = 0; i < l.Count(); ++i) {
      s += (i ? "," : "") + l.Strings(i);
    }
    return s;
  }
  std::vector<std::string> events;
};

// A list of "a", "b", "c" whose items carry the objects &objects[0..2].
class ListOfThree : public testing::Test {
 protected:
  ListOfThree() {
    for (int i = 0; i < 3; ++i) {
      // Gives "a", "b" and "c" for 0, 1 and 2. The object is set in a second step because Add
      // leaves it null.
      list.Add(std::string(1, static_cast<char>('a' + i)));
      list.PutObject(i, &objects[i]);
    }
  }
  // Only the addresses matter: each is a distinct value by which a test can tell which item an
  // object came from.
  int objects[4] = {};
  TUnicodeStringList list;
};

// --- item operations ---

TEST_F(ListOfThree, AddAppendsAndReturnsTheIndex) {
  // The returned index is the old Count, 3.
  EXPECT_EQ(list.Add("d"), 3);
  EXPECT_EQ(Lines(list), (Strings{"a", "b", "c", "d"}));
  EXPECT_EQ(list.GetObject(3), nullptr) << "a new item has no object";
}

// Each object has to move with its string. The new item starts with a null object and does not
// take over that of the line it pushed down.
TEST_F(ListOfThree, InsertShiftsLinesWithTheirObjects) {
  list.Insert(1, "x");
  EXPECT_EQ(Lines(list), (Strings{"a", "x", "b", "c"}));
  EXPECT_EQ(list.GetObject(0), &objects[0]);
  EXPECT_EQ(list.GetObject(1), nullptr);
  EXPECT_EQ(list.GetObject(2), &objects[1]);
  EXPECT_EQ(list.GetObject(3), &objects[2]);
}

// Count itself is the highest index Insert accepts; 4 on this list is refused, as the ItemErrors
// cases check.
TEST_F(ListOfThree, InsertAtCountAppends) {
  list.Insert(3, "d");
  list.Insert(0, "z");
  EXPECT_EQ(Lines(list), (Strings{"z", "a", "b", "c", "d"}));
}

TEST_F(ListOfThree, DeleteMovesTheRestDownWithTheirObjects) {
  list.Delete(0);
  EXPECT_EQ(Lines(list), (Strings{"b", "c"}));
  EXPECT_EQ(list.GetObject(0), &objects[1]);
  EXPECT_EQ(list.GetObject(1), &objects[2]);
  // "c" has moved down to index 1, so this removes the last item, where nothing is left to move.
  list.Delete(1);
  EXPECT_EQ(Lines(list), Strings{"b"});
}

// Between the two calls "c" sits at index 1, and the insert pushes it back to 2. Unlike Put, this
// way gives the line a new item, so its old object is lost.
TEST_F(ListOfThree, DeleteThenInsertReplacesARecordLine) {
  list.Delete(1);
  list.Insert(1, "B");
  EXPECT_EQ(Lines(list), (Strings{"a", "B", "c"}));
}

TEST_F(ListOfThree, PutReplacesTheStringAndKeepsTheObject) {
  list.Put(1, "x");
  EXPECT_EQ(Lines(list), (Strings{"a", "x", "c"}));
  EXPECT_EQ(list.GetObject(1), &objects[1]);
}

// Swapping the strings alone would leave objects 0 and 2 attached to the wrong lines.
TEST_F(ListOfThree, ExchangeSwapsStringsAndObjects) {
  list.Exchange(0, 2);
  EXPECT_EQ(Lines(list), (Strings{"c", "b", "a"}));
  EXPECT_EQ(list.GetObject(0), &objects[2]);
  EXPECT_EQ(list.GetObject(2), &objects[0]);
}

TEST_F(ListOfThree, OwnLineCanBeInsertedAddedAndPut) {
  // The argument refers into the item array that the operation moves or grows.
  list.Insert(0, list.Strings(0));  // moves the item under it; fills the capacity of 4
  list.Add(list.Strings(1));        // grows the array
  list.Add(list.Strings(4));
  // Source and target are the same string here, so emptying the target before copying would lose
  // "b".
  list.Put(2, list.Strings(2));
  EXPECT_EQ(Lines(list), (Strings{"a", "a", "b", "c", "a", "a"}));
}

// --- errors ---

struct ErrorCase {
  const char* name;
  // Whether the list is in sorted mode when the operation runs.
  bool sorted;
  std::function<void(TUnicodeStringList&)> operation;
  // The whole text of the exception, including the offending index where there is one.
  std::string message;
};

class ItemErrors : public testing::TestWithParam<ErrorCase> {};

// A refused operation must leave lines and capacity as they were and send no notification, so the
// list has to check its arguments before it announces or grows anything.
TEST_P(ItemErrors, FailWithTheMessageAndChangeNothing) {
  const ErrorCase& c = GetParam();
  TUnicodeStringList list;
  for (const char* s : {"a", "b", "c"}) {
    list.Add(s);
  }
  // Switched on after the lines are in; they are already in order, as a sorted list requires.
  list.SetSorted(c.sorted);
  // Makes Add("B") fail in the sorted case, since "B" equals "b" when case is ignored.
  list.SetDuplicates(TDuplicates::Error);
  const int capacity = list.Capacity();
  Recorder recorder(list);
  try {
    c.operation(list);
    // Leaves the test at once, so the checks after the catch block run only when the expected
    // error was thrown.
    FAIL() << "no error";
  } catch (const EStringListError& e) {
    EXPECT_EQ(std::string(e.what()), c.message);
  }
  EXPECT_EQ(Lines(list), (Strings{"a", "b", "c"}));
  EXPECT_EQ(list.Capacity(), capacity);
  EXPECT_TRUE(recorder.events.empty());
}

// Besides the plain range errors, some cases fix which check comes first. Exchange(8, -1) has two
// bad indexes and must name the first, 8. Insert and Put with index 99 on a sorted list must
// report the sorted mode, not the index. Insert is refused at 4 but not at 3, while reading is
// already refused at 3. A capacity of 2 is refused because three lines are held.
INSTANTIATE_TEST_SUITE_P(
    UnicodeStringList, ItemErrors,
    testing::Values(ErrorCase{"GetBelow", false, [](auto& l) { (void)l.Get(-1); },
                              "List index out of bounds (-1)"},
                    ErrorCase{"GetAtCount", false, [](auto& l) { (void)l.Strings(3); },
                              "List index out of bounds (3)"},
                    ErrorCase{"PutBeyond", false, [](auto& l) { l.Put(5, "x"); },
                              "List index out of bounds (5)"},
                    ErrorCase{"GetObjectAtCount", false, [](auto& l) { (void)l.GetObject(3); },
                              "List index out of bounds (3)"},
                    ErrorCase{"PutObjectBelow", false, [](auto& l) { l.PutObject(-2, nullptr); },
                              "List index out of bounds (-2)"},
                    ErrorCase{"InsertAfterCount", false, [](auto& l) { l.Insert(4, "x"); },
                              "List index out of bounds (4)"},
                    ErrorCase{"InsertBelow", false, [](auto& l) { l.Insert(-1, "x"); },
                              "List index out of bounds (-1)"},
                    ErrorCase{"DeleteBelow", false, [](auto& l) { l.Delete(-1); },
                              "List index out of bounds (-1)"},
                    ErrorCase{"DeleteSevenOfThree", false, [](auto& l) { l.Delete(7); },
                              "List index out of bounds (7)"},
                    ErrorCase{"ExchangeSecondIndex", false, [](auto& l) { l.Exchange(0, 9); },
                              "List index out of bounds (9)"},
                    ErrorCase{"ExchangeFirstIndexFirst", false, [](auto& l) { l.Exchange(8, -1); },
                              "List index out of bounds (8)"},
                    ErrorCase{"InsertIntoSorted", true, [](auto& l) { l.Insert(0, "x"); },
                              "Operation not allowed on sorted string list"},
                    ErrorCase{"InsertIntoSortedBadIndex", true, [](auto& l) { l.Insert(99, "x"); },
                              "Operation not allowed on sorted string list"},
                    ErrorCase{"PutIntoSortedBadIndex", true, [](auto& l) { l.Put(99, "x"); },
                              "Operation not allowed on sorted string list"},
                    ErrorCase{"DuplicateRefused", true, [](auto& l) { l.Add("B"); },
                              "String list does not allow duplicates"},
                    ErrorCase{"CapacityBelowCount", false, [](auto& l) { l.SetCapacity(2); },
                              "List capacity out of bounds (2)"}),
    [](const testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

// With Count 0, index 0 is out of range for reading and deleting, yet it is the one valid place to
// insert.
TEST(UnicodeStringListErrors, EmptyListRefusesIndexZero) {
  TUnicodeStringList list;
  EXPECT_THROW((void)list.Get(0), EStringListError);
  EXPECT_THROW(list.Delete(0), EStringListError);
  list.Insert(0, "a");
  EXPECT_EQ(Lines(list), Strings{"a"});
}

// --- growth ---

TEST(UnicodeStringListGrowth, AppendingOneHundredLinesPassesTheCapacities) {
  TUnicodeStringList list;
  std::vector<int> capacities;
  for (int i = 0; i < 100; ++i) {
    list.Add(std::to_string(i));
    // Notes a capacity only when it differs from the last one noted, so the vector holds the
    // growth steps and not one hundred values.
    if (capacities.empty() || capacities.back() != list.Capacity()) {
      capacities.push_back(list.Capacity());
    }
  }
  EXPECT_EQ(capacities, (std::vector<int>{4, 8, 12, 28, 44, 60, 76, 95, 118}));
  EXPECT_EQ(list.Count(), 100);
  EXPECT_EQ(list.Strings(99), "99");
}

// Ends at the same 118 as one hundred single calls of Add, so a text write must not reserve room
// for the exact number of lines.
TEST(UnicodeStringListGrowth, TextWriteGrowsTheSameWay) {
  TUnicodeStringList list;
  std::string text;
  for (int i = 0; i < 100; ++i) {
    text += "line\r\n";
  }
  list.SetText(text);
  EXPECT_EQ(list.Capacity(), 118);
}

// Five lines need the second step, 8. Delete only lowers Count; Clear on a list that holds lines
// also gives the array back.
TEST(UnicodeStringListGrowth, DeleteKeepsTheCapacityAndClearFreesIt) {
  TUnicodeStringList list;
  for (int i = 0; i < 5; ++i) {
    list.Add("x");
  }
  EXPECT_EQ(list.Capacity(), 8);
  list.Delete(0);
  list.Delete(0);
  EXPECT_EQ(list.Capacity(), 8);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Capacity(), 0);
}

TEST(UnicodeStringListGrowth, SetCapacityIsExactAndKeepsTheLines) {
  TUnicodeStringList list;
  list.Add("a");
  list.Add("b");
  list.SetCapacity(50);
  EXPECT_EQ(list.Capacity(), 50);
  // Lowering the capacity to exactly Count is allowed and loses no line; one less would be
  // refused.
  list.SetCapacity(2);
  EXPECT_EQ(list.Capacity(), 2);
  list.Add("c");  // full at 2: grows by 4
  EXPECT_EQ(list.Capacity(), 6);
  EXPECT_EQ(Lines(list), (Strings{"a", "b", "c"}));
}

// --- notifications ---

struct NotifyCase {
  const char* name;
  std::function<void(TUnicodeStringList&)> operation;
  // The expected events in order, each with the lines joined by commas as they stood when it was
  // sent.
  std::vector<std::string> events;
};

class ChangeNotifications : public testing::TestWithParam<NotifyCase> {};

// The text in each event proves the order: "changing" must still show the old lines and "changed"
// must already show the new ones. The set-up leaves "b" before "a" so that Sort and Exchange have
// a visible effect.
TEST_P(ChangeNotifications, BracketEachChange) {
  TUnicodeStringList list;
  list.Add("b");
  list.Add("a");
  Recorder recorder(list);
  GetParam().operation(list);
  EXPECT_EQ(recorder.events, GetParam().events);
}

// PutObject notifies although the text stays "b,a", because the object is part of the item.
// SetText replaces two lines with three and still sends a single pair of events. The last case
// expects no event from calls that only read.
INSTANTIATE_TEST_SUITE_P(
    UnicodeStringList, ChangeNotifications,
    testing::Values(
        NotifyCase{"Add", [](auto& l) { l.Add("c"); }, {"changing b,a", "changed b,a,c"}},
        NotifyCase{"Insert", [](auto& l) { l.Insert(0, "c"); }, {"changing b,a", "changed c,b,a"}},
        NotifyCase{"Put", [](auto& l) { l.Put(1, "c"); }, {"changing b,a", "changed b,c"}},
        NotifyCase{
            "PutObject", [](auto& l) { l.PutObject(1, &l); }, {"changing b,a", "changed b,a"}},
        NotifyCase{"Delete", [](auto& l) { l.Delete(0); }, {"changing b,a", "changed a"}},
        NotifyCase{"Exchange", [](auto& l) { l.Exchange(0, 1); }, {"changing b,a", "changed a,b"}},
        NotifyCase{"Clear", [](auto& l) { l.Clear(); }, {"changing b,a", "changed "}},
        NotifyCase{"Sort", [](auto& l) { l.Sort(); }, {"changing b,a", "changed a,b"}},
        NotifyCase{"TextWriteOnceForTheBlock",
                   [](auto& l) { l.SetText("x\ny\nz"); },
                   {"changing b,a", "changed x,y,z"}},
        NotifyCase{"ReadingSendsNothing",
                   [](auto& l) {
                     (void)l.Text();
                     (void)l.IndexOf("a");
                     (void)l.Strings(0);
                   },
                   {}}),
    [](const testing::TestParamInfo<NotifyCase>& info) { return std::string(info.param.name); });

// The capacity of 4 left by the first Add stays, because Clear does nothing at all when there are
// no lines; only a list with lines gets its array freed.
TEST(UnicodeStringListClear, EmptyListSendsNothingAndKeepsItsCapacity) {
  TUnicodeStringList list;
  list.Add("a");
  list.Delete(0);
  Recorder recorder(list);
  list.Clear();
  EXPECT_TRUE(recorder.events.empty());
  EXPECT_EQ(list.Capacity(), 4);
}

// A single line is already in order, so Sort has nothing to announce.
TEST(UnicodeStringListSort, OneLineSendsNothing) {
  TUnicodeStringList list;
  list.Add("a");
  Recorder recorder(list);
  list.Sort();
  EXPECT_TRUE(recorder.events.empty());
}

// A callback may refer to objects that are destroyed before the list, as a Recorder declared after
// its list is, so the destructor must not call it.
TEST(UnicodeStringListDestruction, SendsNoNotification) {
  int calls = 0;
  {
    TUnicodeStringList list;
    list.Add("a");
    list.OnChanging = [&](TUnicodeStrings&) { ++calls; };
    list.OnChange = [&](TUnicodeStrings&) { ++calls; };
  }
  EXPECT_EQ(calls, 0);
}

// --- update blocks ---

TEST(UnicodeStringListUpdate, NestedBlockIsAnnouncedOnceBeforeAndOnceAfter) {
  TUnicodeStringList list;
  Recorder recorder(list);
  // Going from count 0 to 1 sends "changing" at once, before any change is made.
  list.BeginUpdate();
  EXPECT_EQ(recorder.events, Strings{"changing "});
  list.BeginUpdate();
  list.Add("a");
  list.SetText("b\nc");
  list.Delete(0);
  // Lowers the count from 2 to 1, so the three changes inside stay unannounced until the outer
  // block ends.
  list.EndUpdate();
  EXPECT_EQ(list.UpdateCount(), 1);
  EXPECT_EQ(recorder.events, Strings{"changing "});
  list.EndUpdate();
  EXPECT_EQ(list.UpdateCount(), 0);
  EXPECT_EQ(recorder.events, (Strings{"changing ", "changed c"}));
}

// The count must stop at 0. If it fell to -1, the block around the next change would start from
// the wrong count and its events could be lost.
TEST(UnicodeStringListUpdate, UnmatchedEndUpdateLeavesNotificationsOn) {
  TUnicodeStringList list;
  Recorder recorder(list);
  list.EndUpdate();
  EXPECT_EQ(list.UpdateCount(), 0);
  list.Add("a");
  EXPECT_EQ(recorder.events, (Strings{"changing ", "changed a"}));
}

// "b" and "a" go in, then "B" is refused as equal to "b", and "c" is not reached. The lines added
// so far stay, and the update block has to be closed on the way out of the exception, or the list
// would stay silent from then on.
TEST(UnicodeStringListUpdate, FailingTextWriteClosesItsBlock) {
  TUnicodeStringList list;
  list.SetSorted(true);
  list.SetDuplicates(TDuplicates::Error);
  Recorder recorder(list);
  EXPECT_THROW(list.SetText("b\na\nB\nc"), EStringListError);
  EXPECT_EQ(list.UpdateCount(), 0);
  EXPECT_EQ(recorder.events, (Strings{"changing ", "changed a,b"}));
}

// --- sorted mode ---

TEST(UnicodeStringListSorted, AddPutsLinesInPlaceIgnoringCase) {
  TUnicodeStringList list;
  list.SetSorted(true);
  EXPECT_EQ(list.Add("b"), 0);
  EXPECT_EQ(list.Add("C"), 1);
  EXPECT_EQ(list.Add("a"), 0);
  // "Ab" is longer than "a" and sorts before "b", so it lands at 1 and moves "b" and "C" down.
  EXPECT_EQ(list.Add("Ab"), 1);
  EXPECT_EQ(Lines(list), (Strings{"a", "Ab", "b", "C"}));
}

// No duplicates mode is set, so this also fixes ignoring as the default. The result is the index
// of the line already there, and its spelling "b" is kept.
TEST(UnicodeStringListSorted, IgnoredDuplicateReturnsItsIndexAndChangesNothing) {
  TUnicodeStringList list;
  list.SetSorted(true);
  list.Add("a");
  list.Add("b");
  Recorder recorder(list);
  EXPECT_EQ(list.Add("B"), 1);
  EXPECT_EQ(Lines(list), (Strings{"a", "b"}));
  EXPECT_TRUE(recorder.events.empty());
}

// Both new lines get index 1, the place of the first equal line, so the latest one added comes
// first: "b", then "B", then the original "b".
TEST(UnicodeStringListSorted, AcceptedDuplicateGoesBeforeTheEqualOnes) {
  TUnicodeStringList list;
  list.SetSorted(true);
  list.SetDuplicates(TDuplicates::Accept);
  list.Add("a");
  list.Add("b");
  list.Add("c");
  EXPECT_EQ(list.Add("B"), 1);
  EXPECT_EQ(list.Add("b"), 1);
  EXPECT_EQ(Lines(list), (Strings{"a", "b", "B", "b", "c"}));
}

struct FindCase {
  const char* name;
  TDuplicates duplicates;
  std::string s;
  bool found;
  // Where the line is, or, when it is not found, where it would have to be inserted.
  int index;
};

class SortedFind : public testing::TestWithParam<FindCase> {};

// Checks that Find sets the index whether or not it finds the line, and that IndexOf on a sorted
// list agrees with Find, giving -1 in place of an insertion index.
TEST_P(SortedFind, GivesFoundAndIndex) {
  const FindCase& c = GetParam();
  TUnicodeStringList list;
  for (const char* s : {"a", "b", "b", "b", "d"}) {
    list.Add(s);
  }
  // Comes after the adds, since a sorted list would by default drop the second and third "b".
  list.SetSorted(true);
  list.SetDuplicates(c.duplicates);
  // A value Find cannot give, so an index left unset is noticed.
  int index = -99;
  EXPECT_EQ(list.Find(c.s, index), c.found);
  EXPECT_EQ(index, c.index);
  EXPECT_EQ(list.IndexOf(c.s), c.found ? c.index : -1);
}

// The lines are "a", "b", "b", "b", "d". A binary search over 0 to 4 looks at 2 first and hits a
// "b" there, where the Ignore and Error modes stop. Accept has to go on to the first equal line,
// 1, so that new duplicates go before the old ones. "ba" is greater than "b" and less than "d", so
// its place is 4.
INSTANTIATE_TEST_SUITE_P(
    UnicodeStringList, SortedFind,
    testing::Values(FindCase{"AcceptGivesTheFirstEqual", TDuplicates::Accept, "B", true, 1},
                    FindCase{"IgnoreStopsOnAnEqual", TDuplicates::Ignore, "b", true, 2},
                    FindCase{"ErrorStopsOnAnEqual", TDuplicates::Error, "b", true, 2},
                    FindCase{"First", TDuplicates::Ignore, "A", true, 0},
                    FindCase{"Last", TDuplicates::Ignore, "D", true, 4},
                    FindCase{"AbsentInside", TDuplicates::Ignore, "c", false, 4},
                    FindCase{"AbsentBefore", TDuplicates::Ignore, "0", false, 0},
                    FindCase{"AbsentAfter", TDuplicates::Ignore, "e", false, 5},
                    FindCase{"PrefixIsLess", TDuplicates::Ignore, "ba", false, 4}),
    [](const testing::TestParamInfo<FindCase>& info) { return std::string(info.param.name); });

// Zero is where the first line would be inserted.
TEST(UnicodeStringListSorted, FindInEmptyListGivesZero) {
  TUnicodeStringList list;
  list.SetSorted(true);
  int index = -1;
  EXPECT_FALSE(list.Find("a", index));
  EXPECT_EQ(index, 0);
}

// --- IndexOf ---

TEST(UnicodeStringListIndexOf, FirstLineEqualIgnoringCase) {
  TUnicodeStringList list;
  for (const char* s : {"Size", "caf\xC9", "SIZE", "size"}) {
    list.Add(s);
  }
  EXPECT_EQ(list.IndexOf("size"), 0);
  // C9 and E9 are the capital and small forms of one accented letter in Windows-1252, so ignoring
  // case has to reach beyond ASCII.
  EXPECT_EQ(list.IndexOf("CAF\xE9"), 1);
  // The whole line must match, not just its beginning.
  EXPECT_EQ(list.IndexOf("Siz"), -1);
  EXPECT_EQ(list.IndexOf(""), -1);
}

// --- Sort ---

TEST(UnicodeStringListSort, OrdersIgnoringCaseAndObjectsTravelAlong) {
  // Each object records the starting position of its line: after the sort, "a" must bring along
  // objects[3] and "d" objects[0].
  TUnicodeStringList list;
  int objects[4] = {};
  const char* lines[] = {"d", "B", "c", "a"};
  for (int i = 0; i < 4; ++i) {
    list.Add(lines[i]);
    list.PutObject(i, &objects[i]);
  }
  list.Sort();
  EXPECT_EQ(Lines(list), (Strings{"a", "B", "c", "d"}));
  EXPECT_EQ(list.GetObject(0), &objects[3]);
  EXPECT_EQ(list.GetObject(1), &objects[1]);
  EXPECT_EQ(list.GetObject(2), &objects[2]);
  EXPECT_EQ(list.GetObject(3), &objects[0]);
  EXPECT_FALSE(list.Sorted()) << "sorting does not switch on sorted mode";
}

TEST(UnicodeStringListSort, LargeListWithManyEqualsEndsInOrderWithTheSameLines) {
  // A fixed seed gives the same lines in each run, so a failure can be repeated.
  std::mt19937 rng(7);
  TUnicodeStringList list;
  std::vector<std::string> expected;
  for (int i = 0; i < 3000; ++i) {
    // One to three characters out of six allow 258 different strings, and only 39 when case is
    // ignored, so 3000 lines are full of equal ones.
    std::string s(1 + rng() % 3, 'a');
    for (char& ch : s) {
      ch = "abAB\xE9\xC9"[rng() % 6];
    }
    list.Add(s);
    expected.push_back(s);
  }
  list.Sort();
  const Strings sorted = Lines(list);
  EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(), [](const auto& x, const auto& y) {
    return CompareTextIgnoreCase(x, y) < 0;
  }));
  Strings got = sorted;
  // Lines that differ only in case may end up in either order, so both sides are sorted by their
  // bytes and compared as collections. That shows no line was lost, doubled or altered.
  std::sort(got.begin(), got.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(got, expected);
}

// Also shows that SetSorted(true) does not put existing lines in order; the caller must do that
// first, or Find would search an unordered list.
TEST(UnicodeStringListSort, SortedListIsLeftAlone) {
  TUnicodeStringList list;
  list.Add("b");
  list.Add("a");
  list.SetSorted(true);  // out of order on purpose: Sort must not touch it
  Recorder recorder(list);
  list.Sort();
  EXPECT_EQ(Lines(list), (Strings{"b", "a"}));
  EXPECT_TRUE(recorder.events.empty());
}

}  // namespace
}  // namespace dravik
