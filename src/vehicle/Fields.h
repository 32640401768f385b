#pragma once

#include <optional>
#include <string_view>

#include "vehicle/Numbers.h"

namespace dravik {

// The eighteen fields, in the order of their declaration. Each group of three holds the
// axes X (across), Y (up) and Z (along the car), in that order.
enum class FieldId {
  CarSizeX,
  CarSizeY,
  CarSizeZ,
  ITX,
  ITY,
  ITZ,
  COGX,
  COGY,
  COGZ,
  BoxLowerX,
  BoxLowerY,
  BoxLowerZ,
  BoxUpperX,
  BoxUpperY,
  BoxUpperZ,
  BoxSizeX,
  BoxSizeY,
  BoxSizeZ,
};
inline constexpr int kFieldCount = 18;

// Every field's bounds are -kFieldLimit and kFieldLimit; a number typed above the limit
// is marked red, and leaving the field clamps it.
inline constexpr Extended kFieldLimit = 65535;

// The field's position in the declaration, 0 to 17.
constexpr int FieldIndex(FieldId id) {
  return static_cast<int>(id);
}

// The field at that position.
constexpr FieldId FieldAt(int index) {
  return static_cast<FieldId>(index);
}

// The field of the group that `xField` begins for the axis 0 (X), 1 (Y) or 2 (Z):
// AxisOf(FieldId::ITX, 2) is FieldId::ITZ.
constexpr FieldId AxisOf(FieldId xField, int axis) {
  return static_cast<FieldId>(FieldIndex(xField) + axis);
}

// The field's axis within its group: 0 (X), 1 (Y) or 2 (Z).
constexpr int AxisIndex(FieldId id) {
  return FieldIndex(id) % 3;
}

// The field's name as the window's control carries it ("CarSizeX").
const char* FieldName(FieldId id);
// The field of that name; nullopt when there is none.
std::optional<FieldId> FieldByName(std::string_view name);

// Which side of the pair a field belongs to: the engine/wagon file, the shape descriptor,
// or neither (the box size, computed from the corners).
enum class Side { Car, Box, Derived };
Side FieldSide(FieldId id);

}  // namespace dravik
