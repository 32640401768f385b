/*
 * Turns what the Open Rails reading notices into finished sentences. A kind picks its row in one
 * constant table, the row gives the severity and a template, and the caller's words go into the
 * template's numbered places. The finding owns its text, so the views passed in need to live only
 * for the call. Numbers have to arrive as text, and lengths get theirs from the formatting
 * function at the end. Nothing here keeps state between calls.
 */
#include "vehicle/OpenRailsFindings.h"

#include <charconv>
#include <cstddef>
#include <utility>
#include <vector>

namespace dravik {
namespace {

using K = OpenRailsFindingKind;
using S = OpenRailsSeverity;

struct FindingRule {
  K kind;
  S severity;
  // A number in braces is a position in the caller's argument list, so reordering the places means
  // changing every call that makes this kind.
  std::string_view words;
};

// Most findings start with the file and the line: {0} and {1}.
constexpr FindingRule kFindingRules[] = {
    {K::OverrideReplaces, S::Warning,
     "Open Rails reads {0} from {1} line {2}: editing {3} changes nothing there"},
    {K::OriginalNotRead, S::Warning,
     "Open Rails reads {0}, which does not include {1}: nothing in {1} counts there"},
    {K::OverrideRead, S::Info, "Open Rails reads {0} in place of {1}"},
    {K::IncludeOnLineOne, S::Warning,
     "{0} line 1: Open Rails skips line 1 of every file, so the include there is lost"},
    {K::IncludeBackslash, S::Warning,
     "{0} line {1}: include {2}: a backslash is an escape character to Open Rails, which "
     "looks for {3}; write / or a doubled backslash"},
    {K::IncludeMissing, S::Warning,
     "{0} line {1}: include {2}: there is no {3}; Open Rails stops loading the car"},
    {K::IncludeFolder, S::Warning,
     "{0} line {1}: include {2} names a folder; Open Rails stops loading the car"},
    {K::IncludeUnreadable, S::Warning,
     "{0} line {1}: include {2} cannot be read ({3}); Open Rails stops loading the car"},
    {K::IncludeLoops, S::Warning,
     "{0} line {1}: include {2} leads back to {3}, which is being read; Open Rails never "
     "finishes reading the car"},
    {K::IncludeTooDeep, S::Warning,
     "{0} line {1}: include {2} is nested more than {3} deep; Dravik follows it no further"},
    {K::IncludeTooMany, S::Warning,
     "{0} line {1}: include {2}: more than {3} includes in one vehicle; Dravik follows no more"},
    {K::IncludeTooLarge, S::Warning,
     "{0} line {1}: include {2} is {3} MB; Dravik does not follow includes over {4} MB"},
    {K::IncludeOutside, S::Warning,
     "{0} line {1}: include {2} leads out of the trainset folder; Dravik does not follow it"},
    {K::IncludeAbsolute, S::Warning,
     "{0} line {1}: include {2} is an absolute path; Open Rails joins it to the folder of {0}"},
    {K::IncludeDrive, S::Warning,
     "{0} line {1}: include {2} names a drive; Open Rails cannot open it and stops loading "
     "the car"},
    {K::IncludeAtEnd, S::Warning,
     "{0} line {1}: include {2} is the last thing in {0}, with no line break after it; Open "
     "Rails reads only the first item of it"},
    {K::UnitSpaced, S::Warning,
     "{0} line {1}: {2}: the unit {3} stands apart from its number; Open Rails reads it as "
     "the next value, 0"},
    {K::UnitUnknown, S::Warning,
     "{0} line {1}: {2}: {3} has a unit Open Rails does not know; it reads {4} m"},
    {K::FeetAndInches, S::Warning,
     "{0} line {1}: {2}: {3} {4} is two values to Open Rails: {5} m, then {6} m as the next "
     "one"},
    {K::NoOpenParenthesis, S::Warning,
     "{0} line {1}: {2} has no ( after it (found {3}); Open Rails stops loading the car"},
    {K::ItemBeforeParenthesis, S::Warning,
     "{0} line {1}: {2}: {3} stands before the (; Open Rails passes over it"},
    {K::BlockNotFound, S::Warning,
     "{0} line {1}: {2} has no ( after it (found {3}); Open Rails reads nothing from it"},
    {K::TooFewValues, S::Warning,
     "{0} line {1}: {2} has {3} of {4} values; Open Rails reads 0 for the rest and passes "
     "over everything after it up to the end of the block around it"},
    {K::TooManyValues, S::Warning,
     "{0} line {1}: {2} has {3} values; Open Rails takes the first {4} and ignores the rest"},
    {K::NotANumber, S::Warning, "{0} line {1}: {2}: {3} is not a number; Open Rails reads 0"},
    {K::NumberStopsLoading, S::Warning,
     "{0} line {1}: {2}: Open Rails fails on {3} and stops loading the car"},
    {K::GravityZReset, S::Warning,
     "{0} line {1}: CentreOfGravity Z {2} m is beyond 1 m either way; Open Rails resets it "
     "to 0 (newer builds allow 2 m)"},
    {K::GravityXUnused, S::Info, "{0} line {1}: CentreOfGravity X {2} m is not used by Open Rails"},
    {K::InertiaUnused, S::Info, "{0} line {1}: InertiaTensor is not read by Open Rails; harmless"},
    // Dravik reads only the shape descriptor; the shape itself is Open Rails' matter.
    {K::ShapeMissing, S::Info,
     "{0} line {1}: WagonShape {2}: there is no {3}; Open Rails shows no body for the car"},
    {K::ShapeEmpty, S::Warning,
     "{0} line {1}: WagonShape names no shape; Open Rails shows no body for the car"},
};

// The first row of a kind wins. A kind without a row falls back to the top row, OverrideReplaces,
// and takes its words and severity, so a new kind needs a row of its own.
const FindingRule& RuleOf(K kind) {
  for (const FindingRule& rule : kFindingRules) {
    if (rule.kind == kind) {
      return rule;
    }
  }
  return kFindingRules[0];
}

}  // namespace

OpenRailsFinding MakeOpenRailsFinding(OpenRailsFindingKind kind, OpenRailsPlace place,
                                      std::initializer_list<std::string_view> args) {
  const FindingRule& rule = RuleOf(kind);
  const std::vector<std::string_view> values(args);
  std::string text;
  const std::string_view words = rule.words;
  for (std::size_t i = 0; i < words.size(); ++i) {
    // A place is exactly a brace, one digit and a brace, hence the distance of 2 and the limit of
    // {0} to {9}. Any other brace is copied as ordinary text.
    const std::size_t close = words.find('}', i);
    if (words[i] == '{' && close != std::string_view::npos && close - i == 2 &&
        words[i + 1] >= '0' && words[i + 1] <= '9') {
      const auto index = static_cast<std::size_t>(words[i + 1] - '0');
      // A place without an argument leaves nothing in the text.
      if (index < values.size()) {
        text += values[index];
      }
      i = close;
      continue;
    }
    text += words[i];
  }
  return {kind, rule.severity, std::move(text), std::move(place)};
}

// The precision of 7 hides the noise of single-precision lengths: 3.048 held as a float is about
// 3.0480001 and comes out as 3.048.
std::string FormatMetres(double metres) {
  // Also catches negative zero, which compares equal to 0 and would otherwise come out as "-0".
  if (metres == 0) {
    return "0";
  }
  // Seven digits with sign, point and exponent stay far below 64 characters, so the conversion
  // cannot run out of room.
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, metres, std::chars_format::general, 7);
  std::string text(buffer, result.ptr);
  // Scientific form only for very large or small values; keep it as it is then.
  if (text.find('e') == std::string::npos && text.find('.') != std::string::npos) {
    // Only a text with a point gets here: 100 must keep its zeros, while a fraction can lose them
    // without changing its value.
    while (text.back() == '0') {
      text.pop_back();
    }
    if (text.back() == '.') {
      text.pop_back();
    }
  }
  return text;
}

}  // namespace dravik
