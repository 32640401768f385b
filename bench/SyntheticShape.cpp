/*
 * Lays points on an elliptical tube and builds sub-objects, primitives and two levels over them,
 * as a design for the tests' shape writer. Vertices name points by index, and triangles name
 * vertices of their own sub-object.
 */
#include "SyntheticShape.h"

#include <cmath>
#include <string>

namespace dravik::bench {

test::ShapeDesign CarBodyDesign(int rings, int around) {
  test::ShapeDesign design;
  // There must be at least 2 rings, because Z is spread by dividing by rings - 1.
  for (int r = 0; r < rings; ++r) {
    for (int a = 0; a < around; ++a) {
      const double t = 6.283185307 * a / around;
      design.points.push_back({std::to_string(1.45 * std::cos(t)),
                               std::to_string(2.1 + 1.9 * std::sin(t)),
                               std::to_string(-10.0 + 20.0 * r / (rings - 1))});
    }
  }
  design.matrices = {test::Translation("0", "0", "0"), test::Translation("0", "0.2", "8")};
  design.vtxStateMatrix = {0, 1};
  design.primStateVtxState = {0, 1};
  test::ShapeDesign::Level level;
  level.hierarchy = {-1, 0};
  for (int part = 0; part < 4; ++part) {
    test::ShapeDesign::SubObject sub;
    // With 80 rings the parts start at 0, 20, 40 and 60; a multiple of 4 leaves no ring out.
    const int first = part * rings / 4;
    for (int r = first; r < first + rings / 4; ++r) {
      for (int a = 0; a < around; ++a) {
        sub.vertexPoints.push_back(r * around + a);
      }
    }
    test::ShapeDesign::Primitive prim{part % 2, {}};
    const int count = static_cast<int>(sub.vertexPoints.size());
    // The bound keeps the farthest corner, v + around + 1, inside this sub-object's vertices.
    for (int v = 0; v + around + 1 < count; ++v) {
      prim.indices.insert(prim.indices.end(),
                          {v, v + 1, v + around, v + 1, v + around + 1, v + around});
    }
    sub.primitives.push_back(prim);
    level.subObjects.push_back(sub);
  }
  // The geometry is copied whole; only the selection differs.
  test::ShapeDesign::Level far = level;
  far.selection = "1000";
  design.lodControls = {{level, far}};
  return design;
}

}  // namespace dravik::bench
