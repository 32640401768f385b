/*
 * Converts between fields, their names and their side of the pair; all of it rests on the
 * declaration order of FieldId.
 */
#include "vehicle/Fields.h"

namespace dravik {
namespace {

// Entry i must name FieldAt(i), since FieldName and FieldByName go by position alone.
constexpr const char* kFieldNames[kFieldCount] = {
    "CarSizeX",  "CarSizeY",  "CarSizeZ",  "ITX",       "ITY",       "ITZ",
    "COGX",      "COGY",      "COGZ",      "BoxLowerX", "BoxLowerY", "BoxLowerZ",
    "BoxUpperX", "BoxUpperY", "BoxUpperZ", "BoxSizeX",  "BoxSizeY",  "BoxSizeZ"};

}  // namespace

const char* FieldName(FieldId id) {
  return kFieldNames[FieldIndex(id)];
}

std::optional<FieldId> FieldByName(std::string_view name) {
  for (int i = 0; i < kFieldCount; ++i) {
    if (name == kFieldNames[i]) {
      return FieldAt(i);
    }
  }
  return std::nullopt;
}

Side FieldSide(FieldId id) {
  const int i = FieldIndex(id);
  // Positions 0 to 8 are Car, 9 to 14 Box, 15 to 17 Derived.
  if (i <= FieldIndex(FieldId::COGZ)) {
    return Side::Car;
  }
  if (i <= FieldIndex(FieldId::BoxUpperZ)) {
    return Side::Box;
  }
  return Side::Derived;
}

}  // namespace dravik
