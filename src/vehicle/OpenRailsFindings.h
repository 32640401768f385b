#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "vehicle/OpenRailsReading.h"

namespace dravik {

// A finding of the Open Rails reading in words, from the one table of findings: its
// severity and its words, with {0}, {1}, ... filled from `args` in order.
OpenRailsFinding MakeOpenRailsFinding(OpenRailsFindingKind kind, OpenRailsPlace place,
                                      std::initializer_list<std::string_view> args);

// A length in metres as the findings and reports write it: up to seven significant
// digits, a point, no trailing zeros ("3.048", "-0.5", "0").
std::string FormatMetres(double metres);

}  // namespace dravik
