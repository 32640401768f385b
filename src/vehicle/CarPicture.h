#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "shape/ShapeExtent.h"
#include "vehicle/FilePair.h"

namespace dravik {

// A picture of the car to scale, as drawing primitives that the window paints with its
// painter and that CarPictureSvg writes as SVG: a side view (Z across, Y up) above a top
// view (Z across, X up), each with the shape's silhouette, the ESD_Bounding_Box, the Size
// envelope, the InertiaTensor box and the CentreOfGravity as a cross; in the side view
// the rail at Y = 0. A record whose fields are out of range is drawn in red.

struct PictureColour {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  bool operator==(const PictureColour&) const = default;
};

struct PictureItem {
  enum class Kind { Rect, Line, Text };
  Kind kind = Kind::Rect;
  // What it shows: "silhouette", "box", "size", "inertia", "gravity", "rail", "label".
  std::string role;
  // "side" or "top"; "" for the labels above both.
  std::string view;
  // Rect: the corners (x1, y1) top left and (x2, y2) bottom right. Line: its ends.
  // Text: its baseline's start in (x1, y1). In pixels, y downward.
  double x1 = 0;
  double y1 = 0;
  double x2 = 0;
  double y2 = 0;
  bool stroked = true;
  PictureColour stroke;
  double lineWidth = 1;
  bool filled = false;
  PictureColour fill;
  std::string text;
  // A record out of range.
  bool outOfRange = false;
};

// How one view maps metres to pixels: x = originX + along * scale, y = originY - up *
// scale, `along` being Z and `up` Y (side view) or X (top view).
struct PictureView {
  std::string name;
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
  double originX = 0;
  double originY = 0;
  double scale = 1;
  double X(double along) const { return originX + along * scale; }
  double Y(double up) const { return originY - up * scale; }
};

struct CarPicture {
  double width = 0;
  double height = 0;
  PictureView side;
  PictureView top;
  std::vector<PictureItem> items;
};

// The colours of the picture.
inline constexpr PictureColour kSilhouetteColour{205, 205, 205};
inline constexpr PictureColour kBoxColour{0, 70, 200};
inline constexpr PictureColour kSizeColour{0, 140, 60};
inline constexpr PictureColour kInertiaColour{200, 120, 0};
inline constexpr PictureColour kGravityColour{0, 0, 0};
inline constexpr PictureColour kRailColour{90, 90, 90};
inline constexpr PictureColour kOutOfRangeColour{220, 0, 0};

// The picture of the pair's records and, when given, of the shape's extent and triangles,
// in a picture `width` by `height` pixels (both views share one scale).
CarPicture DrawCar(const FilePair& pair, const ShapeExtent* extent, const ShapeTriangles* triangles,
                   double width, double height);

// The picture as an SVG document, each primitive an element with its role as class.
std::string CarPictureSvg(const CarPicture& picture);

}  // namespace dravik
