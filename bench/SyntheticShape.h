#pragma once

// A synthetic car body for the shape benchmarks, written by the tests' shape writer.

#include "ShapeFixture.h"

namespace dravik::bench {

// A car body of `rings` rings of points along Z, each of `around` points, with vertices
// and triangle lists over them in four sub-objects (two on a second matrix), a coarser
// second level, and the uv points and normals a real shape carries.
test::ShapeDesign CarBodyDesign(int rings, int around);

}  // namespace dravik::bench
