// The sample vehicle's shape (examples/sample/Dravik_Sample.s): a body, a roof ridge,
// couplers and two bogies on matrices of their own. Its .sd box does not quite fit it.

#include <gtest/gtest.h>

#include <string>

#include "shape/ShapeExtent.h"

namespace dravik {
namespace {

double F(float value) {
  return value;
}

TEST(SampleShape, ReadsToItsBodyWheelsAndCouplers) {
  const ShapeExtent e =
      ReadShapeFileExtent(std::string(DRAVIK_EXAMPLES) + "/sample/Dravik_Sample.s");
  EXPECT_EQ(e.form, ShapeForm::Text);
  EXPECT_EQ(e.levelSelection, 300);
  // Across: the body's sides at +-1.52. Up: the wheels on the rail at 0, the ridge at
  // 4.12. Along: the couplers' faces at +-9.45 (the body ends at +-9.05; the bogies,
  // moved by +-6.5, reach +-7.8).
  EXPECT_EQ(e.lower, (ShapePoint{F(-1.52f), 0, F(-9.45f)}));
  EXPECT_EQ(e.upper, (ShapePoint{F(1.52f), F(4.12f), F(9.45f)}));
  // The box of Dravik_Sample.sd, ( -1.5 0.2 -9.2 1.5 4.1 9.2 ), is inside it on every face.
  EXPECT_LT(e.lower.x, -1.5);
  EXPECT_LT(e.lower.y, 0.2);
  EXPECT_LT(e.lower.z, -9.2);
  EXPECT_GT(e.upper.x, 1.5);
  EXPECT_GT(e.upper.y, 4.1);
  EXPECT_GT(e.upper.z, 9.2);
}

}  // namespace
}  // namespace dravik
