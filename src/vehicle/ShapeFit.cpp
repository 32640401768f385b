/*
 * Compares a vehicle's recorded bounding box and Size with the extent of its shape, and can
 * rewrite the box to fit that extent. CompareWithShape resolves the path, reads the extent and
 * hands it to CompareWithExtent, which measures the faces through the kFaces table and then checks
 * Size. Problems with the file come back as a state plus a finding, while numeric differences
 * become findings only beyond the thresholds. Fitting is separate: FittedBox computes six values,
 * and FitBoxToShape validates everything before writing them into the pair's fields.
 */
#include "vehicle/ShapeFit.h"

#include <cmath>
#include <cstdio>

#include "platform/Files.h"
#include "vehicle/Errors.h"
#include "vehicle/Numbers.h"

namespace dravik {

namespace {

struct FacePlace {
  Face face;
  FieldId field;
  int axis;
  bool upper;
};

// The order here is the order in which faces and their findings are reported. The upper flag picks
// the corner of the extent and also the sign of the gap.
constexpr std::array<FacePlace, 6> kFaces{{
    {Face::Left, FieldId::BoxLowerX, 0, false},
    {Face::Right, FieldId::BoxUpperX, 0, true},
    {Face::Bottom, FieldId::BoxLowerY, 1, false},
    {Face::Top, FieldId::BoxUpperY, 1, true},
    {Face::Rear, FieldId::BoxLowerZ, 2, false},
    {Face::Front, FieldId::BoxUpperZ, 2, true},
}};

double Axis(const ShapePoint& p, int axis) {
  return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
}

// Metres with two decimals, as the comparison speaks of them.
std::string Metres(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// Differences under 0.005 m would print as 0.00, so they read as "on the shape" instead of "0.00 m
// outside".
std::string GapText(Face face, double inside) {
  const std::string name(FaceName(face));
  if (std::abs(inside) < 0.005) {
    return name + ": box on the shape";
  }
  return name + ": box " + Metres(std::abs(inside)) + " m " + (inside > 0 ? "inside" : "outside") +
         " the shape";
}

// The allowances of a face: how far the box may lie inside and outside the shape.
std::pair<double, double> Allowances(Face face, const ShapeThresholds& t) {
  // The first number limits a positive gap, the second a negative one. For the bottom face, inside
  // means above the shape's lowest point, hence bottomAbove comes first.
  switch (face) {
    case Face::Left:
    case Face::Right:
      return {t.side, t.side};
    case Face::Top:
      return {t.top, t.top};
    case Face::Bottom:
      return {t.bottomAbove, t.bottomBelow};
    case Face::Rear:
    case Face::Front:
      return {t.endInside, t.endOutside};
  }
  return {0, 0};
}

bool HoldsNumber(const FieldModel& field) {
  return field.GetMark() != Mark::NotANumber;
}

// The tolerance matters for negative corners too: -1450.00005 mm becomes -1449.99905 and floors to
// -1450, where a plain floor would give -1451.
double Floor(double mm) {
  return std::floor(mm + 0.001);
}

double Ceil(double mm) {
  return std::ceil(mm - 0.001);
}

}  // namespace

std::vector<std::string_view> ShapeThresholdNames() {
  return {"side", "top", "end-inside", "end-outside", "bottom-above", "bottom-below", "size"};
}

// Matching is exact and case-sensitive, and an unknown name leaves every threshold as it was. A
// new threshold needs an entry both here and in ShapeThresholdNames.
bool SetShapeThreshold(ShapeThresholds& t, std::string_view name, double metres) {
  double* target = name == "side"           ? &t.side
                   : name == "top"          ? &t.top
                   : name == "end-inside"   ? &t.endInside
                   : name == "end-outside"  ? &t.endOutside
                   : name == "bottom-above" ? &t.bottomAbove
                   : name == "bottom-below" ? &t.bottomBelow
                   : name == "size"         ? &t.size
                                            : nullptr;
  if (target == nullptr) {
    return false;
  }
  *target = metres;
  return true;
}

std::string_view FaceName(Face face) {
  switch (face) {
    case Face::Left:
      return "left";
    case Face::Right:
      return "right";
    case Face::Bottom:
      return "bottom";
    case Face::Top:
      return "top";
    case Face::Rear:
      return "rear";
    case Face::Front:
      return "front";
  }
  return "";
}

std::string ShapePathOf(const FilePair& pair) {
  // The descriptor is the shape's name with a "d" after it.
  const std::string descriptor = NamePart(pair.ShapeFileName);
  const std::string folder = FolderPart(pair.ShapeFileName);
  const std::string name =
      descriptor.empty() ? descriptor : descriptor.substr(0, descriptor.size() - 1);
  const std::string exact = folder + name;
  // The exact spelling wins, so the folder is searched ignoring case only when that file is
  // absent. With no name left after dropping the letter, the result is just the folder part.
  if (name.empty() || FileExists(exact)) {
    return exact;
  }
  const auto found = FindFileIgnoringCase(folder, name);
  return found ? folder + *found : exact;
}

bool ShapeExists(const FilePair& pair) {
  return pair.Loaded && FileExists(ShapePathOf(pair));
}

ShapeComparison CompareWithShape(const FilePair& pair, const ShapeThresholds& thresholds) {
  const std::string path = ShapePathOf(pair);
  if (!FileExists(path)) {
    ShapeComparison c;
    c.state = ShapeComparison::State::Missing;
    c.path = path;
    c.findings.push_back({std::nullopt, "the shape file " + NamePart(path) + " is not there"});
    return c;
  }
  try {
    // Only ShapeError turns into the Unreadable state; any other exception passes on to the
    // caller.
    return CompareWithExtent(pair, path, ReadShapeFileExtent(path), thresholds);
  } catch (const ShapeError& error) {
    ShapeComparison c;
    c.state = ShapeComparison::State::Unreadable;
    c.path = path;
    c.error = error.what();
    c.findings.push_back({std::nullopt, c.error});
    return c;
  }
}

ShapeComparison CompareWithExtent(const FilePair& pair, const std::string& path,
                                  const ShapeExtent& extent, const ShapeThresholds& thresholds) {
  ShapeComparison c;
  c.state = ShapeComparison::State::Read;
  c.path = path;
  c.extent = extent;

  // A descriptor without the record has no box to compare (its fields stand at 0).
  bool boxNumbers = pair.BoundingBoxLine >= 0;
  for (const FacePlace& f : kFaces) {
    // One disabled or non-numeric field drops all six faces, so the faces list is either complete
    // or empty.
    boxNumbers = boxNumbers && pair.Field(f.field).Enabled() && HoldsNumber(pair.Field(f.field));
  }
  if (boxNumbers) {
    for (const FacePlace& f : kFaces) {
      const double box = static_cast<double>(pair.Field(f.field).Value());
      const double shape = Axis(f.upper ? extent.upper : extent.lower, f.axis);
      // Positive means the box lies within the shape on either side of an axis. Left box -1.40
      // against shape -1.50 gives 0.10, and right box 1.40 against shape 1.50 gives 0.10 as well.
      const double inside = f.upper ? shape - box : box - shape;
      FaceGap gap{f.face, f.field, inside, GapText(f.face, inside)};
      const auto [mayInside, mayOutside] = Allowances(f.face, thresholds);
      // A gap exactly equal to its allowance raises no finding.
      if (inside > mayInside) {
        c.findings.push_back(
            {f.field, gap.text + ", more than the " + Metres(mayInside) + " m allowed"});
      } else if (-inside > mayOutside) {
        c.findings.push_back(
            {f.field, gap.text + ", more than the " + Metres(mayOutside) + " m allowed"});
      }
      // The move comes last because the findings above still read gap.text.
      c.faces.push_back(std::move(gap));
    }
  }

  const FieldModel& sizeX = pair.Field(FieldId::CarSizeX);
  const FieldModel& sizeZ = pair.Field(FieldId::CarSizeZ);
  const double width = extent.upper.x - extent.lower.x;
  // The end allowance is taken off twice, so changing endInside shifts this check as well as the
  // rear and front faces. A 12.00 m shape with 0.60 gives a body of 10.80, and with a size
  // threshold of 0.05 the warning starts below 10.75.
  const double body = extent.upper.z - extent.lower.z - 2 * thresholds.endInside;
  const bool size = pair.SizeLine >= 0;
  // Size is checked even when the box could not be, and only for being too small; a larger Size
  // gives no finding.
  if (size && sizeX.Enabled() && HoldsNumber(sizeX) &&
      static_cast<double>(sizeX.Value()) < width - thresholds.size) {
    c.findings.push_back({FieldId::CarSizeX, "Size X (CarSizeX) " + sizeX.Text() +
                                                 " is narrower than the shape (" + Metres(width) +
                                                 " m)"});
  }
  if (size && sizeZ.Enabled() && HoldsNumber(sizeZ) &&
      static_cast<double>(sizeZ.Value()) < body - thresholds.size) {
    c.findings.push_back({FieldId::CarSizeZ, "Size Z (CarSizeZ) " + sizeZ.Text() +
                                                 " is shorter than the shape's body (" +
                                                 Metres(body) + " m: its length less " +
                                                 Metres(thresholds.endInside) + " m at each end)"});
  }
  return c;
}

std::array<double, 6> FittedBox(const ShapeExtent& e, const FitOptions& options) {
  std::array<double, 6> box{Floor(e.lower.x * 1000) / 1000, Floor(e.lower.y * 1000) / 1000,
                            Floor(e.lower.z * 1000) / 1000, Ceil(e.upper.x * 1000) / 1000,
                            Ceil(e.upper.y * 1000) / 1000,  Ceil(e.upper.z * 1000) / 1000};
  // Insets are applied after rounding and the result is not rounded again. A lower Z of -6.1234
  // rounds out to -6.124, and an inset of 0.4 brings it to -5.724.
  box[1] += options.insetBottom;
  box[2] += options.insetZ;
  box[5] -= options.insetZ;
  return box;
}

void FitBoxToShape(FilePair& pair, const ShapeExtent& extent, const FitOptions& options) {
  if (!pair.Loaded) {
    Fail("No vehicle is open.");
  }
  // This order must match the array from FittedBox, lower X Y Z then upper X Y Z, since the write
  // loop pairs them by index.
  const FieldId fields[6] = {FieldId::BoxLowerX, FieldId::BoxLowerY, FieldId::BoxLowerZ,
                             FieldId::BoxUpperX, FieldId::BoxUpperY, FieldId::BoxUpperZ};
  // Every check runs before the first write, so a failure leaves the box fields unchanged.
  for (FieldId id : fields) {
    if (!pair.Field(id).Enabled()) {
      Fail("The shape descriptor has no ESD_Bounding_Box record.");
    }
  }
  // Written as a negated comparison so that NaN, which fails every comparison, is rejected along
  // with negative values.
  if (!(options.insetZ >= 0) || !(options.insetBottom >= 0)) {
    Fail("An inset must be 0 or more metres.");
  }
  const std::array<double, 6> box = FittedBox(extent, options);
  // X is left out because no inset applies to it. Equal bounds count as empty too.
  if (box[2] >= box[5] || box[1] >= box[4]) {
    Fail("The insets leave no box inside the shape.");
  }
  for (int i = 0; i < 6; ++i) {
    // Typed in: the change handler, then leaving the field.
    FieldModel& field = pair.Field(fields[i]);
    field.SetText(NumberToText(static_cast<Extended>(box[static_cast<std::size_t>(i)])));
    field.Leave();
  }
}

}  // namespace dravik
