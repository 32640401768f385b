#include "vehicle/Findings.h"

#include <array>
#include <string_view>

#include "vehicle/Numbers.h"
#include "vehicle/RangeRules.h"

namespace dravik {
namespace {

using F = FieldId;

bool IsNumber(const FieldModel& field) {
  if (field.IsEntryInProgress()) {
    return true;
  }
  try {
    TextToNumber(field.Text());
    return true;
  } catch (const ConversionError&) {
    return false;
  }
}

// The record a field's group belongs to, as the file names it, and which part of it.
std::string_view GroupWords(FieldId id) {
  switch (FieldAt(FieldIndex(id) - AxisIndex(id))) {
    case F::CarSizeX:
      return "Size";
    case F::ITX:
      return "InertiaTensor";
    case F::COGX:
      return "CentreOfGravity";
    case F::BoxLowerX:
      return "ESD_Bounding_Box lower";
    case F::BoxUpperX:
      return "ESD_Bounding_Box upper";
    default:
      return "ESD_Bounding_Box size";
  }
}

// A field as a finding names it: its record, axis and name ("InertiaTensor X (ITX)").
std::string Named(FieldId id) {
  return std::string(GroupWords(id)) + " " + static_cast<char>('X' + AxisIndex(id)) + " (" +
         FieldName(id) + ")";
}

// A field's name and value as the user sees them; `named`: with its record and axis.
std::string Quote(const FieldModel& field, bool named = true) {
  std::string text = named ? Named(*FieldByName(field.Name())) : field.Name();
  text += ' ';
  // An entry in progress stands for 0.
  text += field.IsEntryInProgress() ? std::string("0") : field.Text();
  if (!IsNumber(field)) {
    // The rules read such a text as the field's lowest value.
    text += " (not a number, counted as " + NumberToText(field.MinValue()) + ")";
  }
  return text;
}

// The box size is computed; saying from what helps to find the corner to change.
std::string Subject(const FilePair& pair, FieldId id) {
  std::string text = Quote(pair.Field(id));
  if (FieldSide(id) == Side::Derived) {
    const int axis = AxisIndex(id);
    const FieldId upper = AxisOf(F::BoxUpperX, axis);
    const FieldId lower = AxisOf(F::BoxLowerX, axis);
    text +=
        " (" + Quote(pair.Field(upper), false) + " minus " + Quote(pair.Field(lower), false) + ")";
  }
  return text;
}

std::string Predicate(const FilePair& pair, const Condition& c) {
  std::string text(Words(c.test));
  if (HasOther(c.test)) {
    text += " " + Quote(pair.Field(c.other));
  }
  return text;
}

// A red font that no rule explains: a number above the limit was entered, or the marks
// are older than the values.
std::string OtherMark(const FieldModel& field, bool ruled) {
  if (field.Value() > kFieldLimit) {
    return "is greater than " + NumberToText(kFieldLimit);
  }
  if (!ruled) {
    return "was entered above " + NumberToText(kFieldLimit);
  }
  return "is marked out of range";
}

void AddFinding(const FilePair& pair, FieldId id, const RangeRule* rule,
                std::vector<Finding>& out) {
  const FieldModel& field = pair.Field(id);
  switch (field.GetMark()) {
    case Mark::Normal:
      return;
    case Mark::NotANumber:
      out.push_back({id, Named(id) + " " + field.Text() + " is not a number"});
      return;
    case Mark::OutOfRange:
      break;
  }
  std::string text = Subject(pair, id);
  bool any = false;
  for (int k = 0; rule != nullptr && k < rule->count; ++k) {
    const Condition& c = rule->conditions[static_cast<std::size_t>(k)];
    if (Holds(c, field.Value(), pair.Field(c.other).Value())) {
      text += any ? " and " : " ";
      text += Predicate(pair, c);
      any = true;
    }
  }
  if (!any) {
    text += " " + OtherMark(field, rule != nullptr);
  }
  out.push_back({id, std::move(text)});
}

}  // namespace

std::vector<Finding> ListFindings(const FilePair& pair) {
  std::vector<Finding> findings;
  if (!pair.Loaded) {
    return findings;
  }
  for (const RangeRule& rule : kRangeRules) {
    AddFinding(pair, rule.field, &rule, findings);
  }
  for (FieldId id : {F::COGX, F::COGY, F::COGZ}) {
    AddFinding(pair, id, nullptr, findings);
  }
  for (const FilePair::AddedRecord& added : pair.AddedRecords) {
    const RecordSpec& record = Record(added.record);
    findings.push_back(
        {record.firstField,
         std::string(record.keyword) + " added on line " + std::to_string(added.line + 1), true});
  }
  return findings;
}

bool AnyMark(const std::vector<Finding>& findings) {
  for (const Finding& finding : findings) {
    if (!finding.note) {
      return true;
    }
  }
  return false;
}

}  // namespace dravik
