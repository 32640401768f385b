#include <gtest/gtest.h>

#include "platform/Shell.h"
#include "support/TempFolder.h"

namespace dravik {
namespace {

// A file that is not there opens nothing, and says so: the window then shows its help
// itself. (Opening a real file starts another program; the window check of the Windows
// build sees Help > Contents open Dravik.txt in Notepad.)
TEST(Shell, AMissingFileOpensNothing) {
  test::TempFolder folder;
  EXPECT_FALSE(OpenWithDefaultProgram(folder.Path("missing.txt")));
  EXPECT_FALSE(OpenWithDefaultProgram(folder.Path("no folder/missing.txt")));
}

}  // namespace
}  // namespace dravik
