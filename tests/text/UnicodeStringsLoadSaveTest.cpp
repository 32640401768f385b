#include <gtest/gtest.h>

#include <string>

#include "support/TempFolder.h"
#include "text/UnicodeStrings.h"

namespace dravik {
namespace {

using test::TempFolder;

TEST(UnicodeStringsLoadSave, Utf16SizeLineComesBackByteForByte) {
  TempFolder folder;
  const std::string bytes{"\xFF\xFES\0i\0z\0e\0\r\0\n\0", 14};
  const std::string path = folder.Write("a.eng", bytes);
  TUnicodeStringList list;
  list.LoadFromFile(path);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Strings(0), "Size");
  EXPECT_TRUE(list.Unicode());
  list.SaveToFile(folder.Path("b.eng"));
  EXPECT_EQ(folder.Read("b.eng"), bytes);
}

}  // namespace
}  // namespace dravik
