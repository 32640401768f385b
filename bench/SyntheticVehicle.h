#pragma once

#include <cstdint>
#include <string>

namespace dravik::bench {

// What can be wrong with a synthetic vehicle.
enum class Problem {
  None,
  WideTensor,    // ITX wider than the car
  LowBox,        // the bounding box's lower corner at 0
  FeetInInches,  // a Size in feet: the read fails
  NoShapeFile,   // the .sd is not written
};

// One vehicle of a synthetic tree, drawn from its number.
struct SyntheticVehicle {
  std::string name;
  bool wagon = false;
  bool utf16 = true;
  bool gravity = true;
  int lines = 480;  // about as many lines as the engine file gets
  Problem problem = Problem::None;
};

// The vehicle of vehicle `index`: a mix like a downloaded TRAINSET folder, mostly UTF-16,
// a few in 8-bit text, some out of range and a few unreadable.
SyntheticVehicle VehicleFor(std::uint32_t index);

// The engine or wagon file's text (UTF-8, CR LF): records near the top among comments,
// Comment, Skip and underscore blocks, then nested blocks of other parameters.
std::string CarText(const SyntheticVehicle& vehicle);
// The shape descriptor's text.
std::string ShapeText(const SyntheticVehicle& vehicle);
// The file's bytes: UTF-16 LE with byte-order mark, or the text as 8-bit bytes (where the
// text's "é" becomes the Windows-1252 byte).
std::string FileBytes(const std::string& text, bool utf16);

}  // namespace dravik::bench
