#pragma once

#include <array>
#include <string_view>

#include "vehicle/Fields.h"

namespace dravik {

// The comparisons of the range rules, each read as "field <test> other".
enum class Test { LessThanZero, NotAboveZero, GreaterThan, LessThan };

struct Condition {
  Test test;
  FieldId other = FieldId::CarSizeX;  // for GreaterThan and LessThan
};

// One field's range rule: it is out of range when any of its conditions holds.
struct RangeRule {
  FieldId field;
  // A text that is not a number keeps its mark: the rule leaves such a field alone. The
  // computed box sizes always hold numbers.
  bool keepsNotANumber;
  std::array<Condition, 2> conditions;
  int count;
};

// Every range rule, in the order in which they are checked. The box sizes are upper minus
// lower corner, computed just before. Only the height compares a corner with the car; the
// shape must stand above the rail, so a lower corner of 0 is out of range too.
inline constexpr std::array<RangeRule, 15> kRangeRules{{
    {FieldId::CarSizeX, true, {{{Test::LessThanZero}}}, 1},
    {FieldId::CarSizeY, true, {{{Test::LessThanZero}}}, 1},
    {FieldId::CarSizeZ, true, {{{Test::LessThanZero}}}, 1},
    {FieldId::ITX, true, {{{Test::GreaterThan, FieldId::CarSizeX}, {Test::LessThanZero}}}, 2},
    {FieldId::ITY, true, {{{Test::GreaterThan, FieldId::CarSizeY}, {Test::LessThanZero}}}, 2},
    {FieldId::ITZ, true, {{{Test::GreaterThan, FieldId::CarSizeZ}, {Test::LessThanZero}}}, 2},
    {FieldId::BoxSizeX, false, {{{Test::GreaterThan, FieldId::CarSizeX}, {Test::LessThanZero}}}, 2},
    {FieldId::BoxSizeY, false, {{{Test::GreaterThan, FieldId::CarSizeY}, {Test::LessThanZero}}}, 2},
    {FieldId::BoxSizeZ, false, {{{Test::GreaterThan, FieldId::CarSizeZ}, {Test::LessThanZero}}}, 2},
    {FieldId::BoxUpperX, true, {{{Test::LessThan, FieldId::BoxLowerX}}}, 1},
    {FieldId::BoxUpperY,
     true,
     {{{Test::GreaterThan, FieldId::CarSizeY}, {Test::LessThan, FieldId::BoxLowerY}}},
     2},
    {FieldId::BoxUpperZ, true, {{{Test::LessThan, FieldId::BoxLowerZ}}}, 1},
    {FieldId::BoxLowerX, true, {{{Test::GreaterThan, FieldId::BoxUpperX}}}, 1},
    {FieldId::BoxLowerY,
     true,
     {{{Test::NotAboveZero}, {Test::GreaterThan, FieldId::BoxUpperY}}},
     2},
    {FieldId::BoxLowerZ, true, {{{Test::GreaterThan, FieldId::BoxUpperZ}}}, 1},
}};

// Whether the condition holds for a field of the value, `other` being the value of the
// condition's other field (unused by the tests against 0).
constexpr bool Holds(const Condition& c, Extended value, Extended other) {
  switch (c.test) {
    case Test::LessThanZero:
      return value < 0;
    case Test::NotAboveZero:
      return value <= 0;
    case Test::GreaterThan:
      return value > other;
    case Test::LessThan:
      return value < other;
  }
  return false;
}

// Whether a condition of the rule holds; `valueOf` gives a field's value.
template <typename ValueOf>
bool Broken(const RangeRule& rule, const ValueOf& valueOf) {
  for (int k = 0; k < rule.count; ++k) {
    const Condition& c = rule.conditions[static_cast<std::size_t>(k)];
    if (Holds(c, valueOf(rule.field), valueOf(c.other))) {
      return true;
    }
  }
  return false;
}

// The condition in words, before the other field's name and value where it has one:
// "is less than 0", "must be above 0", "is greater than", "is less than".
constexpr std::string_view Words(Test test) {
  switch (test) {
    case Test::LessThanZero:
      return "is less than 0";
    case Test::NotAboveZero:
      return "must be above 0";
    case Test::GreaterThan:
      return "is greater than";
    case Test::LessThan:
      return "is less than";
  }
  return {};
}

// Whether the condition compares with another field.
constexpr bool HasOther(Test test) {
  return test == Test::GreaterThan || test == Test::LessThan;
}

}  // namespace dravik
