#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "vehicle/Fields.h"

namespace dravik {

// The records the pair reads into its fields and writes back.
enum class RecordId { Size, InertiaTensor, CentreOfGravity, BoundingBox };
inline constexpr int kRecordCount = 4;

// Which file of the pair holds a record.
enum class RecordFile { Car, Shape };

// One record: where it is read from, into which fields, and the text a save writes.
struct RecordSpec {
  RecordId id;
  std::string_view keyword;  // as it stands in the file, matched in any case
  RecordFile file;
  std::size_t needed;      // tokens the record must have after its keyword
  std::size_t skip;        // tokens after the keyword passed over (InertiaTensor's "Box")
  FieldId firstField;      // the values go into consecutive fields from here
  std::size_t fieldCount;  // how many values are taken
  const char* shortError;  // the read fails with this when the record has too few tokens
  // The text a save writes: opening, then each field's text followed by `unit` and
  // separated by a blank, then closing ("Size ( 3.2m 4.5m 20m )").
  std::string_view opening;
  std::string_view unit;
  std::string_view closing;
  // Whether the record's fields are disabled when the file lacks it.
  bool optional;
};

// The records in the order reading looks for them: the engine/wagon file's first, then
// the shape descriptor's. The line index of each is kept in the pair (FilePair::LineOf).
inline constexpr std::array<RecordSpec, kRecordCount> kRecords{{
    {RecordId::Size, "Size", RecordFile::Car, 3, 0, FieldId::CarSizeX, 3, "Size data incorrect.",
     "Size ( ", "m", " )", false},
    {RecordId::InertiaTensor, "InertiaTensor", RecordFile::Car, 4, 1, FieldId::ITX, 3,
     "Inertia Tensor data incorrect.", "InertiaTensor ( Box (", "m", ") )", false},
    {RecordId::CentreOfGravity, "CentreOfGravity", RecordFile::Car, 3, 0, FieldId::COGX, 3,
     "CentreOfGravity data incorrect.", "CentreOfGravity ( ", "m", " )", true},
    {RecordId::BoundingBox, "ESD_Bounding_Box", RecordFile::Shape, 6, 0, FieldId::BoxLowerX, 6,
     ".SD file data incorrect.", "ESD_Bounding_Box ( ", "", " )", false},
}};

// The order in which a save checks that the records' fields hold numbers: the first
// field that does not stops the save with its message.
inline constexpr std::array<RecordId, kRecordCount> kSaveCheckOrder{
    RecordId::Size, RecordId::InertiaTensor, RecordId::BoundingBox, RecordId::CentreOfGravity};

// The record that names the shape: read (with its own separators), never written.
inline constexpr std::string_view kShapeKeyword = "WagonShape";

constexpr const RecordSpec& Record(RecordId id) {
  return kRecords[static_cast<std::size_t>(id)];
}

// The record's fields, first to last.
constexpr FieldId RecordField(const RecordSpec& record, std::size_t k) {
  return FieldAt(FieldIndex(record.firstField) + static_cast<int>(k));
}

// The record whose fields include the field; the box sizes, which no record holds, give
// the bounding box they are computed from.
constexpr const RecordSpec& RecordOf(FieldId id) {
  for (const RecordSpec& record : kRecords) {
    const int first = FieldIndex(record.firstField);
    if (FieldIndex(id) >= first && FieldIndex(id) < first + static_cast<int>(record.fieldCount)) {
      return record;
    }
  }
  return Record(RecordId::BoundingBox);
}

}  // namespace dravik
