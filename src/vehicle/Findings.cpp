#include "vehicle/Findings.h"

#include <array>

#include "vehicle/Numbers.h"

namespace dravik {
namespace {

// The tests of the range rules, each read as "field <test> other".
enum class Test { LessThanZero, NotAboveZero, GreaterThan, LessThan };

struct Condition {
  Test test;
  FieldId other = FieldId::CarSizeX;  // for GreaterThan and LessThan
};

struct Rule {
  FieldId field;
  std::array<Condition, 2> conditions;
  int count;
};

using F = FieldId;

// The rows of CheckRanges, in its order; both must change together.
constexpr std::array<Rule, 15> kRules{{
    {F::CarSizeX, {{{Test::LessThanZero}}}, 1},
    {F::CarSizeY, {{{Test::LessThanZero}}}, 1},
    {F::CarSizeZ, {{{Test::LessThanZero}}}, 1},
    {F::ITX, {{{Test::GreaterThan, F::CarSizeX}, {Test::LessThanZero}}}, 2},
    {F::ITY, {{{Test::GreaterThan, F::CarSizeY}, {Test::LessThanZero}}}, 2},
    {F::ITZ, {{{Test::GreaterThan, F::CarSizeZ}, {Test::LessThanZero}}}, 2},
    {F::BoxSizeX, {{{Test::GreaterThan, F::CarSizeX}, {Test::LessThanZero}}}, 2},
    {F::BoxSizeY, {{{Test::GreaterThan, F::CarSizeY}, {Test::LessThanZero}}}, 2},
    {F::BoxSizeZ, {{{Test::GreaterThan, F::CarSizeZ}, {Test::LessThanZero}}}, 2},
    {F::BoxUpperX, {{{Test::LessThan, F::BoxLowerX}}}, 1},
    {F::BoxUpperY, {{{Test::GreaterThan, F::CarSizeY}, {Test::LessThan, F::BoxLowerY}}}, 2},
    {F::BoxUpperZ, {{{Test::LessThan, F::BoxLowerZ}}}, 1},
    {F::BoxLowerX, {{{Test::GreaterThan, F::BoxUpperX}}}, 1},
    {F::BoxLowerY, {{{Test::NotAboveZero}, {Test::GreaterThan, F::BoxUpperY}}}, 2},
    {F::BoxLowerZ, {{{Test::GreaterThan, F::BoxUpperZ}}}, 1},
}};

constexpr Extended kNumberLimit = 65535;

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

// A field's name and value as the user sees them.
std::string Quote(const FieldModel& field) {
  std::string text = field.Name();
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
    const int axis = static_cast<int>(id) - static_cast<int>(F::BoxSizeX);
    const auto upper = static_cast<FieldId>(static_cast<int>(F::BoxUpperX) + axis);
    const auto lower = static_cast<FieldId>(static_cast<int>(F::BoxLowerX) + axis);
    text += " (" + Quote(pair.Field(upper)) + " minus " + Quote(pair.Field(lower)) + ")";
  }
  return text;
}

bool Holds(const FilePair& pair, FieldId id, const Condition& c) {
  const Extended value = pair.Field(id).Value();
  switch (c.test) {
    case Test::LessThanZero:
      return value < 0;
    case Test::NotAboveZero:
      return value <= 0;
    case Test::GreaterThan:
      return value > pair.Field(c.other).Value();
    case Test::LessThan:
      return value < pair.Field(c.other).Value();
  }
  return false;
}

std::string Predicate(const FilePair& pair, const Condition& c) {
  switch (c.test) {
    case Test::LessThanZero:
      return "is less than 0";
    case Test::NotAboveZero:
      return "must be above 0";
    case Test::GreaterThan:
      return "is greater than " + Quote(pair.Field(c.other));
    case Test::LessThan:
      return "is less than " + Quote(pair.Field(c.other));
  }
  return {};
}

// A red font that no rule explains: a number above the limit was entered, or the marks
// are older than the values.
std::string OtherMark(const FieldModel& field, bool ruled) {
  if (field.Value() > kNumberLimit) {
    return "is greater than " + NumberToText(kNumberLimit);
  }
  if (!ruled) {
    return "was entered above " + NumberToText(kNumberLimit);
  }
  return "is marked out of range";
}

void AddFinding(const FilePair& pair, FieldId id, const Rule* rule, std::vector<Finding>& out) {
  const FieldModel& field = pair.Field(id);
  switch (field.GetMark()) {
    case Mark::Normal:
      return;
    case Mark::NotANumber:
      out.push_back({id, field.Name() + " " + field.Text() + " is not a number"});
      return;
    case Mark::OutOfRange:
      break;
  }
  std::string text = Subject(pair, id);
  bool any = false;
  for (int k = 0; rule != nullptr && k < rule->count; ++k) {
    if (Holds(pair, id, rule->conditions[k])) {
      text += any ? " and " : " ";
      text += Predicate(pair, rule->conditions[k]);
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
  for (const Rule& rule : kRules) {
    AddFinding(pair, rule.field, &rule, findings);
  }
  for (FieldId id : {F::COGX, F::COGY, F::COGZ}) {
    AddFinding(pair, id, nullptr, findings);
  }
  return findings;
}

}  // namespace dravik
