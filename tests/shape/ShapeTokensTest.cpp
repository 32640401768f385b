// The table of the shape tokens reading knows.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "shape/ShapeTokens.h"

namespace dravik {
namespace {

TEST(ShapeTokens, EachNameAndNumberIsThereOnceInOrder) {
  std::set<std::string_view> names;
  int previous = 0;
  for (const ShapeTokenEntry& entry : ShapeTokenTable()) {
    const int number = static_cast<int>(entry.token);
    // Starting from 0 and asking for strict growth covers three rules in one check: no entry has
    // number 0, none repeats a number, and none stands out of order.
    EXPECT_GT(number, previous) << entry.name;
    previous = number;
    EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
    // Looking the entry up both ways makes the two lookups agree with the table, and so with each
    // other.
    EXPECT_EQ(ShapeTokenName(static_cast<std::uint16_t>(number)), entry.name);
    EXPECT_EQ(ShapeTokenByName(entry.name), entry.token);
  }
}

TEST(ShapeTokens, TheKnownNumbersOfTheFormat) {
  // `shape` is 71 and `point` 2 in every binary shape; `lod_control` follows `lod_controls`.
  EXPECT_EQ(static_cast<int>(ShapeToken::Shape), 71);
  EXPECT_EQ(static_cast<int>(ShapeToken::Point), 2);
  EXPECT_EQ(static_cast<int>(ShapeToken::LodControl),
            static_cast<int>(ShapeToken::LodControls) + 1);
}

TEST(ShapeTokens, NamesAreFoundIgnoringCaseAndOthersAreNot) {
  EXPECT_EQ(ShapeTokenByName("Lod_Controls"), ShapeToken::LodControls);
  EXPECT_EQ(ShapeTokenByName("MATRIX"), ShapeToken::Matrix);
  // One letter too many must fail, so a name is matched whole and not by its beginning.
  EXPECT_FALSE(ShapeTokenByName("matrixx"));
  EXPECT_FALSE(ShapeTokenByName("named_shader"));
  EXPECT_FALSE(ShapeTokenByName(""));
  // Numbers without a name give an empty text and no error.
  EXPECT_EQ(ShapeTokenName(0), "");
  EXPECT_EQ(ShapeTokenName(kUnknownShapeToken), "");
}

}  // namespace
}  // namespace dravik
