#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shape/ShapeExtent.h"
#include "vehicle/FilePair.h"

namespace dravik {

// How far the records may differ from the shape's extent before the comparison warns, in
// metres. The defaults keep quiet about what builders do on purpose (couplers beyond the
// box at each end, wheels below it) and speak where a box or Size is plainly off.
struct ShapeThresholds {
  // Across: the box narrower or wider than the shape on a side.
  double side = 0.05;
  // Up: the box's top below the shape's (cutting through the roof) or above it.
  double top = 0.15;
  // Along: the box's end inside the shape (the couplers take about 0.40 m).
  double endInside = 0.60;
  // Along: the box's end outside the shape.
  double endOutside = 0.05;
  // Down: the box's bottom above the shape's lowest point (the wheels take some 0.2 m).
  double bottomAbove = 1.00;
  // Down: the box's bottom below the shape's lowest point.
  double bottomBelow = 0.05;
  // Size: narrower than the shape, or shorter than its length less endInside at each end.
  double size = 0.05;
};

// The names of the thresholds as the command line takes them ("side", "top",
// "end-inside", "end-outside", "bottom-above", "bottom-below", "size"), and a setter:
// false for an unknown name.
std::vector<std::string_view> ShapeThresholdNames();
bool SetShapeThreshold(ShapeThresholds& thresholds, std::string_view name, double metres);

// The six faces of the box: -X, +X, -Y, +Y, -Z, +Z.
enum class Face { Left, Right, Bottom, Top, Rear, Front };
// "left", "right", "bottom", "top", "rear", "front".
std::string_view FaceName(Face face);

struct FaceGap {
  Face face;
  // The corner field of the face (BoxLowerX for left, ...).
  FieldId field;
  // How far the box lies inside the shape on this face; negative when outside.
  double inside = 0;
  // "front: box 0.40 m inside the shape", "top: box 0.02 m outside the shape",
  // "left: box on the shape".
  std::string text;
};

// One thing the comparison has to say, beyond the faces.
struct ShapeFinding {
  // The field it concerns; none for the shape file itself.
  std::optional<FieldId> field;
  std::string text;
};

// The shape of a pair against its records.
struct ShapeComparison {
  enum class State { Missing, Unreadable, Read };
  State state = State::Missing;
  // The shape file: its full path, or for a missing one the path looked for.
  std::string path;
  // For Unreadable: "the shape could not be read: <cause>".
  std::string error;
  // For Read.
  ShapeExtent extent;
  // For Read, when the shape descriptor has the box and its six fields hold numbers.
  std::vector<FaceGap> faces;
  // The warnings, and for a missing or unreadable shape the finding that says so.
  std::vector<ShapeFinding> findings;
};

// The shape file that a pair's WagonShape names: the shape descriptor's name without its
// last letter, in its folder, found ignoring case. The exact name when no file is found.
std::string ShapePathOf(const FilePair& pair);

// Whether the pair's shape file exists.
bool ShapeExists(const FilePair& pair);

// Reads the pair's shape and compares it with the records.
ShapeComparison CompareWithShape(const FilePair& pair, const ShapeThresholds& thresholds = {});

// Compares an extent already read with the records.
ShapeComparison CompareWithExtent(const FilePair& pair, const std::string& path,
                                  const ShapeExtent& extent,
                                  const ShapeThresholds& thresholds = {});

// What "Fit box to shape" leaves at the ends: an allowance at each end in Z and at the
// bottom, in metres (0 = the box touches the shape).
struct FitOptions {
  double insetZ = 0;
  double insetBottom = 0;
};

// The six ESD_Bounding_Box values (lower X Y Z, upper X Y Z) that fit the extent: each
// face rounded outward to the millimetre, then the insets taken off. A value within a
// micrometre of a millimetre counts as on it, so the 32-bit noise of a file's numbers
// (0.1 read as 0.100000001) does not push a face out by a millimetre.
std::array<double, 6> FittedBox(const ShapeExtent& extent, const FitOptions& options = {});

// Sets the six ESD_Bounding_Box fields to FittedBox through the same writes as typing
// them (changed flags, marks and Save work as for any edit). Changes nothing else; Size
// is never changed. Throws ProgramError when no pair is loaded or the shape descriptor
// has no ESD_Bounding_Box fields, and when the insets leave an empty box.
void FitBoxToShape(FilePair& pair, const ShapeExtent& extent, const FitOptions& options = {});

}  // namespace dravik
