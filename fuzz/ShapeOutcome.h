#pragma once

// What reading a shape came to, for the shape targets: the extent, or the cause of the
// error. Two outcomes are the same when both read to the same bits or both failed with
// the same cause.

#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "shape/ShapeExtent.h"

namespace dravik::fuzz {

struct ShapeOutcome {
  bool read = false;
  ShapeExtent extent;
  std::string cause;
};

// The limits of the targets: small enough that libFuzzer's memory limit would catch
// anything that grows past them.
inline ShapeLimits FuzzLimits() {
  ShapeLimits limits;
  limits.maxBytes = std::size_t{4} << 20;
  return limits;
}

inline ShapeOutcome ReadOutcome(std::string_view bytes) {
  ShapeOutcome outcome;
  try {
    outcome.extent = ReadShapeExtent(bytes, FuzzLimits());
    outcome.read = true;
    // An extent is a box of finite numbers, lower corner first, from at least one point.
    const ShapeExtent& e = outcome.extent;
    FUZZ_CHECK(e.pointsUsed > 0 && e.lodControls > 0);
    FUZZ_CHECK(std::isfinite(e.lower.x) && std::isfinite(e.upper.x));
    FUZZ_CHECK(std::isfinite(e.lower.y) && std::isfinite(e.upper.y));
    FUZZ_CHECK(std::isfinite(e.lower.z) && std::isfinite(e.upper.z));
    FUZZ_CHECK(e.lower.x <= e.upper.x && e.lower.y <= e.upper.y && e.lower.z <= e.upper.z);
  } catch (const ShapeError& error) {
    FUZZ_CHECK(std::string(error.what()).rfind("the shape could not be read: ", 0) == 0);
    FUZZ_CHECK(!error.Cause().empty());
    outcome.cause = error.Cause();
  }
  return outcome;
}

inline bool SameBits(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

inline bool SameOutcome(const ShapeOutcome& a, const ShapeOutcome& b) {
  if (a.read != b.read) {
    return false;
  }
  if (!a.read) {
    return a.cause == b.cause;
  }
  const ShapeExtent& x = a.extent;
  const ShapeExtent& y = b.extent;
  return SameBits(x.lower.x, y.lower.x) && SameBits(x.lower.y, y.lower.y) &&
         SameBits(x.lower.z, y.lower.z) && SameBits(x.upper.x, y.upper.x) &&
         SameBits(x.upper.y, y.upper.y) && SameBits(x.upper.z, y.upper.z) &&
         x.pointsUsed == y.pointsUsed && x.lodControls == y.lodControls &&
         SameBits(x.levelSelection, y.levelSelection);
}

// A compressed shape file around `inner` (its sub-header included), with the length its
// header gives.
std::string CompressedFile(std::string_view inner, std::size_t headerLength);

}  // namespace dravik::fuzz
